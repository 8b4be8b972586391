#include "common/flex_grid.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace qm {

// ---- The cells ---------------------------------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int col = index.column();
    if (!index.isValid() || !contains(row, col))
        return {};
    const auto colours = colours_.constFind(key(row, col));
    const bool coloured = colours != colours_.constEnd();
    switch (role) {
    case Qt::DisplayRole:
        return texts_[std::size_t(key(row, col))];
    case Qt::BackgroundRole:
        if (coloured && colours->back.isValid())
            return QBrush(colours->back);
        return isFixed(row, col) ? QVariant(QBrush(fixedBack_)) : QVariant();
    case Qt::ForegroundRole:
        if (coloured && colours->fore.isValid())
            return QBrush(colours->fore);
        // Fixed cells cannot be current, and are not enabled; their text stays black all the same.
        return isFixed(row, col) ? QVariant(QBrush(Qt::black)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    // A fixed cell is not enabled, so that a click cannot make it current.
    if (!index.isValid() || isFixed(index.row(), index.column()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

void FlexGridModel::reshape(int rows, int cols, int fixedRows, int fixedCols) {
    beginResetModel();
    rows_ = std::max(rows, 0);
    cols_ = std::max(cols, 0);
    fixedRows_ = fixedRows;
    fixedCols_ = fixedCols;
    texts_.assign(std::size_t(rows_) * std::size_t(cols_), QString());
    colours_.clear();
    endResetModel();
}

void FlexGridModel::setRows(int rows) {
    rows = std::max(rows, 0);
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        texts_.resize(std::size_t(rows) * std::size_t(cols_));
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        texts_.resize(std::size_t(rows) * std::size_t(cols_));
        texts_.shrink_to_fit();
        const qint64 end = key(rows, 0);
        colours_.removeIf([end](const auto& cell) { return cell.key() >= end; });
        rows_ = rows;
        endRemoveRows();
    }
}

QString FlexGridModel::text(int row, int col) const {
    return contains(row, col) ? texts_[std::size_t(key(row, col))] : QString();
}

void FlexGridModel::setText(int row, int col, const QString& text) {
    if (!contains(row, col))
        return;
    // Assigned, not copied: a text many cells share stays one text.
    QString& cell = texts_[std::size_t(key(row, col))];
    if (cell.isEmpty() && text.isEmpty())
        return;
    cell = text;
    changed(row, col);
}

QColor FlexGridModel::backColor(int row, int col) const {
    const auto colours = colours_.constFind(key(row, col));
    if (contains(row, col) && colours != colours_.constEnd() && colours->back.isValid())
        return colours->back;
    return contains(row, col) && isFixed(row, col) ? fixedBack_ : QColor();
}

QColor FlexGridModel::foreColor(int row, int col) const {
    const auto colours = colours_.constFind(key(row, col));
    if (contains(row, col) && colours != colours_.constEnd() && colours->fore.isValid())
        return colours->fore;
    return contains(row, col) && isFixed(row, col) ? QColor(Qt::black) : QColor();
}

void FlexGridModel::setColours(int row, int col, const QColor& back, const QColor& fore) {
    if (!contains(row, col))
        return;
    colours_[key(row, col)] = {back, fore};
    changed(row, col);
}

void FlexGridModel::changed(int row, int col) {
    if (batch_ == 0) {
        const QModelIndex at = index(row, col);
        emit dataChanged(at, at);
        return;
    }
    if (dirtyTop_ < 0) {
        dirtyTop_ = dirtyBottom_ = row;
        dirtyLeft_ = dirtyRight_ = col;
        return;
    }
    dirtyTop_ = std::min(dirtyTop_, row);
    dirtyBottom_ = std::max(dirtyBottom_, row);
    dirtyLeft_ = std::min(dirtyLeft_, col);
    dirtyRight_ = std::max(dirtyRight_, col);
}

void FlexGridModel::endBatch() {
    if (--batch_ > 0 || dirtyTop_ < 0)
        return;
    const int bottom = std::min(dirtyBottom_, rows_ - 1);
    const int right = std::min(dirtyRight_, cols_ - 1);
    if (dirtyTop_ <= bottom && dirtyLeft_ <= right)
        emit dataChanged(index(dirtyTop_, dirtyLeft_), index(bottom, right));
    dirtyTop_ = dirtyBottom_ = dirtyLeft_ = dirtyRight_ = -1;
}

namespace {

// Draws a cell's text as the view does, laying out only as much of a long text as the cell can show:
// a text of 32,767 characters is cut to as many characters as the cell is pixels wide, and some more
// (a character that shows takes a pixel at least), before it is measured and elided, so that such
// cells cost no more to draw than short ones.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int lineHeight = std::max(option->fontMetrics.height(), 1);
        const qsizetype lines =
            option->features.testFlag(QStyleOptionViewItem::WrapText) ? option->rect.height() / lineHeight + 1 : 1;
        const qsizetype shown = qsizetype(std::max(option->rect.width(), 0)) * lines + 256;
        if (option->text.size() > shown)
            option->text.truncate(shown);
    }
};

const char* const kFrozenRows = "frozenRows";
const char* const kFrozenCols = "frozenCols";
const char* const kFrozenCorner = "frozenCorner";
const char* const kFrozenCells = "qmFrozenCells";

// A view of the grid's own cells that lies over its viewport and shows the fixed cells in place. It
// draws as the grid draws (font, word wrap, lines) and hands the mouse wheel on to the grid.
class FrozenView : public QTableView {
public:
    FrozenView(FlexGrid* grid, const char* name) : QTableView(grid), grid_(grid) {
        setObjectName(QLatin1String(name));
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setItemDelegate(new CellDelegate(this));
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
    FlexGrid* grid_;
};

// Keeps the three frozen views over the grid's viewport: sized to the fixed rows' heights and the fixed
// columns' widths, with the grid's column widths and row heights, scrolled as the grid scrolls.
class FrozenCells : public QObject {
public:
    explicit FrozenCells(FlexGrid* grid)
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
    FlexGrid* grid_;
    FrozenView* rows_;
    FrozenView* cols_;
    FrozenView* corner_;
};

FrozenCells* frozenCells(const FlexGrid* grid) {
    return static_cast<FrozenCells*>(grid->findChild<QObject*>(QLatin1String(kFrozenCells), Qt::FindDirectChildrenOnly));
}

} // namespace

// ---- The grid ----------------------------------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), cells_(new FlexGridModel(this)) {
    setModel(cells_);
    setItemDelegate(new CellDelegate(this));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                emit currentCellChanged(now.row(), now.column(), before.row(), before.column());
            });
    connect(this, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { emit cellPressed(index.row(), index.column()); });
    connect(cells_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.column() < cells_->fixedCols())
                    fitRowLabels(topLeft.row(), bottomRight.row());
            });
}

