#pragma once

#include <QColor>
#include <QList>
#include <QObject>

class QLineEdit;

namespace qm {

class FlexGrid;

// GridCellEditor: a grid is edited through a text box that is kept out of sight. Clicking a cell makes
// it the current cell, colours it white on blue and gives the hidden box the focus with the cell's
// text in it, all selected; every change of the box's text is written into the current cell at once,
// so the cell shows what is typed; leaving the cell makes it black on white; the arrow keys are
// discarded in the box. Fixed cells never become current. Every cell the program's grids let the user
// edit holds a number, so the box is no target for an input method's compositions (holdsNumber): keys
// reach the cell as typed, and a composition can neither empty a cell nor carry into the next one.
class GridCellEditor : public QObject {
    Q_OBJECT

public:
    // Moves `editor` out of sight (it stays enabled and can take the focus) and wires it to `grid`, which
    // setupFlexGrid has set up.
    GridCellEditor(FlexGrid* grid, QLineEdit* editor);

    FlexGrid* grid() const { return grid_; }
    QLineEdit* editor() const { return editor_; }

    static QColor editingBackColor() { return QColor(0, 0, 255); }
    static QColor editingForeColor() { return QColor(255, 255, 255); }

    // The grid's events, as the windows name them.
    void EnterCell(int row, int col);
    void LeaveCell(int row, int col);
    void MouseDown();
    void EditorChange(const QString& text);

    // After code rewrote cells: the editor box takes the current cell's text again, so that typing on
    // does not bring back what the cell held before.
    void reloadEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cell's text into the editor box, all selected.
    void loadEditor(int row, int col);

    FlexGrid* grid_;
    QLineEdit* editor_;
    // The grid's viewport and those of its fixed cells: a press on any of them is a press on the grid.
    QList<QObject*> viewports_;
};

} // namespace qm
