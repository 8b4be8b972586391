/*
 * Tests the qm::sheet workbook functions: writeWorkbook, readWorksheet under each SheetLookup,
 * replaceCells under each ReplaceMode, and columnName. Workbooks come from libxlsxwriter
 * (makeUserWorkbook and in-test builds), from hand-built BIFF bytes, or from fixtures under
 * QUILLMERE_TEST_DATA. Each Spreadsheet test gets its own temporary folder, and filesIn checks
 * that a write left nothing beside the workbook. Patch tests snapshot every package entry before
 * and after, so only the worksheet part may differ. Failure tests force errors with FileSizeLimit
 * and permission bits, then check that the file's bytes are unchanged.
 */
#include "biff_records.h"
#include "sheet_cells.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/scoped_environment.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <functional>

using namespace qm::sheet;
using namespace sheet_cells;

// Lets gtest print QString values in failed assertions as quoted UTF-8 text instead of raw bytes.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The macro is a string literal, so it joins "/" at compile time before the fixture name is
// appended.
QString fixture(const char* name) {
    return QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name);
}

// A workbook as the user's spreadsheet program might leave it, made with libxlsxwriter directly:
// a first worksheet "数据", then "Sheet1" with a bold column C, a row of its own format and a cell
// with a format of its own.
void makeUserWorkbook(const QString& path) {
    // libxlsxwriter takes a narrow path. encodeName gives the path in the file system's local
    // 8-bit encoding.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* italic = workbook_add_format(wb);
    format_set_italic(italic);
    lxw_format* red = workbook_add_format(wb);
    format_set_font_color(red, LXW_COLOR_RED);

    // libxlsxwriter counts rows and columns from zero: (0, 0) is A1 and (1, 0) is A2.
    lxw_worksheet* data = workbook_add_worksheet(wb, "数据");
    worksheet_write_string(data, 0, 0, "keep me", nullptr);
    worksheet_write_number(data, 1, 0, 42, nullptr);

    // Sheet1 is the second worksheet added, so libxlsxwriter stores it as
    // xl/worksheets/sheet2.xml, the part the replace tests inspect.
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "Sheet1");
    // Column C (index 2) gets width 12 and the bold format. This is the column-wide format a new
    // cell there should take.
    worksheet_set_column(sheet, 2, 2, 12, bold);
    worksheet_set_row(sheet, 5, 20, italic); // row 6
    worksheet_write_string(sheet, 0, 0, "标题", nullptr);
    worksheet_write_number(sheet, 1, 0, 1, nullptr);
    worksheet_write_number(sheet, 1, 1, 2.5, nullptr);
    // D2 carries a format of its own. The patch tests later clear this cell and expect its format
    // to stay.
    worksheet_write_string(sheet, 1, 3, "red", red);
    // The formula stores 3.5 as its cached result, and a read returns that value for A3.
    worksheet_write_formula_num(sheet, 2, 0, "=A2+B2", nullptr, 3.5);
    worksheet_write_number(sheet, 3, 0, 4, nullptr);
    // E6 lies in the italic row 6.
    worksheet_write_number(sheet, 5, 4, 6, nullptr);
    // A fatal assertion in a void helper returns only from the helper. The calling test goes on,
    // though it is marked failed.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Defaults to Sheet1 with a fallback to the first worksheet. A failure is only an EXPECT, so the
// possibly empty sheet is still returned.
Worksheet read(const QString& path, const QString& name = QStringLiteral("Sheet1"),
               SheetLookup lookup = SheetLookup::NamedOrFirst) {
    Worksheet sheet;
    QString detail;
    EXPECT_EQ(readWorksheet(path, name, lookup, &sheet, &detail), SheetError::None) << detail.toStdString();
    return sheet;
}

