#include "saves/file_replacement.h"

#include "saves/disk_gone.h"
#include "saves/file_writes.h"
#include "saves/leftover_sweep.h"
#include "saves/own_folders.h"
#include "saves/same_file.h"
#include "saves/save_reasons.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// How many times a save makes the library's folder while others put links there, and looks for a target replaced.
constexpr int kFolderAttempts = 3;
constexpr int kTargetAttempts = 3;
// How long a save waits while another save of this program holds its turn.
constexpr int kTurnWaitMilliseconds = 10000;

} // namespace

FileReplacement::FileReplacement(const QString& target, LockFileQuestion ask) : target_(target), ask_(std::move(ask)) {}

FileReplacement::~FileReplacement() {
    // What the save made is removed by its name only while the name still leads to it.
    if (libraryFolderFd_.isOpen()) {
        libraryFileFd_.reset();
        ::unlinkat(libraryFolderFd_.get(), kNewFileName, 0);
        if (namesFile(AT_FDCWD, QFile::encodeName(libraryFolder_).constData(), libraryFolderFd_.get()))
            ::rmdir(QFile::encodeName(libraryFolder_).constData());
    }
    if (fileFd_.isOpen() && !besideName_.isEmpty() &&
        namesFile(location_.folder.get(), besideName_.constData(), fileFd_.get()))
        ::unlinkat(location_.folder.get(), besideName_.constData(), 0);
    fileFd_.reset();
    if (folderFd_.isOpen()) {
        ::unlinkat(folderFd_.get(), kNewFileName, 0);
        if (namesFile(location_.folder.get(), folderName_.constData(), folderFd_.get()))
            ::unlinkat(location_.folder.get(), folderName_.constData(), AT_REMOVEDIR);
    }
    releaseTurn();
}

void FileReplacement::releaseTurn() {
    shareTurn_.release();
    localTurn_.release();
}

bool FileReplacement::openTarget(QString* error, LockWait wait) {
    if (located_)
        return true;
    // A target replaced while it is being opened is looked for again from the name chosen.
    for (int attempt = 0; attempt < kTargetAttempts; ++attempt) {
        QString folderOfFile;
        std::optional<SaveLocation> location = locateForSave(target_, error, &folderOfFile);
        // A folder beneath a disk or share gone takes nothing; one that takes the save has its mounts remembered.
        const QString folderPath = location ? location->folderPath : folderOfFile;
        if (!folderPath.isEmpty() && mountGoneOn(folderPath))
            return fail(error, notMountedText(folderPath));
        if (!location)
            return false;
        rememberMountsOn(location->folderPath);
        location_ = std::move(*location);
        bool again = false;
        if (lockTarget(wait, &again, error)) {
            located_ = true;
            break;
        }
        if (!again)
            return failedStep(error, location_.folder.get(), location_.folderPath, {targetFd_.get()});
    }
    if (!located_)
        return fail(error, kReplaced);
    // A program that keeps a lock file puts its copy back over this save when it saves: the user decides.
    const std::optional<LockFileOwner> owner = findLockFile(location_.folder.get(), location_.folderPath, location_.name);
    if (owner && (!ask_ || !ask_(*owner))) {
        located_ = false;
        targetFd_.reset();
        targetLockFd_.reset();
        releaseTurn();
        return fail(error, lockFileText(QFile::decodeName(location_.name), *owner) + QStringLiteral("\r\n文件未写入。"));
    }
    return true;
}

