#pragma once

#include "files/file_limits.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace qm {

// The reason of a failed system call, in the user's language.
QString systemErrorText(int errnum);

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
// Why what has that status is no file to read or replace (a folder, a pipe, a device); empty for a
// regular file.
QString notRegularFileText(const struct stat& status);
// Why a file is left alone while another program holds its lock.
inline const QString kLockedByAnother = QStringLiteral("另一个程序正在使用此文件，请稍后再试。");

// Where a path leads for a save: the folder that holds the file, opened (for finding names in it, not for
// reading), and the file's name there. The path is followed one name at a time, each symbolic link
// through the link itself, so that the folder found is the folder the links led to.
struct SaveLocation {
    FileDescriptor folder;
    QByteArray name;
    QString path;       // the file's path after the links
    QString folderPath; // the folder's
};

// Finds where `path` leads. A symbolic link is followed only where it belongs to this user or to root,
// or where nobody but this user (and root) may write the folder holding it: in a folder others may
// write, another user's link could lead a save to any file of this user's, so it is refused, naming its
// owner, before anything is opened through it (the rule the system applies to links in sticky folders,
// applied to every folder others may write). Nothing when the path cannot be followed (`error` says why).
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
