#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qm::tools {

// One surveyed point as the coordinate lists hold it.
struct CoordinatePoint {
    QString x;  // "X=" and the X as typed
    QString y;  // "Y=" and the Y as typed
    QString dx; // X − X0, formatted
    QString dy; // Y − Y0, formatted
};

// The differences of a point from the base point, formatted "0.000###########"; nothing when one of
// the four texts is no number.
struct CoordinateDifference {
    QString dx;
    QString dy;
};
std::optional<CoordinateDifference> coordinateDifference(const QString& baseX, const QString& baseY, const QString& x,
                                                         const QString& y);

// The pair shown in the differences list: dX "," dY, or dY "," dX when swapped.
QString differencePair(const QString& dx, const QString& dy, bool yFirst);

// The exported coordinate list: the base point, an empty line, then per point a line with the
// point, a line with its differences (dX first) and an empty line; every line ends with CR LF.
QString coordinateListText(const QString& baseX, const QString& baseY, const std::vector<CoordinatePoint>& points);

} // namespace qm::tools
