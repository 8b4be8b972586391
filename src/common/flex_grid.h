#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

class QWidget;

// The grid the windows are written in. A grid is a table view over a model of its own that holds a
// text per cell (a text many cells share is held once) and, for the few cells that have them, explicit
// colours; the view draws only the rows in sight, so that a grid of 65,536 rows costs
// what its texts cost. The first rows and columns are fixed cells (headings, row numbers) held in the
// grid itself, so that cell (row, col) is addressed as the windows address it: row 0 is the heading
// row, column 0 the numbering column. Fixed cells are grey, cannot be edited and never become the
// current cell. The fixed rows stay at the top and the fixed columns at the left while the other cells
// scroll: views of the same cells ("frozenRows", "frozenCols", "frozenCorner") lie over the grid's
// viewport and follow its scrolling.
namespace qm {

// The cells of a grid, row by row.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every cell empty and uncoloured, in the new shape.
    void reshape(int rows, int cols, int fixedRows, int fixedCols);
    // Adds empty rows at the bottom or removes rows from it.
    void setRows(int rows);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    bool contains(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }

    // Empty outside the grid.
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Explicit colours of a cell (an invalid colour where it has none).
    QColor backColor(int row, int col) const;
    QColor foreColor(int row, int col) const;
    void setColours(int row, int col, const QColor& back, const QColor& fore);
    // The colour fixed cells are drawn in.
    void setFixedBackColor(const QColor& colour) { fixedBack_ = colour; }

    // Many cells written at once tell the views once, when the last batch open ends.
    void beginBatch() { ++batch_; }
    void endBatch();

private:
    struct Colours {
        QColor back, fore;
    };
    qint64 key(int row, int col) const { return qint64(row) * cols_ + col; }
    void changed(int row, int col);

    int rows_ = 0;
    int cols_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    std::vector<QString> texts_; // row after row
    QHash<qint64, Colours> colours_; // the cells given colours of their own
    QColor fixedBack_;
    int batch_ = 0;
    int dirtyTop_ = -1, dirtyBottom_ = -1, dirtyLeft_ = -1, dirtyRight_ = -1;
};

// The grid control.
class FlexGrid : public QTableView {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel* cells() const { return cells_; }
    int rowCount() const { return cells_->rowCount(); }
    int columnCount() const { return cells_->columnCount(); }
    QModelIndex cellIndex(int row, int col) const { return cells_->index(row, col); }
    // Where the cell is drawn, in the viewport.
    QRect cellRect(int row, int col) const { return visualRect(cellIndex(row, col)); }
    // -1 while no cell is current.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int col);

signals:
    // A mouse button went down on a cell that can become current.
    void cellPressed(int row, int col);
    void currentCellChanged(int row, int col, int previousRow, int previousCol);

protected:
    // Each time the grid lays itself out: keepColumnsInSight.
    void updateGeometries() override;

private:
    // Widens a fixed column whose row labels in `top` to `bottom` no longer fit it (a segment id such
    // as "65528-65529"), so that no label is cut; a column is never narrowed.
    void fitRowLabels(int top, int bottom);
    // A grid whose columns, at the widths the window gave them, fit its width keeps every column in
    // sight at any list length: when the row labels widen a fixed column, or the vertical scroll bar
    // comes, the body columns give up the width that takes, each in proportion to what it has beyond
    // the need of its headings and texts, so that none is cut and no horizontal scroll bar comes (one
    // comes where they have too little to give).
    void keepColumnsInSight();
    // The width column `col` needs to show the texts of its body cells on one line (judged by the
    // widest of their longest texts).
    int cellsNeed(int col) const;
    // The widest of the longest texts of column `col` from row `top` to `bottom`, `samples` of them
    // measured; 0 when all are empty.
    int widestOfLongest(int col, int top, int bottom, int samples) const;
    // The width column `col` needs to show its headings (the texts of the fixed rows in it) whole, in
    // the lines their rows hold where the grid wraps words.
    int headingNeed(int col) const;
    // The room a cell's text leaves: text margins on each side and the grid line.
    int cellMargins() const;

    FlexGridModel* cells_;
    int labelGrowth_ = 0; // the width fitRowLabels added to the fixed columns
    int givenUp_ = 0;     // the width the body columns gave up to keep every column in sight
};

// Many cells of the grid written in one go: the grid is drawn again once, at the end of the scope.
class GridBatch {
public:
    explicit GridBatch(FlexGrid* grid) : cells_(grid->cells()) { cells_->beginBatch(); }
    ~GridBatch() { cells_->endBatch(); }
    GridBatch(const GridBatch&) = delete;
    GridBatch& operator=(const GridBatch&) = delete;

private:
    FlexGridModel* cells_;
};

// Sets the grid up with `rows` × `cols` empty cells of which the first `fixedRows` and `fixedCols` are
// fixed; the table's own headers are hidden and its own editing is off (cells are edited by
// GridCellEditor).
void setupFlexGrid(FlexGrid* grid, int rows, int cols, int fixedRows = 1, int fixedCols = 1);

// Every surface a click on the grid lands on: its viewport and the viewports of the fixed cells lying
// over it.
QList<QWidget*> gridViewports(const FlexGrid* grid);

// Scrolls the grid so that the cell is in sight and not hidden under the fixed rows or columns.
void scrollToCell(FlexGrid* grid, int row, int col);

int Rows(const FlexGrid* grid);
int Cols(const FlexGrid* grid);
int FixedRows(const FlexGrid* grid);
int FixedCols(const FlexGrid* grid);
// Adds empty rows at the bottom or removes rows from it.
void setRows(FlexGrid* grid, int rows);
bool isFixedCell(const FlexGrid* grid, int row, int col);

// The add button of an input grid: writes `texts` into columns 1, 2, … of the first row, from row 0
// down, whose cell in `keyCol` is empty. When that row is one of the last two, one row is appended
// and `rowId` gives the text of its column 0, so two empty rows stay below what was added. Returns
// the row filled, or -1 when every row's key cell holds text (nothing is written then).
int fillFirstFreeRow(FlexGrid* grid, int keyCol, const QStringList& texts, const std::function<QString(int row)>& rowId);

// The text of a cell; empty outside the grid.
QString TextMatrix(const FlexGrid* grid, int row, int col);
void setTextMatrix(FlexGrid* grid, int row, int col, const QString& text);

// Explicit colours of one cell (CellBackColor / CellForeColor); they stay until set again. A body cell
// never given colours has none (an invalid colour); a fixed cell shows the fixed cells' grey on black.
void setCellColours(FlexGrid* grid, int row, int col, const QColor& back, const QColor& fore);
QColor CellBackColor(const FlexGrid* grid, int row, int col);
QColor CellForeColor(const FlexGrid* grid, int row, int col);

} // namespace qm
