/*
 * Tests for the segment sheet, which turns grid texts into workbook cells and back. They cover
 * when a text is stored as a number, how columns A–C read back, where the row list ends, reading
 * "Sheet1" from xlsx and xls fixtures, and writing over existing workbooks while keeping their
 * other sheets. They also cover the error each failure reports with the file left unchanged, and
 * the formula and leftover-value notes the import gives. The helpers fixture, readRows and
 * expectRows are shared by the file-based tests; the rest work on in-memory cells.
 */
#include "rain/segment_sheet.h"
#include "saves/file_replacement.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::rain::SegmentRowTexts;
using qm::sheet::Cell;
using qm::sheet::CellKind;
using qm::sheet::SheetError;

// Lets googletest show QString values in failure messages as quoted UTF-8 text instead of raw
// bytes.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Joins the test-data directory given by the QUILLMERE_TEST_DATA macro and the file name; the
// macro must expand to a string literal for the concatenation to compile.
QString fixture(const char* name) {
    return QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name);
}

// A read error is recorded as a test failure with its detail text, but the rows are still
// returned, so callers go on and fail on the row count too.
std::vector<SegmentRowTexts> readRows(const QString& path) {
    qm::rain::SegmentSheetRead read;
    QString detail;
    EXPECT_EQ(qm::rain::readSegmentSheet(path, &read, &detail), SheetError::None) << detail.toStdString();
    return read.rows;
}

// The ASSERT on the size returns from this helper only; the test goes on. Row numbers in messages
// are 1-based.
void expectRows(const std::vector<SegmentRowTexts>& got, const std::vector<SegmentRowTexts>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "row " << i + 1;
}

} // namespace

// A text is stored as a number only where the number's full-precision text is the text again, so
// that columns A and B come back as the grid held them.
TEST(SegmentSheet, StoresATextAsANumberOnlyWhenTheNumberGivesItBack) {
    // number is checked only when kind is Number, and text only when kind is Text.
    struct Case {
        const char* text;
        CellKind kind;
        double number;
    };
    // "12.50", "1.", ".5", "1e3", "-0", " 8 " and "007" stay text because the number they parse to
    // prints differently at full precision, e.g. 12.50 prints as "12.5". The empty text gives an
    // Empty cell.
    const Case cases[] = {
        {"12.5", CellKind::Number, 12.5}, {"1200", CellKind::Number, 1200}, {"0.9", CellKind::Number, 0.9},
        {"-0.25", CellKind::Number, -0.25}, {"0", CellKind::Number, 0},     {"12.50", CellKind::Text, 0},
        {"1.", CellKind::Text, 0},          {".5", CellKind::Text, 0},      {"1e3", CellKind::Text, 0},
        {"-0", CellKind::Text, 0},          {" 8 ", CellKind::Text, 0},     {"007", CellKind::Text, 0},
        {"管段", CellKind::Text, 0},        {"", CellKind::Empty, 0},
    };
    for (const Case& c : cases) {
        // Each text is converted on its own, with no sheet or row involved.
        const Cell cell = qm::rain::segmentSheetCell(QString::fromUtf8(c.text));
        EXPECT_EQ(cell.kind, c.kind) << c.text;
        if (c.kind == CellKind::Number) {
            EXPECT_EQ(cell.number, c.number) << c.text;
        } else if (c.kind == CellKind::Text) {
            // A text cell keeps the text exactly, spaces and leading zeros included.
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        }
    }
}

