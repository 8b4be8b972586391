#include "files/file_replacement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstdio>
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

// How many folders a save makes before it gives up, when others keep putting links in their place; and
// how many times it looks for its target again when it was replaced while it was being opened.
constexpr int kFolderAttempts = 3;
constexpr int kTargetAttempts = 3;
// How long a save waits while another save of this program holds its turn.
constexpr int kTurnWaitMilliseconds = 10000;

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameFile(int a, int b) {
    struct stat first {}, second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && sameFile(first, second);
}

// Whether the name in the folder leads, without a link, to the open file.
bool namesFile(int folder, const char* name, int file) {
    struct stat named {}, opened {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &opened) == 0 &&
           sameFile(named, opened);
}

// The permissions of a new file, as the user's file-creation mask leaves them.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Why nothing new could be made in the folder, naming it.
QString folderRefusal(int errnum, const QString& folder) {
    const QString named = QDir::toNativeSeparators(folder);
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有在文件夹“%1”中新建或替换文件的权限。").arg(named);
    case EROFS:
        return QStringLiteral("文件夹“%1”所在的磁盘为只读。").arg(named);
    default:
        return QStringLiteral("不能在文件夹“%1”中新建文件：%2").arg(named, systemErrorText(errnum));
    }
}

// Letters for the unique part of a private folder's name.
QByteArray uniqueEnding() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray ending;
    for (int i = 0; i < 6; ++i)
        ending += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return ending;
}

// Whether no other user can change what the path leads to: every folder from the root down to it is a
// folder (no link) of this user's or root's that nobody else may write, or a sticky one (such as /tmp),
// where nobody else may move or remove what this user made.
bool keptFromOthers(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (!encoded.startsWith('/'))
        return false;
    auto kept = [](const QByteArray& folder) {
        struct stat status {};
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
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
        folder += '/' + name;
        if (!kept(folder))
            return false;
    }
    return true;
}

// The folders in which a library may write by name, in the order they are tried: the user's runtime
// folder, cache folder and the temporary folder; each as it is after links, where no other user can
// change it.
QStringList privateFolderBases() {
    QStringList bases;
    for (const QString& base : {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), QDir::tempPath(),
                                QStringLiteral("/tmp")}) {
        const QString canonical = base.isEmpty() ? QString() : QFileInfo(base).canonicalFilePath();
        if (!canonical.isEmpty() && keptFromOthers(canonical))
            bases << canonical;
    }
    return bases;
}