bool FileReplacement::lockTarget(LockWait wait, bool* again, QString* error) {
    const int folder = location_.folder.get();
    const char* name = location_.name.constData();
    targetFd_.reset();
    targetLockFd_.reset();
    targetErrno_ = 0;
    // Another file put in the name since it was found: it is looked for again.
    auto replaced = [again] {
        *again = true;
        return false;
    };
    // The turn is a lock of the target's name, which stays while each save puts a new file in its place.
    if (wait == LockWait::WaitForTurn) {
        releaseTurn();
        if (!localTurn_.take(folder, location_.name, kTurnWaitMilliseconds, turnFolderBase))
            return fail(error, kSaveInProgress);
    }
    // What killed saves left goes first: a file left half written gets its old content back before it is read.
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
            return fail(error, errorTextIn(location_.folderPath, errno));
        exists_ = false;
        targetErrno_ = ENOENT;
        return true;
    }
    if (S_ISLNK(found.st_mode))
        return replaced();
    if (!S_ISREG(found.st_mode))
        return fail(error, notRegularFileText(found));
    FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ELOOP || errno == ENOENT)
            return replaced();
        // A file this user may write but not read is replaced all the same, without a lock.
        if (errno != EACCES && errno != EPERM)
            return fail(error, errorTextIn(location_.folderPath, errno));
        targetErrno_ = errno;
        exists_ = true;
        old_ = found;
        return true;
    }
    struct stat opened {};
    if (!freshStatus(file.get(), &opened))
        return fail(error, errorTextIn(location_.folderPath, errno));
    if (!qm::sameFile(opened, found))
        return replaced();
    // NFS locks a file only through a descriptor open for writing.
    FileDescriptor writable;
    LockTaken taken = lockExclusive(file.get());
    if (taken == LockTaken::OnlyForWriting) {
        writable.reset(::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!writable.isOpen() && (errno == EACCES || errno == EPERM))
            return fail(error, QStringLiteral("文件所在的文件系统只能为可以写入的文件加锁，此文件不能写入。"));
        if (!writable.isOpen() || !sameFile(writable.get(), file.get()))
            return replaced();
        taken = lockExclusive(writable.get());
    }
    if (taken != LockTaken::Yes || heldByAnotherProgram(file.get()))
        return fail(error, kLockedByAnother);
    // A file another program put in its name meanwhile is opened and locked instead.
    if (!namesFile(folder, name, file.get()))
        return replaced();
    exists_ = true;
    old_ = opened;
    targetFd_ = std::move(file);
    targetLockFd_ = std::move(writable);
    return true;
}

