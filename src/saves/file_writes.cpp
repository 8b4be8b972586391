/*
 * Copies bytes between open descriptors at explicit offsets. writeAll repeats pwrite until a whole
 * buffer is written, and copyBytes moves 1 MiB chunks through it until the source runs short.
 * copyRange, copyFileContent and copyIntoNewFile all build on copyBytes. copyIntoNewFile uses
 * dataFrom and SEEK_HOLE to skip holes, then sets the length with ftruncate. The whole-file copies
 * end with fsync, and syncFolder does the same for a folder.
 */
#include "saves/file_writes.h"

#include "saves/file_descriptor.h"
#include "saves/file_reads.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// How much of a file a copy holds at once.
constexpr off_t kChunkBytes = 1024 * 1024;

// Copies `from` over `to` from `begin` to `end` or the end of `from`: the offset reached, or -1 (errno set,
// `readFailed` where a read of `from` failed).
off_t copyBytes(int from, int to, off_t begin, off_t end, bool* readFailed = nullptr) {
    std::vector<char> buffer(kChunkBytes);
    for (off_t at = begin; at < end;) {
        const size_t asked = size_t(std::min(kChunkBytes, end - at));
        const ssize_t got = readFully(from, buffer.data(), asked, at);
        if (got < 0 && readFailed)
            *readFailed = true;
        if (got < 0 || !writeAll(to, buffer.data(), size_t(got), at))
            return -1;
        at += got;
        // A short read means `from` has ended: for a 1.5 MiB file the second chunk asks 1 MiB,
        // gets 0.5 MiB, and 1.5 MiB is returned.
        if (size_t(got) < asked)
            return at;
    }
    // Where `begin` is past `end`, nothing is copied and `begin` comes back.
    return std::max(begin, end);
}

} // namespace

bool writeAll(int fd, const char* bytes, size_t size, off_t at) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing is reported as a full disk, so the caller still finds
            // errno set.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool cutAt(int fd, off_t size) {
    // Only where there is more (a file system such as fusefat's refuses to cut a file at all).
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size == size)
        return true;
    return ::ftruncate(fd, size) == 0;
}

bool copyRange(int from, int to, off_t begin, off_t end, bool* readFailed) {
    const off_t reached = copyBytes(from, to, begin, end, readFailed);
    // `from` ended before `end` without any failing call, so EIO is chosen to say so.
    if (reached >= 0 && reached < end) {
        errno = EIO;
        if (readFailed)
            *readFailed = true;
    }
    return reached >= end;
}

bool copyFileContent(int from, int to) {
    // With no real end, the copy stops where `from` ends, and cutAt then drops any longer tail of
    // `to`.
    const off_t reached = copyBytes(from, to, 0, std::numeric_limits<off_t>::max());
    return reached >= 0 && cutAt(to, reached) && ::fsync(to) == 0;
}

bool copyIntoNewFile(int from, int to, bool* readFailed) {
    struct stat status {};
    if (::fstat(from, &status) != 0) {
        if (readFailed)
            *readFailed = true;
        return false;
    }
    for (qint64 at = 0; at < status.st_size;) {
        // With data at 0–4 MiB of a 10 MiB file, the range 0–4 MiB is copied. ENXIO then clamps
        // `at` to 10 MiB, which ends the loop.
        at = std::min<qint64>(dataFrom(from, at), status.st_size);
        const off_t hole = ::lseek(from, off_t(at), SEEK_HOLE);
        const qint64 end = std::min<qint64>(hole > at ? hole : status.st_size, status.st_size);
        if (!copyRange(from, to, off_t(at), off_t(end), readFailed))
            return false;
        at = end;
    }
    // Sets the length, so a trailing hole that was never written still counts.
    return ::ftruncate(to, status.st_size) == 0 && ::fsync(to) == 0;
}

qint64 dataFrom(int fd, qint64 at) {
    const off_t found = ::lseek(fd, off_t(at), SEEK_DATA);
    if (found >= 0)
        return found;
    // Where the file system cannot say, `at` comes back, so the caller copies from there as if it
    // were data.
    return errno == ENXIO ? LLONG_MAX : at;
}

bool syncFolder(int folder) {
    const FileDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return opened.isOpen() && ::fsync(opened.get()) == 0;
}

} // namespace qm
