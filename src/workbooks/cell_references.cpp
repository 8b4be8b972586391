/*
 * Holds a sparse grid of sheet cells keyed by (row, column) and converts between numeric positions
 * and A1-style references. The parsing helpers check row and cell references that are read in
 * sequence: each must lie within kMaxSheetRows and kMaxSheetColumns and come strictly after the
 * one before it, and an empty reference stands for the next position.
 */
#include "workbooks/cell_references.h"

#include "saves/file_limits.h"
#include "workbooks/refusals.h"
#include "workbooks/spreadsheet.h"

namespace qm::sheet {

namespace {
// Returned by `at` for absent cells, so the reference it hands back is valid even for cells that
// were never set.
const Cell kEmptyCell;
} // namespace

const Cell& Cells::at(int row, int column) const {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? kEmptyCell : found->second;
}

// Using the end as the insertion hint costs constant time when keys arrive in increasing
// row-then-column order, and stays correct when they do not.
void Cells::set(int row, int column, const Cell& cell) {
    // Cells come mostly in order, each after those before it.
    cells_.insert_or_assign(cells_.end(), {row, column}, cell);
}

int Cells::lastRow() const {
    // Walks back from the largest key and skips empty cells; it returns 0 when every cell is empty
    // or none exist.
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
        if (!it->second.isEmpty())
            return it->first.first;
    return 0;
}

QString columnName(int column) {
    QString name;
    // Bijective base 26: for 28, (27 % 26) yields 'B', then column 1 yields 'A', giving "AB".
    // Column 0 yields an empty name.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

namespace detail {

std::optional<std::pair<int, int>> parseCellReference(QStringView reference) {
    qsizetype i = 0;
    long long column = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        // Checked after each letter, so a long run of letters is rejected before the column can
        // overflow.
        if (column > kMaxSheetColumns)
            return std::nullopt;
        ++i;
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    // `i == 0` rejects a reference with no column. The digit test rejects a sign or space that
    // toInt would accept, and it is only reached after toInt succeeded, so i is inside the text.
    // For example, "ab12" gives (12, 28).
    if (i == 0 || !ok || row < 1 || row > kMaxSheetRows || !reference[i].isDigit())
        return std::nullopt;
    return std::pair{row, static_cast<int>(column)};
}

std::optional<int> nextRow(QStringView r, int previous, QString* fault) {
    if (r.isEmpty()) {
        if (previous < kMaxSheetRows)
            return previous + 1;
        return refuse(fault, QStringLiteral("第 %1 行之后的行超出工作表的范围").arg(kMaxSheetRows));
    }
    bool ok = false;
    const int row = r.toInt(&ok);
    if (!ok || row < 1 || row > kMaxSheetRows)
        return refuse(fault, QStringLiteral("行号%1超出工作表的范围").arg(quoted(r)));
    // Rows must strictly increase, so a repeated or earlier row is refused.
    if (row == previous)
        return refuse(fault, QStringLiteral("第 %1 行出现了两次").arg(row));
    if (row < previous)
        return refuse(fault, QStringLiteral("第 %1 行出现在第 %2 行之后").arg(row).arg(previous));
    return row;
}

std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* fault) {
    // Example: a previous column of 3 and an empty reference give (row, 4).
    if (r.isEmpty()) {
        if (previous < kMaxSheetColumns)
            return std::pair{row, previous + 1};
        return refuse(fault, QStringLiteral("XFD 列之后的单元格超出工作表的范围"));
    }
    const std::optional<std::pair<int, int>> at = parseCellReference(r);
    if (!at)
        return refuse(fault, QStringLiteral("单元格%1超出工作表的范围").arg(quoted(r)));
    if (at->first != row)
        return refuse(fault, QStringLiteral("单元格%1写在第 %2 行中").arg(quoted(r), QString::number(row)));
    if (at->second == previous)
        return refuse(fault, QStringLiteral("单元格%1出现了两次").arg(quoted(r)));
    if (at->second < previous)
        return refuse(fault, QStringLiteral("单元格%1出现在单元格%2之后").arg(quoted(r), quoted(cellReference(row, previous))));
    return at;
}

// Example: (12, 28) gives "AB12".
QString cellReference(int row, int column) {
    return columnName(column) + QString::number(row);
}

} // namespace detail

} // namespace qm::sheet
