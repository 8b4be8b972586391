#pragma once

#include "workbooks/spreadsheet.h"
#include "workbooks/workbook_globals.h"

#include <QByteArray>
#include <QString>

// The cell records of a legacy workbook's worksheet, every length checked before it is read by; only the
// cells asked for are kept, so that what a file costs is bounded by what is asked, not what it declares.
namespace qm::biff {

// Reads the cells inside `wanted` of the worksheet `sheetIndex` of `globals` (found, without a fault) into
// `sheet`, whose name the caller has set, as readWorksheet reads them. False when the records are damaged,
// `fault` then saying why in a sentence naming the cell, or the record and where it stands.
bool readWorksheetCells(const QByteArray& stream, const Globals& globals, std::size_t sheetIndex,
                        const sheet::CellRange& wanted, sheet::Worksheet* sheet, QString* fault,
                        const StreamCipher* cipher = nullptr);

} // namespace qm::biff
