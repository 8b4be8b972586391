#pragma once

#include <QStringList>

class QWidget;

// What a user would misread in `area` and the controls on it, one line per fault: a caption wider
// than its label, button or list; a control cut by its parent's edge, lying on a sibling or on its
// frame's caption; a box the program wrote that does not show its first character.
QStringList layoutFaults(QWidget* area);
