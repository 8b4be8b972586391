#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <QList>

#include <functional>

class QTableWidget;
class QWidget;

// The grid vocabulary the windows are written in. A grid is a QTableWidget whose first rows and
// columns are fixed cells (headings, row numbers) held in the table itself, so that cell (row, col)
// is addressed as the windows address it: row 0 is the heading row, column 0 the numbering column.
// Fixed cells are grey, cannot be edited and never become the current cell. The fixed rows stay at the
// top and the fixed columns at the left while the other cells scroll: views of the same cells
// ("frozenRows", "frozenCols", "frozenCorner") lie over the grid's viewport and follow its scrolling.
namespace qm {

// Sets the grid up with `rows` × `cols` cells of which the first `fixedRows` and `fixedCols` are fixed;
// the table's own headers are hidden and its own editing is off (cells are edited by GridCellEditor).
void setupFlexGrid(QTableWidget* grid, int rows, int cols, int fixedRows = 1, int fixedCols = 1);

// Every surface a click on the grid lands on: its viewport and the viewports of the fixed cells lying
// over it.
QList<QWidget*> gridViewports(const QTableWidget* grid);

// Scrolls the grid so that the cell is in sight and not hidden under the fixed rows or columns.
void scrollToCell(QTableWidget* grid, int row, int col);

int Rows(const QTableWidget* grid);
int Cols(const QTableWidget* grid);
int FixedRows(const QTableWidget* grid);
int FixedCols(const QTableWidget* grid);
// Adds empty rows at the bottom or removes rows from it; new rows are fixed in the fixed columns.
void setRows(QTableWidget* grid, int rows);
bool isFixedCell(const QTableWidget* grid, int row, int col);

// The add button of an input grid: writes `texts` into columns 1, 2, … of the first row, from row 0
// down, whose cell in `keyCol` is empty. When that row is one of the last two, one row is appended
// and `rowId` gives the text of its column 0, so two empty rows stay below what was added. Returns
// the row filled, or -1 when every row's key cell holds text (nothing is written then).
int fillFirstFreeRow(QTableWidget* grid, int keyCol, const QStringList& texts,
                     const std::function<QString(int row)>& rowId);

// The text of a cell; empty outside the grid.
QString TextMatrix(const QTableWidget* grid, int row, int col);
void setTextMatrix(QTableWidget* grid, int row, int col, const QString& text);

// Explicit colours of one cell (CellBackColor / CellForeColor); they stay until set again.
void setCellColours(QTableWidget* grid, int row, int col, const QColor& back, const QColor& fore);
QColor CellBackColor(const QTableWidget* grid, int row, int col);
QColor CellForeColor(const QTableWidget* grid, int row, int col);

} // namespace qm
