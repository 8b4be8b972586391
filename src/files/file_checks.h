#pragma once

#include "files/file_limits.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// The reason of a failed system call, in the user's language.
QString systemErrorText(int errnum);

// Reads a whole file when it is a regular file (after following symbolic links) of at most `maxBytes`;
// nothing otherwise, and `error` says why. The file is opened once, without waiting (a pipe or a
// device is never waited on) and without becoming the program's terminal, and the opened file is the
// one checked and read: every read of an outside file goes through here.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Whether a save may put a file at `path`: nothing is there yet, or (after following symbolic links) a
// regular file. A pipe, a device or a folder is refused before anything is opened, so that no save
// waits on it or replaces it; `error` says why.
bool isSaveTarget(const QString& path, QString* error = nullptr);

// Whether an existing file is marked read-only (no write permission for its owner or for this user).
bool isReadOnlyFile(const QString& path);

} // namespace qm