int FlexGrid::cellMargins() const {
    // Text margins as the item views draw them, on each side, and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

void FlexGrid::fitRowLabels(int top, int bottom) {
    top = std::max(top, cells_->fixedRows());
    bottom = std::min(bottom, cells_->rowCount() - 1);
    const int margins = cellMargins();
    for (int col = 0; col < std::min(cells_->fixedCols(), cells_->columnCount()); ++col) {
        const int widest = widestOfLongest(col, top, bottom, 64);
        if (widest > 0 && widest + margins > columnWidth(col)) {
            labelGrowth_ += widest + margins - columnWidth(col);
            setColumnWidth(col, widest + margins);
        }
    }
}

void FlexGrid::updateGeometries() {
    QTableView::updateGeometries();
    keepColumnsInSight();
}

void FlexGrid::keepColumnsInSight() {
    // Judged only once the grid is laid out on the screen, beside its scroll bar as it now shows.
    if (!isVisible())
        return;
    const int room = viewport()->width();
    int total = 0;
    for (int col = 0; col < columnCount(); ++col)
        total += columnWidth(col);
    // Columns the window laid out wider than the grid scroll, as it meant them to.
    if (total <= room || total - labelGrowth_ + givenUp_ > width() - 2 * frameWidth())
        return;
    const int fixedCols = std::min(cells_->fixedCols(), columnCount());
    std::vector<int> spare(std::size_t(columnCount()), 0);
    int spareTotal = 0;
    for (int col = fixedCols; col < columnCount(); ++col) {
        spare[std::size_t(col)] = std::max(columnWidth(col) - std::max(headingNeed(col), cellsNeed(col)), 0);
        spareTotal += spare[std::size_t(col)];
    }
    const int excess = std::min(total - room, spareTotal);
    if (excess <= 0)
        return;
    // In proportion to each column's spare width, the rounding taken from the columns left to right.
    int taken = 0;
    std::vector<int> share(spare.size(), 0);
    for (int col = fixedCols; col < columnCount(); ++col) {
        share[std::size_t(col)] = int(qint64(excess) * spare[std::size_t(col)] / spareTotal);
        taken += share[std::size_t(col)];
    }
    for (int col = fixedCols; col < columnCount() && taken < excess; ++col) {
        if (share[std::size_t(col)] < spare[std::size_t(col)]) {
            ++share[std::size_t(col)];
            ++taken;
        }
    }
    for (int col = fixedCols; col < columnCount(); ++col) {
        if (share[std::size_t(col)] > 0)
            setColumnWidth(col, columnWidth(col) - share[std::size_t(col)]);
    }
    givenUp_ += taken;
}

int FlexGrid::widestOfLongest(int col, int top, int bottom, int samples) const {
    // The widest text is among the longest ones; of those (texts of one pattern, whose digits are of one
    // width) a few are measured, so that a column of 65,536 rows costs little.
    qsizetype longest = 0;
    for (int row = top; row <= bottom; ++row)
        longest = std::max(longest, cells_->text(row, col).size());
    if (longest == 0)
        return 0;
    const QFontMetrics metrics(font());
    int widest = 0;
    int measured = 0;
    for (int row = bottom; row >= top && measured < samples; --row) {
        const QString text = cells_->text(row, col);
        if (text.size() != longest)
            continue;
        widest = std::max(widest, metrics.horizontalAdvance(text));
        ++measured;
    }
    return widest;
}

int FlexGrid::cellsNeed(int col) const {
    const int widest = widestOfLongest(col, cells_->fixedRows(), rowCount() - 1, 16);
    return widest == 0 ? 0 : widest + cellMargins();
}

int FlexGrid::headingNeed(int col) const {
    const int margins = cellMargins();
    const QFontMetrics metrics(font());
    int need = 0;
    for (int row = 0; row < std::min(cells_->fixedRows(), rowCount()); ++row) {
        const QString text = cells_->text(row, col);
        if (text.isEmpty())
            continue;
        const int oneLine = metrics.horizontalAdvance(text) + margins;
        const int lines = std::max(1, (rowHeight(row) - 2) / std::max(metrics.lineSpacing(), 1));
        if (!wordWrap() || lines == 1) {
            need = std::max(need, oneLine);
            continue;
        }
        // Wrapped as the item views wrap a cell's text: at word boundaries, or anywhere in a word
        // longer than the line; the narrowest width, down from the present one, that keeps its lines.
        const auto linesAt = [&](int width) {
            QTextLayout layout(text, font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int count = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width - margins);
                ++count;
            }
            layout.endLayout();
            return count;
        };
        int width = std::min(columnWidth(col), oneLine);
        while (width > margins + 1 && linesAt(width - 1) <= lines)
            --width;
        need = std::max(need, width);
    }
    return need;
}

