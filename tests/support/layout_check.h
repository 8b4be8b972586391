#pragma once

#include <QStringList>

class QWidget;

// What a user would misread in `area` and the controls on it, one line per fault: a caption wider
// than its label, button or list; a list item that would be cut in the closed list were it chosen, or
// in the opened drop-down; a control cut by its parent's edge, lying on a sibling or on its frame's
// caption; a box the program wrote that does not show its first character. From what is drawn: a
// control whose ink lies on its frame's lines or caption, and a label whose text reaches past its
// edges. Opens and closes each visible list's drop-down; chooses nothing.
QStringList layoutFaults(QWidget* area);
