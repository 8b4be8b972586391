#include "common/flex_grid.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>

namespace qm {

namespace {

const char* const kFixedRows = "qmFixedRows";
const char* const kFixedCols = "qmFixedCols";

// Creates the item of a cell, styled as a fixed or a normal cell.
QTableWidgetItem* makeItem(const QTableWidget* grid, int row, int col) {
    auto* item = new QTableWidgetItem;
    if (row < FixedRows(grid) || col < FixedCols(grid)) {
        // Not enabled, so a click cannot make it current; its text stays black.
        item->setFlags(Qt::NoItemFlags);
        item->setBackground(grid->palette().color(QPalette::Button));
        item->setForeground(QColor(Qt::black));
    } else {
        item->setFlags(Qt::ItemIsEnabled);
    }
    return item;
}

void fillRow(QTableWidget* grid, int row) {
    for (int col = 0; col < grid->columnCount(); ++col) {
        if (!grid->item(row, col))
            grid->setItem(row, col, makeItem(grid, row, col));
    }
}

} // namespace

void setupFlexGrid(QTableWidget* grid, int rows, int cols, int fixedRows, int fixedCols) {
    grid->setProperty(kFixedRows, fixedRows);
    grid->setProperty(kFixedCols, fixedCols);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    // One line of the grid's font per row, as the grid control sized its rows.
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->clear();
    grid->setColumnCount(cols);
    grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        fillRow(grid, row);
}

int Rows(const QTableWidget* grid) {
    return grid->rowCount();
}

int Cols(const QTableWidget* grid) {
    return grid->columnCount();
}

int FixedRows(const QTableWidget* grid) {
    return grid->property(kFixedRows).toInt();
}

int FixedCols(const QTableWidget* grid) {
    return grid->property(kFixedCols).toInt();
}

void setRows(QTableWidget* grid, int rows) {
    const int before = grid->rowCount();
    grid->setRowCount(rows);
    for (int row = before; row < rows; ++row)
        fillRow(grid, row);
}

bool isFixedCell(const QTableWidget* grid, int row, int col) {
    return row < FixedRows(grid) || col < FixedCols(grid);
}

int fillFirstFreeRow(QTableWidget* grid, int keyCol, const QStringList& texts,
                     const std::function<QString(int row)>& rowId) {
    const int rows = Rows(grid);
    for (int row = 0; row < rows; ++row) {
        if (!TextMatrix(grid, row, keyCol).isEmpty())
            continue;
        for (int i = 0; i < texts.size(); ++i)
            setTextMatrix(grid, row, i + 1, texts.at(i));
        if (row > rows - 3) {
            setRows(grid, rows + 1);
            setTextMatrix(grid, rows, 0, rowId(rows));
        }
        return row;
    }
    return -1;
}

QString TextMatrix(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

void setTextMatrix(QTableWidget* grid, int row, int col, const QString& text) {
    if (row < 0 || col < 0 || row >= grid->rowCount() || col >= grid->columnCount())
        return;
    if (!grid->item(row, col))
        grid->setItem(row, col, makeItem(grid, row, col));
    grid->item(row, col)->setText(text);
}

void setCellColours(QTableWidget* grid, int row, int col, const QColor& back, const QColor& fore) {
    if (row < 0 || col < 0 || row >= grid->rowCount() || col >= grid->columnCount())
        return;
    if (!grid->item(row, col))
        grid->setItem(row, col, makeItem(grid, row, col));
    QTableWidgetItem* item = grid->item(row, col);
    item->setBackground(back);
    item->setForeground(fore);
}

QColor CellBackColor(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->background().color() : QColor();
}

QColor CellForeColor(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->foreground().color() : QColor();
}

} // namespace qm
