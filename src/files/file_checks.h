#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// The largest text file (segment lists, settings) and workbook the program reads: anything larger is
// no file of ours, and a device or an endless pipe must not be read until memory runs out.
inline constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 kMaxWorkbookBytes = 64 * 1024 * 1024;

// The reason of a failed system call, in the user's language.
QString systemErrorText(int errnum);

// Reads a whole file when it is a regular file (after following symbolic links) of at most `maxBytes`;
// nothing otherwise, and `error` says why. A pipe or a device is never waited on.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Whether `path` is a regular file of at most `maxBytes`, for libraries that open the file by its path.
bool isRegularFileWithin(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Whether a save may put a file at `path`: nothing is there yet, or (after following symbolic links) a
// regular file. A pipe, a device or a folder is refused before anything is opened, so that no save
// waits on it or replaces it; `error` says why.
bool isSaveTarget(const QString& path, QString* error = nullptr);

// Whether an existing file is marked read-only (no write permission for its owner or for this user).
bool isReadOnlyFile(const QString& path);

} // namespace qm
