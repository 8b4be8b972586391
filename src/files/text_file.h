#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// Decodes a text file's bytes: UTF-16 (little or big endian) when they start with its byte-order mark,
// UTF-8 (with or without BOM) when they are valid UTF-8, else GB18030, the encoding of files written on
// older Chinese Windows machines.
QString decodeText(const QByteArray& bytes);

// Encodes text as GB18030, for files that older programs read.
QByteArray encodeGb18030(const QString& text);

// Reads and decodes a whole text file: a regular file of at most 16 MB, holding no NUL byte unless it is
// UTF-16 with its mark, and then whole UTF-16 (no odd byte at the end, no surrogate out of its pair).
// Nothing when it cannot be read or is no such file (`error` says why, in Chinese).
std::optional<QString> readTextFile(const QString& path, QString* error = nullptr);

// Writes the bytes whole or not at all: on failure the old file is left as it was and `error` says why
// (in Chinese). A target that is no regular file (a pipe, a device) or is read-only is refused before
// anything is written; a symbolic link to a regular file is written through.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace qm