// Every file in the folder, to see that nothing was left behind.
QStringList filesIn(const QString& dir) {
    // Hidden files count too, so a temporary file left by a write would show up.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class Spreadsheet : public ::testing::Test {
protected:
    // Only builds a path inside the test's folder; nothing is created.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Spreadsheet, WritesAWorkbookAndReadsItBackCellForCell) {
    Worksheet sheet{QStringLiteral("Sheet1"), {}};
    // Texts that look like numbers ("12.50", "1."), a control character and a literal "_x0041_"
    // must come back as the same texts. (30, 28) is AB30, well beyond the others.
    const std::vector<Expected> cells = {
        {1, 1, num(12.5)},         {1, 2, num(1200)},           {1, 3, num(0.1)},
        {2, 1, text("12.50")},     {2, 2, text("1.")},          {2, 3, text("管段 1")},
        {3, 1, num(-3e-7)},        {3, 2, num(1e20)},           {3, 3, text("  spaces kept  ")},
        {4, 2, text("a\x01" "b")}, {4, 3, text("_x0041_ as typed")}, {30, 28, num(1.0 / 3)},
    };
    for (const Expected& e : cells)
        sheet.cells.set(e.row, e.column, e.cell);
    const QString path = file("book.xlsx");
    ASSERT_EQ(writeWorkbook(path, sheet), SheetError::None);

    const Worksheet back = read(path);
    EXPECT_EQ(back.name, "Sheet1");
    expectCells(back.cells, cells);
    // The gaps between written cells read back as empty.
    expectCells(back.cells, {{4, 1, Cell{}}, {5, 1, Cell{}}, {29, 28, Cell{}}});
    EXPECT_EQ(back.cells.lastRow(), 30);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"book.xlsx"});
}

TEST_F(Spreadsheet, FindsSheet1ByNameAndOtherwiseTheFirstWorksheet) {
    const QString user = file("user.xlsx");
    makeUserWorkbook(user);
    Worksheet sheet = read(user);
    EXPECT_EQ(sheet.name, "Sheet1");
    // Shared strings, a number and a formula by its computed value.
    expectCells(sheet.cells, {{1, 1, text("标题")}, {2, 2, num(2.5)}, {3, 1, num(3.5)}, {6, 5, num(6)}});

    // Looking up "sheet1" by name only still finds "Sheet1", so the name match ignores case.
    EXPECT_EQ(read(user, QStringLiteral("sheet1"), SheetLookup::NamedOnly).name, "Sheet1");
    // No worksheet is called 其它, so NamedOrFirst falls back to the first worksheet, 数据.
    sheet = read(user, QStringLiteral("其它"));
    EXPECT_EQ(sheet.name, "数据");
    expectCells(sheet.cells, {{1, 1, text("keep me")}, {2, 1, num(42)}});

    Worksheet none;
    // The same name under NamedOnly has no fallback and fails.
    EXPECT_EQ(readWorksheet(user, QStringLiteral("其它"), SheetLookup::NamedOnly, &none), SheetError::NoSuchWorksheet);

    // In this fixture Sheet1 is the second worksheet, and the read must still choose it by name.
    const Worksheet legacy = read(fixture("segments_second_sheet.xls"));
    EXPECT_EQ(legacy.name, "Sheet1");
    expectCells(legacy.cells, {{1, 1, num(12.5)}, {1, 2, num(1200)}, {1, 3, num(0.9)},
                               {2, 1, text("12.50")}, {2, 2, text("管段")}, {2, 3, num(0.123)},
                               {3, 1, num(3)}, {3, 2, num(-0.25)}, {3, 3, text("1.")},
                               {4, 1, Cell{}}, {5, 2, text("after a blank row")}});
    // This workbook has no Sheet1, so the first worksheet, 管段, is read.
    const Worksheet first = read(fixture("no_sheet1.xls"));
    EXPECT_EQ(first.name, "管段");
    expectCells(first.cells, {{1, 1, num(40)}, {1, 2, text("雨水")}});
    EXPECT_EQ(readWorksheet(fixture("no_sheet1.xls"), QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &none),
              SheetError::NoSuchWorksheet);
}

