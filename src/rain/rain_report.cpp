/*
 * Builds the plain-text report of the roof and estimate face from the texts gathered in
 * RainReportTexts. The first four lines restate the city, the formula and the design parameters,
 * and the fifth holds all results. Only the three flow numbers are parsed and formatted again
 * through the shared number helpers; every other text is joined in unchanged.
 */
#include "rain/rain_report.h"

#include "common/number_format.h"

#include <QStringList>

namespace qm::rain {

namespace {

// A box's number written with a mask; an empty box, or one without a number, prints as nothing.
QString formatted(const QString& box, QStringView mask) {
    // ParseNumber yields nothing for text that is not a number, so a cleared result box leaves an
    // empty slot in the line instead of a zero.
    const std::optional<double> value = ParseNumber(box);
    return value ? Format(*value, mask) : QString();
}

} // namespace

QString rainReport(const RainReportTexts& t) {
    const QString blanks = QStringLiteral("   ");
    const QStringList lines = {
        QStringLiteral("城市:") + t.province + QStringLiteral("- ") + t.city,
        QStringLiteral("暴雨强度公式:q=") + t.numerator + QStringLiteral("/") + t.denominator,
        QStringLiteral("重现期:") + t.returnPeriod + QStringLiteral("年") + blanks + QStringLiteral("降雨历时:") +
            t.duration,
        QStringLiteral("汇水面积:") + t.area + blanks + QStringLiteral("径流系数:") + t.runoff,
        t.intensityCaption + QStringLiteral(":") + formatted(t.intensity, u"0.###") + QStringLiteral(",总流量：") +
            formatted(t.totalFlow, u"0.###") + QStringLiteral("L/s,") + t.pipeCountCaption + t.pipeCount +
            QStringLiteral(",分区流量为：") + formatted(t.flowPerPipe, u"0.##") + QStringLiteral("L/s,") +
            t.sizeCaption + t.size + QStringLiteral("mm(") + t.material + QStringLiteral("),") + t.gradientCaption +
            t.gradient + QStringLiteral("。"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qm::rain
