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

// Where the next <row> of a worksheet stands: its reference `r`, or the row after `previous` when it
// has none. Rows stand in rising order, each once. Nothing when the row lies outside the sheet or out
// of that order; `fault` then says what is wrong ("行号“0”超出工作表的范围"), for a sentence naming the sheet.
std::optional<int> nextRow(QStringView r, int previous, QString* fault);
// Where the next <c> of the row `row` stands: its reference `r`, or the column after `previous` when it
// has none. A row's cells stand in rising order of columns, each once, and all in that row. Nothing when
// the cell lies outside the sheet, in another row or out of that order, `fault` as for nextRow.
std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* fault);

} // namespace qm::sheet::detail
