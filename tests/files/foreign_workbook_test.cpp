// Workbooks as other programs write them (scripts/make_foreign_workbooks.py): read as LibreOffice
// reads them (its CSV conversion gives the cells expected), written into with every entry copied once,
// and refused as damaged when their zip records share bytes or names.
#include "files/spreadsheet.h"
#include "files/zip_package.h"
#include "sheet_cells.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace qm::sheet;
using namespace sheet_cells;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUILLMERE_TEST_DATA "/foreign_") + QString::fromUtf8(name);
}

SheetError read(const QString& path, Worksheet* sheet, QString* detail) {
    return readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, sheet, detail);
}

class ForeignWorkbooks : public ::testing::Test {
protected:
    // A writable copy of a fixture in the test's folder.
    QString copyOf(const char* name) const {
        const QString copy = dir_.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(QFile::copy(fixture(name), copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    QTemporaryDir dir_;
};

// The segment list of LibreOffice's CSV conversion of each of them: 120,12.5,0.9 / 管段甲,2800,0.6 / 45,0.125,1.
const std::vector<Expected> kSegments = {
    {1, 1, num(120)}, {1, 2, num(12.5)}, {1, 3, num(0.9)},   {2, 1, text("管段甲")}, {2, 2, num(2800)},
    {2, 3, num(0.6)}, {3, 1, num(45)},   {3, 2, num(0.125)}, {3, 3, num(1)},        {4, 1, Cell{}},
};

} // namespace

// Gnumeric's zip64 local fields, Info-ZIP's time and owner fields with folder entries, its streamed
// data descriptors (deflated and stored), Python's NTFS and 3,000-byte fields with a zip64 block: each
// is read, and cells written into it leave every other entry as it was, the package no larger than
// the input and the new worksheet.
TEST_F(ForeignWorkbooks, ZipLayoutsOfOtherProgramsAreReadAndWrittenInto) {
    for (const char* name : {"gnumeric.xlsx", "zip_rezipped.xlsx", "zip_streamed.xlsx", "zip_streamed_stored.xlsx",
                             "zipfile_extra_fields.xlsx"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(read(fixture(name), &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, kSegments);

        const QString path = copyOf(name);
        const std::map<QString, QByteArray> before = entries(path);
        Cells changes;
        changes.set(1, 4, num(7.5));
        changes.set(4, 1, text("新管段"));
        ASSERT_EQ(replaceCells(path, sheet.name, changes, ReplaceMode::ChangeCells, &detail), SheetError::None)
            << detail.toStdString();
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        std::vector<Expected> expected(kSegments.begin(), kSegments.end() - 1);
        expected.push_back({1, 4, num(7.5)});
        expected.push_back({4, 1, text("新管段")});
        expectCells(sheet.cells, expected);

        const std::map<QString, QByteArray> after = entries(path);
        ASSERT_EQ(after.size(), before.size());
        QStringList changed;
        for (const auto& [entry, contents] : before)
            if (after.at(entry) != contents)
                changed << entry;
        EXPECT_EQ(changed, QStringList{QStringLiteral("xl/worksheets/sheet1.xml")});
        EXPECT_LE(QFileInfo(path).size(), QFileInfo(fixture(name)).size() + after.at(QStringLiteral("xl/worksheets/sheet1.xml")).size());
    }
}

// Records that point at one local header (60 of them, at an entry of 200 kB: copied each, a package of
// 12 MB), into another entry's data, or repeat a name, exactly or but for the case of letters: the
// package is damaged, for reading and writing alike, and nothing is written.
TEST_F(ForeignWorkbooks, PackagesWhoseEntriesShareBytesOrNamesAreRefusedBeforeAnythingIsWritten) {
    for (const char* name : {"zip_shared_local_header.xlsx", "zip_overlapping_entries.xlsx", "zip_repeated_name.xlsx",
                             "zip_repeated_name_case.xlsx"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(read(fixture(name), &sheet, &detail), SheetError::NotAWorkbook);
        EXPECT_EQ(detail, QStringLiteral("文件的压缩包结构已损坏。"));

        const QString path = copyOf(name);
        Cells changes;
        changes.set(3, 1, num(1));
        detail.clear();
        EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail, QStringLiteral("文件的压缩包结构已损坏。"));
        EXPECT_EQ(bytesOf(path), bytesOf(fixture(name)));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QFile::remove(path);
    }
}

// SheetJS keeps dates as ISO 8601 text: each gives its serial number in the workbook's date system,
// a time its fraction of the day (worked by hand: 15 March 2023 is day 45,000 from 30 December 1899,
// 1 January 2000 day 36,526; the 1904 system counts 1,462 days fewer).
TEST_F(ForeignWorkbooks, DateCellsGiveTheirSerialNumber) {
    const double halfPastTwelve = (12 * 3600 + 30 * 60 + 45) / 86400.0;
    const struct {
        const char* name;
        double dayZero;
    } books[] = {{"sheetjs_dates.xlsx", 0}, {"sheetjs_dates_1904.xlsx", 1462}};
    for (const auto& book : books) {
        SCOPED_TRACE(book.name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(read(fixture(book.name), &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, num(45000 - book.dayZero)},
                                  {1, 2, num(45000.25 - book.dayZero)},
                                  {1, 3, num(12.5)},
                                  {2, 1, num(0.75 - book.dayZero)},
                                  {2, 2, num(36526 + halfPastTwelve - book.dayZero)},
                                  {2, 3, text("text")}});
    }
}

// ExcelJS writes a number that is none as "NaN" and "Infinity": refused, naming the cell. Its text
// formula whose result is empty (t="str", <v></v>) is an empty text with its result stored.
TEST_F(ForeignWorkbooks, NumbersThatAreNoneAreRefusedAndAnEmptyTextResultIsRead) {
    Worksheet sheet;
    QString detail;
    EXPECT_EQ(read(fixture("exceljs_nan.xlsx"), &sheet, &detail), SheetError::NotAWorkbook);
    EXPECT_EQ(detail, QStringLiteral("工作表“Sheet1”已损坏（单元格“B1”应为数值，却是“NaN”）。"));

    ASSERT_EQ(read(fixture("exceljs_empty_text_formula.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    expectCells(sheet.cells, {{1, 1, num(12.5)}, {1, 2, num(1200)}, {1, 3, num(0.9)}, {3, 1, num(30)}, {3, 2, Cell{}},
                              {3, 3, num(0.9)}});
    EXPECT_EQ(sheet.formulas, (std::map<std::pair<int, int>, FormulaResult>{{{3, 2}, FormulaResult::Stored}}));
}

// Cells that the patch does not set stay as written, byte for byte, in rows it changes and rows it does
// not: a carriage return in a shared string (_x000D_) and in an inline string (&#13;) included. A text
// it writes keeps its carriage return as a character reference, so that it reads back as one.
TEST_F(ForeignWorkbooks, UntouchedCellsStayByteForByteAndCarriageReturnsReadBack) {
    const QString path = copyOf("carriage_returns.xlsx");
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    const QByteArray before = entries(path).at(part);
    const QByteArray sharedCell = R"(<c r="A1" t="s"><v>0</v></c>)";
    const QByteArray inlineCell = R"(<c r="A2" t="inlineStr"><is><t>inline&#13;text</t></is></c>)";
    ASSERT_TRUE(before.contains(sharedCell) && before.contains(inlineCell)) << before.toStdString();

    for (const int row : {1, 5}) {
        SCOPED_TRACE(row);
        Cells changes;
        changes.set(row, 3, text("line\r\nnext\rend"));
        QString detail;
        ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail), SheetError::None)
            << detail.toStdString();
        const QByteArray after = entries(path).at(part);
        EXPECT_TRUE(after.contains(sharedCell)) << after.toStdString();
        EXPECT_TRUE(after.contains(inlineCell)) << after.toStdString();
        // What stands after the rows is as it was.
        EXPECT_EQ(after.mid(after.indexOf("</sheetData>")), before.mid(before.indexOf("</sheetData>")));

        Worksheet sheet;
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text("共享\r\n文字")}, {2, 1, text("inline\rtext")}, {1, 2, num(1)},
                                  {2, 2, num(2)}, {row, 3, text("line\r\nnext\rend")}});
    }
}

