#pragma once

#include "files/compound_file.h"
#include "files/spreadsheet.h"

#include <QString>

#include <map>
#include <set>
#include <utility>

namespace qm {

// Checks the records of a legacy workbook stream (BIFF5 or BIFF8) before FreeXL parses them. FreeXL
// takes the lengths it finds in a record on trust and reads past the record, and past its own buffers,
// where a length is damaged; it also allocates what the file declares and counts dates a day at a time.
// The records are walked as FreeXL walks them, and the stream is refused unless: every text of a cell,
// a number format or the shared-strings table lies inside its record (a shared string may go on into
// the next record, once), at most 8192 cell formats, at most 2 million cells declared, and no date
// after the year 9999. False with the fault (in Chinese) in `fault` otherwise.
bool isReadableWorkbookStream(const WorkbookStream& stream, QString* fault = nullptr);

// Whether the workbook is encrypted (a FILEPASS record among its workbook records): every record after
// it is unreadable without the password.
bool isPasswordProtectedWorkbookStream(const WorkbookStream& stream);

// What one worksheet's records store that FreeXL does not give: FreeXL skips formula cells and shows
// a number of a date format as a date's text.
struct StoredWorksheetValues {
    // The number the file stores in each of the cells asked for.
    sheet::Cells numbers;
    // The last computed result of every formula cell that has one: a number, a text, "TRUE"/"FALSE" or
    // an error's text ("#DIV/0!"); a formula whose result is an empty text is left out. Boolean and
    // error cells are here too, as texts.
    sheet::Cells results;
    // Every formula cell; Missing where its stored result is none the spreadsheet knows.
    std::map<std::pair<int, int>, sheet::FormulaResult> formulas;
    // More formula cells than the 2 million cells a readable sheet may declare: the rest are left out.
    bool tooManyFormulas = false;
};

// The stored values of the worksheet that FreeXL counts as `sheetIndex` (named `sheetName`), read
// from a stream that isReadableWorkbookStream accepted, framed as FreeXL frames it; numbers of the
// cells `numbersOf` (row and column from 1) only.
StoredWorksheetValues storedWorksheetValues(const WorkbookStream& stream, int sheetIndex, const QString& sheetName,
                                            const std::set<std::pair<int, int>>& numbersOf = {});

} // namespace qm
