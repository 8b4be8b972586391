/*
 * Turns failed system calls into texts for the user and holds the low-level file steps that saves
 * build on: reading outside files, locking, comparing files by device and inode, and writing,
 * cutting and copying with retries on EINTR. An outside file is opened once, checked with fstat
 * and read through that same descriptor. locateForSave walks a path one name at a time with O_PATH
 * descriptors and checks the folder holding each symbolic link before reading the link.
 * isSaveTarget then looks at the final name relative to the opened folder. Reasons go out through
 * optional QString pointers; functions that return false leave errno for the caller.
 */
#include "saves/file_checks.h"

#include <QFile>
#include <QFileInfo>

#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <limits>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Every reason is written through here, because each `error` parameter is optional and a null
// pointer means the caller does not want one.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The limit is shown in whole megabytes, rounded down by integer division: 10485760 bytes reads as
// 10 MB, and 1500000 bytes as 1 MB.
QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("文件过大（超过 %1 MB）。").arg(maxBytes / (1024 * 1024));
}

// Whether the status describes a regular file small enough to read; `error` says why not.
bool acceptable(const struct stat& status, qint64 maxBytes, QString* error) {
    // The type is checked before the size, so a folder or a pipe is named as such rather than as
    // too large.
    if (!S_ISREG(status.st_mode)) {
        setError(error, notRegularFileText(status));
        return false;
    }
    // A file of exactly maxBytes passes; one byte more is refused.
    if (status.st_size > maxBytes) {
        setError(error, tooLargeText(maxBytes));
        return false;
    }
    return true;
}

} // namespace

// Several codes share one text. Any code not listed falls to the default branch, which shows the
// number itself, so every errnum gets some text.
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
    case EREMOTEIO:
        return QStringLiteral("磁盘或网络共享读写出错（U 盘可能已拔出，网络共享可能已断开，或磁盘已损坏）。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多。");
    case ELOOP:
        return QStringLiteral("符号链接过多或循环。");
    case EBUSY:
        return QStringLiteral("文件正被系统占用（例如另挂载在此处），不能替换。");
    case EEXIST:
        return QStringLiteral("保存时同一位置出现了同名的文件或文件夹。");
    case ENOTEMPTY:
        return QStringLiteral("同名的文件夹不是空的。");
    case EXDEV:
        return QStringLiteral("文件单独挂载在其文件夹中（与文件夹不在同一个文件系统上），不能替换。");
    case EMLINK:
        return QStringLiteral("文件或文件夹的链接数已达上限。");
    case ETXTBSY:
        return QStringLiteral("文件是一个正在运行的程序，不能写入。");
    case EAGAIN:
    case ENOLCK:
    case EDEADLK:
        return QStringLiteral("文件暂时不能使用，请稍后再试。");
    case EINTR:
        return QStringLiteral("操作被中断，请再试一次。");
    case EINVAL:
        return QStringLiteral("文件系统不接受此文件名或此操作。");
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("文件所在的文件系统不支持此操作。");
    case EOVERFLOW:
        return QStringLiteral("文件过大，无法处理。");
    case ENOMEM:
        return QStringLiteral("内存不足。");
    // What a USB stick, a removable disk or a network share gives once it is gone or cannot be reached.
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EMEDIUMTYPE:
        return QStringLiteral("文件所在的磁盘或设备已不在（U 盘或移动硬盘可能已拔出）。");
    case ENOTCONN:
    case ESHUTDOWN:
    case ENOLINK:
    case ECOMM:
    case ECONNABORTED:
    case ECONNRESET:
    case ENETRESET:
    case EPROTO:
    case EREMCHG:
    case EPIPE: // from a file, not a pipe: the connection to its file system broke
        return QStringLiteral("文件所在的磁盘或网络共享已断开（U 盘可能已拔出，或网络连接已中断）。");
    case ETIMEDOUT:
    case ETIME:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNREFUSED:
    case ENONET:
        return QStringLiteral("文件所在的网络共享无法访问（服务器没有响应，或网络不通）。");
    case ESTALE:
        return QStringLiteral("网络上的文件已失效（在服务器上被删除或替换，或网络共享重新连接过），请重新打开文件夹。");
    case EUCLEAN:
        return QStringLiteral("文件所在磁盘的文件系统已损坏（例如 U 盘未经安全弹出就被拔出），请先检查修复这个磁盘。");
    case ENOKEY:
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
        return QStringLiteral("访问网络共享的凭据已失效，请重新登录网络共享。");
    case EBADF:
        return QStringLiteral("文件已关闭或不能以这种方式使用。");
    default:
        return QStringLiteral("系统错误（代码 %1）。").arg(errnum);
    }
}

