#include "common/flex_grid.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>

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

const char* const kFrozenRows = "frozenRows";
const char* const kFrozenCols = "frozenCols";
const char* const kFrozenCorner = "frozenCorner";
const char* const kFrozenCells = "qmFrozenCells";

// A view of the grid's own cells that lies over its viewport and shows the fixed cells in place. It
// draws as the grid draws (font, word wrap, lines) and hands the mouse wheel on to the grid.
class FrozenView : public QTableView {
public:
    FrozenView(QTableWidget* grid, const char* name) : QTableView(grid), grid_(grid) {
        setObjectName(QLatin1String(name));
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::NoSelection);
        setTabKeyNavigation(false);
        setHorizontalScrollMode(grid->horizontalScrollMode());
        setVerticalScrollMode(grid->verticalScrollMode());
        setShowGrid(grid->showGrid());
        setGridStyle(grid->gridStyle());
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(0);
        horizontalHeader()->setDefaultSectionSize(grid->horizontalHeader()->defaultSectionSize());
        verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    }

protected:
    // The grid's word wrap is read at each paint, so a window may turn it on after setup.
    void initViewItemOption(QStyleOptionViewItem* option) const override {
        QTableView::initViewItemOption(option);
        option->features.setFlag(QStyleOptionViewItem::WrapText, grid_->wordWrap());
        option->textElideMode = grid_->textElideMode();
    }

    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(grid_->viewport(), event); }

    // Scrolled only with the grid: the current cell, shared with the grid, does not move this view.
    void scrollTo(const QModelIndex&, ScrollHint) override {}

private:
    QTableWidget* grid_;
};

// Keeps the three frozen views over the grid's viewport: sized to the fixed rows' heights and the fixed
// columns' widths, with the grid's column widths and row heights, scrolled as the grid scrolls.
class FrozenCells : public QObject {
public:
    explicit FrozenCells(QTableWidget* grid)
        : QObject(grid), grid_(grid), rows_(new FrozenView(grid, kFrozenRows)),
          cols_(new FrozenView(grid, kFrozenCols)), corner_(new FrozenView(grid, kFrozenCorner)) {
        setObjectName(QLatin1String(kFrozenCells));
        QHeaderView* across = grid->horizontalHeader();
        QHeaderView* down = grid->verticalHeader();
        for (QTableView* view : views()) {
            for (int col = 0; col < grid->columnCount(); ++col)
                view->setColumnWidth(col, grid->columnWidth(col));
            for (int row = 0; row < grid->rowCount(); ++row)
                view->setRowHeight(row, grid->rowHeight(row));
        }
        connect(across, &QHeaderView::sectionResized, this, [this](int col, int, int width) {
            for (QTableView* view : views())
                view->setColumnWidth(col, width);
            relayout();
        });
        connect(down, &QHeaderView::sectionResized, this, [this](int row, int, int height) {
            for (QTableView* view : views())
                view->setRowHeight(row, height);
            relayout();
        });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
        // A frozen view lays itself out later than the grid; its scroll range then allows the grid's position.
        connect(rows_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { follow(); });
        connect(cols_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { follow(); });
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        relayout();
    }

    QList<QTableView*> views() const { return {rows_, cols_, corner_}; }

