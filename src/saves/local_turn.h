#pragma once

#include "saves/file_descriptor.h"

#include <QByteArray>
#include <QString>

// Saves on this machine taking turns at a file: flock locks, which every instance of the program here sees.
namespace qm {

// How a lock asked for ends.
enum class LockTaken {
    Yes,            // held (or the file system keeps no locks, and the file is used without one)
    HeldByAnother,  // another open file holds a lock on it still
    OnlyForWriting, // the file system locks a file only through a descriptor open for writing
};
// Takes an exclusive flock on an open file, waiting at most `waitMilliseconds`.
LockTaken lockExclusive(int fd, int waitMilliseconds = 0);

// This user's turn at saving a file on this machine, also while the file is not there yet: a lock on a lock file
// for that folder and name in the user's turn folder (removed as the turn goes), else on the target's folder.
class LocalTurn {
public:
    LocalTurn() = default;
    ~LocalTurn() { release(); }
    LocalTurn(const LocalTurn&) = delete;
    LocalTurn& operator=(const LocalTurn&) = delete;

    // Takes the turn at the file `name` of the open folder, waiting at most `waitMilliseconds` (the turn folder
    // made in `turnFolderBase` where given). False when another save held it all the while.
    bool take(int folder, const QByteArray& name, int waitMilliseconds, const QString& turnFolderBase);
    void release();

private:
    FileDescriptor lock_;
    FileDescriptor turnFolder_; // the folder holding the lock file, and the file's name there
    QByteArray lockName_;
};

} // namespace qm
