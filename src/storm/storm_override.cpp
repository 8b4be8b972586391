#include "storm/storm_override.h"

#include "common/app_paths.h"
#include "common/number_format.h"
#include "saves/disk_gone.h"
#include "saves/file_limits.h"
#include "saves/file_reads.h"
#include "saves/file_replacement.h"
#include "saves/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>

namespace qm::storm {

namespace {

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

// The six lines of a record, each ended by CR LF.
QString recordText(const OverrideRecord& record) {
    const QStringList lines = {oneLine(record.name), QStringLiteral(" %1 ").arg(record.unit), oneLine(record.A),
                               oneLine(record.C), oneLine(record.b), oneLine(record.n)};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString overrideFilePath() {
    return userDataFile(QStringLiteral("RFInt.ini"));
}

QByteArray encodeOverrideRecord(const OverrideRecord& record) {
    return encodeText(recordText(record), TextEncoding::Gb18030);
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

std::optional<OverrideRecord> readOverride(const QString& path, QStringView name, QString* error) {
    if (!QFile::exists(path))
        return std::nullopt;
    const auto text = readTextFile(path, error);
    if (!text)
        return std::nullopt;
    return findOverride(*text, name);
}

namespace {

// One reading of the file and its replacement with the record added, on the save's turn.
bool appendOnce(FileReplacement& file, const OverrideRecord& record, QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The file is read from the opening that holds the turn, and replaced before the turn passes on.
    if (!file.openTarget(error, FileReplacement::LockWait::WaitForTurn))
        return false;
    QByteArray bytes;
    // A new file is GBK, as the program always kept it; so is one in ASCII alone, which reads the same.
    TextEncoding encoding = TextEncoding::Gb18030;
    if (file.targetErrno() != ENOENT) {
        if (file.target() < 0)
            return refuse(systemErrorText(file.targetErrno()));
        std::optional<QByteArray> read = readOpenedFile(file.target(), kMaxTextFileBytes, error);
        std::optional<TextContent> old = read ? decodeTextFile(std::move(*read), error) : std::nullopt;
        if (!old)
            return false; // never replace a file that could not be read
        // The old bytes stay as they are, and the record follows in their encoding, so that the file
        // reads as one text (UTF-16 with its mark, UTF-8 or GB18030).
        if (old->encoding != TextEncoding::Utf8 || !isAscii(old->bytes))
            encoding = old->encoding;
        bytes = std::move(old->bytes);
        if (!old->text.isEmpty() && !old->text.endsWith(u'\n'))
            bytes += encodeText(QStringLiteral("\r\n"), encoding);
    }
    const QByteArray recordBytes = encodeText(recordText(record), encoding);
    if (recordBytes.isEmpty())
        return refuse(QStringLiteral("无法使用 GB18030 编码。"));
    bytes += recordBytes;
    // A file the program would refuse to read at its next start is not written.
    if (bytes.size() > kMaxTextFileBytes)
        return refuse(QStringLiteral("保存后文件将超过 %1 MB，超出程序读取此文件的上限，未保存。").arg(kMaxTextFileBytes / (1024 * 1024)));
    return file.open(error) && file.write(bytes, error) && file.commit(error);
}

} // namespace

bool appendOverride(const QString& path, const OverrideRecord& record, QString* error, const LockFileQuestion& ask) {
    bool saved = false;
    saveAddingToWhatIsRead(path, ask, [&](FileReplacement& file) {
        saved = appendOnce(file, record, error);
        return !saved;
    });
    return saved;
}

} // namespace qm::storm
