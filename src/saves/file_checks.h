#pragma once

#include "saves/file_limits.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace qm {

// The reason of a failed system call, in the user's language.
QString systemErrorText(int errnum);
// Whether the error is one a disk or share gives once it is gone or cannot be reached (a stick pulled out,
// a share dropped or not answering), or a read or write error, which a stick pulled out also gives.
bool isDiskOrShareGone(int errnum);

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// Opens a file from outside for reading, following symbolic links: without waiting (a pipe or a device
// is never waited on) and without becoming the program's terminal. Not open when that fails (`error`
// says why).
FileDescriptor openForReading(const QString& path, QString* error = nullptr);

// Reads the whole of an opened file when it is a regular file of at most `maxBytes`, at the start of
// the reading and at its end (a file that grows past the limit while it is read is refused too);
// nothing otherwise, and `error` says why.
std::optional<QByteArray> readOpenedFile(int fd, qint64 maxBytes, QString* error = nullptr);
// Reads the first `maxBytes` of an opened file at most (all of a small one, as a lock file); nothing
// when a read fails.
std::optional<QByteArray> readFileStart(int fd, qint64 maxBytes);

// Reads a whole file when it is a regular file (after following symbolic links) of at most `maxBytes`;
// nothing otherwise, and `error` says why. The file is opened once (openForReading) and the opened
// file is the one checked and read: every read of an outside file goes through here.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// How a lock asked for ends.
enum class LockTaken {
    Yes,            // held (or the file system keeps no locks, and the file is used without one)
    HeldByAnother,  // another open file holds a lock on it still
    OnlyForWriting, // the file system locks a file only through a descriptor open for writing
};
// Takes an exclusive lock (flock) on an open file, waiting for it at most `waitMilliseconds`. On NFS,
// which keeps flock's locks as fcntl's, an exclusive lock needs a descriptor open for writing.
LockTaken lockExclusive(int fd, int waitMilliseconds = 0);
// Whether nobody but this user, and root, may write the folder: it belongs to one of them, and neither
// its group nor others may write it (an access control list giving anyone else write access shows as
// the group's write permission).
bool onlyUserMayWrite(const struct stat& folder);
// Whether two statuses are of one file; whether the name in the folder leads, without a link, to the
// open file.
bool sameFile(const struct stat& a, const struct stat& b);
bool sameFile(int a, int b);
bool namesFile(int folder, const char* name, int file);
// Whether no other user can change what the absolute path leads to: every folder from the root down to
// it is a folder (no link) of this user's or root's that nobody else may write, or a sticky one (such
// as /tmp), where nobody else may move or remove what this user made.
bool keptFromOthers(const QString& path);
// Makes the open file end at `size` (nothing to do where it does already). False (errno set) on failure.
bool cutAt(int fd, off_t size);
// Writes `size` bytes at `at` of the open file. False (errno set, ENOSPC where nothing more goes in)
// when a write fails.
bool writeAll(int fd, const char* bytes, size_t size, off_t at);
// Copies the whole content of the open file `from` over that of `to`, which ends where the copy ends,
// and syncs it to the disk. False (errno set) when a read or a write fails.
bool copyFileContent(int from, int to);
// Why what has that status is no file to read or replace (a folder, a pipe, a device); empty for a
// regular file.
QString notRegularFileText(const struct stat& status);
// Why a file is left alone while another program holds its lock.
inline const QString kLockedByAnother = QStringLiteral("另一个程序正在使用此文件，请稍后再试。");
// Why a save that takes its turn at a file gave up waiting for another window's save of it.
inline const QString kSaveInProgress = QStringLiteral("另一个窗口正在保存此文件，请稍后再试。");

// Where a path leads for a save: the folder that holds the file, opened (for finding names in it, not for
// reading), and the file's name there. The path is followed one name at a time, each symbolic link
// through the link itself, so that the folder found is the folder the links led to.
struct SaveLocation {
    FileDescriptor folder;
    QByteArray name;
    QString path;       // the file's path after the links
    QString folderPath; // the folder's
};

// Finds where `path` leads. A symbolic link is followed where nobody but this user (and root) may write
// the folder holding it, and in a sticky folder others may write (such as /tmp) where the link belongs to
// this user or to root, since nobody else may move it there. In a folder others may write that is not
// sticky, anyone who may write it may put any link in the name, so no link is followed there, whoever
// made it; in a sticky one another user's link could lead a save to any file of this user's. Either is
// refused, naming the link (and in a sticky folder its owner), before anything is opened through it.
// Nothing when the path cannot be followed (`error` says why).
std::optional<SaveLocation> locateForSave(const QString& path, QString* error = nullptr);

// The name of the user of that id, or the id itself where the system knows no name for it.
QString userName(uid_t uid);

// Whether a save may put a file at `path`: nothing is there yet, or (after following symbolic links as
// locateForSave does) a regular file. A pipe, a device or a folder is refused before anything is
// opened, so that no save waits on it or replaces it; `error` says why.
bool isSaveTarget(const QString& path, QString* error = nullptr);

// Whether an existing file is marked read-only (no write permission for its owner or for this user).
bool isReadOnlyFile(const QString& path);

} // namespace qm
