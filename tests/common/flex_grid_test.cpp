#include "common/flex_grid.h"
#include "common/grid_cell_editor.h"
#include "support/grid_sight.h"
#include "support/window_test.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

// A grid's fixed rows and columns stay at the top and the left while the other cells scroll, and the
// windows still address, edit and click the cells by the grid's own (row, col).
namespace {

QTableView* frozen(qm::FlexGrid* grid, const char* name) {
    return grid->findChild<QTableView*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Where a cell of a frozen view is drawn, in the grid's viewport.
QRect drawnInViewport(qm::FlexGrid* grid, QTableView* view, int row, int col) {
    const QRect rect = view->visualRect(view->model()->index(row, col));
    return QRect(grid->viewport()->mapFromGlobal(view->viewport()->mapToGlobal(rect.topLeft())), rect.size());
}

void scrollToBottomRight(qm::FlexGrid* grid) {
    QCoreApplication::processEvents();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

// The fixed cells in sight: row 0 along the top, column 0 down the left, each cell drawn in line with
// the body cells of its column or row and holding the grid's text, and the grid's picture grey there.
void expectFixedCellsInPlace(qm::FlexGrid* grid, const QString& where) {
    SCOPED_TRACE(where.toStdString());
    QTableView* top = frozen(grid, "frozenRows");
    QTableView* left = frozen(grid, "frozenCols");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    const QRect port = grid->viewport()->rect();
    const int lastRow = grid->rowCount() - 1;
    const int lastCol = grid->columnCount() - 1;
    ASSERT_GT(grid->verticalScrollBar()->value(), 0) << "the grid is scrolled down";
    EXPECT_LT(grid->cellRect(0, lastCol).top(), 0) << "the grid's own row 0 is out of sight";

    const QRect heading = drawnInViewport(grid, top, 0, lastCol);
    EXPECT_EQ(heading.top(), 0);
    EXPECT_EQ(heading.left(), grid->cellRect(lastRow, lastCol).left());
    EXPECT_EQ(heading.width(), grid->cellRect(0, lastCol).width());
    EXPECT_GE(heading.height(), grid->cellRect(0, lastCol).height());
    EXPECT_TRUE(port.contains(heading)) << "the last column's heading is in sight";
    EXPECT_EQ(top->model()->index(0, lastCol).data().toString(), qm::TextMatrix(grid, 0, lastCol));

    const QRect label = drawnInViewport(grid, left, lastRow, 0);
    EXPECT_EQ(label.left(), 0);
    EXPECT_EQ(label.top(), grid->cellRect(lastRow, 1).top());
    EXPECT_EQ(label.height(), grid->cellRect(lastRow, 0).height());
    EXPECT_GE(label.width(), grid->cellRect(lastRow, 0).width());
    // The heading ends where a body row ends, or lets at least half of the row below it show: no sliver.
    const int edge = top->height();
    const int below = grid->rowAt(edge);
    ASSERT_GE(below, 1);
    const int shown = grid->rowViewportPosition(below) + grid->rowHeight(below) - edge;
    EXPECT_TRUE(shown == grid->rowHeight(below) || 2 * shown >= grid->rowHeight(below))
        << shown << " of row " << below << " shows below the heading";
    EXPECT_TRUE(port.contains(label)) << "the last row's label is in sight";
    EXPECT_EQ(left->model()->index(lastRow, 0).data().toString(), qm::TextMatrix(grid, lastRow, 0));

    // Drawn: the middle of the last heading and of the last label are grey as fixed cells are, where
    // the grid itself would show body cells.
    const QImage picture = grid->grab().toImage();
    const QPoint origin = grid->viewport()->geometry().topLeft();
    const QColor fixedGrey = grid->palette().color(QPalette::Button);
    EXPECT_EQ(picture.pixelColor(origin + QPoint(heading.center().x(), 2)), fixedGrey);
    EXPECT_EQ(picture.pixelColor(origin + QPoint(2, label.center().y())), fixedGrey);
}

class FlexGrid : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        grid_ = new qm::FlexGrid(window_.get());
        grid_->setObjectName(QStringLiteral("Grid1"));
        grid_->setGeometry(10, 10, 300, 200);
        editor_ = new QLineEdit(window_.get());
        qm::setupFlexGrid(grid_, 30, 9, 1, 1);
        new qm::GridCellEditor(grid_, editor_);
        for (int col = 0; col < 9; ++col) {
            grid_->setColumnWidth(col, 70);
            qm::setTextMatrix(grid_, 0, col, QStringLiteral("标题%1").arg(col));
        }
        // A heading two lines high, as a grid whose titles wrap has it.
        grid_->setWordWrap(true);
        grid_->setRowHeight(0, 2 * grid_->rowHeight(1));
        for (int row = 1; row < 30; ++row)
            qm::setTextMatrix(grid_, row, 0, QString::number(row));
        window_->show();
        ASSERT_TRUE(activate(window_.get()));
        settle();
    }
    void TearDown() override {
        window_.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<QWidget> window_;
    qm::FlexGrid* grid_ = nullptr;
    QLineEdit* editor_ = nullptr;
};

TEST_F(FlexGrid, FixedRowAndColumnStayInPlaceWhileTheBodyScrolls) {
    EXPECT_EQ(window_->findChild<qm::FlexGrid*>(QStringLiteral("Grid1")), grid_);
    scrollToBottomRight(grid_);
    expectFixedCellsInPlace(grid_, QStringLiteral("30 rows"));
    // Rows added at the bottom keep their labels in line with them.
    qm::setRows(grid_, 40);
    qm::setTextMatrix(grid_, 39, 0, QStringLiteral("39"));
    scrollToBottomRight(grid_);
    expectFixedCellsInPlace(grid_, QStringLiteral("40 rows"));
    // The windows' addressing is unchanged: row 0 is the heading row in the grid itself.
    qm::setTextMatrix(grid_, 0, 8, QStringLiteral("新标题"));
    EXPECT_EQ(qm::TextMatrix(grid_, 0, 8), "新标题");
    EXPECT_EQ(qm::Rows(grid_), 40);
}

TEST_F(FlexGrid, ScrolledCellsAreStillClickedAndEditedByTheirOwnRowAndColumn) {
    scrollToBottomRight(grid_);
    std::vector<std::pair<int, int>> pressed;
    QObject::connect(grid_, &qm::FlexGrid::cellPressed, [&](int r, int c) { pressed.emplace_back(r, c); });
    const QPoint cell = grid_->cellRect(29, 8).center();
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], std::make_pair(29, 8));
    EXPECT_EQ(grid_->currentRow(), 29);
    EXPECT_EQ(grid_->currentColumn(), 8);
    EXPECT_EQ(QApplication::focusWidget(), editor_);
    QTest::keyClicks(editor_, QStringLiteral("12.5"));
    EXPECT_EQ(qm::TextMatrix(grid_, 29, 8), "12.5");
    // The heading stays where it was when the current cell changed.
    expectFixedCellsInPlace(grid_, QStringLiteral("after the click"));