// Columns A and B read as the cell's text, a number at full precision; column C through
// "0.00####################", which keeps two decimals and shows no binary noise past the 15th digit.
TEST(SegmentSheet, ColumnsAAndBReadAsTextAndColumnCThroughTheMask) {
    // Each cell is read twice, once as column A or B and once as column C.
    struct Case {
        Cell cell;
        const char* text; // as A or B
        const char* psi;  // as C
    };
    // 0.1 + 0.2 reads as "0.3", so full precision stops at 15 significant digits; 1/3 shows all 15
    // in both columns. Text cells that read as numbers go through the mask ("1." becomes "1.00");
    // "约0.9" and "TRUE" pass through unchanged.
    const Case cases[] = {
        {Cell::numberCell(0.9), "0.9", "0.90"},
        {Cell::numberCell(0.123), "0.123", "0.123"},
        {Cell::numberCell(1), "1", "1.00"},
        {Cell::numberCell(12.5), "12.5", "12.50"},
        {Cell::numberCell(1200), "1200", "1200.00"},
        {Cell::numberCell(0.1 + 0.2), "0.3", "0.30"},
        {Cell::numberCell(1.0 / 3.0), "0.333333333333333", "0.333333333333333"},
        {Cell::numberCell(-0.25), "-0.25", "-0.25"},
        {Cell::textCell("0.7"), "0.7", "0.70"},
        {Cell::textCell("1."), "1.", "1.00"},
        {Cell::textCell("12.50"), "12.50", "12.50"},
        {Cell::textCell("约0.9"), "约0.9", "约0.9"},
        {Cell::textCell("TRUE"), "TRUE", "TRUE"},
        {Cell{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::rain::segmentSheetText(c.cell), QString::fromUtf8(c.text));
        EXPECT_EQ(qm::rain::segmentSheetPsi(c.cell), QString::fromUtf8(c.psi)) << c.text;
    }
}

// Rows 1–6 have A filled, then A5 is emptied. The list ends at row 4, so B5's 99 and row 6 are
// never taken. D3 is outside A–C and is ignored. C2's 0.9 reads through the mask as "0.90".
TEST(SegmentSheet, RowsEndBeforeTheFirstEmptyCellAAndAtTheRowLimit) {
    qm::sheet::Cells cells;
    for (int row = 1; row <= 6; ++row)
        cells.set(row, 1, Cell::numberCell(row));
    cells.set(5, 1, Cell{});
    cells.set(5, 2, Cell::numberCell(99));
    cells.set(2, 3, Cell::numberCell(0.9));
    cells.set(3, 4, Cell::textCell("ignored"));
    expectRows(qm::rain::segmentSheetRows(cells), {{"1", "", ""}, {"2", "", "0.90"}, {"3", "", ""}, {"4", "", ""}});

    qm::sheet::Cells full;
    // One row past the limit is filled so that the cut at kSegmentSheetMaxRows shows.
    for (int row = 1; row <= qm::rain::kSegmentSheetMaxRows + 1; ++row)
        full.set(row, 1, Cell::numberCell(row));
    const std::vector<SegmentRowTexts> rows = qm::rain::segmentSheetRows(full);
    // The limit holds 65536 rows, and the last one taken is row 65536 itself.
    ASSERT_EQ(rows.size(), 65536u);
    EXPECT_EQ(rows.back()[0], "65536");
}

// Workbooks as a spreadsheet program leaves them: "Sheet1" second, shared strings, an empty A in row 4 or 5.
TEST(SegmentSheet, ReadsSheet1OfXlsxAndLegacyXlsWorkbooks) {
    // In this fixture "Sheet1" is not the first sheet, so the reader must find it by name. Its
    // "12.50" comes back as text.
    expectRows(readRows(fixture("segments_second_sheet.xlsx")), {{"120", "12.5", "0.90"},
                                                                 {"12.50", "汇水区甲", "0.123"},
                                                                 {"45", "2800", "1.00"},
                                                                 {"90", "1200", "0.70"}});
    expectRows(readRows(fixture("segments_second_sheet.xls")),
               {{"12.5", "1200", "0.90"}, {"12.50", "管段", "0.123"}, {"3", "-0.25", "1.00"}});
}

// Round trip: A and B come back as written, even "1." and " 8 ". Column C goes through the mask,
// so "0.9" becomes "0.90" and "1" becomes "1.00", while "x" stays as it is.
TEST(SegmentSheet, ExportedListReadsBackToTheTextsOfColumnsAAndB) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    const std::vector<SegmentRowTexts> list{
        {"120", "3500", "0.9"}, {"12.50", "汇水区甲", "0.65"}, {"1.", "", "x"}, {"7", " 8 ", "1"}};
    QString detail;
    ASSERT_EQ(qm::rain::writeSegmentSheet(path, list, &detail), SheetError::None) << detail.toStdString();
    expectRows(readRows(path), {{"120", "3500", "0.90"}, {"12.50", "汇水区甲", "0.65"}, {"1.", "", "x"}, {"7", " 8 ", "1.00"}});

    qm::sheet::Worksheet sheet;
    // Reads the raw worksheet to check how each text was stored, not just how it reads back.
    ASSERT_EQ(qm::sheet::readWorksheet(path, "Sheet1", qm::sheet::SheetLookup::NamedOnly, &sheet), SheetError::None);
    EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::numberCell(120));
    EXPECT_TRUE(sheet.cells.at(2, 1) == Cell::textCell("12.50"));
    EXPECT_TRUE(sheet.cells.at(3, 2).isEmpty()) << "an empty text leaves its cell empty";
}

