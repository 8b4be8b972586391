#pragma once

#include "saves/foreign_locks.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// How a text file is encoded: UTF-16 or UTF-8 after its byte-order mark, UTF-8 without one when the bytes are
// valid UTF-8, else GB18030, the encoding of files written on older Chinese Windows machines.
enum class TextEncoding { Utf16LE, Utf16BE, Utf8WithBom, Utf8, Gb18030 };

// Decodes a text file's bytes in the encoding they are found in; a byte-order mark is not part of the text.
QString decodeText(const QByteArray& bytes);

// Encodes text in `encoding` (GB18030 for files that older programs read), without a byte-order mark: the
// bytes that continue a file so encoded.
QByteArray encodeText(const QString& text, TextEncoding encoding);

struct TextContent {
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Utf8;
    QString text;
};

// Checks and decodes a whole text file's bytes: no NUL byte unless it is UTF-16 with its mark, and then
// whole UTF-16; after a UTF-8 mark, only UTF-8. Nothing for a file that fails (`error` says why, in Chinese).
std::optional<TextContent> decodeTextFile(QByteArray bytes, QString* error = nullptr);

// The text of a regular file of at most 16 MB, checked as decodeTextFile does; else nothing (`error` says why).
std::optional<QString> readTextFile(const QString& path, QString* error = nullptr);

// Writes the bytes whole or not at all, as FileReplacement replaces a file (`error` says why it did not, in
// Chinese). A target open in another program that keeps a lock file is written only when `ask` answers so.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                    const LockFileQuestion& ask = {});

} // namespace qm
