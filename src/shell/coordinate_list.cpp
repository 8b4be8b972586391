/*
 * Works out a surveyed point's offsets from a base point in exact decimal arithmetic, so the shown
 * digits carry no binary rounding, and lays those offsets out as a list pair and as the CR LF
 * export text.
 */
#include "shell/coordinate_list.h"

#include "shell/exact_decimal.h"

namespace qm::tools {

std::optional<CoordinateDifference> coordinateDifference(const QString& baseX, const QString& baseY, const QString& x,
                                                         const QString& y) {
    // Base X "100" and X "102.5" give 2.5, written "2.500": at least three decimals, zeros past
    // them dropped, at most fourteen.
    const auto x0 = ExactDecimal::parse(baseX);
    const auto y0 = ExactDecimal::parse(baseY);
    const auto x1 = ExactDecimal::parse(x);
    const auto y1 = ExactDecimal::parse(y);
    // One text that fails to parse gives nothing.
    if (!x0 || !y0 || !x1 || !y1)
        return std::nullopt;
    // Mask "0.000###########": 3 to 14 decimals.
    return CoordinateDifference{(*x1 - *x0).toFixed(3, 14), (*y1 - *y0).toFixed(3, 14)};
}

QString differencePair(const QString& dx, const QString& dy, bool yFirst) {
    return yFirst ? dy + QLatin1Char(',') + dx : dx + QLatin1Char(',') + dy;
}

QString coordinateListText(const QString& baseX, const QString& baseY, const std::vector<CoordinatePoint>& points) {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("基准坐标: X=") + baseX + QStringLiteral(",Y=") + baseY + crlf + crlf;
    for (const CoordinatePoint& p : points) {
        text += QStringLiteral("坐标点: ") + p.x + QLatin1Char(',') + p.y + crlf;
        text += QStringLiteral("坐标距离: X=") + p.dx + QStringLiteral(",Y=") + p.dy + crlf;
        text += crlf;
    }
    return text;
}

} // namespace qm::tools
