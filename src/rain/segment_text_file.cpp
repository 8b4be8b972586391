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

QString segmentListCopyPath() {
    return userDataFile(QStringLiteral("storm_in_temp.txt"));
}

} // namespace qm::rain
