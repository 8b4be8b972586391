#pragma once

#include "workbooks/spreadsheet.h"

#include <QString>

#include <optional>

namespace qm::zip {
class PackageReader;
}

// The sentences a workbook is refused with, the same for .xlsx and .xls.
namespace qm::sheet::detail {

// Gives `error`, with the sentence `why` in `detail` where one is asked for.
SheetError failWith(SheetError error, QString* detail, const QString& why);
// Gives nothing, with `why` in `fault` where one is asked for: how a reader refuses in one line.
std::nullopt_t refuse(QString* fault, const QString& why);

// A package that cannot be read: no workbook, `detail` saying why (zip::packageRefusal).
SheetError refusePackage(const zip::PackageReader& package, QString* detail);

// A value of the file (a sheet's, a part's or an entry's name, a relationship's id or target, a cell's
// reference or value, an encoding's name) as every sentence shows it: whole up to 64 characters, a longer
// one by its start with its length, so that no value makes a message too long to lay out at once.
// `marks` sets it in quotation marks (“”), as a sentence quotes it; without, it stands in a list.
QString quoted(QStringView value, bool marks = true);

// "工作簿已损坏（…）。" and "工作表“Sheet1”已损坏（…）。": the sentences of a damaged workbook and of a damaged
// worksheet, around a clause naming what is wrong.
QString damagedWorkbook(const QString& what);
QString damagedWorksheet(const QString& sheet, const QString& what);

// What a workbook of too many worksheets, a worksheet of too many cells, or a cell of a text longer than
// a cell holds is refused for.
QString tooManyWorksheets();
QString tooManyCells(const QString& sheet);
QString textTooLong(const QString& sheet, const QString& cell);

} // namespace qm::sheet::detail
