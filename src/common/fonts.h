#pragma once

#include <QFont>

namespace qm {

// The one face of the whole interface (labels, boxes, lists, buttons, frames, message boxes): the
// design's 宋体, and its Times New Roman outside the logo, are drawn in the CJK sans the desktop carries.
QFont interfaceFont(double pointSize = 9, bool bold = false);
// The program's name drawn as a logo keeps its serif face.
QFont logoFont(double pointSize, bool bold = false);

} // namespace qm
