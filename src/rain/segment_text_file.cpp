#include "rain/segment_text_file.h"

#include "common/app_paths.h"
#include "common/text_file.h"

namespace qm::rain {

QString segmentListText(const std::vector<SegmentRowTexts>& rows) {
    QString text;
    for (const SegmentRowTexts& row : rows) {
        for (const QString& cell : row)
            text += cell + QStringLiteral("\r\n");
    }
    return text;
}

bool writeSegmentTextFile(const QString& path, const std::vector<SegmentRowTexts>& rows, QString* error) {
    return writeFileWhole(path, segmentListText(rows).toUtf8(), error);
}

QStringList segmentTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines << text.sliced(start, end - start);
        if (end < size && text.at(end) == QLatin1Char('\r') && end + 1 < size && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> readSegmentTextFile(const QString& path, QString* error) {
    const std::optional<QString> text = readTextFile(path, error);
    if (!text)
        return std::nullopt;
    return segmentTextLines(*text);
}

QString segmentListCopyPath() {
    return userDataFile(QStringLiteral("storm_in_temp.txt"));
}

} // namespace qm::rain
