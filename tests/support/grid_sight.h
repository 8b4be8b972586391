#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qm {
class FlexGrid;
}

// What keeps a cell of `grid` out of sight, one line per fault: a horizontal scroll bar; a column that
// does not lie wholly within the grid's viewport; a heading, a row label or a cell in sight (at the top
// and at the end) wider than its column (headings in the lines their row holds where the grid wraps
// words); the last row not wholly in sight below the headings once the grid is scrolled to its end.
// Scrolls the grid to its end (saving a picture of its window there, saveLayoutShot "end"), and back
// to its top.
QStringList gridSightFaults(qm::FlexGrid* grid);

// Saves a picture of `window` as "<objectName>_<moment>.png" in the folder QUILLMERE_LAYOUT_SHOTS
// names, when it names one: on an X server what the screen shows of its frame, title bar included,
// else the window as it draws itself.
void saveLayoutShot(QWidget* window, const QString& moment);