// Over an existing workbook, "Sheet1" is cleared and written; the other worksheets stay as they were.
TEST(SegmentSheet, ExportOverAWorkbookClearsSheet1AndKeepsTheOtherSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    ASSERT_TRUE(QFile::copy(fixture("segments_second_sheet.xlsx"), path));
    // The copy keeps the fixture's permissions, which may be read-only. Owner write is added so
    // the export is not refused as ReadOnly.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    // The second row of the list is all empty texts, so it leaves no cells. That is why lastRow is
    // 1 below.
    ASSERT_EQ(qm::rain::writeSegmentSheet(path, {{"5", "50", "0.5"}, {"", "", ""}}), SheetError::None);

    qm::sheet::Worksheet sheet;
    ASSERT_EQ(qm::sheet::readWorksheet(path, "Sheet1", qm::sheet::SheetLookup::NamedOnly, &sheet), SheetError::None);
    EXPECT_EQ(sheet.cells.lastRow(), 1) << "rows 2 to 6 of the old list are gone";
    EXPECT_TRUE(sheet.cells.at(1, 3) == Cell::numberCell(0.5));
    // A sheet other than "Sheet1" is read back to show it survived the rewrite.
    ASSERT_EQ(qm::sheet::readWorksheet(path, "说明", qm::sheet::SheetLookup::NamedOnly, &sheet), SheetError::None);
    EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::textCell("管段表"));
    EXPECT_TRUE(sheet.cells.at(2, 1) == Cell::numberCell(42));
}

// A workbook another program makes under the name while a new list is being written keeps its sheets:
// the export that found no workbook makes one only where there is none still, and otherwise reads the
// workbook made meanwhile and writes the list into its "Sheet1", as into any workbook there.
TEST(SegmentSheet, AWorkbookMadeDuringTheExportKeepsItsSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    int commits = 0;
    // The hook runs before each rename that commits the export. The first time, it plants a
    // workbook at the path, as another program would. The export must then read that workbook and
    // commit again, which makes the second call.
    qm::FileReplacement::beforeRename = [&] {
        if (commits++ == 0) {
            // An ASSERT inside the lambda returns from the lambda only, not from the test.
            ASSERT_TRUE(QFile::copy(fixture("segments_second_sheet.xlsx"), path));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        }
    };
    QString detail;
    EXPECT_EQ(qm::rain::writeSegmentSheet(path, {{"5", "50", "0.5"}}, &detail), SheetError::None) << detail.toStdString();
    // Cleared so later tests in the process do not run the hook.
    qm::FileReplacement::beforeRename = {};
    EXPECT_EQ(commits, 2) << "the export did not read the workbook made meanwhile";
    qm::sheet::Worksheet sheet;
    ASSERT_EQ(qm::sheet::readWorksheet(path, "Sheet1", qm::sheet::SheetLookup::NamedOnly, &sheet), SheetError::None);
    EXPECT_EQ(sheet.cells.lastRow(), 1);
    EXPECT_TRUE(sheet.cells.at(1, 3) == Cell::numberCell(0.5));
    ASSERT_EQ(qm::sheet::readWorksheet(path, "说明", qm::sheet::SheetLookup::NamedOnly, &sheet), SheetError::None);
    EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::textCell("管段表"));
}

// Each failure has its own error: a missing directory gives CannotWrite, a file that is no
// workbook gives NotAWorkbook, and a file that does not exist gives CannotOpen. The garbage file's
// bytes are checked afterwards to show nothing was written.
TEST(SegmentSheet, FailuresSayWhichAndLeaveFilesAsTheyWere) {
    QTemporaryDir dir;
    const std::vector<SegmentRowTexts> list{{"1", "2", "0.5"}};
    EXPECT_EQ(qm::rain::writeSegmentSheet(dir.filePath("missing/list.xlsx"), list), SheetError::CannotWrite);

    const QString garbage = dir.filePath("garbage.xlsx");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    EXPECT_EQ(qm::rain::writeSegmentSheet(garbage, list), SheetError::NotAWorkbook);
    EXPECT_EQ(bytesOf(garbage), "not a workbook");
    qm::rain::SegmentSheetRead read;
    EXPECT_EQ(qm::rain::readSegmentSheet(garbage, &read), SheetError::NotAWorkbook);
    EXPECT_EQ(qm::rain::readSegmentSheet(dir.filePath("none.xlsx"), &read), SheetError::CannotOpen);
    // The same read struct was used by the earlier failed reads, and its rows are still empty
    // after them.
    EXPECT_TRUE(read.rows.empty());

    // A workbook without "Sheet1" is not given one: the export would otherwise land in no sheet the user named.
    const QString other = dir.filePath("other.xlsx");
    qm::sheet::Worksheet sheet{"管段", {}};
    sheet.cells.set(1, 1, Cell::numberCell(3));
    ASSERT_EQ(qm::sheet::writeWorkbook(other, sheet), SheetError::None);
    const QByteArray before = bytesOf(other);
    // The workbook has only a sheet named "管段", so the export is refused rather than adding
    // "Sheet1". The file's bytes match the copy taken before.
    EXPECT_EQ(qm::rain::writeSegmentSheet(other, list), SheetError::NoSuchWorksheet);
    EXPECT_EQ(bytesOf(other), before);

    // Owner write is removed. ReadOnly is then reported even though the workbook also lacks
    // "Sheet1".
    QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(qm::rain::writeSegmentSheet(other, list), SheetError::ReadOnly);
    EXPECT_EQ(bytesOf(other), before);
}