// Covers EIO, EREMOTEIO, the device, disconnection and network groups of systemErrorText, and
// ESTALE. EUCLEAN and the key errors are left out, so a damaged file system or expired credentials
// do not count as a gone disk.
bool isDiskOrShareGone(int errnum) {
    switch (errnum) {
    case EIO: case EREMOTEIO: case ENXIO: case ENODEV: case ENOMEDIUM: case EMEDIUMTYPE: case ENOTCONN: case ESHUTDOWN:
    case ENOLINK: case ECOMM: case ECONNABORTED: case ECONNRESET: case ENETRESET: case EPROTO: case EREMCHG: case EPIPE:
    case ETIMEDOUT: case ETIME: case EHOSTDOWN: case EHOSTUNREACH: case ENETDOWN: case ENETUNREACH: case ECONNREFUSED:
    case ENONET: case ESTALE:
        return true;
    default:
        return false;
    }
}

// Closes the descriptor held before taking the new one; the default of -1 just closes it.
void FileDescriptor::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

// O_CLOEXEC keeps the descriptor out of any program this process starts. errno is read straight
// after open, since isOpen does not touch it.
FileDescriptor openForReading(const QString& path, QString* error) {
    // Non-blocking, so that opening a pipe with no writer returns at once.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        setError(error, systemErrorText(errno));
    return fd;
}

// Allocates maxBytes up front and fills the buffer with positioned reads from offset 0, so the
// descriptor's own offset never moves. For example, maxBytes 4096 on a 100-byte file reads 100
// bytes, then gets 0 and returns those 100.
std::optional<QByteArray> readFileStart(int fd, qint64 maxBytes) {
    QByteArray bytes(maxBytes, '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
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
    // The buffer starts at the size fstat saw. A file that shrank meets got == 0 early and is
    // truncated to what was read.
    bytes.resize(qsizetype(status.st_size));
    qsizetype done = 0;
    // A file that grows while it is read is read on to its end, and refused once it passes the limit:
    // a byte beyond the limit is as far as the reading goes.
    while (true) {
        // With maxBytes 100000 and a 70000-byte file, the buffer grows to min(100001, 135536) =
        // 100001 once 70000 bytes are read. If the file kept growing and that is filled too,
        // 100001 > 100000 stops the loop. A file that does not grow just gets 0 on that extra
        // read.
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
    // done can pass maxBytes by one byte at most, since the buffer never grows beyond maxBytes +
    // 1.
    if (done > maxBytes) {
        setError(error, tooLargeText(maxBytes));
        return std::nullopt;
    }
    bytes.truncate(done);
    return bytes;
}

// The descriptor is closed when fd goes out of scope, after readOpenedFile has returned its bytes.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
    const FileDescriptor fd = openForReading(path, error);
    if (!fd.isOpen())
        return std::nullopt;
    return readOpenedFile(fd.get(), maxBytes, error);
}

QString notRegularFileText(const struct stat& status) {
    if (S_ISREG(status.st_mode))
        return {};
    return S_ISDIR(status.st_mode) ? QStringLiteral("这是一个文件夹，不是文件。") : QStringLiteral("不是普通文件。");
}

// Polls a non-blocking flock every 2 ms instead of blocking, so the wait is bounded by the
// deadline. With waitMilliseconds 0 the deadline has already expired, so one try is made.
LockTaken lockExclusive(int fd, int waitMilliseconds) {
    const QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockTaken::Yes;
        switch (errno) {
        case EINTR:
            continue;
        case EWOULDBLOCK:
            if (deadline.hasExpired())
                return LockTaken::HeldByAnother;
            ::usleep(2000);
            continue;
        // EBADF from flock is taken as the file system wanting a descriptor open for writing, as
        // the header describes for NFS.
        case EBADF:
            return LockTaken::OnlyForWriting;
        case ENOLCK:
        case EOPNOTSUPP:
        case EINVAL:
            return LockTaken::Yes; // a file system that keeps no locks
        // Any other failure is reported as a lock held elsewhere, so the caller leaves the file
        // alone.
        default:
            return LockTaken::HeldByAnother;
        }
    }
}

// The device and inode pair identifies a file whatever its name, so two hard links to one file
// compare equal.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int a, int b) {
    struct stat first {}, second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && sameFile(first, second);
}

// AT_SYMLINK_NOFOLLOW makes a link in that name compare as the link's own node. A name that is now
// a link to the open file therefore does not count as naming it.
bool namesFile(int folder, const char* name, int file) {
    struct stat named {}, opened {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &opened) == 0 &&
           sameFile(named, opened);
}

