#pragma once

#include <QString>

// The report of the roof and estimate face: five lines that restate the city, the storm formula, the
// design parameters and the results as the face shows them.
namespace qm::rain {

// The texts the report is made of, as they stand in the face's boxes, lists and labels.
struct RainReportTexts {
    QString province;    // province list
    QString city;        // city list
    QString numerator;   // formula numerator label
    QString denominator; // formula denominator label
    QString returnPeriod;
    QString duration;
    QString area;
    QString runoff;
    QString intensity;   // design intensity box (L/s·ha)
    QString totalFlow;   // total flow box (L/s)
    QString pipeCount;   // number-of-pipes list
    QString flowPerPipe; // flow per pipe box (L/s)
    QString size;
    QString material;
    QString gradient;    // gradient or slope box (‰)
    QString intensityCaption = QStringLiteral("暴雨强度（L/s·ha）");
    QString pipeCountCaption = QStringLiteral("管道数量");
    QString sizeCaption = QStringLiteral("雨水管径");
    QString gradientCaption = QStringLiteral("水力坡降‰");
};

// The five lines joined by CR LF, none after the last. The intensity and the total flow are written
// with "0.###", the flow per pipe with "0.##"; a box that holds no number prints as nothing; every
// other text is copied as it stands. The formula always starts "q=".
QString rainReport(const RainReportTexts& t);

} // namespace qm::rain