TEST_F(Spreadsheet, SaysWhyAFileCannotBeRead) {
    const QString text = file("notes.xlsx");
    // Plain text in a file with an .xlsx name must be refused as not a workbook.
    writeBytes(text, "12.5\r\n100\r\n");
    const QString zipWithoutWorkbook = file("other.xlsx");
    {
        // A zip file that holds no workbook: a package of one unrelated entry.
        const QString book = file("book.xlsx");
        ASSERT_EQ(writeWorkbook(book, Worksheet{QStringLiteral("Sheet1"), {}}), SheetError::None);
        // Every existing entry is set to nullopt and readme.txt is added, so the copy holds only
        // that one unrelated entry.
        qm::zip::EntryChanges only;
        const qm::zip::PackageReader package(bytesOf(book));
        for (const QString& name : package.entries())
            only[name] = std::nullopt;
        only[QStringLiteral("readme.txt")] = QByteArray("hello");
        ASSERT_TRUE(qm::zip::copyPackage(bytesOf(book), zipWithoutWorkbook, only, nullptr));
    }
    const QString truncated = file("truncated.xlsx");
    makeUserWorkbook(file("whole.xlsx"));
    // Only the first 600 bytes of a valid workbook are kept, which cuts the zip off before its
    // end.
    writeBytes(truncated, bytesOf(file("whole.xlsx")).left(600));
    const QString garbledXls = file("garbled.xls");
    // Likewise, only the first 1200 bytes of a valid .xls are kept.
    writeBytes(garbledXls, bytesOf(fixture("no_sheet1.xls")).left(1200));

    const struct {
        QString path;
        SheetError error;
    } cases[] = {
        {file("missing.xlsx"), SheetError::CannotOpen},
        {text, SheetError::NotAWorkbook},
        {zipWithoutWorkbook, SheetError::NotAWorkbook},
        {truncated, SheetError::NotAWorkbook},
        {garbledXls, SheetError::NotAWorkbook},
    };
    // For each case, reading and patching (with no changes) must both report the same error.
    for (const auto& c : cases) {
        Worksheet sheet;
        EXPECT_EQ(readWorksheet(c.path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet), c.error)
            << c.path.toStdString();
        EXPECT_EQ(replaceCells(c.path, QStringLiteral("Sheet1"), {}, ReplaceMode::ChangeCells), c.error)
            << c.path.toStdString();
    }
}

TEST_F(Spreadsheet, ReplacingCellsKeepsEveryOtherPartAndCell) {
    const QString path = file("user.xlsx");
    makeUserWorkbook(path);
    // A snapshot of every entry, to be compared byte for byte after the patch.
    const std::map<QString, QByteArray> before = entries(path);
    const Worksheet old = read(path);

    Cells changes;
    changes.set(2, 2, num(7.25));          // replaces a number
    changes.set(2, 4, Cell{});             // clears a cell with a format of its own
    changes.set(4, 3, text("新 in C"));    // a new cell in the bold column
    changes.set(5, 1, text("new row"));    // a row the sheet did not have
    changes.set(6, 2, num(8));             // a new cell in a row with its own format
    changes.set(9, 30, text(" far away")); // below and right of everything
    // ChangeCells writes only the listed cells, so the rest of the sheet must read as before.
    ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells), SheetError::None);

    const Worksheet now = read(path);
    // The untouched cells keep their values, for example the formula in A3 with its stored 3.5.
    expectCells(now.cells, {{1, 1, text("标题")}, {2, 1, num(1)}, {2, 2, num(7.25)}, {2, 4, Cell{}},
                            {3, 1, num(3.5)}, {4, 1, num(4)}, {4, 3, text("新 in C")}, {5, 1, text("new row")},
                            {6, 2, num(8)}, {6, 5, num(6)}, {9, 30, text(" far away")}});
    expectCells(read(path, QStringLiteral("数据"), SheetLookup::NamedOnly).cells,
                {{1, 1, text("keep me")}, {2, 1, num(42)}});

    const std::map<QString, QByteArray> after = entries(path);
    // The entry count stays the same, and every entry other than sheet2.xml must be
    // byte-identical.
    ASSERT_EQ(after.size(), before.size());
    QByteArray sheetXml;
    for (const auto& [name, contents] : before) {
        if (name == "xl/worksheets/sheet2.xml")
            sheetXml = after.at(name);
        else
            EXPECT_EQ(after.at(name), contents) << name.toStdString();
    }
    // Formats: a new cell takes its column's (bold, style 1) or its row's (italic, 3); a cleared
    // cell keeps its own (red, 2); the worksheet keeps its namespaces and prefixes.
    EXPECT_TRUE(sheetXml.contains(R"(<c r="C4" s="1" t="inlineStr">)")) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(R"(<c r="B6" s="3">)")) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(R"(<c r="D2" s="2"/>)")) << sheetXml.toStdString();
    // The dimension grows to cover (9, 30): column 30 is AD (26 + 4), giving A1:AD9.
    EXPECT_TRUE(sheetXml.contains(R"(<dimension ref="A1:AD9"/>)")) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"));
    // The formula's text survives the rewrite of its worksheet.
    EXPECT_TRUE(sheetXml.contains(R"(<f>A2+B2</f>)"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"user.xlsx"});
    // old was read before the patch and must not follow it: row 5 differs now.
    EXPECT_FALSE(old.cells.at(5, 1) == now.cells.at(5, 1));
}