    // A click on the heading in sight lands on the heading, not on the body cell scrolled under it: it
    // changes nothing but gives the editor the focus, as a click on a fixed cell always did.
    const QRect heading = drawnInViewport(grid_, frozen(grid_, "frozenRows"), 0, 8);
    const QPoint onHeading = grid_->viewport()->mapTo(grid_, heading.center());
    QWidget* hit = grid_->childAt(onHeading);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, grid_->viewport());
    grid_->setFocus();
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(grid_, onHeading));
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(grid_->currentRow(), 29);
    EXPECT_EQ(QApplication::focusWidget(), editor_);
    EXPECT_EQ(qm::TextMatrix(grid_, 0, 8), "标题8");
}

TEST_F(FlexGrid, CellsReachedByKeysOrBroughtIntoSightAreNotLeftUnderTheFixedCells) {
    scrollToBottomRight(grid_);
    grid_->setCurrentCell(29, 8);
    grid_->setFocus();
    for (int i = 0; i < 28; ++i)
        QTest::keyClick(grid_, Qt::Key_Up);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(grid_, Qt::Key_Left);
    settle();
    ASSERT_EQ(grid_->currentRow(), 1);
    ASSERT_EQ(grid_->currentColumn(), 1);
    EXPECT_GE(grid_->rowViewportPosition(1), grid_->rowHeight(0));
    EXPECT_GE(grid_->columnViewportPosition(1), grid_->columnWidth(0));

    scrollToBottomRight(grid_);
    qm::scrollToCell(grid_, 2, 3);
    EXPECT_GE(grid_->rowViewportPosition(2), grid_->rowHeight(0));
    EXPECT_GE(grid_->columnViewportPosition(3), grid_->columnWidth(0));
    EXPECT_LE(grid_->rowViewportPosition(2) + grid_->rowHeight(2), grid_->viewport()->height());
}

TEST_F(FlexGrid, GridWithoutFixedColumnKeepsOnlyItsHeadingRow) {
    qm::setupFlexGrid(grid_, 30, 3, 1, 0);
    settle();
    EXPECT_EQ(grid_->findChildren<QTableView*>(QStringLiteral("frozenRows")).size(), 1) << "set up twice, one overlay";
    EXPECT_FALSE(frozen(grid_, "frozenRows")->isHidden());
    EXPECT_TRUE(frozen(grid_, "frozenCols")->isHidden());
    EXPECT_TRUE(frozen(grid_, "frozenCorner")->isHidden());
    EXPECT_EQ(frozen(grid_, "frozenRows")->height(), grid_->rowHeight(0));
}

