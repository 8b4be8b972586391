#pragma once

#include "workbooks/spreadsheet.h"

#include <QByteArray>
#include <QString>

// Below readWorksheet: a worksheet read from the bytes of a workbook, for the patcher, which reads the
// workbook it replaces from its one opening.
namespace qm::sheet::detail {

// Reads a worksheet from the bytes of an .xlsx or .xls workbook, as readWorksheet reads it from the file
// at `path` (whose name names the one worksheet of an Excel 2 to 4 file).
SheetError readWorksheetBytes(const QByteArray& bytes, const QString& path, const QString& name, SheetLookup lookup,
                              Worksheet* out, QString* detail, const CellRange& wanted = kWholeWorksheet);

// Tells .xlsx (a zip file) from .xls (a compound document) by their first bytes.
enum class FileFormat { Xlsx, Xls, Other };
FileFormat detectFormat(const QByteArray& bytes);

} // namespace qm::sheet::detail