int FlexGrid::currentRow() const {
    return currentIndex().row();
}

int FlexGrid::currentColumn() const {
    return currentIndex().column();
}

void FlexGrid::setCurrentCell(int row, int col) {
    setCurrentIndex(cellIndex(row, col));
}

// ---- The vocabulary of the windows ---------------------------------------------------------------------

void setupFlexGrid(FlexGrid* grid, int rows, int cols, int fixedRows, int fixedCols) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    // One line of the grid's font per row, as the grid control sized its rows.
    grid->verticalHeader()->setMinimumSectionSize(0);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->cells()->setFixedBackColor(grid->palette().color(QPalette::Button));
    grid->cells()->reshape(rows, cols, fixedRows, fixedCols);
    if (FrozenCells* frozen = frozenCells(grid))
        frozen->relayout();
    else
        new FrozenCells(grid);
}

QList<QWidget*> gridViewports(const FlexGrid* grid) {
    QList<QWidget*> viewports{grid->viewport()};
    if (const FrozenCells* frozen = frozenCells(grid)) {
        for (QTableView* view : frozen->views())
            viewports.append(view->viewport());
    }
    return viewports;
}

void scrollToCell(FlexGrid* grid, int row, int col) {
    if (!grid->cells()->contains(row, col))
        return;
    grid->scrollTo(grid->cellIndex(row, col));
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

int Rows(const FlexGrid* grid) {
    return grid->rowCount();
}

int Cols(const FlexGrid* grid) {
    return grid->columnCount();
}

int FixedRows(const FlexGrid* grid) {
    return grid->cells()->fixedRows();
}

int FixedCols(const FlexGrid* grid) {
    return grid->cells()->fixedCols();
}

void setRows(FlexGrid* grid, int rows) {
    grid->cells()->setRows(rows);
}

bool isFixedCell(const FlexGrid* grid, int row, int col) {
    return grid->cells()->isFixed(row, col);
}

int fillFirstFreeRow(FlexGrid* grid, int keyCol, const QStringList& texts, const std::function<QString(int row)>& rowId) {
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

QString TextMatrix(const FlexGrid* grid, int row, int col) {
    return grid->cells()->text(row, col);
}

void setTextMatrix(FlexGrid* grid, int row, int col, const QString& text) {
    grid->cells()->setText(row, col, text);
}

void setCellColours(FlexGrid* grid, int row, int col, const QColor& back, const QColor& fore) {
    grid->cells()->setColours(row, col, back, fore);
}

QColor CellBackColor(const FlexGrid* grid, int row, int col) {
    return grid->cells()->backColor(row, col);
}

QColor CellForeColor(const FlexGrid* grid, int row, int col) {
    return grid->cells()->foreColor(row, col);
}

} // namespace qm