TEST_F(Spreadsheet, ReplacingCellsKeepsThePrefixesExcelWrites) {
    // A worksheet as Excel saves it: mc:Ignorable names prefixes, which must survive as written.
    const QByteArray excelSheet =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\r\n"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac xr" )"
        R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" )"
        R"(xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision" xr:uid="{00000000-0001-0000-0000-000000000000}">)"
        R"(<dimension ref="A1:B2"/><sheetFormatPr defaultRowHeight="13.5" x14ac:dyDescent="0.15"/><sheetData>)"
        R"(<row r="1" spans="1:2" x14ac:dyDescent="0.15"><c r="A1"><v>1</v></c><c r="B1" t="inlineStr"><is><r><t>rich </t></r><r><t>text</t></r></is></c></row>)"
        R"(<row r="2" spans="1:2" x14ac:dyDescent="0.15"><c r="A2"><v>2</v></c></row>)"
        R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
    const QString plain = file("plain.xlsx");
    makeUserWorkbook(plain);
    const QString path = file("excel.xlsx");
    // The package is copied with only the Sheet1 part replaced by the hand-written XML.
    ASSERT_TRUE(qm::zip::copyPackage(bytesOf(plain), path, {{QStringLiteral("xl/worksheets/sheet2.xml"), excelSheet}}, nullptr));
    // B1's two inline rich-text runs read as one text.
    expectCells(read(path).cells, {{1, 2, text("rich text")}});

    Cells changes;
    changes.set(2, 2, num(5));
    ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells), SheetError::None);
    expectCells(read(path).cells, {{1, 1, num(1)}, {1, 2, text("rich text")}, {2, 1, num(2)}, {2, 2, num(5)}});
    const QByteArray xml = entries(path).at(QStringLiteral("xl/worksheets/sheet2.xml"));
    // After the patch, row 2, which gained B2, is expected without its spans attribute but with
    // x14ac:dyDescent. Row 1 keeps both.
    for (const char* kept : {R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)", R"(mc:Ignorable="x14ac xr")", R"(xmlns:x14ac=")", R"(xr:uid="{00000000-0001-0000-0000-000000000000}")",
                             R"(<sheetFormatPr defaultRowHeight="13.5" x14ac:dyDescent="0.15"/>)",
                             R"(<row r="1" spans="1:2" x14ac:dyDescent="0.15">)", R"(<row r="2" x14ac:dyDescent="0.15">)"})
        EXPECT_TRUE(xml.contains(kept)) << kept << "\n" << xml.toStdString();
}

