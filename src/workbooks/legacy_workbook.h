#pragma once

#include "workbooks/spreadsheet.h"

#include <QByteArray>
#include <QString>

// Legacy .xls workbooks, read by the module's own reader of compound files and workbook records.
namespace qm::sheet::detail {

// Whether the bytes start as a workbook stream outside a compound file: the BOF record of a file of
// Excel 2, 3 or 4 (or of a later version's bare stream).
bool isBareWorkbookStream(const QByteArray& bytes);

// Reads the worksheet `name` (or as `lookup` says) of a legacy .xls workbook, as readWorksheet reads it:
// a BIFF5 or BIFF8 workbook stream in a compound file, or the one worksheet of an Excel 2 to 4 file,
// which takes the name `fileName` as in the spreadsheet.
SheetError readLegacyWorkbook(const QByteArray& bytes, const QString& fileName, const QString& name,
                              SheetLookup lookup, const CellRange& wanted, Worksheet* out, QString* detail);

} // namespace qm::sheet::detail
