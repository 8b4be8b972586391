#include "files/file_checks.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("文件过大（超过 %1 MB）。").arg(maxBytes / (1024 * 1024));
}

// Whether the status describes a regular file small enough to read; `error` says why not.
bool acceptable(const struct stat& status, qint64 maxBytes, QString* error) {
    if (!S_ISREG(status.st_mode)) {
        setError(error, S_ISDIR(status.st_mode) ? QStringLiteral("这是一个文件夹，不是文件。")
                                                : QStringLiteral("不是普通文件。"));
        return false;
    }
    if (status.st_size > maxBytes) {
        setError(error, tooLargeText(maxBytes));
        return false;
    }
    return true;
}

} // namespace

QString systemErrorText(int errnum) {
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在。");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限。");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长。");
    case ENOSPC:
        return QStringLiteral("磁盘空间不足。");
    case EFBIG:
        return QStringLiteral("文件超出系统允许的大小。");
    case EDQUOT:
        return QStringLiteral("超出磁盘配额。");
    case EROFS:
        return QStringLiteral("文件所在的磁盘为只读。");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件。");
    case ENOTDIR:
        return QStringLiteral("路径中的文件夹不存在。");
    case EIO:
        return QStringLiteral("磁盘读写错误。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多。");
    case ELOOP:
        return QStringLiteral("符号链接过多或循环。");
    default:
        return QStringLiteral("系统错误（代码 %1）。").arg(errnum);
    }
}

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

FileDescriptor openForReading(const QString& path, QString* error) {
    // Non-blocking, so that opening a pipe with no writer returns at once.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        setError(error, systemErrorText(errno));
    return fd;
}

std::optional<QByteArray> readOpenedFile(int fd, qint64 maxBytes, QString* error) {
    // The check is made on the opened file, so the file checked is the file read.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        setError(error, systemErrorText(errno));
        return std::nullopt;
    }
    if (!acceptable(status, maxBytes, error))
        return std::nullopt;
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    // A file that grows while it is read is read on to its end, and refused once it passes the limit:
    // a byte beyond the limit is as far as the reading goes.
    while (true) {
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            bytes.resize(std::min<qsizetype>(maxBytes + 1, bytes.size() + 65536));
        }
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            setError(error, systemErrorText(errno));
            return std::nullopt;
        }
        if (got == 0)
            break;
        done += got;
    }
    if (done > maxBytes) {
        setError(error, tooLargeText(maxBytes));
        return std::nullopt;
    }
    bytes.truncate(done);
    return bytes;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const FileDescriptor fd = openForReading(path, error);
    if (!fd.isOpen())
        return std::nullopt;
    return readOpenedFile(fd.get(), maxBytes, error);
}

bool lockExclusive(int fd) {
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

FileDescriptor lockFolderOf(const QString& path, bool* held) {
    FileDescriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    *held = !folder.isOpen() || lockExclusive(folder.get());
    return folder;
}

bool isSaveTarget(const QString& path, QString* error) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // Nothing there (or a link to nothing): the save makes the file.
        if (errno == ENOENT)
            return true;
        setError(error, systemErrorText(errno));
        return false;
    }
    return acceptable(status, std::numeric_limits<qint64>::max(), error);
}

bool isReadOnlyFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    // The owner's write bit is checked as well, since an administrator may write any file.
    return !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
}

} // namespace qm
