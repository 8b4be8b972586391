#include "saves/same_file.h"

#include "saves/file_reads.h"

#include <cstring>
#include <vector>
#include <fcntl.h>

namespace qm {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int a, int b) {
    struct stat first {}, second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && sameFile(first, second);
}

bool namesFile(int folder, const char* name, int file) {
    struct stat named {}, opened {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &opened) == 0 &&
           sameFile(named, opened);
}

bool sameContent(int a, int b) {
    struct stat first {}, second {};
    if (::fstat(a, &first) != 0 || ::fstat(b, &second) != 0 || !S_ISREG(first.st_mode) || !S_ISREG(second.st_mode) ||
        first.st_dev != second.st_dev)
        return false;
    constexpr size_t kChunk = 64 * 1024;
    std::vector<char> x(kChunk), y(kChunk);
    for (off_t at = 0;;) {
        const ssize_t got = readFully(a, x.data(), kChunk, at);
        if (got < 0 || readFully(b, y.data(), kChunk, at) != got || std::memcmp(x.data(), y.data(), size_t(got)) != 0)
            return false;
        if (size_t(got) < kChunk)
            return true;
        at += got;
    }
}

bool freshStatus(int fd, struct stat* status) {
    struct statx ignored {};
    ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK | STATX_SIZE, &ignored);
    return ::fstat(fd, status) == 0;
}

bool freshStatusAt(int folder, const char* name, struct stat* status) {
    // The forced look refreshes what the mount keeps; its "no such file" is not the answer, as a stick's driver
    // that lost its disk gives it for names it still shows: the opening that follows the look tells.
    struct statx ignored {};
    ::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_INO | STATX_SIZE, &ignored);
    return ::fstatat(folder, name, status, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace qm
