#include "storm/storm_override.h"

#include "common/app_paths.h"
#include "files/file_checks.h"
#include "common/number_format.h"
#include "files/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>

namespace qm::storm {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The text as GBK (GB18030) bytes; nothing when the encoder is missing.
std::optional<QByteArray> toGbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QStringList linesOf(QStringView text) {
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    QStringList lines;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line.toString();
    }
    // A final line end closes the last line; it does not start another.
    if (!lines.isEmpty() && text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

std::optional<int> unitOf(const QString& line) {
    const auto value = ParseNumber(line);
    if (value && (*value == 0 || *value == 1 || *value == 2))
        return static_cast<int>(*value);
    return std::nullopt;
}

// The text of bytes that are UTF-8 with characters beyond ASCII (a file edited by hand in UTF-8).
std::optional<QString> nonAsciiUtf8Text(const QByteArray& bytes) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A value kept on one line: a line end pasted with it (a copied spreadsheet cell ends in CR LF) is
// dropped at its ends and becomes a blank inside, so that the record keeps its six lines.
QString oneLine(const QString& value) {
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && isLineEnd(value.at(first)))
        ++first;
    while (last > first && isLineEnd(value.at(last - 1)))
        --last;
    QString line = value.mid(first, last - first);
    for (QChar& c : line) {
        if (isLineEnd(c))
            c = u' ';
    }
    return line;
}

} // namespace

QString overrideFilePath() {
    return userDataFile(QStringLiteral("RFInt.ini"));
}

QByteArray encodeOverrideRecord(const OverrideRecord& record) {
    const QStringList lines = {oneLine(record.name), QStringLiteral(" %1 ").arg(record.unit), oneLine(record.A),
                               oneLine(record.C), oneLine(record.b), oneLine(record.n)};
    return toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).value_or(QByteArray());
}

std::optional<OverrideRecord> findOverride(QStringView fileText, QStringView name) {
    const QStringList lines = linesOf(fileText);
    std::optional<OverrideRecord> found;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (lines.at(i) != name) {
            ++i;
            continue;
        }
        if (i + 5 >= lines.size())
            break; // cut short at the end of the file
        if (const auto unit = unitOf(lines.at(i + 1)))
            found = OverrideRecord{lines.at(i), *unit, lines.at(i + 2), lines.at(i + 3), lines.at(i + 4), lines.at(i + 5)};
        i += 6;
    }
    return found;
}

std::optional<OverrideRecord> readOverride(const QString& path, QStringView name) {
    if (!QFile::exists(path))
        return std::nullopt;
    const auto text = readTextFile(path);
    if (!text)
        return std::nullopt;
    return findOverride(*text, name);
}

bool appendOverride(const QString& path, const OverrideRecord& record, QString* error) {
    // A pipe or a device in the file's place is neither read nor replaced.
    if (!isSaveTarget(path, error))
        return false;
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        std::optional<QByteArray> old = readRegularFile(path, kMaxTextFileBytes, error);
        if (!old)
            return false; // never replace a file that could not be read
        bytes = std::move(*old);
        // A file kept in UTF-8 by hand is carried over into GBK, so that the file stays in one encoding.
        if (const auto text = nonAsciiUtf8Text(bytes)) {
            const auto gbk = toGbk(*text);
            if (!gbk) {
                if (error)
                    *error = QStringLiteral("无法使用 GB18030 编码。");
                return false;
            }
            bytes = *gbk;
        }
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += kLineEnd;
    }
    const QByteArray recordBytes = encodeOverrideRecord(record);
    if (recordBytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法使用 GB18030 编码。");
        return false;
    }
    bytes += recordBytes;
    return writeFileWhole(path, bytes, error);
}

} // namespace qm::storm
