#pragma once

#include "saves/file_descriptor.h"
#include "saves/foreign_locks.h"
#include "saves/local_turn.h"
#include "saves/save_journal.h"
#include "saves/save_target.h"
#include "saves/share_turn.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace qm {

// A file that replaces its target only once complete. The target is found as locateForSave finds it
// (a symbolic link followed only under the link rule), and everything after goes through the folder
// that holds it, opened once: the new file is made in a folder of this process's own in it (mode 0700,
// on the same file system), written through its descriptor, and `commit` moves it into the target's
// place once the name the user chose still leads, link by link, to the file it replaces. Nobody else can
// put anything in the private folder, so a shared folder's other users cannot make the save write,
// change or copy any other file. Where the folder made shows another owner or mode than it was made with
// (a file system that keeps none of its own for each file: FAT, exFAT, NTFS through FUSE, a Windows
// share, a mount that forces them), the new file is made beside the target instead, under a new name of
// its own, created exclusively without following a link; the move into place then checks what it
// moved. Each folder and file the save makes is recorded in the user's journal before anything goes
// into it. Without a commit what the save made is removed and the target stays as it was; what a killed
// save left is removed by the next save into the folder or the next start, through the journal and only
// while it is still the node recorded (see leftover_sweep.h). The target keeps its owner and group (as
// far as the system lets this user give them: the group at least where the user belongs to it), its
// permissions, its access control list, its user attributes and its links: a file of more than one name
// is written in place, so that every name sees the new content, after copies of its old and new content
// went into the user's journal (a file of more than kMaxWriteInPlaceBytes is not written). A new file
// gets the permissions and access control list any program's new file gets in that folder. Other
// programs' locks are honoured (see openTarget). Every `error` is in Chinese. The commit and its checks
// are in save_commit.cpp.
class FileReplacement {
public:
    // `ask` is put the question when the target is open in another program that keeps a lock file.
    explicit FileReplacement(const QString& target, LockFileQuestion ask = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // How a lock that another save holds on the target is met.
    enum class LockWait {
        Refuse,      // at once, as another program's lock
        WaitForTurn, // waited for (ten seconds at most), as saves of this program take turns
    };
    // WaitForTurn is for saves that read the target and write it back with their addition: they also
    // take their turn at it across machines (ShareTurn, ten seconds at most), and commit only while the
    // target is still the file read, unchanged (its device, node, size and times, asked of the file
    // system afresh); otherwise the commit fails, and changedSinceRead() says so.

    // Finds the target and, when it exists, opens it (without following a link: the file the links led
    // to) and takes an exclusive lock on it (flock), held until the replacement is done, so that saves
    // take turns; with WaitForTurn the save first waits for its turn at the target's name (a lock of
    // this user's for that file in the user's own turn folder, the same for every instance whatever its
    // environment, which holds while the file is not there yet and is removed as the save lets go;
    // where the user has none, a lock on the target's folder), and looks for the target once it has
    // it, failing with kSaveInProgress when another save held the turn all the ten seconds. Before the target is opened, what killed saves
    // left in its folder is cleared away. Fails when the target is no regular file (a pipe, a device, a
    // folder), while another program holds a lock on it (flock, fcntl or open-file-description lock:
    // kLockedByAnother), and while a lock file says it is open in another program, unless `ask`
    // answers to write all the same (without `ask`, never). open() calls it when the caller has not.
    bool openTarget(QString* error, LockWait wait = LockWait::Refuse);
    // The opened target, for reading the old content; -1 when there is no file (targetErrno() is then
    // ENOENT) or it may not be read (the reason's errno).
    int target() const { return targetFd_.get(); }
    int targetErrno() const { return targetErrno_; }
    // Whether the target exists and its owner, or this user, may not write it.
    bool targetIsReadOnly() const;

    // Makes the private folder and the new, empty file in it (or the new file beside the target, where
    // the folder made shows another owner or mode). Fails, before anything is made, as openTarget
    // fails, when the target's owner may not write it (it is then read-only: `readOnly` says so), and
    // when the target's folder takes nothing new (the folder is named).
    bool open(QString* error, bool* readOnly = nullptr);
    // The path through which a library that writes a file by its name writes the new content: a file in
    // a folder of this user's own outside the target's folder (under the user's runtime folder, cache
    // folder or the temporary folder, wherever no other user may change a folder on the way), whose
    // content the commit copies into the new file. Empty when no such folder can be made (`error`).
    QString path(QString* error = nullptr);
    // Writes the whole new file through its descriptor.
    bool write(const QByteArray& bytes, QString* error);
    // Puts the written file in place. It takes the owner, group, permissions, access control list and
    // user attributes of the file it replaces and is moved into its place (exchanged with it in one
    // step where the file system can, else moved over it); a new file keeps what it was made with, as
    // any program's new file there (the file-creation mask, or the folder's default access control
    // list). A target with other names (hard links) is instead overwritten with the written content,
    // copies of its old and new content kept in the journal until that has succeeded, the old put back
    // when it fails (and by the next run, when the save is killed). Fails, and replaces nothing, when the
    // name the user chose no longer leads to the file found when the save began.
    bool commit(QString* error);
    // After a failed commit: whether the target is no longer the file found at the start, as it was
    // then (another file in its name, or its content changed), so that a save that adds to what it
    // read may read it again. A target that cannot be looked at (its disk or share gone) is not.
    bool changedSinceRead() const;

    // Run by every commit after its checks, just before the new file is moved into place, and before a
    // file written in place is overwritten (for tests that change the folder, or stop the save, at
    // that moment); empty otherwise.
    static inline std::function<void()> beforeRename;
    static inline std::function<void()> beforeWriteInPlace;
    // Run by a commit just after the new file went into the target's name, before that is checked (for
    // tests that drop the share at that moment); empty otherwise.
    static inline std::function<void()> afterMove;
    // The folder in which the user's turn folder is made, in place of the runtime or the cache folder
    // (tests keep theirs in a temporary folder of their own); empty otherwise.
    static inline QString turnFolderBase;

private:
    // The name of the new file in the save's private folder, and of the library's file in its folder.
    static constexpr char kNewFile[] = "new";

    bool lockTarget(LockWait wait, bool* again, QString* error);
    // Makes the new file with `mode`: in a private folder, else beside the target.
    bool makeNewFile(QString* error);
    bool makeFileBeside(mode_t mode, bool shortForm, QString* error);
    // Lets go of the turns.
    void releaseTurn();
    // The folder and the name of the new file.
    int newFileFolder() const;
    const char* newFileName() const;
    // Copies what a library wrote through `path` into the new file.
    bool takeLibraryFile(QString* error);
    // Whether the name the user chose still leads to the folder and the file found at the start.
    bool stillLeadsToTarget(QString* error) const;
    // Whether the target's name still leads to the file found at the start, unchanged since; where the
    // name cannot be looked at (its disk or share gone), `unknown` is set too.
    bool stillAsRead(QString* error, bool* unknown = nullptr) const;
    // Writes the new content over a target that has other names, `old` being its status.
    bool commitInPlace(const struct stat& old, QString* error);
    // Moves the new file into the target's name, `old` being the status of the file it replaces.
    bool moveIntoPlace(const struct stat& old, QString* error);

    QString target_;              // as the user named it
    LockFileQuestion ask_;
    SaveLocation location_;       // the folder holding the file the name leads to, and its name there
    bool located_ = false;
    bool exists_ = false;         // whether the file was there at the start; `old_` its status
    struct stat old_ {};
    FileDescriptor targetFd_;     // the target opened for reading, locked
    int targetErrno_ = 0;
    FileDescriptor targetLockFd_; // the target opened for writing, where only such a descriptor holds its lock
    bool readsBack_ = false;      // LockWait::WaitForTurn: the save writes back what it read
    ShareTurn shareTurn_;         // ... and its turn across machines
    LocalTurn localTurn_;         // this save's turn on this machine (LockWait::WaitForTurn)
    QByteArray folderName_;       // the private folder's name in the target's folder
    FileDescriptor folderFd_;     // ... and as opened, which is what every later step goes through
    QByteArray besideName_;       // the new file's name beside the target, where it is made there
    FileDescriptor fileFd_;       // the new file
    QString libraryFolder_;       // the folder outside, where a library writes by name
    FileDescriptor libraryFolderFd_;
    FileDescriptor libraryFileFd_;
    SaveJournalEntry journal_;    // this save's entry in the user's journal
};

// A save that adds to what it read (LockWait::WaitForTurn): `save` reads the target through the
// replacement it is given and replaces it, returning whether it failed. Where it failed because the
// target changed after it was read (another program that takes no turn wrote it), it runs again on a new
// replacement, reading what the target holds now, five times at most. Another program's lock file is
// asked about once: the answer holds for the later readings.
void saveAddingToWhatIsRead(const QString& target, const LockFileQuestion& ask, const std::function<bool(FileReplacement&)>& save);

} // namespace qm
