#include "saves/file_replacement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "saves/machine_identity.h"
#include "saves/save_leftovers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace qm {

namespace {

// The name of the new file in the save's private folder.
constexpr char kNewFile[] = "new";

const QString kReplaced = QStringLiteral("文件在保存时被替换。");

// Whether the open folder no longer lies under this process's root: its disk or share was unmounted
// lazily while the save held it (as a desktop does with a stick pulled out), and its path now leads to
// the folder beneath. Walking up from it then ends at a root of its own.
bool cutOff(int folder) {
    struct stat root {}, here {}, above {};
    if (::stat("/", &root) != 0)
        return false;
    FileDescriptor at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; depth < PATH_MAX && at.isOpen() && ::fstat(at.get(), &here) == 0 && !sameFile(here, root); ++depth) {
        FileDescriptor up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.isOpen() || ::fstat(up.get(), &above) != 0)
            return false;
        if (sameFile(above, here))
            return true;
        at = std::move(up);
    }
    return false;
}

// Why the name of the open folder (the folder itself, for "") cannot be looked at, asked of the file
// system afresh: its disk or share gone (or unmounted beneath the save) is the reason of a save that
// meets it, never a file replaced. 0 where it can, or where nothing is there.
int unreachable(int folder, const char* name) {
    struct statx status {};
    const int flags = (*name ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH) | AT_STATX_FORCE_SYNC;
    if (::statx(folder, name, flags, STATX_TYPE, &status) != 0)
        return errno == ENOENT ? 0 : errno;
    return !*name && cutOff(folder) ? ENOTCONN : 0;
}

// Whether the name of the folder leads to the open file: the same node, or, on a file system that
// numbers its nodes by the name they were looked up by (sshfs, or any FUSE file system without stable
// numbers, where a second name made for a file shows another node), a regular file of the same device
// holding the same bytes, read within the file's size.
bool leadsTo(int folder, const char* name, int file) {
    struct stat named {}, opened {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(file, &opened) != 0)
        return false;
    if (sameFile(named, opened))
        return true;
    if (!S_ISREG(named.st_mode) || !S_ISREG(opened.st_mode) || named.st_dev != opened.st_dev || named.st_size != opened.st_size)
        return false;
    const FileDescriptor other(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    std::vector<char> a(64 * 1024), b(a.size() + 1);
    for (off_t at = 0; other.isOpen();) {
        const ssize_t got = ::pread(file, a.data(), a.size(), at);
        if (got < 0 || ::pread(other.get(), b.data(), size_t(got) + 1, at) != got ||
            std::memcmp(a.data(), b.data(), size_t(got)) != 0)
            return false;
        if (got == 0)
            return true;
        at += got;
    }
    return false;
}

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

// The status of an open file as the file system has it now: a FUSE file system's status cached by the
// system may not yet count a second name made a moment ago.
bool freshStatus(int fd, struct stat* status) {
    struct statx ignored {};
    ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK | STATX_SIZE, &ignored);
    return ::fstat(fd, status) == 0;
}

// The status of the file a name of the folder leads to (not following a link) as the file system has it
// now: a FUSE or network mount may still show the file another machine has since replaced.
bool freshStatusAt(int folder, const char* name, struct stat* status) {
    struct statx ignored {};
    ::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_INO | STATX_SIZE, &ignored);
    return ::fstatat(folder, name, status, AT_SYMLINK_NOFOLLOW) == 0;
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

// Whether a failure to make a name can be the file system refusing the name itself (FAT through fusefat
// refuses all but a few characters with EPERM, exFAT's driver refuses ":" "?" "*" with ENOENT).
bool nameMayBeRefused(int errnum) {
    return errnum == EPERM || errnum == EACCES || errnum == ENOENT || errnum == EINVAL || errnum == EILSEQ;
}

// Why the folder, which takes new files, does not take the name: the characters that FAT and exFAT
// keep out of names, where the name has any, each once in the order they come.
QString nameRefusal(const QByteArray& name, const QString& folder) {
    const QString shown = QFile::decodeName(name);
    QString characters;
    for (const QChar c : shown)
        if (QStringLiteral("\"*:<>?\\|").contains(c) && !characters.contains(c))
            characters += QStringLiteral("“%1”").arg(c);
    if (!characters.isEmpty())
        return QStringLiteral("文件夹“%1”所在的文件系统不接受文件名“%2”：字符%3不能用在这种文件系统（如 U 盘常用的 FAT、exFAT）"
                              "的文件名中，请换一个文件名。")
            .arg(QDir::toNativeSeparators(folder), shown, characters);
    return QStringLiteral("文件夹“%1”所在的文件系统不接受文件名“%2”，请换一个文件名（有的文件系统只接受英文字母、数字等少数字符）。")
        .arg(QDir::toNativeSeparators(folder), shown);
}

// Whether a rename of that kind is one the file system does not know (FUSE and some network file
// systems know neither the exchange nor the rename that replaces nothing).
bool renameNotKnown(int errnum) {
    return errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP;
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
        if (!canonical.isEmpty() && keptFromOthers(canonical) && !bases.contains(canonical))
            bases << canonical;
    }
    return bases;
}

// The user's home folder, as the system's user database gives it (not as the environment says, so that
// every instance of the program finds the same).
QString homeOfUser() {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return {};
    return QFile::decodeName(found->pw_dir);
}

