#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Where a cell of a worksheet part stands: its reference, and the order its rows and cells keep.
namespace qm::sheet::detail {

// "B12" → (12, 2); nothing for a text that is no cell reference, or one past column XFD or row 1,048,576.
std::optional<std::pair<int, int>> parseCellReference(QStringView reference);
QString cellReference(int row, int column);

// Where the next <row> stands: its reference `r`, or the row after `previous` without one; nothing, `fault`
// saying why in a clause, outside the sheet or out of rising order.
std::optional<int> nextRow(QStringView r, int previous, QString* fault);
// Where the next <c> of the row `row` stands, as nextRow says it for rows; also nothing for a cell of
// another row.
std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* fault);

} // namespace qm::sheet::detail