// Takes this user's turn at saving the file `name` in the open folder `folder`, so that saves of this
// program into one file take turns, also while the file is not there yet, waiting for it at most
// `waitMilliseconds`: an exclusive lock on a lock file for that folder and name (the folder by its
// device and node, the name by its hash) in a folder of this user's own, held while the descriptor is
// open. `held` is false when another save holds the turn still; where no such folder can be made there
// is no turn to take, and the target's own lock is what keeps saves apart.
FileDescriptor takeSaveTurn(int folder, const QByteArray& name, int waitMilliseconds, bool* held) {
    *held = true;
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return {};
    const QByteArray lockName = QByteArray::number(quint64(status.st_dev), 16) + '-' +
                                QByteArray::number(quint64(status.st_ino), 16) + '-' +
                                QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex();
    for (const QString& base : privateFolderBases()) {
        const QByteArray turns = QFile::encodeName(base + QStringLiteral("/quillmere-turns-%1").arg(::geteuid()));
        ::mkdir(turns.constData(), 0700);
        const FileDescriptor opened(::open(turns.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat made {};
        if (!opened.isOpen() || ::fstat(opened.get(), &made) != 0 || made.st_uid != ::geteuid() || (made.st_mode & 077) != 0)
            continue;
        FileDescriptor lock(::openat(opened.get(), lockName.constData(),
                                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        if (!lock.isOpen())
            continue;
        *held = lockExclusive(lock.get(), waitMilliseconds) != LockTaken::HeldByAnother;
        return lock;
    }
    return {};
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
void syncFolder(int folder) {
    const FileDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.isOpen())
        ::fsync(opened.get());
}

} // namespace

FileReplacement::FileReplacement(const QString& target, LockFileQuestion ask) : target_(target), ask_(std::move(ask)) {}

FileReplacement::~FileReplacement() {
    // Each private folder is removed by its name only while the name still leads to it.
    if (libraryFolderFd_.isOpen()) {
        libraryFileFd_.reset();
        ::unlinkat(libraryFolderFd_.get(), kNewFile, 0);
        struct stat named {};
        if (::lstat(QFile::encodeName(libraryFolder_).constData(), &named) == 0) {
            struct stat opened {};
            if (::fstat(libraryFolderFd_.get(), &opened) == 0 && sameFile(named, opened))
                ::rmdir(QFile::encodeName(libraryFolder_).constData());
        }
    }
    if (!folderFd_.isOpen())
        return;
    fileFd_.reset();
    ::unlinkat(folderFd_.get(), kNewFile, 0);
    if (!keepFolder_ && namesFile(location_.folder.get(), folderName_.constData(), folderFd_.get()))
        ::unlinkat(location_.folder.get(), folderName_.constData(), AT_REMOVEDIR);
}

bool FileReplacement::openTarget(QString* error, LockWait wait) {
    if (located_)
        return true;
    // Where the target is replaced by another file (or a link) while it is being opened, it is looked
    // for again from the name the user chose.
    for (int attempt = 0; attempt < kTargetAttempts; ++attempt) {
        std::optional<SaveLocation> location = locateForSave(target_, error);
        if (!location)
            return false;
        location_ = std::move(*location);
        bool again = false;
        if (lockTarget(wait, &again, error)) {
            located_ = true;
            break;
        }
        if (!again)
            return false;
    }
    if (!located_)
        return fail(error, kReplaced);
    // Another program that keeps a lock file has the file open: it would put its own copy back over
    // what is written here when it saves, so the user decides.
    if (const std::optional<LockFileOwner> owner =
            findLockFile(location_.folder.get(), location_.folderPath, location_.name)) {
        if (!ask_ || !ask_(*owner)) {
            located_ = false;
            targetFd_.reset();
            turn_.reset();
            return fail(error, lockFileText(QFile::decodeName(location_.name), *owner) + QStringLiteral("文件未写入。"));
        }
    }
    return true;
}

bool FileReplacement::lockTarget(LockWait wait, bool* again, QString* error) {
    const int folder = location_.folder.get();
    const char* name = location_.name.constData();
    targetFd_.reset();
    targetErrno_ = 0;
    // Saves that wait for their turn take it on a lock of the target's own, which stays the same while
    // each of them puts a new file in the target's place.
    if (wait == LockWait::WaitForTurn) {
        bool held = false;
        turn_.reset();
        turn_ = takeSaveTurn(folder, location_.name, kTurnWaitMilliseconds, &held);
        if (!held)
            return fail(error, kLockedByAnother);
    }
    struct stat found {};
    if (::fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return fail(error, systemErrorText(errno));
        exists_ = false;
        targetErrno_ = ENOENT;
        return true;
    }
    if (S_ISLNK(found.st_mode)) {
        *again = true; // a link put in its place since it was found
        return false;
    }
    if (!S_ISREG(found.st_mode))
        return fail(error, notRegularFileText(found));
    FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ELOOP || errno == ENOENT) {
            *again = true;
            return false;
        }
        // A file this user may write but not read is replaced all the same, without a lock.
        if (errno != EACCES && errno != EPERM)
            return fail(error, systemErrorText(errno));
        targetErrno_ = errno;
        exists_ = true;
        old_ = found;
        return true;
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return fail(error, systemErrorText(errno));
    if (!sameFile(opened, found)) {
        *again = true;
        return false;
    }
    // Where the file system locks only through a descriptor open for writing (NFS), the lock is taken
    // through one, of the same file.
    FileDescriptor writable;
    LockTaken taken = lockExclusive(file.get());
    if (taken == LockTaken::OnlyForWriting) {
        writable.reset(::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!writable.isOpen() && (errno == EACCES || errno == EPERM))
            return fail(error, QStringLiteral("文件所在的文件系统只能为可以写入的文件加锁，此文件不能写入。"));
        if (!writable.isOpen() || !sameFile(writable.get(), file.get())) {
            *again = true;
            return false;
        }
        taken = lockExclusive(writable.get());
    }
    if (taken != LockTaken::Yes || heldByAnotherProgram(file.get()))
        return fail(error, kLockedByAnother);
    // The lock holds the file opened: where another program has put a new file in its name meanwhile,
    // that one is opened and locked instead.
    if (!namesFile(folder, name, file.get())) {
        *again = true;
        return false;
    }
    exists_ = true;
    old_ = opened;
    targetFd_ = std::move(file);
    targetLockFd_ = std::move(writable);
    return true;
}

bool FileReplacement::targetIsReadOnly() const {
    if (!located_ || !exists_)
        return false;
    // The owner's write permission is checked as well, since an administrator may write any file.
    if ((old_.st_mode & S_IWUSR) == 0)
        return true;
    return ::faccessat(location_.folder.get(), location_.name.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool FileReplacement::open(QString* error, bool* readOnly) {
    if (readOnly)
        *readOnly = false;
    if (fileFd_.isOpen())
        return true;
    if (!openTarget(error))
        return false;
    if (targetIsReadOnly()) {
        if (readOnly)
            *readOnly = true;
        return fail(error, QStringLiteral("文件为只读。"));
    }
    // In a sticky folder (such as /tmp) only a file's owner, the folder's owner or an administrator may
    // replace the file; a file of several names is written in place, which needs no such right.
    struct stat folder {};
    if (exists_ && old_.st_nlink == 1 && ::fstat(location_.folder.get(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        ::geteuid() != 0 && old_.st_uid != ::geteuid() && folder.st_uid != ::geteuid())
        return fail(error, QStringLiteral("文件夹“%1”设有粘滞位，其中的文件只有其所有者（%2）可以替换。")
                               .arg(QDir::toNativeSeparators(location_.folderPath), userName(old_.st_uid)));
    if (!makePrivateFolder(error))
        return false;
    fileFd_.reset(::openat(folderFd_.get(), kNewFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fileFd_.isOpen())
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::makePrivateFolder(QString* error) {
    const int folder = location_.folder.get();
    QByteArray start = '.' + location_.name + '.';
    if (start.size() + 6 > NAME_MAX)
        start = ".quillmere-save.";
    // The folder is opened once, without following a link: where another user has put something else in
    // its place before it could be opened, that is left to them and another folder made.
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        QByteArray name;
        for (int tries = 0;; ++tries) {
            name = start + uniqueEnding();
            if (::mkdirat(folder, name.constData(), 0700) == 0)
                break;
            if (errno != EEXIST || tries == 100)
                return fail(error, folderRefusal(errno, location_.folderPath));
        }
        FileDescriptor made(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (made.isOpen() && ::fstat(made.get(), &status) == 0 && status.st_uid == ::geteuid() &&
            (status.st_mode & 077) == 0) {
            folderName_ = name;
            folderFd_ = std::move(made);
            return true;
        }
        if (!made.isOpen() && errno != ELOOP && errno != ENOTDIR && errno != ENOENT) {
            const int cause = errno;
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return fail(error, systemErrorText(cause));
        }
    }
    return fail(error, kReplaced);
}

QString FileReplacement::path(QString* error) {
    if (!fileFd_.isOpen()) {
        fail(error, QStringLiteral("文件未能创建。"));
        return {};
    }
    if (libraryFileFd_.isOpen())
        return libraryFolder_ + u'/' + QLatin1String(kNewFile);
    for (const QString& canonical : privateFolderBases()) {
        QByteArray name = QFile::encodeName(canonical + QStringLiteral("/quillmere-save.XXXXXX"));
        if (!::mkdtemp(name.data()))
            continue;
        FileDescriptor made(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!made.isOpen() || ::fstat(made.get(), &status) != 0 || status.st_uid != ::geteuid() ||
            (status.st_mode & 077) != 0)
            continue;
        FileDescriptor file(::openat(made.get(), kNewFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.isOpen()) {
            ::rmdir(name.constData());
            continue;
        }
        libraryFolder_ = QFile::decodeName(name);
        libraryFolderFd_ = std::move(made);
        libraryFileFd_ = std::move(file);
        return libraryFolder_ + u'/' + QLatin1String(kNewFile);
    }
    fail(error, QStringLiteral("找不到只属于本用户、可以写入的临时文件夹，文件未能写入。"));
    return {};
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

bool FileReplacement::takeLibraryFile(QString* error) {
    if (!libraryFileFd_.isOpen())
        return true;
    // What a library wrote is the file made for it: it wrote by the name, and the name still leads there.
    if (!namesFile(libraryFolderFd_.get(), kNewFile, libraryFileFd_.get()))
        return fail(error, kReplaced);
    if (!copyContent(libraryFileFd_.get(), fileFd_.get()))
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::stillLeadsToTarget(QString* error) const {
    const std::optional<SaveLocation> now = locateForSave(target_);
    if (!now || now->name != location_.name || !sameFile(now->folder.get(), location_.folder.get()))
        return fail(error, kReplaced);
    struct stat status {};
    if (::fstatat(location_.folder.get(), location_.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT && !exists_ ? true : fail(error, errno == ENOENT ? kReplaced : systemErrorText(errno));
    return (exists_ && S_ISREG(status.st_mode) && sameFile(status, old_)) || fail(error, kReplaced);
}

bool FileReplacement::commit(QString* error) {
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    if (!takeLibraryFile(error) || !stillLeadsToTarget(error))
        return false;
    if (targetFd_.isOpen() && heldByAnotherProgram(targetFd_.get()))
        return fail(error, kLockedByAnother);
    // The status of the file opened and locked at the start, never of whatever the name leads to now.
    struct stat old = old_;
    if (targetFd_.isOpen() && ::fstat(targetFd_.get(), &old) != 0)
        return fail(error, systemErrorText(errno));
    if (exists_ && old.st_nlink > 1)
        return commitInPlace(old, error);

    const int file = fileFd_.get();
    if (exists_) {
        // The owner and group of the file replaced; where the system refuses the owner (only an
        // administrator may give a file away), the group, which a member may give.
        if (::fchown(file, old.st_uid, old.st_gid) != 0)
            ::fchown(file, uid_t(-1), old.st_gid);
    }
    // The permissions after the owner, whose change clears some of them; the access control list
    // after the permissions, which it refines.
    if (::fchmod(file, exists_ ? (old.st_mode & 0777) : newFileMode()) != 0)
        return fail(error, systemErrorText(errno));
    if (exists_ && targetFd_.isOpen())
        copyAttributes(targetFd_.get(), file);
    if (::fsync(file) != 0)
        return fail(error, systemErrorText(errno));
    // What is moved into place is the file written.
    if (!namesFile(folderFd_.get(), kNewFile, file))
        return fail(error, kReplaced);
    if (beforeRename)
        beforeRename();
    if (!moveIntoPlace(old, error))
        return false;
    syncFolder(location_.folder.get());
    return true;
}

bool FileReplacement::moveIntoPlace(const struct stat& old, QString* error) {
    const int from = folderFd_.get();
    const int to = location_.folder.get();
    const char* name = location_.name.constData();
    auto refused = [&](int errnum) {
        return fail(error, errnum == EACCES || errnum == EPERM ? folderRefusal(errnum, location_.folderPath)
                                                               : systemErrorText(errnum));
    };
    // A file put in the target's name since the checks is never replaced: a new target is only made,
    // and an old one exchanged with the new file and put back unless what came out is the file found.
    if (::renameat2(from, kNewFile, to, name, exists_ ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
        if (!exists_)
            return true;
        struct stat out {};
        if (::fstatat(from, kNewFile, &out, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(out, old))
            return true;
        ::renameat2(from, kNewFile, to, name, RENAME_EXCHANGE);
        return fail(error, kReplaced);
    }
    if (errno == EEXIST || (errno == ENOENT && exists_))
        return fail(error, kReplaced);
    // A file system that knows neither way has the name replaced in one step all the same.
    if (errno != EINVAL && errno != ENOSYS)
        return refused(errno);
    return ::renameat(from, kNewFile, to, name) == 0 || refused(errno);
}

bool FileReplacement::commitInPlace(const struct stat& old, QString* error) {
    // The file named is the file checked: opened without following a link or waiting, and compared
    // with what was found (and with the target opened at the start).
    FileDescriptor target(::openat(location_.folder.get(), location_.name.constData(),
                                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.isOpen())
        return fail(error, errno == ELOOP || errno == ENOENT ? kReplaced : systemErrorText(errno));
    struct stat opened {};
    if (::fstat(target.get(), &opened) != 0)
        return fail(error, systemErrorText(errno));
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, old) || (targetFd_.isOpen() && !sameFile(target.get(), targetFd_.get())))
        return fail(error, kReplaced);

    // A copy of the old content, on the disk before the old content is overwritten, under the file's
    // name (beside the new file, which a file named so would meet).
    QByteArray backupName = location_.name;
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
                                       .arg(QDir::toNativeSeparators(location_.folderPath + u'/' + QFile::decodeName(folderName_ + '/' + backupName))));
        }
        ::unlinkat(folderFd_.get(), backupName.constData(), 0);
        return fail(error, systemErrorText(cause));
    }
    ::unlinkat(folderFd_.get(), backupName.constData(), 0);
    return true; // the destructor removes the written file and the folder
}

} // namespace qm
