/*
 * Takes a save's turn at a file with flock. take names a lock file in the user's turn folder after
 * the target folder's device and inode and a SHA-1 of the file name, locks it through
 * lockExclusive, and keeps it only while that name still leads to the locked file. release unlinks
 * the name before closing. Where no turn folder opens, the target folder itself is locked instead.
 */
#include "saves/local_turn.h"

#include "saves/own_folders.h"
#include "saves/same_file.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

// Polls a non-blocking flock every 2 ms rather than blocking, so the wait can end at the deadline;
// a wait of 0 tries once.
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
        case EBADF:
            return LockTaken::OnlyForWriting;
        case ENOLCK:
        case EOPNOTSUPP:
        case EINVAL:
            return LockTaken::Yes; // a file system that keeps no locks
        default:
            return LockTaken::HeldByAnother;
        }
    }
}

bool LocalTurn::take(int folder, const QByteArray& name, int waitMilliseconds, const QString& turnFolderBase) {
    release();
    struct stat status {};
    // A folder that cannot be stat'ed is saved without a turn: true, with nothing held.
    if (::fstat(folder, &status) != 0)
        return true;
    // Example: device 0x803 and inode 0x1a2b give "803-1a2b-" and then the 40 hex digits of the
    // name's SHA-1, so one name in two folders takes two turns.
    const QByteArray lockFile = QByteArray::number(quint64(status.st_dev), 16) + '-' +
                                QByteArray::number(quint64(status.st_ino), 16) + '-' +
                                QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex();
    if (FileDescriptor turnFolder = openTurnFolder(turnFolderBase); turnFolder.isOpen()) {
        const QDeadlineTimer deadline(waitMilliseconds);
        for (;;) {
            FileDescriptor lock(::openat(turnFolder.get(), lockFile.constData(),
                                         O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
            // No lock file can be opened or made, so the folder lock below is used.
            if (!lock.isOpen())
                break;
            if (lockExclusive(lock.get(), int(std::max<qint64>(0, deadline.remainingTime()))) == LockTaken::HeldByAnother)
                return false;
            // The lock is the turn only while its name still leads to it: its last holder removes it.
            if (namesFile(turnFolder.get(), lockFile.constData(), lock.get())) {
                turnFolder_ = std::move(turnFolder);
                lockName_ = lockFile;
                lock_ = std::move(lock);
                return true;
            }
            if (deadline.hasExpired())
                return false;
        }
    }
    // On the folder lock turnFolder_ stays closed, so release only closes the folder and unlinks
    // nothing.
    lock_.reset(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock_.isOpen() && lockExclusive(lock_.get(), waitMilliseconds) == LockTaken::HeldByAnother) {
        lock_.reset();
        return false;
    }
    return true;
}

void LocalTurn::release() {
    // Removed while still held, so that a save that waited for it finds it gone and takes a new one.
    if (lock_.isOpen() && turnFolder_.isOpen() && namesFile(turnFolder_.get(), lockName_.constData(), lock_.get()))
        ::unlinkat(turnFolder_.get(), lockName_.constData(), 0);
    // Closing the descriptor drops its flock.
    lock_.reset();
    turnFolder_.reset();
    lockName_.clear();
}

} // namespace qm