// A relative path is refused, because what it leads to depends on the working folder.
bool keptFromOthers(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (!encoded.startsWith('/'))
        return false;
    auto kept = [](const QByteArray& folder) {
        struct stat status {};
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        // In a sticky folder the group and other write bits are dropped before the check, since
        // others may add names there but not move this user's. /tmp, owned by root with mode 1777,
        // therefore passes.
        if (status.st_mode & S_ISVTX)
            status.st_mode &= ~(S_IWGRP | S_IWOTH);
        return onlyUserMayWrite(status);
    };
    if (!kept("/"))
        return false;
    QByteArray folder;
    for (const QByteArray& name : encoded.split('/')) {
        if (name.isEmpty())
            continue;
        // A path holding "." or ".." is refused rather than resolved.
        if (name == "." || name == "..")
            return false;
        folder += '/' + name;
        // lstat does not follow links, so a link on the way fails S_ISDIR and the whole path is
        // refused.
        if (!kept(folder))
            return false;
    }
    return true;
}

bool cutAt(int fd, off_t size) {
    // Only where there is more (a file system such as fusefat's refuses to cut a file at all).
    struct stat status {};
    // If fstat fails, the call falls through to ftruncate, so errno comes from the cut itself.
    if (::fstat(fd, &status) == 0 && status.st_size == size)
        return true;
    return ::ftruncate(fd, size) == 0;
}

bool writeAll(int fd, const char* bytes, size_t size, off_t at) {
    for (size_t done = 0; done < size;) {
        // pwrite at at + done leaves the file offset alone, and a short write carries on right
        // after what was written. A write of 0 bytes sets ENOSPC, so a false result always comes
        // with an errno.
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Copies in 64 KiB chunks at matching offsets; a 150000-byte file takes reads of 65536, 65536 and
// 18928, then gets 0. cutAt then trims `to` to the bytes copied, so copying 10 bytes over a
// 100-byte file leaves 10. fsync runs only after the cut succeeds.
bool copyFileContent(int from, int to) {
    std::vector<char> buffer(64 * 1024);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!writeAll(to, buffer.data(), size_t(got), at))
            return false;
        at += got;
    }
    return cutAt(to, at) && ::fsync(to) == 0;
}

// Looks only at the owner and the mode bits against the effective user id; access control lists
// count only through the group bits, as the header notes.
bool onlyUserMayWrite(const struct stat& folder) {
    return (folder.st_uid == ::geteuid() || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

// The most symbolic links one path may lead through, as the system counts them.
constexpr int kMaxLinks = 40;

// The names of a path, in order ("" and "." left out).
void splitNames(const QByteArray& path, std::deque<QByteArray>* into, bool atFront) {
    std::vector<QByteArray> names;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            names.push_back(name);
    // atFront is used for a link's target, so its names are walked before what remained of the
    // path.
    if (atFront)
        into->insert(into->begin(), names.begin(), names.end());
    else
        into->insert(into->end(), names.begin(), names.end());
}

// No names gives the root; {"home","a"} gives "/home/a".
QString joined(const std::vector<QByteArray>& names) {
    QByteArray path;
    for (const QByteArray& name : names)
        path += '/' + name;
    return path.isEmpty() ? QStringLiteral("/") : QFile::decodeName(path);
}

} // namespace

// A lookup failure, a missing entry or an empty name all fall back to the id text.
QString userName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("用户 ID %1").arg(uid);
}