// Only the cells the import reads count: A to C of the rows taken and A of the row that ends them.
TEST(SegmentSheet, WhatTheImportTellsComesFromTheCellsItReads) {
    using qm::sheet::FormulaResult;
    // formulas marks cells (row, column) of the two-row sheet with a result state, and moreValues
    // puts a 7 at further cells. withoutResult and mayBeStale name the first such cell, or are
    // empty. stoppedAt is the row that ended the list when values lie at or below it in columns
    // A–C, and 0 otherwise.
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, FormulaResult>> formulas; // the sheet has rows 1 and 2
        std::vector<std::pair<int, int>> moreValues;
        bool recalculate;
        const char* withoutResult;
        const char* mayBeStale;
        int stoppedAt;
    };
    // Cells are scanned row by row, so C1 is named before A2. With recalculateOnOpen set, any
    // stored result in a read cell may be stale: B2 is named and A5 is not. StoredMayBeStale at E1
    // is ignored because column E is never read.
    const Case cases[] = {
        {"nothing to tell", {{{1, 2}, FormulaResult::Stored}}, {}, false, "", "", 0},
        {"the first missing result in reading order", {{{2, 1}, FormulaResult::Missing}, {{1, 3}, FormulaResult::Missing}}, {}, false, "C1", "", 0},
        {"cell A of the row that ends the list", {{{3, 1}, FormulaResult::Missing}}, {}, false, "A3", "", 0},
        {"cell B of that row is not read", {{{3, 2}, FormulaResult::Missing}}, {}, false, "", "", 0},
        {"nor a column after C, nor a row below", {{{1, 4}, FormulaResult::Missing}, {{5, 1}, FormulaResult::Missing}}, {}, false, "", "", 0},
        {"results that may not be current", {{{5, 1}, FormulaResult::Stored}, {{2, 2}, FormulaResult::Stored}}, {}, true, "", "B2", 0},
        {"a formula marked to be computed on opening",
         {{{1, 1}, FormulaResult::Stored}, {{1, 5}, FormulaResult::StoredMayBeStale}, {{2, 3}, FormulaResult::StoredMayBeStale}},
         {}, false, "", "C2", 0},
        {"a value in the row that ends the list", {}, {{3, 3}}, false, "", "", 3},
        {"a value further down", {}, {{40, 1}}, false, "", "", 3},
        {"a value after column C only", {}, {{5, 4}}, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::sheet::Worksheet sheet{QStringLiteral("Sheet1"), {}};
        for (int row = 1; row <= 2; ++row)
            for (int column = 1; column <= 3; ++column)
                sheet.cells.set(row, column, Cell::numberCell(row));
        for (const auto& [at, result] : c.formulas)
            sheet.formulas[at] = result;
        for (const auto& [row, column] : c.moreValues)
            sheet.cells.set(row, column, Cell::numberCell(7));
        sheet.recalculateOnOpen = c.recalculate;
        // Works on the in-memory worksheet, with no file involved.
        const qm::rain::SegmentSheetRead read = qm::rain::segmentSheetRead(sheet);
        EXPECT_EQ(read.rows.size(), 2u);
        EXPECT_EQ(read.formulaWithoutResult, QString::fromUtf8(c.withoutResult));
        EXPECT_EQ(read.formulaMayBeStale, QString::fromUtf8(c.mayBeStale));
        EXPECT_EQ(read.stoppedAt, c.stoppedAt);
    }

    // At the row limit the row after it is not read, but a value there is not imported either.
    qm::sheet::Worksheet full{QStringLiteral("Sheet1"), {}};
    for (int row = 1; row <= qm::rain::kSegmentSheetMaxRows + 1; ++row)
        full.cells.set(row, 1, Cell::numberCell(row));
    // The formula sits in A of the row just past the limit, the row that ends the list.
    full.formulas[{qm::rain::kSegmentSheetMaxRows + 1, 1}] = FormulaResult::Missing;
    const qm::rain::SegmentSheetRead read = qm::rain::segmentSheetRead(full);
    // That row counts as the stop because it holds a value, yet its formula gives no "without
    // result" note, since the row is not read.
    EXPECT_EQ(read.stoppedAt, qm::rain::kSegmentSheetMaxRows + 1);
    EXPECT_TRUE(read.formulaWithoutResult.isEmpty());
}
