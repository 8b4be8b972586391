#pragma once

#include "saves/file_descriptor.h"
#include "saves/file_limits.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>
#include <sys/types.h>

// Reading files from outside, each opened once and read within bounds from that opening through one loop.
namespace qm {

// Reads `size` bytes at `at`, or as many as there are before the end, asking again after a read that gives
// fewer (a FUSE or network file system's, well before the end). The count read; -1 (errno set) on failure.
ssize_t readFully(int fd, char* into, size_t size, off_t at);

// Opens a file from outside for reading, following links, never waiting on a pipe or a device.
FileDescriptor openForReading(const QString& path, QString* error = nullptr);

// Reads the whole of an opened file when it is a regular file of at most `maxBytes`, also where it grows
// while it is read; nothing otherwise, and `error` says why.
std::optional<QByteArray> readOpenedFile(int fd, qint64 maxBytes, QString* error = nullptr);
// Reads the first `maxBytes` of an opened file at most; nothing when a read fails.
std::optional<QByteArray> readFileStart(int fd, qint64 maxBytes);

// Reads a whole file by its path as readOpenedFile does, from one opening: the file checked is the file read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// The names in an open folder; nothing when it cannot be read.
std::optional<std::vector<QByteArray>> namesIn(int folder);

} // namespace qm
