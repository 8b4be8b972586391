#include "files/file_replacement.h"
#include "files/file_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A symbolic link is replaced through: the file it finally points to is the one the user means.
QString resolved(const QString& target) {
    const QFileInfo info(target);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical; // a link to nothing yet: its target
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// The permissions of a new file, as the user's file-creation mask leaves them.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new, empty file of a unique name beside `target`, open for reading and writing: the target's name
// with a dot before and a unique ending after it, or a short one where that would pass the longest name
// the file system takes. Its name goes into `name`; -1 (errno set) when the folder takes no new file.
int createBeside(const QString& target, QString* name) {
    const QFileInfo info(target);
    QString tempName = QStringLiteral(".%1.XXXXXX").arg(info.fileName());
    if (QFile::encodeName(tempName).size() > NAME_MAX)
        tempName = QStringLiteral(".quillmere-save.XXXXXX");
    QByteArray path = QFile::encodeName(info.dir().filePath(tempName));
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        *name = QFile::decodeName(path);
    return fd;
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies the whole content of `from` over the content of `to`, which ends where the copy ends, and
// syncs it to the disk. False (errno set) when a read or a write fails.
bool copyContent(int from, int to) {
    char buffer[64 * 1024];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(to, buffer + done, size_t(got - done), at + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            done += n;
        }
        at += got;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

// Makes a renamed file durable: the folder that now names it is synced too. A file system that cannot
// sync a folder has nothing more to do.
void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileReplacement::FileReplacement(const QString& target) : target_(resolved(target)) {}

FileReplacement::~FileReplacement() {
    if (!temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

bool FileReplacement::open(QString* error, bool* readOnly) {
    if (readOnly)
        *readOnly = false;
    if (!isSaveTarget(target_, error))
        return false;
    if (isReadOnlyFile(target_)) {
        if (readOnly)
            *readOnly = true;
        return fail(error, QStringLiteral("文件为只读。"));
    }
    const int fd = createBeside(target_, &temp_);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
    ::close(fd);
    return true;
}

QString FileReplacement::path() const {
    return temp_;
}

bool FileReplacement::write(const QByteArray& bytes, QString* error) {
    if (temp_.isEmpty())
        return fail(error, QStringLiteral("文件未能创建。"));
    const int fd = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int cause = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail(error, systemErrorText(cause));
        }
        done += n;
    }
    if (::close(fd) != 0)
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::commit(QString* error) {
    if (temp_.isEmpty())
        return fail(error, QStringLiteral("文件未能创建。"));
    const QByteArray written = QFile::encodeName(temp_);
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    const bool replaces = ::stat(target.constData(), &old) == 0;
    if (replaces && !S_ISREG(old.st_mode))
        return fail(error, S_ISDIR(old.st_mode) ? QStringLiteral("这是一个文件夹，不是文件。") : QStringLiteral("不是普通文件。"));
    if (replaces && old.st_nlink > 1)
        return commitInPlace(old, error);

    Descriptor file{::open(written.constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return fail(error, systemErrorText(errno));
    if (replaces) {
        // The owner and group of the file replaced; where the system refuses the owner (only an
        // administrator may give a file away), the group, which a member may give.
        if (::fchown(file.fd, old.st_uid, old.st_gid) != 0)
            ::fchown(file.fd, uid_t(-1), old.st_gid);
    }
    // The permissions last: a change of owner clears some of them.
    const mode_t mode = replaces ? (old.st_mode & 0777) : newFileMode();
    if (::fchmod(file.fd, mode) != 0 || ::fsync(file.fd) != 0)
        return fail(error, systemErrorText(errno));
    if (std::rename(written.constData(), target.constData()) != 0)
        return fail(error, systemErrorText(errno));
    temp_.clear();
    syncFolderOf(target_);
    return true;
}

bool FileReplacement::commitInPlace(const struct stat& old, QString* error) {
    // The file named is the file checked: opened without waiting, and compared with what was found.
    Descriptor target{::open(QFile::encodeName(target_).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (target.fd < 0)
        return fail(error, systemErrorText(errno));
    struct stat opened {};
    if (::fstat(target.fd, &opened) != 0)
        return fail(error, systemErrorText(errno));
    if (!S_ISREG(opened.st_mode) || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)
        return fail(error, QStringLiteral("文件在保存时被替换。"));
    Descriptor written{::open(QFile::encodeName(temp_).constData(), O_RDONLY | O_CLOEXEC)};
    if (written.fd < 0)
        return fail(error, systemErrorText(errno));

    // A copy of the old content, on the disk before the old content is overwritten.
    QString backupName;
    Descriptor backup{createBeside(target_, &backupName)};
    if (backup.fd < 0)
        return fail(error, systemErrorText(errno));
    const QByteArray backupPath = QFile::encodeName(backupName);
    if (!copyContent(target.fd, backup.fd)) {
        const int cause = errno;
        ::unlink(backupPath.constData());
        return fail(error, systemErrorText(cause));
    }
    if (!copyContent(written.fd, target.fd)) {
        const int cause = errno;
        // Put back what was there; only if that fails too, the copy stays for the user.
        if (!copyContent(backup.fd, target.fd))
            return fail(error, systemErrorText(cause) +
                                   QStringLiteral("原来的内容未能恢复，保存在“%1”中。").arg(QDir::toNativeSeparators(backupName)));
        ::unlink(backupPath.constData());
        return fail(error, systemErrorText(cause));
    }
    ::unlink(backupPath.constData());
    return true; // the destructor removes the written file
}

} // namespace qm
