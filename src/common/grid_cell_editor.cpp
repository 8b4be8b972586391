#include "common/grid_cell_editor.h"

#include "common/box_behaviours.h"
#include "common/flex_grid.h"
#include "common/twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qm {

GridCellEditor::GridCellEditor(FlexGrid* grid, QLineEdit* editor) : QObject(grid), grid_(grid), editor_(editor) {
    // Out of the window and out of sight: what the user sees is the highlighted cell.
    place(editor_, -10000, -10000, kTwipsPerPixel, kTwipsPerPixel);
    // The grid is reached by Tab; a click gives the focus to the editor instead.
    grid_->setFocusPolicy(Qt::TabFocus);
    connect(grid_, &FlexGrid::currentCellChanged, this, [this](int row, int col, int previousRow, int previousCol) {
        if (previousRow >= 0 && previousCol >= 0)
            LeaveCell(previousRow, previousCol);
        if (row >= 0 && col >= 0)
            EnterCell(row, col);
    });
    connect(editor_, &QLineEdit::textChanged, this, &GridCellEditor::EditorChange);
    for (QWidget* viewport : gridViewports(grid_)) {
        viewports_.append(viewport);
        viewport->installEventFilter(this);
    }
    editor_->installEventFilter(this);
    holdsNumber(editor_);
}

void GridCellEditor::EnterCell(int row, int col) {
    if (isFixedCell(grid_, row, col))
        return;
    setCellColours(grid_, row, col, editingBackColor(), editingForeColor());
    loadEditor(row, col);
}

void GridCellEditor::loadEditor(int row, int col) {
    const QString text = TextMatrix(grid_, row, col);
    editor_->setText(text);
    editor_->setSelection(0, int(text.size()));
}

void GridCellEditor::LeaveCell(int row, int col) {
    if (isFixedCell(grid_, row, col))
        return;
    setCellColours(grid_, row, col, QColor(255, 255, 255), QColor(0, 0, 0));
}

void GridCellEditor::MouseDown() {
    editor_->setFocus(Qt::MouseFocusReason);
}

void GridCellEditor::EditorChange(const QString& text) {
    const int row = grid_->currentRow();
    const int col = grid_->currentColumn();
    if (row < 0 || col < 0 || isFixedCell(grid_, row, col))
        return;
    setTextMatrix(grid_, row, col, text);
}

void GridCellEditor::reloadEditor() {
    const int row = grid_->currentRow();
    const int col = grid_->currentColumn();
    if (row >= 0 && col >= 0 && !isFixedCell(grid_, row, col))
        loadEditor(row, col);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: the filter also sees events while the grid is being destroyed.
    if (event->type() == QEvent::MouseButtonPress && viewports_.contains(watched)) {
        // Any button, anywhere in the grid; the grid then makes the clicked cell current.
        MouseDown();
        return false;
    }
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        default:
            return false;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