// A worksheet in UTF-16 is written back in UTF-8, its declaration saying so; one in UTF-8 keeps its
// byte-order mark. Either reads back cell for cell.
TEST_F(ForeignWorkbooks, AWorksheetKeepsItsTextWhateverItsEncoding) {
    const QString source = fixture("carriage_returns.xlsx");
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString xml = QString::fromUtf8(entries(source).at(part));
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* name;
        QByteArray sheet;
        QByteArray start; // of the part written
    } cases[] = {
        {"utf16.xlsx", utf16.encode(QString(xml).replace(QStringLiteral(R"(encoding="UTF-8")"), QStringLiteral(R"(encoding="UTF-16")"))),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"},
        {"bom.xlsx", "\xEF\xBB\xBF" + xml.toUtf8(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(qm::zip::copyPackage(bytesOf(source), path, {{part, c.sheet}}, nullptr));
        Cells changes;
        changes.set(2, 3, text("新"));
        QString detail;
        ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail), SheetError::None)
            << detail.toStdString();
        EXPECT_TRUE(entries(path).at(part).startsWith(c.start)) << entries(path).at(part).left(80).toStdString();
        Worksheet sheet;
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text("共享\r\n文字")}, {2, 1, text("inline\rtext")}, {2, 3, text("新")}});
    }
}