bool FileReplacement::targetIsReadOnly() const {
    return located_ && exists_ && isReadOnly(old_, location_.folder.get(), location_.name.constData());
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
    // In a sticky folder only the file's or the folder's owner may replace it (one of several names is
    // written in place).
    struct stat folder {};
    if (exists_ && old_.st_nlink == 1 && ::fstat(location_.folder.get(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        ::geteuid() != 0 && old_.st_uid != ::geteuid() && folder.st_uid != ::geteuid())
        return fail(error, QStringLiteral("文件夹“%1”设有粘滞位，其中的文件只有其所有者（%2）可以替换。")
                               .arg(QDir::toNativeSeparators(location_.folderPath), userName(old_.st_uid)));
    journal_.open(location_.folder.get(), location_.folderPath);
    if (!makeNewFile(error))
        return failedStep(error, location_.folder.get(), location_.folderPath, {targetFd_.get()});
    // The turn names the new file, so that a save taking over a turn that seems left moves it out of the way.
    return shareTurn_.nameWork(besideName_.isEmpty() ? folderName_ + '/' + kNewFileName : besideName_, error);
}

bool FileReplacement::makeNewFile(QString* error) {
    const int folder = location_.folder.get();
    // A replacement is made for this user alone, given the old file's permissions at the commit; a new file
    // is made as any program's, through the file-creation mask or the folder's default access control list.
    const mode_t mode = exists_ ? 0600 : 0666;
    bool shortForm = false;
    // What another user put in the folder's name before it could be opened is left to them.
    for (int attempt = 0; attempt < kWorkNameAttempts; ++attempt) {
        const QByteArray name = saveWorkName(location_.name, shortForm, shareTurn_.seed(), attempt);
        // Recorded before it is made, and once made before anything goes into it.
        journal_.recordIntent(name, true);
        if (::mkdirat(folder, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            // A file system that refuses the target's name in another is asked for the short form.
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
            return fail(error, errorTextIn(location_.folderPath, cause));
        }
        struct stat status {};
        if (::fstat(made.get(), &status) != 0)
            return fail(error, errorTextIn(location_.folderPath, errno));
        if (!isOwnPrivate(status)) {
            // Another owner or mode than it was made with: a file system that keeps none per file (or another
            // user's folder in its place), where a folder protects nothing.
            if (namesFile(folder, name.constData(), made.get()))
                ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return makeFileBeside(mode, shortForm, error);
        }
        if (!namesFile(folder, name.constData(), made.get()))
            continue;
        journal_.recordMade(name, made.get());
        journal_.recordIntent(name + '/' + kNewFileName, false);
        fileFd_.reset(::openat(made.get(), kNewFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fileFd_.isOpen()) {
            const int cause = errno;
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
            return fail(error, errorTextIn(location_.folderPath, cause));
        }
        journal_.recordMade(name + '/' + kNewFileName, fileFd_.get());
        journal_.sync();
        folderName_ = name;
        folderFd_ = std::move(made);
        return true;
    }
    return fail(error, kReplaced);
}

bool FileReplacement::makeFileBeside(mode_t mode, bool shortForm, QString* error) {
    const int folder = location_.folder.get();
    // Names drawn from a turn are a few; random ones as many as it takes.
    const int attempts = shareTurn_.seed().isEmpty() ? 100 : kWorkNameAttempts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QByteArray name = saveWorkName(location_.name, shortForm, shareTurn_.seed(), attempt);
        journal_.recordIntent(name, false);
        FileDescriptor made(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
        if (!made.isOpen()) {
            if (errno == EEXIST)
                continue;
            if (!shortForm && nameMayBeRefused(errno)) {
                shortForm = true;
                --attempt;
                continue;
            }
            return fail(error, folderRefusal(errno, location_.folderPath));
        }
        // What another put in its name meanwhile is left to them.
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
        return libraryFolder_ + u'/' + QLatin1String(kNewFileName);
    for (const QString& canonical : privateFolderBases()) {
        for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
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
            if (!made.isOpen() || ::fstat(made.get(), &status) != 0 || !isOwnPrivate(status))
                break;
            if (!namesFile(AT_FDCWD, name.constData(), made.get()))
                continue;
            journal_.recordMade(folderName, made.get(), canonical);
            journal_.recordIntent(folderName + '/' + kNewFileName, false, canonical);
            FileDescriptor file(::openat(made.get(), kNewFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!file.isOpen()) {
                ::rmdir(name.constData());
                break;
            }
            journal_.recordMade(folderName + '/' + kNewFileName, file.get(), canonical);
            journal_.sync();
            libraryFolder_ = QFile::decodeName(name);
            libraryFolderFd_ = std::move(made);
            libraryFileFd_ = std::move(file);
            return libraryFolder_ + u'/' + QLatin1String(kNewFileName);
        }
    }
    fail(error, QStringLiteral("找不到只属于本用户、可以写入的临时文件夹，文件未能写入。"));
    return {};
}

bool FileReplacement::write(const QByteArray& bytes, QString* error) {
    shareTurn_.refresh();
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    if (!writeAll(fileFd_.get(), bytes.constData(), size_t(bytes.size()), 0) || !cutAt(fileFd_.get(), off_t(bytes.size()))) {
        fail(error, errorTextIn(location_.folderPath, errno));
        return failedStep(error, location_.folder.get(), location_.folderPath, {fileFd_.get(), targetFd_.get()});
    }
    return true;
}

int FileReplacement::newFileFolder() const {
    return besideName_.isEmpty() ? folderFd_.get() : location_.folder.get();
}

const char* FileReplacement::newFileName() const {
    return besideName_.isEmpty() ? kNewFileName : besideName_.constData();
}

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

} // namespace qm