TEST_F(Spreadsheet, ClearingFirstEmptiesEveryValueAndDropsTheCalculationChain) {
    const QString plain = file("plain.xlsx");
    makeUserWorkbook(plain);
    // Excel lists formula cells in xl/calcChain.xml; a workbook of libxlsxwriter has none.
    const QString path = file("user.xlsx");
    qm::zip::EntryChanges chain;
    chain[QStringLiteral("xl/calcChain.xml")] = QByteArray(
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A3" i="2"/></calcChain>)");
    const qm::zip::PackageReader source(bytesOf(plain));
    // Each part holds only one of the two closing tags, so only one of the two replacements
    // applies to it. The dereference assumes the part exists.
    for (const char* part : {"[Content_Types].xml", "xl/_rels/workbook.xml.rels"}) {
        QByteArray xml = *source.read(QString::fromUtf8(part));
        xml.replace("</Types>", R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)");
        xml.replace("</Relationships>", R"(<Relationship Id="rId99" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)");
        chain[QString::fromUtf8(part)] = xml;
    }
    ASSERT_TRUE(qm::zip::copyPackage(bytesOf(plain), path, chain, nullptr));

    Cells changes;
    changes.set(1, 1, text("A"));
    changes.set(2, 3, num(2));
    // ClearThenChange empties every value first, then writes the changes.
    ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ClearThenChange), SheetError::None);
    const Worksheet now = read(path);
    // Only the two changed cells remain in Sheet1.
    EXPECT_EQ(now.cells.all().size(), 2u);
    expectCells(now.cells, {{1, 1, text("A")}, {2, 3, num(2)}});
    // The other worksheet is not cleared.
    expectCells(read(path, QStringLiteral("数据"), SheetLookup::NamedOnly).cells, {{1, 1, text("keep me")}});

    const std::map<QString, QByteArray> after = entries(path);
    // The calculation chain goes away together with its content-type override and its
    // relationship, so no reference to it is left behind.
    EXPECT_EQ(after.count(QStringLiteral("xl/calcChain.xml")), 0u);
    EXPECT_FALSE(after.at(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(after.at(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    // The cleared D2 still keeps its own style.
    EXPECT_TRUE(after.at(QStringLiteral("xl/worksheets/sheet2.xml")).contains(R"(<c r="D2" s="2"/>)"));
}

TEST_F(Spreadsheet, AFailedWriteLeavesTheOldFileAsItWasAndNothingBeside) {
    const QString path = file("user.xlsx");
    makeUserWorkbook(path);
    const QByteArray original = bytesOf(path);
    Cells changes;
    changes.set(1, 1, text("changed"));
    // The same change, written as a whole new workbook rather than a patch.
    Worksheet fresh{QStringLiteral("Sheet1"), changes};

    const struct {
        const char* what;
        std::function<SheetError()> write;
    } writes[] = {
        {"patch", [&] { return replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells); }},
        {"fresh", [&] { return writeWorkbook(path, fresh); }},
    };
    for (const auto& w : writes) {
        {
            // The limit lasts only inside these braces, so the checks after it read and write
            // without it.
            const FileSizeLimit limit(1000); // the disk fills up part-way
            EXPECT_EQ(w.write(), SheetError::CannotWrite) << w.what;
        }
        // A failed write leaves the old bytes and no temporary file.
        EXPECT_EQ(bytesOf(path), original) << w.what;
        EXPECT_EQ(filesIn(dir.path()), QStringList{"user.xlsx"}) << w.what;

        // The owner's write bit cleared: refused, for root as for anyone.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        EXPECT_EQ(w.write(), SheetError::ReadOnly) << w.what;
        EXPECT_EQ(bytesOf(path), original) << w.what;
        // Owner write is restored so the next write case, and the steps after the loop, can
        // succeed.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // A worksheet that is not there is no reason to touch the file either.
    EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet9"), changes, ReplaceMode::ChangeCells),
              SheetError::NoSuchWorksheet);
    // A lookup that fails must not rewrite the file.
    EXPECT_EQ(bytesOf(path), original);

    // A successful write keeps the permissions of the file it replaces.
    ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells), SheetError::None);
    // The permissions set before the patch are carried over to the new file, as seen under the
    // mask.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"user.xlsx"});
}

