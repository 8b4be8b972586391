#include "files/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qm {

namespace {

// The names inside the private folder: the new file, and the copy of the old content that a write in
// place keeps (under the target's own name, so that the user knows it when an error names it).
constexpr char kNewFile[] = "new";

const QString kReplaced = QStringLiteral("文件在保存时被替换。");

// How many folders a save makes before it gives up, when others keep putting links in their place.
constexpr int kFolderAttempts = 3;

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

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name under which the system shows an open file of this process.
QString procPath(int fd) {
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

// The permissions of a new file, as the user's file-creation mask leaves them.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new folder of a unique name beside `target`, which only this user may enter: the target's name with
// a dot before and a unique ending after it, or a short one where that would pass the longest name the
// file system takes. Its name goes into `name`; false (errno set) when the folder takes nothing new.
bool makeFolderBeside(const QString& target, QString* name) {
    const QFileInfo info(target);
    QString folderName = QStringLiteral(".%1.XXXXXX").arg(info.fileName());
    if (QFile::encodeName(folderName).size() > NAME_MAX)
        folderName = QStringLiteral(".quillmere-save.XXXXXX");
    QByteArray path = QFile::encodeName(info.dir().filePath(folderName));
    if (!::mkdtemp(path.data()))
        return false;
    *name = QFile::decodeName(path);
    return true;
}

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

// Copies the access control list and the user attributes of one file to another. A file system that
// keeps none, or refuses one, leaves it out: the save goes on without it.
void copyAttributes(int from, int to) {
    constexpr size_t kMaxXattr = 64 * 1024; // the system's own limit, for the list and for each value
    std::vector<char> names(kMaxXattr);
    const ssize_t listed = ::flistxattr(from, names.data(), names.size());
    if (listed <= 0)
        return;
    std::vector<char> value(kMaxXattr);
    for (size_t at = 0; at < size_t(listed);) {
        const char* name = names.data() + at;
        const std::string_view n(name, ::strnlen(name, size_t(listed) - at));
        at += n.size() + 1;
        if (n != "system.posix_acl_access" && !n.starts_with("user."))
            continue;
        const ssize_t size = ::fgetxattr(from, name, value.data(), value.size());
        if (size >= 0)
            ::fsetxattr(to, name, value.data(), size_t(size), 0);
    }
}

// Makes a renamed file durable: the folder that now names it is synced too. A file system that cannot
// sync a folder has nothing more to do.
void syncFolderOf(const QString& path) {
    const FileDescriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        ::fsync(folder.get());
}

} // namespace

FileReplacement::FileReplacement(const QString& target) : target_(resolved(target)) {}

FileReplacement::~FileReplacement() {
    if (!folderFd_.isOpen())
        return;
    fileFd_.reset();
    ::unlinkat(folderFd_.get(), kNewFile, 0);
    if (keepFolder_)
        return;
    // The folder is removed by its name only while the name still leads to it.
    struct stat named {}, opened {};
    if (::lstat(QFile::encodeName(folder_).constData(), &named) == 0 && ::fstat(folderFd_.get(), &opened) == 0 &&
        sameFile(named, opened))
        ::rmdir(QFile::encodeName(folder_).constData());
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
    // The folder is opened once, without following a link: where another user has put a link in its
    // place before it could be opened, the folder made is left to them and another one made.
    for (int attempt = 0; attempt < kFolderAttempts && !folderFd_.isOpen(); ++attempt) {
        QString folder;
        if (!makeFolderBeside(target_, &folder))
            return fail(error, systemErrorText(errno));
        const QByteArray name = QFile::encodeName(folder);
        folderFd_.reset(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        folder_ = folder;
        if (!folderFd_.isOpen() && errno != ELOOP && errno != ENOTDIR && errno != ENOENT) {
            const int cause = errno;
            ::rmdir(name.constData());
            return fail(error, systemErrorText(cause));
        }
    }
    if (!folderFd_.isOpen())
        return fail(error, kReplaced);
    fileFd_.reset(::openat(folderFd_.get(), kNewFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fileFd_.isOpen())
        return fail(error, systemErrorText(errno));
    // A library reaches the new file through its descriptor, as the system shows it (/proc), whatever
    // becomes of the names of the file and its folder. Without that view it goes by the names, which
    // is safe only in a folder of this user's that nobody else may write.
    struct stat viaProc {}, file {}, folderStatus {};
    viaProc_ = ::stat(QFile::encodeName(procPath(fileFd_.get())).constData(), &viaProc) == 0 &&
               ::fstat(fileFd_.get(), &file) == 0 && sameFile(viaProc, file);
    if (!viaProc_ && (::fstat(folderFd_.get(), &folderStatus) != 0 || folderStatus.st_uid != ::geteuid() ||
                      (folderStatus.st_mode & 022) != 0))
        return fail(error, kReplaced);
    return true;
}

QString FileReplacement::path() const {
    if (!fileFd_.isOpen())
        return {};
    return viaProc_ ? procPath(fileFd_.get()) : folder_ + u'/' + QLatin1String(kNewFile);
}

bool FileReplacement::write(const QByteArray& bytes, QString* error) {
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fileFd_.get(), bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(error, systemErrorText(n < 0 ? errno : ENOSPC));
        done += n;
    }
    if (::ftruncate(fileFd_.get(), off_t(bytes.size())) != 0)
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::isOpenedTarget(const struct stat& old) const {
    struct stat status {};
    return openedTarget_ < 0 || (::fstat(openedTarget_, &status) == 0 && sameFile(status, old));
}

bool FileReplacement::openOldFile(const struct stat& old, FileDescriptor* opened, QString* error) const {
    if (openedTarget_ >= 0)
        return isOpenedTarget(old) || fail(error, kReplaced);
    struct stat status {};
    opened->reset(::open(QFile::encodeName(target_).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened->isOpen()) {
        // A file this user may write but not read keeps its owner, group and permissions all the same.
        if (errno == EACCES || errno == EPERM)
            return true;
        return fail(error, errno == ELOOP || errno == ENOENT ? kReplaced : systemErrorText(errno));
    }
    if (::fstat(opened->get(), &status) != 0)
        return fail(error, systemErrorText(errno));
    return sameFile(status, old) || fail(error, kReplaced);
}

bool FileReplacement::commit(QString* error) {
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    const QByteArray target = QFile::encodeName(target_);
    // The target was found through its links when the save began: a link in its place now, or the
    // caller's file gone, means someone else has replaced it.
    struct stat old {};
    const bool replaces = ::lstat(target.constData(), &old) == 0;
    if (!replaces && errno != ENOENT)
        return fail(error, systemErrorText(errno));
    if (replaces && S_ISLNK(old.st_mode))
        return fail(error, kReplaced);
    if (replaces && !S_ISREG(old.st_mode))
        return fail(error, S_ISDIR(old.st_mode) ? QStringLiteral("这是一个文件夹，不是文件。") : QStringLiteral("不是普通文件。"));
    if (!replaces && openedTarget_ >= 0)
        return fail(error, kReplaced);
    if (replaces && old.st_nlink > 1)
        return commitInPlace(old, error);

    const int file = fileFd_.get();
    FileDescriptor oldFile;
    if (replaces) {
        if (!openOldFile(old, &oldFile, error))
            return false;
        // The owner and group of the file replaced; where the system refuses the owner (only an
        // administrator may give a file away), the group, which a member may give.
        if (::fchown(file, old.st_uid, old.st_gid) != 0)
            ::fchown(file, uid_t(-1), old.st_gid);
    }
    // The permissions after the owner, whose change clears some of them; the access control list
    // after the permissions, which it refines.
    if (::fchmod(file, replaces ? (old.st_mode & 0777) : newFileMode()) != 0)
        return fail(error, systemErrorText(errno));
    if (const int from = openedTarget_ >= 0 ? openedTarget_ : oldFile.get(); replaces && from >= 0)
        copyAttributes(from, file);
    if (::fsync(file) != 0)
        return fail(error, systemErrorText(errno));
    // What is moved into place is the file written: a library that wrote through `path` wrote it.
    struct stat written {}, named {};
    if (::fstat(file, &written) != 0 || ::fstatat(folderFd_.get(), kNewFile, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(written, named))
        return fail(error, kReplaced);
    if (::renameat(folderFd_.get(), kNewFile, AT_FDCWD, target.constData()) != 0)
        return fail(error, systemErrorText(errno));
    syncFolderOf(target_);
    return true;
}

bool FileReplacement::commitInPlace(const struct stat& old, QString* error) {
    // The file named is the file checked: opened without following a link or waiting, and compared
    // with what was found (and with what the caller opened).
    FileDescriptor target(::open(QFile::encodeName(target_).constData(),
                                 O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.isOpen())
        return fail(error, errno == ELOOP || errno == ENOENT ? kReplaced : systemErrorText(errno));
    struct stat opened {};
    if (::fstat(target.get(), &opened) != 0)
        return fail(error, systemErrorText(errno));
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, old) || !isOpenedTarget(opened))
        return fail(error, kReplaced);

    // A copy of the old content, on the disk before the old content is overwritten, under the file's
    // name (beside the new file, which a file named so would meet).
    QByteArray backupName = QFile::encodeName(QFileInfo(target_).fileName());
    if (backupName == kNewFile)
        backupName += ".old";
    const FileDescriptor backup(::openat(folderFd_.get(), backupName.constData(),
                                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!backup.isOpen())
        return fail(error, systemErrorText(errno));
    if (!copyContent(target.get(), backup.get())) {
        const int cause = errno;
        ::unlinkat(folderFd_.get(), backupName.constData(), 0);
        return fail(error, systemErrorText(cause));
    }
    if (!copyContent(fileFd_.get(), target.get())) {
        const int cause = errno;
        // Put back what was there; only if that fails too, the copy stays for the user.
        if (!copyContent(backup.get(), target.get())) {
            keepFolder_ = true;
            return fail(error, systemErrorText(cause) +
                                   QStringLiteral("原来的内容未能恢复，保存在“%1”中。")
                                       .arg(QDir::toNativeSeparators(folder_ + u'/' + QFile::decodeName(backupName))));
        }
        ::unlinkat(folderFd_.get(), backupName.constData(), 0);
        return fail(error, systemErrorText(cause));
    }
    ::unlinkat(folderFd_.get(), backupName.constData(), 0);
    return true; // the destructor removes the written file and the folder
}

} // namespace qm