// What the screen shows of `widget` now, as the window system was last given it (headless, the
// window's backing store), in the widget's own coordinates.
QImage onScreen(QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Lets the window be drawn again where it was told to be: the views lay out the rows they were told of
// (on a timer due at once), ask for the parts that changed to be drawn, and the window draws them.
void drawAgain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Cells written, a batch of them at once (an import of 65,536 rows) or one by one, show on the screen
// as the grid draws them once the window has been drawn again; rows taken away and made again come back
// empty and uncoloured; cells outside the grid read empty and take nothing.
TEST_F(FlexGrid, WrittenCellsShowOnTheScreenAndRowsMadeAgainComeBackEmpty) {
    const auto expectScreenShowsTheCells = [&](const QImage& before, const char* what) {
        drawAgain();
        const QImage shown = onScreen(grid_);
        EXPECT_TRUE(shown != before) << what << ": the screen shows the grid as it was";
        EXPECT_TRUE(shown == grid_->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << what << ": the screen does not show the grid's cells as it draws them now";
    };
    // Into rows made before, as an import into a list that has them, and into rows the batch makes.
    qm::setRows(grid_, 65537);
    drawAgain();
    QImage before = onScreen(grid_);
    {
        const qm::GridBatch batch(grid_);
        for (int row = 1; row < 65537; ++row)
            qm::setTextMatrix(grid_, row, 1, QString::number(row));
    }
    expectScreenShowsTheCells(before, "a batch");
    qm::setRows(grid_, 30);
    drawAgain();
    before = onScreen(grid_);
    {
        const qm::GridBatch batch(grid_);
        qm::setRows(grid_, 65537);
        for (int row = 1; row < 65537; ++row)
            qm::setTextMatrix(grid_, row, 1, QString::number(-row));
    }
    expectScreenShowsTheCells(before, "a batch making rows");
    EXPECT_EQ(qm::TextMatrix(grid_, 65536, 1), "-65536");
    EXPECT_EQ(qm::TextMatrix(grid_, 29, 1), "-29");
    before = onScreen(grid_);
    qm::setTextMatrix(grid_, 2, 2, QStringLiteral("x"));
    expectScreenShowsTheCells(before, "one cell");

    qm::setCellColours(grid_, 65536, 1, QColor(0, 0, 255), QColor(255, 255, 255));
    qm::setRows(grid_, 30);
    qm::setRows(grid_, 65537);
    EXPECT_EQ(qm::TextMatrix(grid_, 65536, 1), "");
    EXPECT_FALSE(qm::CellBackColor(grid_, 65536, 1).isValid());
    EXPECT_EQ(qm::TextMatrix(grid_, 29, 0), "29") << "the rows kept keep their texts";

    qm::setTextMatrix(grid_, 65537, 1, QStringLiteral("x"));
    qm::setTextMatrix(grid_, 1, 9, QStringLiteral("x"));
    qm::setCellColours(grid_, -1, 1, QColor(0, 0, 255), QColor(255, 255, 255));
    EXPECT_EQ(qm::TextMatrix(grid_, 65537, 1), "");
    EXPECT_EQ(qm::Rows(grid_), 65537);
    EXPECT_EQ(qm::Cols(grid_), 9);
}

// The colours a cell shows on the screen: its ground (the colour of its middle row's left end, inside
// the text margin) and its ink (the pixel farthest from the ground), and whether the ink lies more
// than halfway from the ground towards `fore` (the glyphs' edges are blended with the ground).
struct CellColours {
    QColor ground;
    QColor ink;
    bool inkTowards(const QColor& fore) const {
        const double dr = fore.red() - ground.red(), dg = fore.green() - ground.green(), db = fore.blue() - ground.blue();
        const double along = ((ink.red() - ground.red()) * dr + (ink.green() - ground.green()) * dg +
                              (ink.blue() - ground.blue()) * db) / (dr * dr + dg * dg + db * db);
        return along > 0.5;
    }
};

CellColours shownColours(qm::FlexGrid* grid, int row, int col) {
    const QRect cell = grid->cellRect(row, col).adjusted(1, 1, -1, -1);
    const QImage screen = onScreen(grid->viewport());
    CellColours c;
    c.ground = screen.pixelColor(cell.left() + 1, cell.center().y());
    int farthest = -1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor p = screen.pixelColor(x, y);
            const int d = std::abs(p.red() - c.ground.red()) + std::abs(p.green() - c.ground.green()) +
                          std::abs(p.blue() - c.ground.blue());
            if (d > farthest) {
                farthest = d;
                c.ink = p;
            }
        }
    }
    return c;
}