// A legacy workbook is read from its bytes alone: nothing is made in the temporary folder, and a TMPDIR
// naming no folder does not matter.
TEST_F(Spreadsheet, ALegacyWorkbookIsReadWithoutATemporaryFile) {
    const QString temp = file("temp");
    ASSERT_TRUE(QDir().mkdir(temp));
    {
        // TMPDIR points at an empty folder only while this object lives. The folder must still be
        // empty after the read.
        const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp));
        EXPECT_EQ(read(fixture("segments_second_sheet.xls")).cells.at(1, 1), num(12.5));
        EXPECT_TRUE(QDir(temp).isEmpty());
    }
    // Now TMPDIR names a folder that does not exist, and the read must still succeed.
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(file("missing")));
    EXPECT_EQ(read(fixture("segments_second_sheet.xls")).cells.at(1, 1), num(12.5));
}

// A text that many cells take from the shared strings is kept once, whatever its length and however
// many cells show it: every cell's text is the one text of the table, in .xlsx and in .xls alike.
TEST_F(Spreadsheet, ATextManyCellsShareIsKeptOnce) {
    // The longest text the test uses: 32767 copies of one character.
    const QString shared(32767, QChar(u'管'));
    const QString xlsx = file("shared.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(wb, "Sheet1");
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 3; ++column)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), shared.toUtf8().constData(), nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    // The table's record holds 4,106 of the characters; the rest go on in continuations.
    const qsizetype inFirst = (8224 - 11) / 2;
    // Counts 300 strings in all and one unique string of 32767 characters, then the option byte
    // and the first 4106 characters.
    QByteArray table = biff::record(0x00FC, biff::u32(300) + biff::u32(1) + biff::u16(32767) + biff::u8(1) +
                                                biff::characters(shared.left(inFirst), true));
    // Continuations start at 4106, 8106 and so on up to 32106, which makes eight records. The last
    // holds 661 characters, and each begins with its own option byte.
    for (qsizetype at = inFirst; at < shared.size(); at += 4000)
        table += biff::continuation(biff::u8(1) + biff::characters(shared.mid(at, 4000), true));
    QByteArray cells;
    for (quint16 row = 0; row < 100; ++row)
        for (quint16 column = 0; column < 3; ++column)
            cells += biff::labelSst(row, column, 0);
    const QString xls = file("shared.xls");
    // The workbook stream is padded with zero bytes to at least 4096 bytes before it goes into the
    // compound file.
    writeBytes(xls, biff::compoundFile(biff::workbook({{QStringLiteral("Sheet1"), cells}}, table).leftJustified(4096, '\0')));

    for (const QString& path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        const Worksheet back = read(path);
        ASSERT_EQ(back.cells.all().size(), 300u);
        const Cell& first = back.cells.at(1, 1);
        ASSERT_TRUE(first == Cell::textCell(shared));
        for (const auto& [at, cell] : back.cells.all())
            EXPECT_EQ(cell.text.constData(), first.text.constData()) << at.first << ", " << at.second;
    }
}

TEST(ColumnName, CountsLettersLikeTheSpreadsheet) {
    // 702 is 26 + 26 × 26, the last two-letter name, ZZ. 703 starts the three-letter names with
    // AAA.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {18, "R"}, {26, "Z"}, {27, "AA"}, {30, "AD"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [column, name] : cases)
        EXPECT_EQ(columnName(column), QString::fromLatin1(name)) << column;
}

