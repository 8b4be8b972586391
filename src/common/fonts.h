#pragma once

#include <QFont>

namespace qm {

// 宋体 of the design, mapped to the CJK serif face the desktop carries.
QFont songti(double pointSize, bool bold = false);
// Times New Roman of the design, mapped to a metric-compatible serif.
QFont timesNewRoman(double pointSize, bool bold = false);

} // namespace qm
