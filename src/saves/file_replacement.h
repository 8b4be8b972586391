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
#include <sys/stat.h>

namespace qm {

// A file that replaces its target only once complete (one of several names is written in place, after copies
// of its old and new content went into the journal), all through the folder the name leads to, opened once. The
// new file is made in a private folder (0700) there, so that nobody else can make the save write, change or copy
// another file; where that folder shows another owner or mode than it was made with (FAT, exFAT, a Windows
// share), beside the target under a new name. Each thing made is in the journal first; without a commit it
// goes and the target stays as it was. The commit is in save_commit.cpp.
class FileReplacement {
public:
    // `ask` is put the question when the target is open in another program that keeps a lock file.
    explicit FileReplacement(const QString& target, LockFileQuestion ask = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    enum class LockWait {
        Refuse,      // another save's lock on the target is met as another program's
        WaitForTurn, // a save that writes back what it read: it waits ten seconds at most for its turn here
                     // (LocalTurn) and on a share (ShareTurn), and commits only while the target is as read
    };
    // Finds the target, clears what killed saves left in its folder, and opens it (no link followed) under an
    // exclusive flock held to the end. Fails for what is no regular file, while another program holds a lock
    // on it (kLockedByAnother) or, `ask` not answering to write all the same, a lock file says it is open, and
    // with WaitForTurn where another save held the turn all the while. open() calls it when the caller has not.
    bool openTarget(QString* error, LockWait wait = LockWait::Refuse);
    // The target opened for reading; -1 when there is none (targetErrno() ENOENT) or it may not be read.
    int target() const { return targetFd_.get(); }
    int targetErrno() const { return targetErrno_; }
    // Whether the target exists and its owner, or this user, may not write it.
    bool targetIsReadOnly() const;

    // Makes the new, empty file. Fails, before anything is made, where openTarget fails, where the target is
    // read-only (`readOnly` says so), and where its folder takes nothing new (the folder is named).
    bool open(QString* error, bool* readOnly = nullptr);
    // For a library that writes by name: a file in a folder of this user's own outside the target's
    // (privateFolderBases), which the commit copies into the new file. Empty where there is none.
    QString path(QString* error = nullptr);
    // Writes the whole new file through its descriptor.
    bool write(const QByteArray& bytes, QString* error);
    // Puts the new file in the target's place (exchanged with it where the file system can, else moved over
    // it), or writes a target of several names in place. Fails, replacing nothing, where the name chosen no
    // longer leads to the file found, and with WaitForTurn where another save took its turn over.
    bool commit(QString* error);
    // After a failed commit: whether the target is no longer as read, so that a save that adds to what it read
    // may read it again; not where it cannot be looked at (its disk or share gone), nor where its turn was taken.
    bool changedSinceRead() const;

    // For tests: run just before the new file moves into place or the target is written in place, and after the move;
    // not for the save of the program's own record that a save may make on its way, while `writingOwnRecord` is set.
    static inline std::function<void()> beforeRename;
    static inline std::function<void()> beforeWriteInPlace;
    static inline std::function<void()> afterMove;
    static inline thread_local bool writingOwnRecord = false;
    // For tests: where the user's turn folder is made, in place of the runtime or the cache folder.
    static inline QString turnFolderBase;

private:
    bool lockTarget(LockWait wait, bool* again, QString* error);
    // Makes the new file: in a private folder, else beside the target.
    bool makeNewFile(QString* error);
    bool makeFileBeside(mode_t mode, bool shortForm, QString* error);
    void releaseTurn();
    int newFileFolder() const;
    const char* newFileName() const;
    // Copies what a library wrote through `path` into the new file.
    bool takeLibraryFile(QString* error);
    bool putInPlace(QString* error);
    // Whether the name the user chose still leads to the folder and the file found at the start.
    bool stillLeadsToTarget(QString* error) const;
    // Whether the target's name still leads to the file found, unchanged (`unknown` where it cannot be looked at).
    bool stillAsRead(QString* error, bool* unknown = nullptr) const;
    // Writes the new content over a target that has other names, `old` being its status.
    bool commitInPlace(const struct stat& old, QString* error);
    // Moves the new file into the target's name, `old` being the status of the file it replaces; where the file
    // system replaces no name in use, writes it over that file instead, and says so in `inPlace`.
    bool moveIntoPlace(const struct stat& old, QString* error, bool* inPlace);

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

// A save that adds to what it read (LockWait::WaitForTurn): `save` reads and replaces the target through the
// replacement given, returning whether it failed. Where another program that takes no turn changed the target
// meanwhile, it runs again on what the target holds now, five times at most; a lock file is asked about once.
void saveAddingToWhatIsRead(const QString& target, const LockFileQuestion& ask, const std::function<bool(FileReplacement&)>& save);

} // namespace qm