// Formula cells give the result the file stores, from LibreOffice's .xls and .xlsx alike: numbers,
// formulas filled down (shared formulas in .xls, each row its own result), a text, booleans, errors,
// an empty text, a text longer than one record; dates as their serial numbers in both.
TEST(FormulaResults, BothFormatsGiveWhatTheSpreadsheetShows) {
    const QString longText(5000, QChar(u'管'));
    // One expected table serves both fixtures, so both formats must agree cell for cell.
    const std::vector<Expected> expected = {
        {1, 1, num(12.5)},     {2, 1, num(22.5)},        {3, 1, num(32.5)},        {4, 1, num(42.5)},
        {5, 1, num(52.5)},     {6, 1, num(62.5)},        {1, 2, num(1250)},        {2, 2, num(2250)},
        {6, 2, num(6250)},     {1, 3, num(0.9)},         {6, 3, num(0.9)},         {1, 4, text("管段甲")},
        {2, 4, text("FALSE")}, {3, 4, text("#N/A")},     {4, 4, Cell{}},           {5, 4, text("#REF!")},
        {1, 5, text("TRUE")},  {2, 5, text("#DIV/0!")},  {3, 5, text("#VALUE!")},  {4, 5, text("#NUM!")},
        {5, 5, Cell::textCell(longText)},
        // 15 March 2023, its 06:00, and 18:00 of no day.
        {1, 6, num(45000)},    {2, 6, num(45000.25)},    {3, 6, num(0.75)},        {7, 1, Cell{}},
    };
    for (const char* name : {"formula_results.xls", "formula_results.xlsx"}) {
        SCOPED_TRACE(name);
        const Worksheet sheet = read(fixture(name), QStringLiteral("Sheet1"), SheetLookup::NamedOnly);
        expectCells(sheet.cells, expected);
        // 28 formula cells in all. A1, F1 and F3 hold plain values and must not be listed.
        EXPECT_EQ(sheet.formulas.size(), 28u) << "every cell but A1, F1 and F3";
        EXPECT_EQ(sheet.formulas.count({1, 1}) + sheet.formulas.count({1, 6}), 0u);
        // Every listed formula must report a result stored in the file.
        for (const auto& [at, result] : sheet.formulas)
            EXPECT_EQ(result, FormulaResult::Stored) << columnName(at.second).toStdString() << at.first;
        EXPECT_FALSE(sheet.recalculateOnOpen);
    }
}

// Generator libraries: xlwt stores an empty text for every formula (and a boolean cell as one);
// openpyxl stores no result at all; xlsxwriter stores 0 and asks for computing on opening.
TEST(FormulaResults, WhatGeneratorLibrariesStoreIsToldApart) {
    Worksheet sheet = read(fixture("formula_xlwt.xls"));
    expectCells(sheet.cells, {{1, 1, num(12.5)}, {1, 2, Cell{}}, {2, 1, Cell{}}, {2, 2, text("TRUE")}, {2, 3, num(0.9)}});
    // Only B1 and A2 are listed as formulas. The boolean in B2 reads as text "TRUE" but is not a
    // formula.
    EXPECT_EQ(sheet.formulas, (std::map<std::pair<int, int>, FormulaResult>{{{1, 2}, FormulaResult::Stored},
                                                                             {{2, 1}, FormulaResult::Stored}}));
    EXPECT_FALSE(sheet.recalculateOnOpen);

    sheet = read(fixture("formula_without_result.xlsx"));
    expectCells(sheet.cells, {{2, 1, num(20)}, {2, 2, Cell{}}, {2, 3, num(0.9)}});
    // A formula stored with no result reads as an empty cell, is marked with no result, and the
    // workbook asks to recalculate on opening.
    EXPECT_EQ(sheet.formulas, (std::map<std::pair<int, int>, FormulaResult>{{{2, 2}, FormulaResult::Missing}}));
    EXPECT_TRUE(sheet.recalculateOnOpen);

    sheet = read(fixture("formulas_computed_on_open.xlsx"));
    // Results stored as 0 are taken as stored, while the workbook still asks to recalculate on
    // opening.
    expectCells(sheet.cells, {{1, 1, num(50)}, {1, 2, num(0)}, {2, 3, num(0)}});
    EXPECT_EQ(sheet.formulas, (std::map<std::pair<int, int>, FormulaResult>{{{1, 2}, FormulaResult::Stored},
                                                                             {{2, 3}, FormulaResult::Stored}}));
    EXPECT_TRUE(sheet.recalculateOnOpen);
}