    // Places the views over the viewport, the corner on top. A body row or column left showing only a
    // sliver below or beside the fixed cells (the fixed cells being of another size than the body's) is
    // covered by stretching the last fixed row or column over it.
    void relayout() {
        const QRect port = grid_->viewport()->geometry();
        const int fixedRows = std::min(FixedRows(grid_), grid_->rowCount());
        const int fixedCols = std::min(FixedCols(grid_), grid_->columnCount());
        int height = 0;
        for (int row = 0; row < fixedRows; ++row)
            height += grid_->rowHeight(row);
        int width = 0;
        for (int col = 0; col < fixedCols; ++col)
            width += grid_->columnWidth(col);
        const int extraHeight = sliver(height, grid_->rowAt(height), fixedRows, &QTableView::rowViewportPosition,
                                       &QTableView::rowHeight);
        const int extraWidth = sliver(width, grid_->columnAt(width), fixedCols, &QTableView::columnViewportPosition,
                                      &QTableView::columnWidth);
        if (fixedRows > 0) {
            rows_->setRowHeight(fixedRows - 1, grid_->rowHeight(fixedRows - 1) + extraHeight);
            corner_->setRowHeight(fixedRows - 1, grid_->rowHeight(fixedRows - 1) + extraHeight);
        }
        if (fixedCols > 0) {
            cols_->setColumnWidth(fixedCols - 1, grid_->columnWidth(fixedCols - 1) + extraWidth);
            corner_->setColumnWidth(fixedCols - 1, grid_->columnWidth(fixedCols - 1) + extraWidth);
        }
        height = std::min(height + extraHeight, port.height());
        width = std::min(width + extraWidth, port.width());
        rows_->setGeometry(port.x(), port.y(), port.width(), height);
        cols_->setGeometry(port.x(), port.y(), width, port.height());
        corner_->setGeometry(port.x(), port.y(), width, height);
        rows_->setVisible(height > 0);
        cols_->setVisible(width > 0);
        corner_->setVisible(height > 0 && width > 0);
        rows_->raise();
        cols_->raise();
        corner_->raise();
        follow();
    }

    // How much of the body row (column) `section`, cut by the fixed cells' edge at `edge`, shows beyond
    // that edge, when that is less than half of it; otherwise 0.
    int sliver(int edge, int section, int fixedCount, int (QTableView::*position)(int) const,
               int (QTableView::*size)(int) const) const {
        if (edge == 0 || section < fixedCount)
            return 0;
        const int start = (grid_->*position)(section);
        const int shown = start + (grid_->*size)(section) - edge;
        return start < edge && 2 * shown < (grid_->*size)(section) ? shown : 0;
    }

    // The fixed rows scroll sideways with the grid, the fixed columns up and down.
    void follow() {
        rows_->horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
        cols_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
    }

    // The part of the viewport the fixed cells cover: their height at the top, their width at the left.
    int coveredHeight() const { return rows_->height(); }
    int coveredWidth() const { return cols_->width(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            relayout();
            break;
        case QEvent::KeyPress:
            // The grid moves the current cell with the keys and scrolls it into sight, possibly under the
            // fixed cells; once it has, the cell is brought out from under them.
            if (watched == grid_)
                QTimer::singleShot(0, this, [this] { scrollToCell(grid_, grid_->currentRow(), grid_->currentColumn()); });
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* grid_;
    FrozenView* rows_;
    FrozenView* cols_;
    FrozenView* corner_;
};

FrozenCells* frozenCells(const QTableWidget* grid) {
    return static_cast<FrozenCells*>(grid->findChild<QObject*>(QLatin1String(kFrozenCells), Qt::FindDirectChildrenOnly));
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
    if (FrozenCells* frozen = frozenCells(grid))
        frozen->relayout();
    else
        new FrozenCells(grid);
}

QList<QWidget*> gridViewports(const QTableWidget* grid) {
    QList<QWidget*> viewports{grid->viewport()};
    if (const FrozenCells* frozen = frozenCells(grid)) {
        for (QTableView* view : frozen->views())
            viewports.append(view->viewport());
    }
    return viewports;
}

void scrollToCell(QTableWidget* grid, int row, int col) {
    QTableWidgetItem* item = grid->item(row, col);
    if (!item)
        return;
    grid->scrollToItem(item);
    const FrozenCells* frozen = frozenCells(grid);
    if (!frozen || isFixedCell(grid, row, col))
        return;
    // Back up one step at a time until the cell starts below the fixed rows and right of the fixed columns.
    QScrollBar* down = grid->verticalScrollBar();
    while (down->value() > down->minimum() && grid->rowViewportPosition(row) < frozen->coveredHeight())
        down->setValue(down->value() - 1);
    QScrollBar* across = grid->horizontalScrollBar();
    while (across->value() > across->minimum() && grid->columnViewportPosition(col) < frozen->coveredWidth())
        across->setValue(across->value() - 1);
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
