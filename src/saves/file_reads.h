#pragma once

#include "saves/file_descriptor.h"
#include "saves/file_limits.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <sys/types.h>

// Reading files from outside, each opened once and read within bounds from that one opening, every read
// through one loop.
namespace qm {

// Reads `size` bytes at `at` of the open file, or as many as there are before its end: any read may give
// fewer bytes than asked (a FUSE or network file system does, well before the end), so it is asked again
// until it has the count or meets the end, and again where a signal broke it off. The count read; -1
// (errno set) when a read fails.
ssize_t readFully(int fd, char* into, size_t size, off_t at);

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
// file is the one checked and read: every read of an outside file by its path goes through here.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// The names in an open folder (read from a descriptor of its own, so that `folder` stays as it is);
// nothing when it cannot be read.
std::optional<std::vector<QByteArray>> namesIn(int folder);

} // namespace qm
