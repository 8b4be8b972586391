/*
 * Reads files from outside the program through one descriptor each, using pread at explicit
 * offsets from zero. readOpenedFile first checks the opened file's type and size with fstat, then
 * reads into a buffer that grows past that size, so a growing file is still bounded.
 * readRegularFile joins openForReading and readOpenedFile, and namesIn lists a folder already
 * open.
 */
#include "saves/file_reads.h"

#include "saves/disk_gone.h"
#include "saves/save_reasons.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Shows whole megabytes, rounded down: a limit of 16 MiB shows 16.
QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("文件过大（超过 %1 MB）。").arg(maxBytes / (1024 * 1024));
}

} // namespace

ssize_t readFully(int fd, char* into, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        // Reads at a given offset, so the descriptor's own position is neither used nor moved; a
        // zero read is the end of the file and returns the short count.
        const ssize_t got = ::pread(fd, into + done, size - done, at + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

FileDescriptor openForReading(const QString& path, QString* error) {
    // Non-blocking, so that opening a pipe with no writer returns at once.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        fail(error, systemErrorText(errno));
    return fd;
}

std::optional<QByteArray> readFileStart(int fd, qint64 maxBytes) {
    // The whole of maxBytes is allocated before reading, then cut to the count read.
    QByteArray bytes(maxBytes, '\0');
    const ssize_t got = readFully(fd, bytes.data(), size_t(bytes.size()), 0);
    if (got < 0)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

std::optional<QByteArray> readOpenedFile(int fd, qint64 maxBytes, QString* error) {
    // The check is made on the opened file, so the file checked is the file read.
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return failed(error, systemErrorText(errno));
    if (!S_ISREG(status.st_mode) || status.st_size > maxBytes)
        return failed(error, S_ISREG(status.st_mode) ? tooLargeText(maxBytes) : notRegularFileText(status));
    // A file that grows while it is read is read on, to a byte beyond the limit at most.
    QByteArray bytes(status.st_size, '\0');
    qsizetype done = 0;
    for (;;) {
        const ssize_t got = readFully(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (got < 0)
            return failed(error, systemErrorText(errno));
        done += got;
        // A read short of the buffer means the end was reached, and a single byte past the limit
        // is enough to refuse.
        if (done < bytes.size() || done > maxBytes)
            break;
        // For example, a 10-byte file under a limit of 100 fills its buffer, which grows to
        // min(101, 65546) = 101. The next read at offset 10 returns 0, so done stays 10.
        bytes.resize(std::min<qint64>(maxBytes + 1, bytes.size() + 65536));
    }
    if (done > maxBytes)
        return failed(error, tooLargeText(maxBytes));
    bytes.truncate(done);
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const FileDescriptor fd = openForReading(path, error);
    if (!fd.isOpen())
        return std::nullopt;
    return readOpenedFile(fd.get(), maxBytes, error);
}

std::optional<std::vector<QByteArray>> namesIn(int folder) {
    // Opening "." gives fdopendir a descriptor of its own, which closedir closes while the
    // caller's folder descriptor stays open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return std::nullopt;
    }
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on failure, and only errno tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole ? std::optional(std::move(names)) : std::nullopt;
}

} // namespace qm
