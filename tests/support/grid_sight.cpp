/*
 * Checks that a FlexGrid shows every cell whole, and saves pictures of windows. gridSightFaults
 * measures headings, row labels and body cells in sight against their columns with the grid's own
 * font, and checks that each column lies within the viewport. It then scrolls to the end, checks
 * the cells and the last row there, and scrolls back to the top. saveLayoutShot writes only when
 * the environment names a folder; gridSightFaults calls it at the end position.
 */
#include "support/grid_sight.h"

#include "common/flex_grid.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The lines `text` takes in a cell `width` wide (its text margins and grid line off), wrapped as the
// item views wrap a cell's text.
int wrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Each createLine takes the next stretch of text that fits `width`; counting stops when no
    // text is left and the line comes back invalid.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString cellName(const qm::FlexGrid* grid, int row, int col) {
    return QStringLiteral("“%1”（第%2行第%3列）").arg(qm::TextMatrix(grid, row, col)).arg(row).arg(col);
}

} // namespace

QStringList gridSightFaults(qm::FlexGrid* grid) {
    QStringList faults;
    // Pending layout and resize events are handled first, so the viewport and cell rectangles read
    // below are current.
    QCoreApplication::processEvents();
    const QRect port = grid->viewport()->rect();
    if (grid->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("a horizontal scroll bar shows (range %1)").arg(grid->horizontalScrollBar()->maximum());

    // Text margins of an item view on each side (the focus frame's margin and a pixel), and the grid line.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    const QFontMetrics metrics(grid->font());
    const int fixedRows = qm::FixedRows(grid);
    for (int col = 0; col < qm::Cols(grid); ++col) {
        const QRect rect = grid->cellRect(0, col);
        if (rect.left() < 0 || rect.left() + rect.width() > port.width())
            faults << QStringLiteral("column %1 %2 lies at x = %3 to %4, the viewport is %5 wide")
                          .arg(col)
                          .arg(cellName(grid, 0, col))
                          .arg(rect.left())
                          .arg(rect.left() + rect.width())
                          .arg(port.width());
        for (int row = 0; row < fixedRows; ++row) {
            const QString text = qm::TextMatrix(grid, row, col);
            if (text.isEmpty())
                continue;
            const int room = grid->columnWidth(col) - margins;
            // A wrapping grid's heading holds as many lines as fit its row height less 2 px: a 40
            // px row with 15 px line spacing gives (40 - 2) / 15 = 2 lines, and never fewer than
            // 1.
            const int lines = grid->wordWrap() ? std::max(1, (grid->rowHeight(row) - 2) / metrics.lineSpacing()) : 1;
            // A single line compares the text's advance with the room; more lines lay the text out
            // wrapped and compare the line count.
            const bool fits = lines == 1 ? metrics.horizontalAdvance(text) <= room
                                         : wrappedLines(text, grid->font(), room) <= lines;
            if (!fits)
                faults << QStringLiteral("heading %1 is cut: its column is %2 wide").arg(cellName(grid, row, col)).arg(grid->columnWidth(col));
        }
    }
    // Row labels: the longest of the last rows (the longest ids stand there), whole in their column.
    const int last = qm::Rows(grid) - 1;
    for (int col = 0; col < qm::FixedCols(grid); ++col) {
        // Only the last 17 rows are checked, or fewer when the body is shorter: with 100 rows,
        // rows 83 to 99.
        for (int row = std::max(fixedRows, last - 16); row <= last; ++row) {
            const QString text = qm::TextMatrix(grid, row, col);
            if (metrics.horizontalAdvance(text) + margins > grid->columnWidth(col))
                faults << QStringLiteral("row label %1 is cut: its column is %2 wide").arg(cellName(grid, row, col)).arg(grid->columnWidth(col));
        }
    }

    // The body cells in sight, at the top and at the end: each text whole in its cell.
    const auto cutCellsInSight = [&] {
        // rowAt gives -1 where no row lies, so the fixed-row floor covers the top, and an empty
        // strip at the bottom means the rows run to the last.
        const int top = std::max(grid->rowAt(0), fixedRows);
        const int bottom = grid->rowAt(port.height() - 1) < 0 ? last : grid->rowAt(port.height() - 1);
        for (int row = top; row <= bottom; ++row) {
            for (int col = qm::FixedCols(grid); col < qm::Cols(grid); ++col) {
                const QString text = qm::TextMatrix(grid, row, col);
                if (!text.isEmpty() && metrics.horizontalAdvance(text) + margins > grid->columnWidth(col))
                    faults << QStringLiteral("cell %1 is cut: its column is %2 wide").arg(cellName(grid, row, col)).arg(grid->columnWidth(col));
            }
        }
    };
    cutCellsInSight();

    // The last row, scrolled to, whole below the headings.
    QScrollBar* down = grid->verticalScrollBar();
    // Scrolling to the end and handling its events moves the rows before the second pass and the
    // picture.
    down->setValue(down->maximum());
    QCoreApplication::processEvents();
    cutCellsInSight();
    saveLayoutShot(grid->window(), QStringLiteral("end"));
    int headings = 0;
    for (int row = 0; row < fixedRows; ++row)
        headings += grid->rowHeight(row);
    const QRect lastRow = grid->cellRect(last, qm::Cols(grid) - 1);
    // The last row must start below the heading rows' total height and end within the viewport.
    if (lastRow.top() < headings || lastRow.top() + lastRow.height() > port.height())
        faults << QStringLiteral("the last row (%1) lies at y = %2 to %3 scrolled to the end, the viewport shows %4 to %5")
                      .arg(last)
                      .arg(lastRow.top())
                      .arg(lastRow.top() + lastRow.height())
                      .arg(headings)
                      .arg(port.height());
    // The grid is left scrolled to its top for the caller.
    down->setValue(down->minimum());
    QCoreApplication::processEvents();
    return faults;
}

void saveLayoutShot(QWidget* window, const QString& moment) {
    const QString folder = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(window->objectName() + QLatin1Char('_') + moment + QStringLiteral(".png"));
    // On X the screen is grabbed over the frame geometry, title bar included, after events are
    // handled so the window has drawn; elsewhere the widget renders itself.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    } else {
        window->grab().save(path);
    }
}
