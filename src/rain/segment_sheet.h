#pragma once

#include "rain/segment_text_file.h"
#include "workbooks/spreadsheet.h"

#include <QString>

#include <vector>

// A segment list as a spreadsheet workbook: worksheet "Sheet1", grid row i in row i, length in A,
// catchment area in B, runoff coefficient Ψ in C; no title row and no ids.
namespace qm::rain {

inline const QString kSegmentSheetName = QStringLiteral("Sheet1");
// The most rows an import reads, the row limit of the legacy format.
constexpr int kSegmentSheetMaxRows = kSegmentListMaxRows;
// The cells an import reads: columns A to C of every row.
inline constexpr sheet::CellRange kSegmentSheetCells{1, 1, kMaxSheetRows, 3};
// The display mask of column C on import: at least two decimals.
inline constexpr char16_t kSegmentPsiMask[] = u"0.00####################";

// The cell a grid text is stored as: a number when the number's full-precision text is the text
// itself ("12.5", "1200"), so that it reads back unchanged; any other text as text ("12.50", "1.");
// an empty text as an empty cell.
sheet::Cell segmentSheetCell(const QString& text);

// Writes the rows into "Sheet1", row i of the list in row i. An existing file keeps its other
// worksheets and has the values of its "Sheet1" cleared first; otherwise a new workbook is written. A
// workbook open in another program that keeps a lock file is written only when `ask` answers so.
sheet::SheetError writeSegmentSheet(const QString& path, const std::vector<SegmentRowTexts>& rows,
                                    QString* detail = nullptr, const LockFileQuestion& ask = {});

// The grid texts of cells A and B: a number as its full-precision text, a text as it stands.
QString segmentSheetText(const sheet::Cell& cell);
// The grid text of cell C: a number, or a text that reads as one, through the mask; other texts as they stand.
QString segmentSheetPsi(const sheet::Cell& cell);

// The rows of a worksheet from row 1 down to the row before the first whose cell A is empty, at most
// kSegmentSheetMaxRows; later rows and columns are ignored.
std::vector<SegmentRowTexts> segmentSheetRows(const sheet::Cells& cells);

// What an import takes from a worksheet: its rows, and what the user is to be told about them.
struct SegmentSheetRead {
    std::vector<SegmentRowTexts> rows;
    // The first of the cells read (A to C of every row taken, and A of the row that ends them) that is a
    // formula whose result the file does not store, as "B2"; empty when there is none.
    QString formulaWithoutResult;
    // The first formula among the cells read that the workbook asks to compute again as it is opened
    // (every formula of such a workbook), so that its stored result may not be current; empty otherwise.
    QString formulaMayBeStale;
    // The row that ended the rows (its cell A empty, or the first beyond the row limit) when it or a
    // later row still holds a value in A to C; 0 when the rows read are all the list there is.
    int stoppedAt = 0;
};

SegmentSheetRead segmentSheetRead(const sheet::Worksheet& worksheet);

// Reads "Sheet1" of an .xlsx or .xls workbook, or its one worksheet, whatever its name; a workbook of
// several worksheets without "Sheet1" is refused (NoSuchWorksheet, its worksheets named in `detail`).
// `progress`, when given, follows the read (sheet::readWorksheet).
sheet::SheetError readSegmentSheet(const QString& path, SegmentSheetRead* read, QString* detail = nullptr,
                                   const sheet::ReadProgress& progress = {});

} // namespace qm::rain