std::optional<SaveLocation> locateForSave(const QString& path, QString* error) {
    const QByteArray encoded = QFile::encodeName(path);
    auto refuse = [error](const QString& why) -> std::optional<SaveLocation> {
        setError(error, why);
        return std::nullopt;
    };
    if (encoded.isEmpty())
        return refuse(systemErrorText(ENOENT));
    // Every folder is opened as a place to find names in (O_PATH), without following a link: a link is
    // read from its own node, and what it says followed in its place.
    std::deque<QByteArray> rest;
    std::vector<QByteArray> at; // the names of the folder reached, from the root
    // A relative path starts from the working folder's descriptor. `at` is filled from
    // QDir::currentPath so that the returned paths are absolute.
    FileDescriptor folder(::open(encoded.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return refuse(systemErrorText(errno));
    if (!encoded.startsWith('/')) {
        std::deque<QByteArray> current;
        splitNames(QFile::encodeName(QDir::currentPath()), &current, false);
        at.assign(current.begin(), current.end());
    }
    splitNames(encoded, &rest, false);
    int links = 0;
    while (!rest.empty()) {
        const QByteArray name = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        // ".." is opened through the folder descriptor, so it climbs from where links actually
        // led, not from the text of the path. At the root, `at` stays empty.
        if (name == "..") {
            folder.reset(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.isOpen())
                return refuse(systemErrorText(errno));
            if (!at.empty())
                at.pop_back();
            if (last)
                return refuse(QStringLiteral("这是一个文件夹，不是文件。"));
            continue;
        }
        // The name is first tried as a folder without following links. ENOTDIR or ELOOP means it
        // is a link or not a folder, and the steps below tell which.
        if (!last) {
            // A folder on the way (opening it as one lets an automounted folder appear).
            FileDescriptor next(::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.isOpen()) {
                folder = std::move(next);
                at.push_back(name);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP)
                return refuse(systemErrorText(errno));
        }
        // Only the last name may be missing (ENOENT), since the save will create it.
        FileDescriptor node(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.isOpen() && !(last && errno == ENOENT))
            return refuse(systemErrorText(errno));
        struct stat status {};
        if (node.isOpen() && ::fstat(node.get(), &status) != 0)
            return refuse(systemErrorText(errno));
        // A node that is not a link ends the walk. In the middle of the path it already failed to
        // open as a folder, so it is refused; as the last name it is returned with the folder that
        // holds it.
        if (!node.isOpen() || !S_ISLNK(status.st_mode)) {
            if (!last)
                return refuse(systemErrorText(ENOTDIR));
            std::vector<QByteArray> file = at;
            file.push_back(name);
            return SaveLocation{std::move(folder), name, joined(file), joined(at)};
        }
        // Links are counted across the whole walk, so a loop of links ends with ELOOP after 41.
        if (++links > kMaxLinks)
            return refuse(systemErrorText(ELOOP));
        struct stat folderStatus {};
        if (::fstat(folder.get(), &folderStatus) != 0)
            return refuse(systemErrorText(errno));
        if (!onlyUserMayWrite(folderStatus)) {
            std::vector<QByteArray> link = at;
            link.push_back(name);
            // Without the sticky bit anyone who may write the folder may put any link in that name,
            // whoever made it; with it, only the link's owner (or root) may move it.
            if (!(folderStatus.st_mode & S_ISVTX))
                return refuse(QStringLiteral("“%1”是符号链接，它所在的文件夹其他用户也可以写入且未设粘滞位，"
                                             "任何人都可以换掉此链接，为安全起见不经此链接读写。")
                                  .arg(QDir::toNativeSeparators(joined(link))));
            if (status.st_uid != ::geteuid() && status.st_uid != 0)
                return refuse(QStringLiteral("“%1”是另一个用户（%2）建立的符号链接，它所在的文件夹其他用户也可以写入，"
                                             "为安全起见不经此链接读写。")
                                  .arg(QDir::toNativeSeparators(joined(link)), userName(status.st_uid)));
        }
        QByteArray target(PATH_MAX, '\0');
        // An empty name with the O_PATH descriptor reads the link just checked, not whatever the
        // name holds now. A result that fills the whole PATH_MAX buffer may have been cut off, so
        // it is refused.
        const ssize_t size = ::readlinkat(node.get(), "", target.data(), size_t(target.size()));
        if (size < 0)
            return refuse(systemErrorText(errno));
        if (size >= target.size())
            return refuse(systemErrorText(ENAMETOOLONG));
        target.truncate(size);
        if (target.isEmpty())
            return refuse(systemErrorText(ENOENT));
        // An absolute target restarts the walk at the root and clears `at`.
        if (target.startsWith('/')) {
            folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.isOpen())
                return refuse(systemErrorText(errno));
            at.clear();
        }
        // With rest [b, c] and a link a -> x/y, rest becomes [x, y, b, c].
        splitNames(target, &rest, true);
        // A target with no names, such as "/" or ".", leaves nothing to walk. A last link whose
        // target ends in '/' names a folder. Both are refused.
        if (rest.empty() || (last && target.endsWith('/')))
            return refuse(QStringLiteral("这是一个文件夹，不是文件。"));
    }
    // Reached only when the path had no names to walk, such as "/" or ".".
    return refuse(QStringLiteral("这是一个文件夹，不是文件。"));
}

bool isSaveTarget(const QString& path, QString* error) {
    const std::optional<SaveLocation> location = locateForSave(path, error);
    if (!location)
        return false;
    struct stat status {};
    // The name is looked at relative to the opened folder without following links. A link found
    // here means the name changed after locateForSave followed it.
    if (::fstatat(location->folder.get(), location->name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there: the save makes the file.
        if (errno == ENOENT)
            return true;
        setError(error, systemErrorText(errno));
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        setError(error, QStringLiteral("文件在保存时被替换。"));
        return false;
    }
    // The largest qint64 as the limit leaves only the type to decide.
    return acceptable(status, std::numeric_limits<qint64>::max(), error);
}

bool isReadOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // stat follows links. A missing file, a failed stat or a folder reads as not read-only.
    if (::stat(name.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    // The owner's write bit is checked as well, since an administrator may write any file; a disk
    // mounted read-only is no mark of the file's, and the save names it.
    if ((status.st_mode & S_IWUSR) == 0)
        return true;
    // AT_EACCESS checks with the effective user and group ids, the ones the save would write with.
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

} // namespace qm