// The current cell shows its text white on blue on the screen, and a cell left shows it black on
// white again; the fixed cells are grey with black text.
TEST_F(FlexGrid, CellsShowTheirColoursOnTheScreen) {
    qm::setTextMatrix(grid_, 2, 3, QStringLiteral("88.8"));
    qm::setTextMatrix(grid_, 3, 3, QStringLiteral("88.8"));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(2, 3).center());
    drawAgain();
    ASSERT_EQ(grid_->currentRow(), 2);
    CellColours current = shownColours(grid_, 2, 3);
    EXPECT_EQ(current.ground, qm::GridCellEditor::editingBackColor()) << current.ground.name().toStdString();
    EXPECT_TRUE(current.inkTowards(qm::GridCellEditor::editingForeColor()))
        << "the current cell's text is drawn " << current.ink.name().toStdString() << " on "
        << current.ground.name().toStdString();

    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(3, 3).center());
    drawAgain();
    ASSERT_EQ(grid_->currentRow(), 3);
    const CellColours left = shownColours(grid_, 2, 3);
    EXPECT_EQ(left.ground, QColor(Qt::white)) << left.ground.name().toStdString();
    EXPECT_TRUE(left.inkTowards(Qt::black)) << "the cell left shows its text " << left.ink.name().toStdString();
    current = shownColours(grid_, 3, 3);
    EXPECT_EQ(current.ground, qm::GridCellEditor::editingBackColor()) << current.ground.name().toStdString();
    EXPECT_TRUE(current.inkTowards(qm::GridCellEditor::editingForeColor())) << current.ink.name().toStdString();

    const CellColours fixed = shownColours(grid_, 3, 0);
    EXPECT_EQ(fixed.ground, grid_->palette().color(QPalette::Button)) << fixed.ground.name().toStdString();
    EXPECT_TRUE(fixed.inkTowards(Qt::black)) << "the row label shows " << fixed.ink.name().toStdString();
}

// The windows whose grids outgrow their frame: scrolled to the bottom right, headings and row labels
// are still in sight.
class GridWindow : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GridWindow, KeepsItsHeadingsAndRowLabelsWhenScrolled) {
    FormBase* window = open(QLatin1String(GetParam()));
    ASSERT_NE(window, nullptr);
    auto* grid = control<qm::FlexGrid>(window, QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(activate(window));
    // Enough rows that the grid scrolls, each labelled as the window labels its rows.
    if (qm::Rows(grid) < 40)
        qm::setRows(grid, 40);
    for (int row = 1; row < qm::Rows(grid); ++row) {
        if (qm::TextMatrix(grid, row, 0).isEmpty())
            qm::setTextMatrix(grid, row, 0, QString::number(row));
    }
    settle();
    scrollToBottomRight(grid);
    const QString shots = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(window->objectName() + QStringLiteral("_scrolled.png")));
    expectFixedCellsInPlace(grid, window->objectName());
}

// Row labels longer than the numbering column was made for (a segment id of a list of 65,536 rows)
// widen it rather than being cut; a column whose labels fit keeps the width the window gave it. Every
// column stays in sight, at load as with 65,536 rows: no horizontal scroll bar, no heading cut, and the
// last row reached at the end.
TEST_P(GridWindow, RowLabelsAreShownWholeAndEveryColumnStaysInSight) {
    FormBase* window = open(QLatin1String(GetParam()));
    ASSERT_NE(window, nullptr);
    auto* grid = control<qm::FlexGrid>(window, QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(activate(window));
    settle();
    EXPECT_EQ(gridSightFaults(grid), QStringList()) << "at load";
    const int given = grid->columnWidth(0);
    qm::setTextMatrix(grid, 1, 0, QStringLiteral("1"));
    EXPECT_EQ(grid->columnWidth(0), given) << "a label that fits changes nothing";
    const QString label = QStringLiteral("65535-65536");
    {
        const qm::GridBatch batch(grid);
        qm::setRows(grid, 65537);
        for (int row = 1; row < 65537; ++row)
            qm::setTextMatrix(grid, row, 0, row == 65536 ? label : QString::number(row));
    }
    settle();
    // The text margins of an item view (3 px a side in Qt's styles) and the grid line.
    const int needed = QFontMetrics(grid->font()).horizontalAdvance(label) + 2 * 3 + 1;
    EXPECT_GE(grid->columnWidth(0), needed);
    EXPECT_GE(grid->columnWidth(0), given);
    scrollToBottomRight(grid);
    QTableView* left = frozen(grid, "frozenCols");
    ASSERT_NE(left, nullptr);
    EXPECT_GE(left->columnWidth(0), needed) << "the fixed column drawn over the grid is as wide";
    settle();
    saveLayoutShot(window, QStringLiteral("65536rows"));
    EXPECT_EQ(gridSightFaults(grid), QStringList()) << "with 65,536 rows";
}

INSTANTIATE_TEST_SUITE_P(Scrolling, GridWindow, ::testing::Values("Form13c", "Form13d", "Form20", "Form23b"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

