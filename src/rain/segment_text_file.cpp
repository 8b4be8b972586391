/*
 * Turns grid rows into the segment text format and back. segmentListText writes each row's three
 * cells as one line each, with line breaks flattened and each line ended by CR LF, and
 * writeSegmentTextFile hands the UTF-8 bytes to writeFileWhole. Reading goes from
 * readSegmentTextFile to readTextFile to segmentTextLines. The split stops at three lines per row
 * of kSegmentListMaxRows, or at the first line longer than a cell. The caller's progress callback
 * is wrapped so that a stop can be told apart from an empty text.
 */
#include "rain/segment_text_file.h"

#include "common/app_paths.h"
#include "saves/file_limits.h"
#include "saves/text_file.h"

namespace qm::rain {

namespace {

// A cell on one line: each line break in it (CR LF, CR or LF, as the reader splits lines) becomes a
// space, so that every row keeps its three lines and the rows after it stay in place.
QString oneLine(const QString& cell) {
    // A cell with no CR and no LF is returned as it is.
    if (!cell.contains(QLatin1Char('\r')) && !cell.contains(QLatin1Char('\n')))
        return cell;
    QString line = cell;
    // CR LF is replaced first: replacing lone CR and LF before it would give two spaces for one
    // break, so "a\r\nb" would become "a  b" instead of "a b".
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

QString segmentListText(const std::vector<SegmentRowTexts>& rows) {
    QString text;
    for (const SegmentRowTexts& row : rows) {
        for (const QString& cell : row)
            text += oneLine(cell) + QStringLiteral("\r\n");
    }
    return text;
}

bool writeSegmentTextFile(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* error) {
    return writeFileWhole(path, segmentListText(rows).toUtf8(), error);
}

QStringList segmentTextLines(const QString& text, qsizetype maxLines, bool* cutShort, qsizetype* overlongLine,
                             const SegmentReadProgress& progress) {
    // Lines between two questions to the follower: a stop comes within moments, and costs nothing.
    constexpr qsizetype kLinesPerQuestion = 4096;
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    if (cutShort)
        *cutShort = false;
    if (overlongLine)
        *overlongLine = 0;
    while (start < size) {
        // Progress is asked before the first line and again each time the count reaches a multiple
        // of 4096. A false answer returns an empty list, and cutShort stays false.
        if (progress && lines.size() % kLinesPerQuestion == 0 && !progress(double(start) / double(size)))
            return {};
        // Checked before scanning, so the limit counts as cut short only when text remains: a text
        // of exactly maxLines lines ends with start reaching size instead.
        if (lines.size() == maxLines) {
            if (cutShort)
                *cutShort = true;
            break;
        }
        qsizetype end = start;
        while (end < size && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        // The 1-based number of the offending line is reported. The lines before it are still
        // returned, and readSegmentTextFile discards them.
        if (end - start > kMaxCellTextLength) {
            if (overlongLine)
                *overlongLine = lines.size() + 1;
            break;
        }
        lines << text.sliced(start, end - start);
        // A CR followed by LF is one line end: end steps over the CR, and start lands after the
        // LF.
        if (end < size && text.at(end) == QLatin1Char('\r') && end + 1 < size && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        // When the text ends with a line break, start becomes size, so no empty last line is
        // added.
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> readSegmentTextFile(const QString& path, QString* error, bool* cutShort,
                                               const SegmentReadProgress& progress) {
    const std::optional<QString> text = readTextFile(path, error);
    if (!text)
        return std::nullopt;
    qsizetype overlong = 0;
    bool stopped = false;
    // Records the caller's stop, since segmentTextLines returns an empty list both on a stop and
    // on an empty text.
    const auto followed = [&](double share) {
        stopped = !progress(share);
        return !stopped;
    };
    QStringList lines = segmentTextLines(*text, 3 * qsizetype(kSegmentListMaxRows), cutShort, &overlong,
                                         progress ? SegmentReadProgress(followed) : SegmentReadProgress());
    if (stopped) {
        // An empty error after nullopt marks a stop, as opposed to a failed read or an overlong
        // line.
        if (error)
            error->clear();
        return std::nullopt;
    }
    // One overlong line rejects the whole file, not just the lines from it on.
    if (overlong > 0) {
        if (error)
            *error = QStringLiteral("第%1行过长（超过 %2 个字符，超出工作表单元格的限制），没有导入任何管段，数据列表未改变。")
                         .arg(overlong)
                         .arg(kMaxCellTextLength);
        return std::nullopt;
    }
    return lines;
}

QString segmentListCopyPath() {
    return userDataFile(QStringLiteral("storm_in_temp.txt"));
}

} // namespace qm::rain
