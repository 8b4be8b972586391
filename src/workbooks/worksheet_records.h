#pragma once

#include "workbooks/spreadsheet.h"
#include "workbooks/workbook_globals.h"

#include <QByteArray>
#include <QString>

// The cell records of a legacy workbook's worksheet. Every length the file gives is checked against its
// record, its continuation records and the stream before anything is read by it; only the cells asked
// for are kept, so that what a file costs is bounded by what is asked, not by what it declares.
namespace qm::biff {

// Reads the cells inside `wanted` of the worksheet `sheetIndex` of `globals` into `sheet`, whose name
// the caller has set: numbers (a date or time as its serial number), texts, booleans and error values
// as the texts the spreadsheet shows, formula cells by their stored results, with `sheet->formulas`
// telling each formula cell read. False when the records are damaged, `fault` then saying why in a
// sentence that names the worksheet and the cell, or the record and where it stands. The worksheet's
// entry must have been found (no fault). An encrypted stream's records are decrypted by `cipher`.
bool readWorksheetCells(const QByteArray& stream, const Globals& globals, std::size_t sheetIndex,
                        const sheet::CellRange& wanted, sheet::Worksheet* sheet, QString* fault,
                        const StreamCipher* cipher = nullptr);

} // namespace qm::biff