// One worksheet is read whatever its name; of several, only "Sheet1", and a workbook without one
// names those it has.
TEST_F(Spreadsheet, TheOnlyWorksheetServesAndSeveralWithoutSheet1AreNamed) {
    const QString single = file("single.xlsx");
    Cells cells;
    cells.set(1, 1, num(40));
    // A workbook whose only worksheet has a name other than Sheet1.
    ASSERT_EQ(writeWorkbook(single, Worksheet{QStringLiteral("工作表1"), cells}), SheetError::None);
    const QString several = file("several.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(several).constData());
        worksheet_write_string(workbook_add_worksheet(wb, "封面"), 0, 0, "管段表", nullptr);
        worksheet_write_number(workbook_add_worksheet(wb, "管段"), 0, 0, 40, nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const QString many = file("many.xlsx");
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(many).constData());
        // Twelve worksheets, so the refusal detail has more names than it spells out.
        for (int i = 1; i <= 12; ++i)
            workbook_add_worksheet(wb, QStringLiteral("第%1页").arg(i).toUtf8().constData());
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    // For twelve worksheets the expected detail gives the first ten names and then the total
    // count.
    const struct {
        QString path;
        const char* sheet; // nothing: refused
        const char* names;
    } cases[] = {
        {many, nullptr, "第1页、第2页、第3页、第4页、第5页、第6页、第7页、第8页、第9页、第10页等，共 12 个"},
        {single, "工作表1", nullptr},
        {fixture("one_sheet_not_sheet1.xls"), "工作表1", nullptr},
        {several, nullptr, "封面、管段"},
        {fixture("no_sheet1.xls"), nullptr, "管段、其它"},
        {fixture("segments_second_sheet.xls"), "Sheet1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Worksheet sheet;
        QString detail;
        // NamedOrOnly: Sheet1 by name, otherwise a workbook's only worksheet, otherwise a refusal
        // with names.
        const SheetError error = readWorksheet(c.path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, &detail);
        if (c.sheet) {
            EXPECT_EQ(error, SheetError::None) << detail.toStdString();
            EXPECT_EQ(sheet.name, QString::fromUtf8(c.sheet));
        } else {
            EXPECT_EQ(error, SheetError::NoSuchWorksheet);
            // The detail is the sentence listing the workbook's worksheets.
            EXPECT_EQ(detail, QStringLiteral("工作簿中的工作表：%1。").arg(QString::fromUtf8(c.names)));
        }
    }
}

// LibreOffice's workbooks saved with a password: .xls encrypted record by record, .xlsx as an
// encrypted package in a compound file (also in one whose header counts more allocation-table sectors
// than it needs). None is read nor written over.
TEST_F(Spreadsheet, PasswordProtectedWorkbooksAreToldApartFromDamagedOnes) {
    // Three fixtures: a password .xls, a password .xlsx, and one whose header counts extra
    // allocation-table sectors.
    for (const char* name : {"password.xls", "password.xlsx", "encrypted_package_extra_fat_sectors.xlsx"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        EXPECT_EQ(readWorksheet(fixture(name), QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet),
                  SheetError::PasswordProtected);
        const QString copy = file(name);
        ASSERT_TRUE(QFile::copy(fixture(name), copy));
        // The copy gets owner write permission, so a read-only fixture cannot turn the outcome
        // into ReadOnly.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Cells changes;
        changes.set(1, 1, num(1));
        // Patching an encrypted .xlsx reports PasswordProtected, while an encrypted .xls is
        // reported as NotAWorkbook.
        const SheetError expected = QByteArray(name).endsWith(".xlsx") ? SheetError::PasswordProtected
                                                                        : SheetError::NotAWorkbook;
        EXPECT_EQ(replaceCells(copy, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells), expected);
        // Either way, the copy's bytes must stay the same as the fixture's.
        EXPECT_EQ(bytesOf(copy), bytesOf(fixture(name)));
    }
}