// The folder where the user's saves take their turns, the same for every instance of the program
// whatever its environment: "quillmere-turns" in the user's runtime folder /run/user/UID where that is
// the user's own (mode 0700), else in the cache folder of the user's home; each made when missing and
// used only where it proves to be a folder of the user's own that nobody else may change. Not open
// where there is none.
FileDescriptor openTurnFolder() {
    const uid_t uid = ::geteuid();
    QStringList bases;
    const QString runtime = QStringLiteral("/run/user/%1").arg(uid);
    struct stat status {};
    const QString home = homeOfUser();
    if (!FileReplacement::turnFolderBase.isEmpty()) {
        if (keptFromOthers(FileReplacement::turnFolderBase))
            bases << FileReplacement::turnFolderBase;
    } else if (::lstat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
               status.st_uid == uid && (status.st_mode & 077) == 0 && keptFromOthers(runtime)) {
        bases << runtime;
    }
    if (FileReplacement::turnFolderBase.isEmpty() && !home.isEmpty() && keptFromOthers(home)) {
        const QString cache = home + QStringLiteral("/.cache");
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        if (keptFromOthers(cache))
            bases << cache;
    }
    for (const QString& base : bases) {
        const QByteArray turns = QFile::encodeName(base + QStringLiteral("/quillmere-turns"));
        ::mkdir(turns.constData(), 0700);
        FileDescriptor opened(::open(turns.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat made {};
        if (opened.isOpen() && ::fstat(opened.get(), &made) == 0 && made.st_uid == uid && (made.st_mode & 077) == 0)
            return opened;
    }
    return {};
}

// Takes this user's turn at saving the file `name` in the open folder `folder`, so that saves of this
// program into one file take turns, also while the file is not there yet, waiting for it at most
// `waitMilliseconds`: an exclusive lock on a lock file for that folder and name (the folder by its
// device and node, the name by its hash) in the user's turn folder, held while the descriptor is open
// (`turns` and `lockName` then say where it is, for the save to remove it as it lets go). Where the
// user has no turn folder, the turn is a lock on the target's folder itself. `held` is false when
// another save holds the turn still.
FileDescriptor takeSaveTurn(int folder, const QByteArray& name, int waitMilliseconds, bool* held, FileDescriptor* turns,
                            QByteArray* lockName) {
    *held = true;
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return {};
    const QByteArray lockFile = QByteArray::number(quint64(status.st_dev), 16) + '-' +
                                QByteArray::number(quint64(status.st_ino), 16) + '-' +
                                QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex();
    if (FileDescriptor turnFolder = openTurnFolder(); turnFolder.isOpen()) {
        const QDeadlineTimer deadline(waitMilliseconds);
        for (;;) {
            FileDescriptor lock(::openat(turnFolder.get(), lockFile.constData(),
                                         O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
            if (!lock.isOpen())
                break;
            if (lockExclusive(lock.get(), int(std::max<qint64>(0, deadline.remainingTime()))) == LockTaken::HeldByAnother) {
                *held = false;
                return {};
            }
            // The save that held the turn before removes its lock file as it lets go: the lock is the
            // turn only while the name still leads to it.
            if (namesFile(turnFolder.get(), lockFile.constData(), lock.get())) {
                *turns = std::move(turnFolder);
                *lockName = lockFile;
                return lock;
            }
            if (deadline.hasExpired()) {
                *held = false;
                return {};
            }
        }
    }
    FileDescriptor lock(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.isOpen())
        return {};
    *held = lockExclusive(lock.get(), waitMilliseconds) != LockTaken::HeldByAnother;
    return lock;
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
    // What the save made is removed by its name only while the name still leads to it.
    if (libraryFolderFd_.isOpen()) {
        libraryFileFd_.reset();
        ::unlinkat(libraryFolderFd_.get(), kNewFile, 0);
        struct stat named {};
        if (::lstat(QFile::encodeName(libraryFolder_).constData(), &named) == 0) {
            struct stat opened {};
            if (::fstat(libraryFolderFd_.get(), &opened) == 0 && qm::sameFile(named, opened))
                ::rmdir(QFile::encodeName(libraryFolder_).constData());
        }
    }
    if (fileFd_.isOpen() && !besideName_.isEmpty() &&
        namesFile(location_.folder.get(), besideName_.constData(), fileFd_.get()))
        ::unlinkat(location_.folder.get(), besideName_.constData(), 0);
    fileFd_.reset();
    if (folderFd_.isOpen()) {
        ::unlinkat(folderFd_.get(), kNewFile, 0);
        if (namesFile(location_.folder.get(), folderName_.constData(), folderFd_.get()))
            ::unlinkat(location_.folder.get(), folderName_.constData(), AT_REMOVEDIR);
    }
    releaseTurn();
}

void FileReplacement::releaseTurn() {
    shareTurn_.release();
    // The lock file goes while the turn is still held, so that a save that waited for it finds it gone
    // and takes a new one: nothing is left in the turn folder.
    if (turn_.isOpen() && turnFolder_.isOpen() && namesFile(turnFolder_.get(), turnName_.constData(), turn_.get()))
        ::unlinkat(turnFolder_.get(), turnName_.constData(), 0);
    turn_.reset();
    turnFolder_.reset();
    turnName_.clear();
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
            targetLockFd_.reset();
            releaseTurn();
            return fail(error, lockFileText(QFile::decodeName(location_.name), *owner) + QStringLiteral("\r\n文件未写入。"));
        }
    }
    return true;
}

bool FileReplacement::lockTarget(LockWait wait, bool* again, QString* error) {
    const int folder = location_.folder.get();
    const char* name = location_.name.constData();
    targetFd_.reset();
    targetLockFd_.reset();
    targetErrno_ = 0;
    // Saves that wait for their turn take it on a lock of the target's own, which stays the same while
    // each of them puts a new file in the target's place.
    if (wait == LockWait::WaitForTurn) {
        bool held = false;
        releaseTurn();
        turn_ = takeSaveTurn(folder, location_.name, kTurnWaitMilliseconds, &held, &turnFolder_, &turnName_);
        if (!held)
            return fail(error, kSaveInProgress);
    }
    // What killed saves left in the folder goes first (a file written in place and left half written
    // gets its old content back before it is read).
    sweepSaveFolder(folder, location_.folderPath);
    // A save that writes back what it read takes its turn on the share too, before it opens the file.
    if (wait == LockWait::WaitForTurn) {
        readsBack_ = true;
        shareTurn_.release();
        if (!shareTurn_.take(folder, location_.folderPath, location_.name, kTurnWaitMilliseconds, error))
            return false;
    }
    struct stat found {};
    if (!freshStatusAt(folder, name, &found)) {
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
    if (!freshStatus(file.get(), &opened))
        return fail(error, systemErrorText(errno));
    if (!qm::sameFile(opened, found)) {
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
    shareTurn_.refresh();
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
    // The journal names the folder while the save works, so that the program's next start finds what a
    // killed save left there.
    journal_.open(location_.folder.get(), location_.folderPath);
    return makeNewFile(error);
}

bool FileReplacement::makeNewFile(QString* error) {
    const int folder = location_.folder.get();
    // A file that replaces another is made for this user alone and given the old one's permissions at
    // the commit; a new file is made as any program makes one, open to all as far as the user's
    // file-creation mask or the folder's default access control list allows, and keeps that.
    const mode_t mode = exists_ ? 0600 : 0666;
    bool shortForm = false;
    // The private folder is opened once, without following a link: where another user has put something
    // else in its place before it could be opened, that is left to them and another folder made.
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        const QByteArray name = saveWorkName(location_.name, shortForm);
        // Each folder and file the save makes is recorded in the journal before it is made, and once
        // made before anything goes into it, so that what a killed save left is known as its own, and
        // nothing else is ever swept.
        journal_.recordIntent(name, true);
        if (::mkdirat(folder, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            // A file system that does not take the target's name in another is tried with a name of
            // the program's own before the folder is said to take nothing new.
            if (!shortForm && nameMayBeRefused(errno)) {
                shortForm = true;
                --attempt;
                continue;
            }
            return fail(error, folderRefusal(errno, location_.folderPath));
        }
        FileDescriptor made(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!made.isOpen()) {
            if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT)
                continue;
            const int cause = errno;
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return fail(error, systemErrorText(cause));
        }
        struct stat status {};
        if (::fstat(made.get(), &status) != 0)
            return fail(error, systemErrorText(errno));
        if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
            // What was made shows another owner or mode than it was made with: the file system keeps
            // none of its own for each file (a USB stick, a Windows share, a mount that forces them), or
            // another user has put a folder of theirs in its place. A folder protects nothing there, so
            // the new file is made beside the target instead.
            if (namesFile(folder, name.constData(), made.get()))
                ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return makeFileBeside(mode, shortForm, error);
        }
        if (!namesFile(folder, name.constData(), made.get()))
            continue;
        journal_.recordMade(name, made.get());
        journal_.recordIntent(name + '/' + kNewFile, false);
        fileFd_.reset(::openat(made.get(), kNewFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fileFd_.isOpen()) {
            const int cause = errno;
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return fail(error, systemErrorText(cause));
        }
        journal_.recordMade(name + '/' + kNewFile, fileFd_.get());
        journal_.sync();
        folderName_ = name;
        folderFd_ = std::move(made);
        return true;
    }
    return fail(error, kReplaced);
}

bool FileReplacement::makeFileBeside(mode_t mode, bool shortForm, QString* error) {
    const int folder = location_.folder.get();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = saveWorkName(location_.name, shortForm);
        journal_.recordIntent(name, false);
        FileDescriptor made(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
        if (!made.isOpen()) {
            if (errno == EEXIST)
                continue;
            if (!shortForm && nameMayBeRefused(errno)) {
                shortForm = true;
                continue;
            }
            return fail(error, folderRefusal(errno, location_.folderPath));
        }
        // Where another has put a file of theirs in its name meanwhile, that is left to them.
        if (!namesFile(folder, name.constData(), made.get()))
            continue;
        journal_.recordMade(name, made.get());
        journal_.sync();
        besideName_ = name;
        fileFd_ = std::move(made);
        return true;
    }
    return fail(error, folderRefusal(EEXIST, location_.folderPath));
}

QString FileReplacement::path(QString* error) {
    shareTurn_.refresh();
    if (!fileFd_.isOpen()) {
        fail(error, QStringLiteral("文件未能创建。"));
        return {};
    }
    if (libraryFileFd_.isOpen())
        return libraryFolder_ + u'/' + QLatin1String(kNewFile);
    for (const QString& canonical : privateFolderBases()) {
        for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
            // Recorded in the journal as the folder beside the target is, before it is made, and once made
            // before anything goes into it.
            const QByteArray folderName = uniqueName("quillmere-save.");
            const QByteArray name = QFile::encodeName(canonical) + '/' + folderName;
            journal_.recordIntent(folderName, true, canonical);
            if (::mkdir(name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                break;
            }
            FileDescriptor made(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat status {};
            if (!made.isOpen() || ::fstat(made.get(), &status) != 0 || status.st_uid != ::geteuid() ||
                (status.st_mode & 077) != 0)
                break;
            struct stat named {};
            if (::lstat(name.constData(), &named) != 0 || !qm::sameFile(named, status))
                continue;
            journal_.recordMade(folderName, made.get(), canonical);
            journal_.recordIntent(folderName + '/' + kNewFile, false, canonical);
            FileDescriptor file(::openat(made.get(), kNewFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!file.isOpen()) {
                ::rmdir(name.constData());
                break;
            }
            journal_.recordMade(folderName + '/' + kNewFile, file.get(), canonical);
            journal_.sync();
            libraryFolder_ = QFile::decodeName(name);
            libraryFolderFd_ = std::move(made);
            libraryFileFd_ = std::move(file);
            return libraryFolder_ + u'/' + QLatin1String(kNewFile);
        }
    }
    fail(error, QStringLiteral("找不到只属于本用户、可以写入的临时文件夹，文件未能写入。"));
    return {};
}

bool FileReplacement::write(const QByteArray& bytes, QString* error) {
    shareTurn_.refresh();
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    if (!writeAll(fileFd_.get(), bytes.constData(), size_t(bytes.size()), 0) || !cutAt(fileFd_.get(), off_t(bytes.size())))
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::takeLibraryFile(QString* error) {
    if (!libraryFileFd_.isOpen())
        return true;
    // What a library wrote is the file made for it: it wrote by the name, and the name still leads there.
    if (!namesFile(libraryFolderFd_.get(), kNewFile, libraryFileFd_.get()))
        return fail(error, kReplaced);
    if (!copyFileContent(libraryFileFd_.get(), fileFd_.get()))
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::stillLeadsToTarget(QString* error) const {
    const std::optional<SaveLocation> now = locateForSave(target_);
    if (!now) {
        const int lost = unreachable(location_.folder.get(), "");
        return fail(error, lost != 0 ? systemErrorText(lost) : kReplaced);
    }
    if (now->name != location_.name || !sameFile(now->folder.get(), location_.folder.get())) {
        const int lost = unreachable(location_.folder.get(), "");
        return fail(error, lost != 0 ? systemErrorText(lost) : kReplaced);
    }
    struct stat status {};
    if (!freshStatusAt(location_.folder.get(), location_.name.constData(), &status))
        return errno == ENOENT && !exists_ ? true : fail(error, errno == ENOENT ? kReplaced : systemErrorText(errno));
    return (exists_ && S_ISREG(status.st_mode) && qm::sameFile(status, old_)) || fail(error, kReplaced);
}

bool FileReplacement::stillAsRead(QString* error, bool* unknown) const {
    // Asked of the file system afresh: a FUSE or network mount may keep what it last saw for a while.
    struct statx now {};
    if (::statx(location_.folder.get(), location_.name.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME, &now) != 0) {
        if (errno == ENOENT)
            return !exists_ || fail(error, kReplaced);
        if (unknown)
            *unknown = true;
        return fail(error, systemErrorText(errno));
    }
    const bool same = exists_ && S_ISREG(now.stx_mode) && makedev(now.stx_dev_major, now.stx_dev_minor) == old_.st_dev &&
                      now.stx_ino == old_.st_ino && qint64(now.stx_size) == qint64(old_.st_size) &&
                      now.stx_mtime.tv_sec == old_.st_mtim.tv_sec && now.stx_mtime.tv_nsec == quint32(old_.st_mtim.tv_nsec) &&
                      now.stx_ctime.tv_sec == old_.st_ctim.tv_sec && now.stx_ctime.tv_nsec == quint32(old_.st_ctim.tv_nsec);
    return same || fail(error, kReplaced);
}

bool FileReplacement::changedSinceRead() const {
    // A save begun again would only fail at the same disk or share (or, where it was unmounted beneath the
    // save, write into the folder beneath), and its start would sweep what this one left there while that
    // cannot be looked at.
    bool unknown = false;
    return located_ && !stillAsRead(nullptr, &unknown) && !unknown && unreachable(location_.folder.get(), "") == 0;
}

int FileReplacement::newFileFolder() const {
    return besideName_.isEmpty() ? folderFd_.get() : location_.folder.get();
}

const char* FileReplacement::newFileName() const {
    return besideName_.isEmpty() ? kNewFile : besideName_.constData();
}

bool FileReplacement::commit(QString* error) {
    shareTurn_.refresh();
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    if (!takeLibraryFile(error) || !stillLeadsToTarget(error))
        return false;
    if (targetFd_.isOpen() && heldByAnotherProgram(targetFd_.get()))
        return fail(error, kLockedByAnother);
    // The status of the file opened and locked at the start, never of whatever the name leads to now.
    struct stat old = old_;
    if (targetFd_.isOpen() && !freshStatus(targetFd_.get(), &old))
        return fail(error, systemErrorText(errno));
    if (exists_ && old.st_nlink > 1)
        return commitInPlace(old, error);

    const int file = fileFd_.get();
    if (exists_) {
        // The owner and group of the file replaced; where the system refuses the owner (only an
        // administrator may give a file away), the group, which a member may give.
        if (::fchown(file, old.st_uid, old.st_gid) != 0)
            ::fchown(file, uid_t(-1), old.st_gid);
        // The permissions after the owner, whose change clears some of them; the access control list
        // after the permissions, which it refines. A file system that keeps no permissions of its own
        // for each file (FAT) refuses them, and shows the ones it gives all.
        if (::fchmod(file, old.st_mode & 0777) != 0 && errno != EPERM && !renameNotKnown(errno))
            return fail(error, systemErrorText(errno));
        if (targetFd_.isOpen())
            copyAttributes(targetFd_.get(), file);
    }
    if (::fsync(file) != 0)
        return fail(error, systemErrorText(errno));
    // What is moved into place is the file written.
    if (!namesFile(newFileFolder(), newFileName(), file)) {
        const int lost = unreachable(newFileFolder(), newFileName());
        return fail(error, lost != 0 ? systemErrorText(lost) : kReplaced);
    }
    // The old file is let go before the new one takes its name: a file system that cannot replace a
    // file open in it (a Windows share), or does it by first moving the open file aside (a FUSE or NFS
    // mount, where the name would then lead nowhere for a moment), replaces it in one step. Its lock goes
    // with it; a save that takes it meanwhile finds the file replaced at its own commit.
    targetLockFd_.reset();
    targetFd_.reset();
    if (beforeRename)
        beforeRename();
    if (readsBack_ && !stillAsRead(error))
        return false;
    if (!moveIntoPlace(old, error))
        return false;
    besideName_.clear(); // moved: its name is the target's now
    syncFolder(location_.folder.get());
    // A disk unmounted beneath the save meanwhile took the new file along: the name no longer leads there.
    if (const int lost = unreachable(location_.folder.get(), ""); lost != 0)
        return fail(error, systemErrorText(lost));
    return true;
}

bool FileReplacement::moveIntoPlace(const struct stat& old, QString* error) {
    const int from = newFileFolder();
    const char* fromName = newFileName();
    const int to = location_.folder.get();
    const char* name = location_.name.constData();
    const int file = fileFd_.get();
    auto refused = [&](int errnum) {
        // A new name refused in a folder that took the save's own file is a name the file system does
        // not take.
        if (!exists_ && nameMayBeRefused(errnum) && namesFile(from, fromName, file))
            return fail(error, nameRefusal(location_.name, location_.folderPath));
        return fail(error, errnum == EACCES || errnum == EPERM ? folderRefusal(errnum, location_.folderPath)
                                                               : systemErrorText(errnum));
    };
    // Whether the target's name now leads to the file written. Where the name cannot be looked at any
    // more (its disk or share gone just after the move), `lost` says why: that is the save's reason.
    int lost = 0;
    auto placed = [&] {
        if (leadsTo(to, name, file))
            return true;
        lost = unreachable(to, name);
        return false;
    };
    auto moved = [] {
        if (afterMove)
            afterMove();
    };
    // Where a link went into the target's name in place of the file written (put in the new file's name
    // just before the move), it is taken out of the name again. A regular file there is left: another
    // save (from another machine, whose locks this one does not see) has put its file in the name since.
    auto takeBack = [&] {
        if (lost != 0)
            return fail(error, systemErrorText(lost));
        struct stat there {};
        if (::fstatat(to, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode))
            ::unlinkat(to, name, 0);
        return fail(error, kReplaced);
    };
    if (exists_) {
        // The old file comes out into the new file's name, to be removed there: it is recorded as the
        // save's own first, so that a save killed before it is removed leaves nothing.
        if (const FileDescriptor oldFile(::openat(to, name, O_PATH | O_NOFOLLOW | O_CLOEXEC)); oldFile.isOpen()) {
            struct stat status {};
            if (::fstat(oldFile.get(), &status) == 0 && qm::sameFile(status, old))
                journal_.recordExchanged(besideName_.isEmpty() ? folderName_ + '/' + kNewFile : besideName_, oldFile.get());
        }
        // The old file is exchanged with the new one and put back unless what came out is the file
        // found and what went in the file written: a file put in the target's name since the checks is
        // never replaced.
        if (::renameat2(from, fromName, to, name, RENAME_EXCHANGE) == 0) {
            moved();
            struct stat out {};
            const bool outLooked = ::fstatat(from, fromName, &out, AT_SYMLINK_NOFOLLOW) == 0;
            if (!outLooked && errno != ENOENT)
                return fail(error, systemErrorText(errno));
            if (outLooked && qm::sameFile(out, old) && placed()) {
                ::unlinkat(from, fromName, 0);
                return true;
            }
            if (lost != 0)
                return fail(error, systemErrorText(lost));
            ::renameat2(from, fromName, to, name, RENAME_EXCHANGE);
            return fail(error, kReplaced);
        }
        if (errno == ENOENT)
            return fail(error, kReplaced);
        if (!renameNotKnown(errno))
            return refused(errno);
        // A file system that cannot exchange has the name replaced in one step.
        if (::renameat(from, fromName, to, name) != 0)
            return refused(errno);
        moved();
        return placed() || takeBack();
    }
    // A new target is only made: where a file has come into its name since the checks, nothing.
    if (::renameat2(from, fromName, to, name, RENAME_NOREPLACE) == 0) {
        moved();
        return placed() || takeBack();
    }
    if (errno == EEXIST)
        return fail(error, kReplaced);
    if (!renameNotKnown(errno))
        return refused(errno);
    // Without that rename, a second name made for the file does the same (it is never made over
    // another file), and the first goes.
    if (::linkat(from, fromName, to, name, 0) == 0) {
        moved();
        if (!placed())
            return takeBack();
        if (namesFile(from, fromName, file))
            ::unlinkat(from, fromName, 0);
        return true;
    }
    if (errno == EEXIST)
        return fail(error, kReplaced);
    // A file system of one name a file (FAT) has the name made by a rename, once nothing is there.
    struct stat there {};
    if (::fstatat(to, name, &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return fail(error, kReplaced);
    if (::renameat(from, fromName, to, name) != 0)
        return refused(errno);
    moved();
    return placed() || takeBack();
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
    if (!S_ISREG(opened.st_mode) || !qm::sameFile(opened, old) || (targetFd_.isOpen() && !sameFile(target.get(), targetFd_.get())))
        return fail(error, kReplaced);
    if (::fsync(fileFd_.get()) != 0)
        return fail(error, systemErrorText(errno));
    if (opened.st_size > kMaxWriteInPlaceBytes)
        return fail(error, QStringLiteral("此文件有多个名称（硬链接），只能在原处写入；写入前要先把原来的内容复制一份备用，"
                                          "而此文件超过 %1 MB，未写入。")
                               .arg(kMaxWriteInPlaceBytes / (1024 * 1024)));

    // Copies of the old content and of the new, with the record of the file they belong to, go on the
    // disk in the journal before the old content is overwritten: if the save is killed in the middle,
    // the next run puts the old content back.
    if (!journal_.isOpen())
        return fail(error, QStringLiteral("此文件有多个名称（硬链接），只能在原处写入，但找不到只属于本用户的数据文件夹来保存原来内容的副本，"
                                          "为免写到一半时中断而损坏文件，未写入。"));
    if (!journal_.keepForWriteInPlace(location_.name, target.get(), fileFd_.get(), error))
        return false;
    if (beforeWriteInPlace)
        beforeWriteInPlace();
    if (readsBack_ && !stillAsRead(error))
        return false;
    if (!copyFileContent(fileFd_.get(), target.get())) {
        const int cause = errno;
        // Put back what was there; only if that fails too, the copy stays for the user, and the next
        // run tries again.
        const FileDescriptor copy(::open(QFile::encodeName(journal_.oldCopyPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!copy.isOpen() || !copyFileContent(copy.get(), target.get())) {
            journal_.keep();
            return fail(error, systemErrorText(cause) + QStringLiteral("原来的内容未能恢复，保存在“%1”中。")
                                                             .arg(QDir::toNativeSeparators(journal_.oldCopyPath())));
        }
        return fail(error, systemErrorText(cause));
    }
    return true; // the destructor removes the written file, the private folder and the journal's copies
}

namespace {

// The ending of a turn file's name: ".NAME.quillmere-turn", or the ending alone where that is too long or
// the file system refuses it.
constexpr char kTurnEnding[] = ".quillmere-turn";
constexpr char kTurnHeading[] = "quillmere turn";
// How long a save waiting for another's turn on the share sleeps between looks, at least and at most
// (at random between, so that the saves of several machines do not look in step).
constexpr int kTurnLookMinMilliseconds = 10;
constexpr int kTurnLookMaxMilliseconds = 40;
// How many times the folder is asked to make the turn file before a refusal is taken as its answer.
constexpr int kTurnRefusals = 3;
// Why a turn file was not made: another put something else in its work name while it was being made.
constexpr int kTurnTakenOver = -1;
// The longest host name a message shows, in characters.
constexpr qsizetype kMaxShownHostLength = 64;
// How long a turn file stays untouched, by the clock of the file system that keeps it, before it is taken
// for a turn no save holds any longer (its machine switched off or its program killed while saving): a
// save touches its turn at each of its steps (ShareTurn::refresh), and its longest step, reading a
// workbook of the most the program reads over a share of 1 MB/s, takes about a minute.
constexpr qint64 kStaleTurnSeconds = 120;

// Who holds a turn, as its turn file says.
struct TurnHolder {
    bool turnFile = false; // the file starts as the program's turn files do
    bool known = false;    // ... and names a machine, a boot and a process
    ProcessIdentity process;
    QDateTime since; // when the turn was taken (else when the file was last written)
};

QByteArray turnFileText() {
    const ProcessIdentity process = thisProcess();
    return QByteArray(kTurnHeading) + "\nhost=" + process.host.toUtf8() + "\nmachine=" + process.machine +
           "\nboot=" + process.boot + "\nspace=" + process.space + "\npid=" + QByteArray::number(process.pid) +
           "\nstart=" + process.start + "\ntime=" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) +
           "\nsave=" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '\n';
}

// The holder named by the bytes of a turn file: only a file that starts as a turn file, and names a
// machine, a boot and a process, is known.
TurnHolder readTurnHolder(const QByteArray& bytes) {
    TurnHolder holder;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.value(0) != kTurnHeading)
        return holder;
    holder.turnFile = true;
    bool pidRead = false;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (equals < 0)
            continue;
        if (key == "host")
            holder.process.host = QString::fromUtf8(value);
        else if (key == "machine")
            holder.process.machine = value;
        else if (key == "boot")
            holder.process.boot = value;
        else if (key == "space")
            holder.process.space = value;
        else if (key == "start")
            holder.process.start = value;
        else if (key == "pid")
            holder.process.pid = value.toLongLong(&pidRead);
        else if (key == "time") {
            bool ok = false;
            const qint64 seconds = value.toLongLong(&ok);
            if (ok)
                holder.since = QDateTime::fromSecsSinceEpoch(seconds);
        }
    }
    holder.known = !holder.process.machine.isEmpty() && !holder.process.boot.isEmpty() && pidRead && holder.process.pid > 0;
    return holder;
}

// Whether the holder is a process of this machine (the same machine, boot and process namespace).
bool ofThisMachine(const TurnHolder& holder) {
    return holder.known && isOfThisMachine(holder.process);
}

// What stands in a turn file's name.
enum class TurnFound {
    Held,    // a turn file (one that cannot be read as such, or is empty: someone unknown's)
    Gone,    // nothing any more
    Planted, // something no save of the program makes (a link, a folder, a pipe, another file)
    Failed,  // the folder cannot be looked into (its disk or share gone): `errnum` says why
};

// A look at a turn file's name.
struct TurnSeen {
    TurnFound found = TurnFound::Held;
    int errnum = 0;
    TurnHolder holder;
    struct stat status {}; // of what stands there, asked of the file system afresh
    FileDescriptor file;   // the turn file, opened (not where this user may not read it)
};

// Looks at the turn file `name` of the folder, asked of the file system afresh (a mount may still show a
// turn file another machine removed): what stands there and who holds it, read within bounds from one
// opening that follows no link. Only a regular file is opened.
TurnSeen lookAtTurn(int folder, const QByteArray& name) {
    TurnSeen seen;
    auto found = [&](TurnFound what, int errnum = 0) {
        seen.found = what;
        seen.errnum = errnum;
        return std::move(seen);
    };
    if (!freshStatusAt(folder, name.constData(), &seen.status))
        return found(errno == ENOENT ? TurnFound::Gone : TurnFound::Failed, errno);
    if (!S_ISREG(seen.status.st_mode))
        return found(TurnFound::Planted);
    seen.holder.since = QDateTime::fromSecsSinceEpoch(seen.status.st_mtim.tv_sec);
    seen.file.reset(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!seen.file.isOpen()) {
        // Another's turn file this user may not read is someone unknown's turn.
        if (errno == EACCES || errno == EPERM)
            return found(TurnFound::Held);
        return found(errno == ENOENT ? TurnFound::Gone : errno == ELOOP ? TurnFound::Planted : TurnFound::Failed, errno);
    }
    if (!freshStatus(seen.file.get(), &seen.status))
        return found(TurnFound::Failed, errno);
    if (!S_ISREG(seen.status.st_mode))
        return found(TurnFound::Planted);
    // A turn file is a few lines, as a lock file is.
    const QDateTime changed = QDateTime::fromSecsSinceEpoch(seen.status.st_mtim.tv_sec);
    seen.holder = readTurnHolder(readFileStart(seen.file.get(), kMaxLockFileBytes).value_or(QByteArray()));
    if (!seen.holder.since.isValid())
        seen.holder.since = changed;
    return found(TurnFound::Held);
}

// What the share shows of a file this save has just made there: the owner it shows for this user's files,
// and the share's time then, as the file system that keeps the share dates a file it writes (never this
// machine's clock, which may differ from another machine's).
struct ShareProbe {
    bool made = false;
    uid_t owner = 0;
    struct timespec now {};
    QElapsedTimer since; // the time since, by this machine's steady clock
};

// Whether a turn seen is no save's any longer: one of this machine whose process is gone, or is this very
// process (none of whose saves holds it: see removeStale), or did not make it (no process with its number
// started when it says, or it names no start where this machine tells them); or any turn untouched for
// kStaleTurnSeconds by the share's own clock.
bool isStale(const TurnSeen& seen, const ShareProbe& probe) {
    const ProcessIdentity& holder = seen.holder.process;
    if (ofThisMachine(seen.holder) &&
        (isGone(holder) || isThisProcess(holder) || (holder.start.isEmpty() && !thisProcess().start.isEmpty())))
        return true;
    if (!probe.made)
        return false;
    const qint64 age = qint64(probe.now.tv_sec) - qint64(seen.status.st_mtim.tv_sec) + probe.since.elapsed() / 1000;
    return age > kStaleTurnSeconds;
}

// Removes a stale turn file seen: while its lock is free (a save at work on this machine holds it, so
// that two saves here never both remove it), and only while its name still leads to it.
bool removeStale(int folder, const QByteArray& name, const TurnSeen& seen) {
    return seen.file.isOpen() && ::flock(seen.file.get(), LOCK_EX | LOCK_NB) == 0 &&
           namesFile(folder, name.constData(), seen.file.get()) && ::unlinkat(folder, name.constData(), 0) == 0;
}

// Why the save does not go on where something other than the program's turn file stands in the turn's
// name (put there by someone who may write the folder): without its turn, saves at once could lose records.
// `own` is the owner the folder shows for this user's files.
QString plantedTurnText(const QString& path, const struct stat& status, uid_t own) {
    QString what = QStringLiteral("一个不是本程序建立的文件");
    if (S_ISLNK(status.st_mode))
        what = QStringLiteral("一个符号链接");
    else if (S_ISDIR(status.st_mode))
        what = QStringLiteral("一个文件夹");
    else if (S_ISFIFO(status.st_mode))
        what = QStringLiteral("一个命名管道");
    else if (S_ISSOCK(status.st_mode))
        what = QStringLiteral("一个套接字");
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        what = QStringLiteral("一个设备文件");
    else if (status.st_uid != own)
        what = QStringLiteral("另一个用户（%1）的一个不是本程序建立的文件").arg(userName(status.st_uid));
    return QStringLiteral("“%1”是本程序在几台计算机同时保存此文件时轮流使用的名称，现在那里却是%2，可能是有权写入此文件夹的人放在那里的。"
                          "为免同时保存时丢失记录，本次未保存。请查看并移走它后再试。")
        .arg(QDir::toNativeSeparators(path), what);
}

// A host name as a message shows it: its letters, digits, dots, hyphens and underscores, so that nothing
// in it reads as the program's own words.
QString shownHost(const QString& host) {
    QString plain;
    for (const QChar c : host)
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            plain += c;
    return plain.left(kMaxShownHostLength);
}

// Why the save gave up waiting for the turn `holder` holds, its turn file being `path`.
QString turnHeldText(const TurnHolder& holder, const QString& path, int waitMilliseconds) {
    if (ofThisMachine(holder))
        return kSaveInProgress;
    const QString file = QDir::toNativeSeparators(path);
    const QString since = holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString host = shownHost(holder.process.host);
    const int seconds = waitMilliseconds / 1000;
    if (!holder.since.isValid())
        return QStringLiteral("另一台计算机或另一个程序正在保存此文件（见“%1”），等了 %2 秒仍未保存完，本次未保存，请稍后再试。")
            .arg(file)
            .arg(seconds);
    if (holder.known && !host.isEmpty())
        return QStringLiteral("计算机“%1”自 %2 起正在保存此文件，等了 %3 秒仍未保存完，本次未保存，请稍后再试。"
                              "若那台计算机上已没有程序在保存此文件（如保存时断电或程序被强行关闭），可删除它留下的“%4”后再试。")
            .arg(host, since)
            .arg(seconds)
            .arg(file);
    return QStringLiteral("另一台计算机或另一个程序自 %1 起正在保存此文件（见“%2”），等了 %3 秒仍未保存完，本次未保存，请稍后再试。"
                          "若已没有程序在保存此文件，可删除“%2”后再试。")
        .arg(since, file)
        .arg(seconds);
}

// Makes the turn file `name` of the folder, holding `text`, where nothing stands in that name: the file is
// written whole under a name of its own first, then given the turn's name in one step (a link, made only
// where the name is free), so that the name never holds a turn file part written and the journal knows
// it, by its content, before it has the name; a save killed at any moment leaves nothing the journal does
// not know. Where the file system makes no links (FAT, exFAT), it is made in the turn's name at once and
// written then. The turn file, locked (so that a save of this machine never takes it for a stale one); or
// nothing, and `cause` says why (EEXIST: someone holds the turn; kTurnTakenOver). The file first made
// shows `probe`.
FileDescriptor makeTurnFile(int folder, const QByteArray& name, const QByteArray& text, SaveJournalEntry* entry, int* cause,
                            ShareProbe* probe) {
    QByteArray work = uniqueName(name + '-');
    if (work.size() > NAME_MAX)
        work = uniqueName(QByteArray(kTurnEnding) + '-');
    if (!entry || entry->recordIntent(work, false)) {
        FileDescriptor file(::openat(folder, work.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644));
        if (file.isOpen()) {
            ::flock(file.get(), LOCK_EX | LOCK_NB);
            struct stat made {};
            const bool ready = (!entry || entry->recordMade(work, file.get())) &&
                               writeAll(file.get(), text.constData(), size_t(text.size()), 0) &&
                               (!entry || (entry->recordTurn(name, file.get(), text) && entry->sync()));
            if (ready && freshStatus(file.get(), &made)) {
                *probe = {true, made.st_uid, made.st_mtim, {}};
                probe->since.start();
            }
            // Where another has put something else in the work name meanwhile, that is not linked: the save's
            // own file was taken from it.
            if (ready && !namesFile(folder, work.constData(), file.get())) {
                *cause = kTurnTakenOver;
                return {};
            }
            const int linked = ready ? ::linkat(folder, work.constData(), folder, name.constData(), 0) : -1;
            const int linkError = errno;
            // The turn is held through its own name: the work name goes once its descriptor is closed (a
            // FUSE mount keeps a name removed while open as a hidden file of its own until then). The name
            // holds this save's turn file where it leads to the work file: the same node, or (where the
            // file system numbers a second name as another node) the same text, which names this save.
            FileDescriptor turn;
            if (linked == 0) {
                turn.reset(::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
                if (turn.isOpen() && !sameFile(turn.get(), file.get()) && readFileStart(turn.get(), text.size() + 1) != text)
                    turn.reset();
            }
            const bool workStillOurs = namesFile(folder, work.constData(), file.get());
            // What the link put in the turn's name, where it is not the save's own file, is taken out again.
            struct stat inWork {}, inTurn {};
            const bool linkedAnother = linked == 0 && !turn.isOpen() && !workStillOurs &&
                                       ::fstatat(folder, work.constData(), &inWork, AT_SYMLINK_NOFOLLOW) == 0 &&
                                       ::fstatat(folder, name.constData(), &inTurn, AT_SYMLINK_NOFOLLOW) == 0 &&
                                       sameFile(inWork, inTurn);
            if (linkedAnother)
                ::unlinkat(folder, name.constData(), 0);
            file.reset();
            if (workStillOurs)
                ::unlinkat(folder, work.constData(), 0);
            if (turn.isOpen()) {
                ::flock(turn.get(), LOCK_EX | LOCK_NB);
                return turn;
            }
            if (linkedAnother) {
                *cause = kTurnTakenOver;
                return {};
            }
            if (linked == 0 || !ready || (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS &&
                                          linkError != EMLINK && linkError != EXDEV)) {
                *cause = linked == 0 || !ready ? EIO : linkError;
                return {};
            }
        }
    }
    // No links here: the turn file is made in its name and written then; its node is recorded as soon as
    // it is made, and its content once written.
    if (entry && !entry->recordTurnIntent(name))
        entry = nullptr;
    FileDescriptor made(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644));
    if (!made.isOpen() || !namesFile(folder, name.constData(), made.get())) {
        *cause = made.isOpen() ? EEXIST : errno;
        return {};
    }
    ::flock(made.get(), LOCK_EX | LOCK_NB);
    if (entry)
        entry->recordMade(name, made.get());
    writeAll(made.get(), text.constData(), size_t(text.size()), 0);
    if (entry) {
        entry->recordTurn(name, made.get(), text);
        entry->sync();
    }
    return made;
}

} // namespace

void saveAddingToWhatIsRead(const QString& target, const LockFileQuestion& ask, const std::function<bool(FileReplacement&)>& save) {
    constexpr int kReadAttempts = 5;
    bool agreed = false;
    const LockFileQuestion askOnce = [&](const LockFileOwner& owner) { return agreed || (agreed = ask && ask(owner)); };
    for (int attempt = 1;; ++attempt) {
        FileReplacement file(target, askOnce);
        if (!save(file) || attempt == kReadAttempts || !file.changedSinceRead())
            return;
    }
}

bool isTurnHeldElsewhere(const QString& reason) {
    return reason.contains(QStringLiteral("正在保存此文件，等了")) || reason.contains(QStringLiteral("正在保存此文件（见“")) ||
           reason.contains(QStringLiteral("轮流使用的名称，现在那里却是")) ||
           (reason.startsWith(QStringLiteral("另一台计算机或另一个程序自 ")) && reason.contains(QStringLiteral("起正在保存此文件（见“")));
}

bool ShareTurn::take(int folder, const QString& folderPath, const QByteArray& name, int waitMilliseconds, QString* error) {
    release();
    QByteArray turnName = '.' + name + kTurnEnding;
    if (turnName.size() > NAME_MAX)
        turnName = kTurnEnding;
    const QDeadlineTimer deadline(waitMilliseconds);
    ShareProbe probe;
    bool tried = false; // the name was tried for while another held it
    int refusals = 0;
    int quickLooks = 0; // looks again at once, since the last pause
    for (;;) {
        TurnSeen seen = lookAtTurn(folder, turnName);
        const QString path = folderPath + u'/' + QFile::decodeName(turnName);
        // A folder that cannot be looked into (its disk or share gone) is the save's reason.
        if (seen.found == TurnFound::Failed)
            return fail(error, systemErrorText(seen.errnum));
        // Anything but the program's own turn file in the name is no turn, and no save goes on without
        // one: a file that is no turn file (an empty one only where it shows another owner than this
        // save's own file there shows, since a file system without links makes a turn file empty first),
        // judged once the name was tried for.
        if (seen.found == TurnFound::Held && tried && !seen.holder.turnFile && seen.file.isOpen() &&
            (seen.status.st_size > 0 || (probe.made && seen.status.st_uid != probe.owner)))
            seen.found = TurnFound::Planted;
        if (seen.found == TurnFound::Planted)
            return fail(error, plantedTurnText(path, seen.status, probe.made ? probe.owner : ::geteuid()));
        if (seen.found == TurnFound::Held && isStale(seen, probe) && removeStale(folder, turnName, seen))
            seen.found = TurnFound::Gone;
        // The name is tried for where it is free, and once while another holds it: the file made for it
        // shows the share's time now and the owner the share shows for this user's files.
        if (seen.found == TurnFound::Gone || !tried) {
            tried = true;
            // Recorded in the journal before it is made, as everything a save makes; where there is no
            // journal the turn is taken all the same, and a killed save's is then stale for this machine.
            auto entry = std::make_unique<SaveJournalEntry>();
            if (!entry->open(folder, folderPath))
                entry.reset();
            const QByteArray text = turnFileText();
            int cause = 0;
            FileDescriptor made = makeTurnFile(folder, turnName, text, entry.get(), &cause, &probe);
            if (made.isOpen()) {
                folder_.reset(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
                name_ = turnName;
                text_ = text;
                file_ = std::move(made);
                journal_ = std::move(entry);
                return true;
            }
            entry.reset();
            if (cause == kTurnTakenOver)
                return fail(error, kReplaced);
            struct stat there {};
            if (cause != EEXIST && ::fstatat(folder, turnName.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return fail(error, systemErrorText(errno));
                // Nothing in the name, and the folder takes no turn file by it. A Windows share refuses a
                // name for a moment while another machine's turn file goes: it is asked again a few times.
                if (++refusals < kTurnRefusals) {
                    ::usleep(kTurnLookMinMilliseconds * 1000);
                    continue;
                }
                // A name it refuses is tried in the short form; otherwise the save goes without (it then
                // fails, where it does, for its own reason).
                refusals = 0;
                if (nameMayBeRefused(cause) && turnName != kTurnEnding) {
                    turnName = kTurnEnding;
                    tried = false;
                    continue;
                }
                return true;
            }
            // Taken meanwhile: looked at again at once (a few times, then after a pause, in case the mount
            // shows the name and its file differently for a moment).
            if (++quickLooks <= 3 && !deadline.hasExpired())
                continue;
        }
        if (deadline.hasExpired())
            return fail(error, turnHeldText(seen.holder, path, waitMilliseconds));
        const qint64 pause = std::min<qint64>(deadline.remainingTime(),
                                              QRandomGenerator::global()->bounded(kTurnLookMinMilliseconds, kTurnLookMaxMilliseconds + 1));
        ::usleep(useconds_t(std::max<qint64>(pause, 1) * 1000));
        quickLooks = 0;
    }
}

void ShareTurn::refresh() {
    // Written again as it is, so that the file system that keeps it dates it now by its own clock.
    if (file_.isOpen())
        writeAll(file_.get(), text_.constData(), size_t(text_.size()), 0);
}

void ShareTurn::release() {
    // The turn file goes while it is still the one made, and once closed: a Windows share keeps the name
    // of a file removed while open until it is closed, refusing it to other machines meanwhile. Then its
    // record in the journal.
    const bool made = file_.isOpen() && folder_.isOpen() && namesFile(folder_.get(), name_.constData(), file_.get());
    file_.reset();
    if (made)
        ::unlinkat(folder_.get(), name_.constData(), 0);
    folder_.reset();
    name_.clear();
    text_.clear();
    journal_.reset();
}

} // namespace qm
