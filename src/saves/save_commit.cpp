#include "saves/file_replacement.h"

#include "saves/disk_gone.h"
#include "saves/file_limits.h"
#include "saves/file_writes.h"
#include "saves/same_file.h"
#include "saves/save_reasons.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

// The commit of a FileReplacement: the new file moved into the target's place (or, for a target of several
// names, written over it in place), and the checks that the name chosen still leads to the file found.
namespace qm {

namespace {

// Whether the folder's name leads to the open file: the same node, or (nodes numbered by name) the same bytes.
bool leadsTo(int folder, const char* name, int file) {
    struct stat named {}, opened {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(file, &opened) != 0)
        return false;
    if (sameFile(named, opened))
        return true;
    if (!S_ISREG(named.st_mode) || named.st_size != opened.st_size)
        return false;
    const FileDescriptor other(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return other.isOpen() && sameContent(file, other.get());
}

// Whether the file system knows no such rename (FUSE and some shares know neither exchange nor no-replace).
bool renameNotKnown(int errnum) {
    return errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP;
}

// Copies the access control list and user attributes of one file to another, as far as the file system takes them.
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

} // namespace

bool FileReplacement::takeLibraryFile(QString* error) {
    if (!libraryFileFd_.isOpen())
        return true;
    // What a library wrote is the file made for it: it wrote by the name, and the name still leads there.
    if (!namesFile(libraryFolderFd_.get(), kNewFileName, libraryFileFd_.get()))
        return fail(error, kReplaced);
    if (!copyFileContent(libraryFileFd_.get(), fileFd_.get()))
        return fail(error, systemErrorText(errno));
    return true;
}

bool FileReplacement::stillLeadsToTarget(QString* error) const {
    const std::optional<SaveLocation> now = locateForSave(target_);
    if (!now || now->name != location_.name || !sameFile(now->folder.get(), location_.folder.get()))
        return fail(error, kReplaced);
    struct stat status {};
    if (!freshStatusAt(location_.folder.get(), location_.name.constData(), &status))
        return errno == ENOENT && !exists_ ? true : fail(error, errno == ENOENT ? kReplaced : errorTextIn(location_.folderPath, errno));
    return (exists_ && S_ISREG(status.st_mode) && qm::sameFile(status, old_)) || fail(error, kReplaced);
}

bool FileReplacement::stillAsRead(QString* error, bool* unknown) const {
    // Asked of the file system afresh: a FUSE or network mount may keep what it last saw for a while, and sshfs
    // answers even a look asked afresh from it, but looks again as the name is opened (where it may be).
    const FileDescriptor opened(
        ::openat(location_.folder.get(), location_.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct statx now {};
    if (::statx(opened.isOpen() ? opened.get() : location_.folder.get(), opened.isOpen() ? "" : location_.name.constData(),
                (opened.isOpen() ? AT_EMPTY_PATH : 0) | AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME, &now) != 0) {
        if (errno == ENOENT)
            return !exists_ || fail(error, kReplaced);
        if (unknown)
            *unknown = true;
        return fail(error, errorTextIn(location_.folderPath, errno));
    }
    const bool same = exists_ && S_ISREG(now.stx_mode) && makedev(now.stx_dev_major, now.stx_dev_minor) == old_.st_dev &&
                      now.stx_ino == old_.st_ino && qint64(now.stx_size) == qint64(old_.st_size) &&
                      now.stx_mtime.tv_sec == old_.st_mtim.tv_sec && now.stx_mtime.tv_nsec == quint32(old_.st_mtim.tv_nsec) &&
                      now.stx_ctime.tv_sec == old_.st_ctim.tv_sec && now.stx_ctime.tv_nsec == quint32(old_.st_ctim.tv_nsec);
    return same || fail(error, kReplaced);
}

bool FileReplacement::changedSinceRead() const {
    // Begun again, a save would fail at the same disk gone (or write into the folder beneath one unmounted);
    // one whose turn was taken over is not begun again behind the save that took it.
    bool unknown = false;
    return located_ && !shareTurn_.lost() && !stillAsRead(nullptr, &unknown) && !unknown &&
           goneReason(location_.folder.get(), location_.folderPath, {targetFd_.get()}).isEmpty();
}

bool FileReplacement::commit(QString* error) {
    if (putInPlace(error))
        return true;
    // Where the old content of a write in place could not be put back, the reason says so already.
    if (journal_.kept())
        return false;
    // A save whose turn was taken over says so, whichever step it stopped at; otherwise a disk or share gone
    // meanwhile is the reason, whatever the step saw.
    if (!(readsBack_ && shareTurn_.takenOver(error)))
        failedStep(error, location_.folder.get(), location_.folderPath, {fileFd_.get(), targetFd_.get()});
    return false;
}

bool FileReplacement::putInPlace(QString* error) {
    shareTurn_.refresh();
    if (!fileFd_.isOpen())
        return fail(error, QStringLiteral("文件未能创建。"));
    if (!takeLibraryFile(error) || !stillLeadsToTarget(error))
        return false;
    // What the save made is complete: the journal knows it by what it holds from here on.
    journal_.settle();
    if (targetFd_.isOpen() && heldByAnotherProgram(targetFd_.get()))
        return fail(error, kLockedByAnother);
    // The status of the file opened and locked at the start, never of whatever the name leads to now.
    struct stat old = old_;
    if (targetFd_.isOpen() && !freshStatus(targetFd_.get(), &old))
        return fail(error, errorTextIn(location_.folderPath, errno));
    if (exists_ && old.st_nlink > 1)
        return commitInPlace(old, error);

    const int file = fileFd_.get();
    if (exists_) {
        // The owner and group of the file replaced, or the group alone where only root may give a file away.
        if (::fchown(file, old.st_uid, old.st_gid) != 0)
            ::fchown(file, uid_t(-1), old.st_gid);
        // The permissions after the owner, whose change clears some, the access control list after them; a
        // file system that keeps none per file (FAT) refuses them.
        if (::fchmod(file, old.st_mode & 0777) != 0 && errno != EPERM && !renameNotKnown(errno))
            return fail(error, errorTextIn(location_.folderPath, errno));
        if (targetFd_.isOpen())
            copyAttributes(targetFd_.get(), file);
    }
    if (::fsync(file) != 0)
        return fail(error, errorTextIn(location_.folderPath, errno));
    // What is moved into place is the file written.
    if (!namesFile(newFileFolder(), newFileName(), file))
        return fail(error, kReplaced);
    // The old file is let go first: a Windows share replaces no open file, and FUSE and NFS move an open one
    // aside. A save that takes its lock meanwhile fails at its commit.
    targetLockFd_.reset();
    targetFd_.reset();
    if (beforeRename && !writingOwnRecord)
        beforeRename();
    // The last looks before the move: the target still the file read, the turn still this save's.
    if (readsBack_ && (!stillAsRead(error) || shareTurn_.takenOver(error)))
        return false;
    bool inPlace = false;
    if (!moveIntoPlace(old, error, &inPlace))
        return false;
    if (!inPlace)
        besideName_.clear(); // moved: its name is the target's now
    syncFolder(location_.folder.get());
    // A disk unmounted beneath the save meanwhile took the new file along.
    const QString gone = goneReason(location_.folder.get(), location_.folderPath, {});
    return gone.isEmpty() || fail(error, gone);
}

bool FileReplacement::moveIntoPlace(const struct stat& old, QString* error, bool* inPlace) {
    const int from = newFileFolder();
    const char* fromName = newFileName();
    const int to = location_.folder.get();
    const char* name = location_.name.constData();
    const int file = fileFd_.get();
    auto refused = [&](int errnum) {
        // A new name refused where the save's own file was taken is a name the file system does not take.
        if (!exists_ && nameMayBeRefused(errnum) && namesFile(from, fromName, file))
            return fail(error, nameRefusal(location_.name, location_.folderPath));
        return fail(error, errnum == EACCES || errnum == EPERM ? folderRefusal(errnum, location_.folderPath)
                                                               : errorTextIn(location_.folderPath, errnum));
    };
    // Whether the target's name now leads to the file written; `lost` says why where it cannot be looked at.
    int lost = 0;
    auto placed = [&] {
        if (leadsTo(to, name, file))
            return true;
        lost = unreachable(to, name);
        return false;
    };
    auto moved = [] {
        if (afterMove && !writingOwnRecord)
            afterMove();
    };
    // A link that went into the target's name (put in the new file's name just before the move) is taken out
    // again; a regular file there is another machine's save's.
    auto takeBack = [&] {
        if (lost != 0)
            return fail(error, errorTextIn(location_.folderPath, lost));
        struct stat there {};
        if (::fstatat(to, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(there.st_mode))
            ::unlinkat(to, name, 0);
        return fail(error, kReplaced);
    };
    if (exists_) {
        // The old file comes out into the new file's name: recorded first, so that a kill leaves nothing.
        if (const FileDescriptor oldFile(::openat(to, name, O_PATH | O_NOFOLLOW | O_CLOEXEC)); oldFile.isOpen()) {
            struct stat status {};
            if (::fstat(oldFile.get(), &status) == 0 && qm::sameFile(status, old))
                journal_.recordExchanged(besideName_.isEmpty() ? folderName_ + '/' + kNewFileName : besideName_, oldFile.get());
        }
        // Exchanged back unless what came out is the file found and what went in the file written.
        if (::renameat2(from, fromName, to, name, RENAME_EXCHANGE) == 0) {
            moved();
            struct stat out {};
            const bool outLooked = ::fstatat(from, fromName, &out, AT_SYMLINK_NOFOLLOW) == 0;
            if (!outLooked && errno != ENOENT)
                return fail(error, errorTextIn(location_.folderPath, errno));
            if (outLooked && qm::sameFile(out, old) && placed()) {
                ::unlinkat(from, fromName, 0);
                return true;
            }
            if (lost != 0)
                return fail(error, errorTextIn(location_.folderPath, lost));
            ::renameat2(from, fromName, to, name, RENAME_EXCHANGE);
            return fail(error, kReplaced);
        }
        if (errno == ENOENT)
            return fail(error, kReplaced);
        if (!renameNotKnown(errno))
            return refused(errno);
        // A file system that cannot exchange has the name replaced in one step; one that replaces no name in
        // use (FUSE's FAT driver from version 0.3) has the new content written over the old file instead.
        if (::renameat(from, fromName, to, name) != 0) {
            if (errno != EEXIST)
                return refused(errno);
            *inPlace = true;
            if (!commitInPlace(old, error))
                return false;
            moved();
            return true;
        }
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
    // Without that rename, a second name does the same (never made over another file), and the first goes.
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
    // The file named is the file checked and opened at the start.
    FileDescriptor target(::openat(location_.folder.get(), location_.name.constData(),
                                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.isOpen())
        return fail(error, errno == ELOOP || errno == ENOENT ? kReplaced : errorTextIn(location_.folderPath, errno));
    struct stat opened {};
    if (::fstat(target.get(), &opened) != 0)
        return fail(error, errorTextIn(location_.folderPath, errno));
    if (!S_ISREG(opened.st_mode) || !qm::sameFile(opened, old) || (targetFd_.isOpen() && !sameFile(target.get(), targetFd_.get())))
        return fail(error, kReplaced);
    if (::fsync(fileFd_.get()) != 0)
        return fail(error, errorTextIn(location_.folderPath, errno));
    // Why the file is written where it is: its other names, or a file system that replaces no file.
    const QString onlyInPlace = old.st_nlink > 1 ? QStringLiteral("此文件有多个名称（硬链接），只能在原处写入")
                                                 : QStringLiteral("此文件所在的文件系统不能替换已有的文件，只能在原处写入");
    if (opened.st_size > kMaxWriteInPlaceBytes)
        return fail(error, QStringLiteral("%1；写入前要先把原来的内容复制一份备用，而此文件超过 %2 MB，未写入。")
                               .arg(onlyInPlace)
                               .arg(kMaxWriteInPlaceBytes / (1024 * 1024)));

    // Copies of the old and new content go into the journal first: a save killed midway is put back.
    if (!journal_.isOpen())
        return fail(error, QStringLiteral("%1，但找不到只属于本用户的数据文件夹来保存原来内容的副本，为免写到一半时中断而损坏文件，未写入。")
                               .arg(onlyInPlace));
    if (!journal_.keepForWriteInPlace(location_.name, target.get(), fileFd_.get(), location_.folderPath, error)) {
        // The old content unreadable as its disk went is said of that disk, not of the copy.
        const QString gone = goneReason(location_.folder.get(), location_.folderPath, {fileFd_.get(), target.get()});
        return gone.isEmpty() ? false : fail(error, gone);
    }
    if (beforeWriteInPlace && !writingOwnRecord)
        beforeWriteInPlace();
    if (readsBack_ && (!stillAsRead(error) || shareTurn_.takenOver(error)))
        return false;
    if (!copyFileContent(fileFd_.get(), target.get())) {
        const int cause = errno;
        // Put back what was there; where that fails too, the copy stays for the user and the next run.
        const FileDescriptor copy(::open(QFile::encodeName(journal_.oldCopyPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!copy.isOpen() || !copyFileContent(copy.get(), target.get())) {
            journal_.keep();
            const QString gone = goneReason(location_.folder.get(), location_.folderPath, {fileFd_.get(), target.get()});
            return fail(error, (gone.isEmpty() ? errorTextIn(location_.folderPath, cause) : gone) +
                                   QStringLiteral("原来的内容未能恢复，保存在“%1”中。").arg(QDir::toNativeSeparators(journal_.oldCopyPath())));
        }
        return fail(error, errorTextIn(location_.folderPath, cause));
    }
    return true; // the destructor removes the written file, the private folder and the journal's copies
}

} // namespace qm
