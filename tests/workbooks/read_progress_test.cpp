/*
 * Checks that readWorksheet calls its ReadProgress follower while a long read runs, and that a
 * follower returning false ends the read with SheetError::Cancelled. FollowedRead runs once per
 * Format: SetUp writes a sheet of kRows numbers as .xlsx through writeWorkbook or as .xls from
 * hand-built BIFF records, and read() sends that one file through readWorksheet with whichever
 * follower a test passes. FollowedXlsxRead and FollowedPart build packages padded with filler
 * elements, in one cell or in one named part, so a stop has to land inside that stretch. Cancel
 * tests count the calls and check that the output worksheet was left untouched.
 */
#include "workbooks/spreadsheet.h"

#include "biff_records.h"
#include "support/file_bytes.h"
#include "support/hostile_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// A read that may take a while tells its follower how far it has come, and stops at once when the
// follower says so; .xlsx and .xls alike, an .xlsx within a cell as between rows.
namespace {

// Large enough for the read to reach many checkpoints, since the progress test asks for at least
// ten worksheet shares.
constexpr int kRows = 20000;

enum class Format { Xlsx, Xls };

// Each parameter gets its own QTemporaryDir. path_ is only valid after SetUp has asserted that the
// directory exists.
class FollowedRead : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(GetParam() == Format::Xlsx ? "list.xlsx" : "list.xls");
        if (GetParam() == Format::Xlsx) {
            qm::sheet::Cells cells;
            // Row r holds the number r in column A, so the followed read and the plain read can be
            // compared cell for cell.
            for (int r = 1; r <= kRows; ++r)
                cells.set(r, 1, qm::sheet::Cell::numberCell(r));
            ASSERT_EQ(qm::sheet::writeWorkbook(path_, {QStringLiteral("Sheet1"), cells}), qm::sheet::SheetError::None);
        } else {
            QByteArray records;
            for (int r = 1; r <= kRows; ++r)
                records += biff::number(quint16(r - 1), 0, r);
            writeBytes(path_, biff::compoundFile(biff::workbook({{QStringLiteral("Sheet1"), records}})));
        }
    }

    // Reads Sheet1 by name only, whole, with no detail string. The tests differ only in the
    // follower they pass.
    qm::sheet::SheetError read(qm::sheet::Worksheet* out, const qm::sheet::ReadProgress& progress) const {
        return qm::sheet::readWorksheet(path_, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, out, nullptr,
                                        qm::sheet::kWholeWorksheet, progress);
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_P(FollowedRead, ToldHowFarItIsReadsWhatAnUnfollowedReadReads) {
    std::vector<double> shares;
    qm::sheet::Worksheet followed;
    // Records every share and returns true, so the read runs to the end.
    ASSERT_EQ(read(&followed, [&](double share) {
                  shares.push_back(share);
                  return true;
              }),
              qm::sheet::SheetError::None);
    qm::sheet::Worksheet plain;
    // An empty ReadProgress reads with no follower. Comparing all cells then shows that following
    // changes nothing in the result.
    ASSERT_EQ(read(&plain, {}), qm::sheet::SheetError::None);
    EXPECT_EQ(followed.cells.lastRow(), kRows);
    EXPECT_TRUE(followed.cells.all() == plain.cells.all());
    // Asked every so often (every few hundred records, every few kB of XML), the share the worksheet
    // tells growing from the start towards the end (the other parts tell only that the read goes on: -1).
    std::erase(shares, -1.0);
    // The -1 entries are dropped first, so what remains are the worksheet's own shares: at least
    // ten, in order, starting below 0.2 and ending above 0.5 but not past 1.
    ASSERT_GE(shares.size(), 10u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_GE(shares.front(), 0);
    EXPECT_LT(shares.front(), 0.2);
    EXPECT_GT(shares.back(), 0.5);
    EXPECT_LE(shares.back(), 1);
}

TEST_P(FollowedRead, StopsAtOnceWhenTheFollowerSaysSo) {
    int asked = 0;
    qm::sheet::Worksheet out;
    out.name = QStringLiteral("untouched");
    // The first call makes asked 1 and returns true (1 < 2). The second makes it 2 and returns
    // false, so the read must stop right there and report Cancelled.
    EXPECT_EQ(read(&out, [&](double) { return ++asked < 2; }), qm::sheet::SheetError::Cancelled);
    EXPECT_EQ(asked, 2) << "not asked again once it said stop";
    // The name was set before the read and must survive it. A cancelled read leaves out as it was,
    // not only its cells.
    EXPECT_EQ(out.name, "untouched");
    EXPECT_TRUE(out.cells.empty());
}

// A cell holding a million elements of its own (4 MB of XML, a few kB packed): the read stops within it.
TEST(FollowedXlsxRead, StopsWithinACell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A1 holds the value 1 and then a million empty <x/> elements inside the same <c>, so the
    // second follower call, and the stop, fall while that one cell is still being parsed.
    const QByteArray sheet = QByteArray(R"(<worksheet xmlns=")") + hostile::kMainNamespace +
                             R"("><sheetData><row r="1"><c r="A1"><v>1</v>)" + QByteArray("<x/>").repeated(1'000'000) +
                             "</c></row></sheetData></worksheet>";
    const QString path = hostile::workbookWith(dir.filePath(QStringLiteral("cell.xlsx")), {{hostile::kSheetPart, sheet}});
    int asked = 0;
    qm::sheet::Worksheet out;
    EXPECT_EQ(qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &out, nullptr,
                                       qm::sheet::kWholeWorksheet, [&](double) { return ++asked < 2; }),
              qm::sheet::SheetError::Cancelled);
    EXPECT_EQ(asked, 2);
    // Even the value of A1, which comes before the filler, must not reach out.
    EXPECT_TRUE(out.cells.empty());
}

// Each part of a package is read asking the follower as it goes, not only the worksheet: a part of 3.6 MB
// of elements (within every limit) asks some hundred times, and a read stopped while in it stops there at
// once.
class FollowedPart : public ::testing::TestWithParam<const char*> {};

TEST_P(FollowedPart, AsksAsItIsReadAndStopsWithinIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 900,000 copies of four bytes make the 3.6 MB named in the comment above.
    const QByteArray filler = QByteArray("<x/>").repeated(900'000);
    const QByteArray types = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray relationships = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    const QString part = QString::fromLatin1(GetParam());
    // Each candidate part puts the filler ahead of the content the read needs. Only the part named
    // by the parameter is written with its padded version; the rest come from the package builder.
    const std::map<QString, QByteArray> parts = {
        {QStringLiteral("_rels/.rels"),
         relationships + filler + R"(<Relationship Id="rId1" Type=")" + types + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {hostile::kWorkbookPart, QByteArray(R"(<workbook xmlns=")") + hostile::kMainNamespace + R"(" xmlns:r=")" + types + R"(">)" +
                                     filler + R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {hostile::kWorkbookRelationships,
         relationships + filler + R"(<Relationship Id="rId1" Type=")" + types + R"(/worksheet" Target="worksheets/sheet1.xml"/>)" +
             R"(<Relationship Id="rId2" Type=")" + types + R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {hostile::kSharedStringsPart, QByteArray(R"(<sst xmlns=")") + hostile::kMainNamespace + R"(">)" + filler + "<si><t>段</t></si></sst>"},
    };
    const QString path = hostile::workbookWith(dir.filePath(QStringLiteral("part.xlsx")), {{part, parts.at(part)}});
    const auto read = [&](qm::sheet::Worksheet* out, const qm::sheet::ReadProgress& progress) {
        return qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, out, nullptr,
                                        qm::sheet::kWholeWorksheet, progress);
    };
    int asked = 0;
    qm::sheet::Worksheet sheet;
    // After the increment asked is always above 0, so the follower never stops the read and only
    // counts the calls.
    ASSERT_EQ(read(&sheet, [&](double) { return ++asked > 0; }), qm::sheet::SheetError::None);
    // The padded part must still be read through to the end: A1 comes out as the text 段.
    EXPECT_TRUE(sheet.cells.at(1, 1) == qm::sheet::Cell::textCell(QStringLiteral("段")));
    EXPECT_GE(asked, 200);
    asked = 0;
    qm::sheet::Worksheet stopped;
    // Returns false on the hundredth call (100 < 100 fails), so the read stops after exactly 100
    // calls and keeps no cell.
    EXPECT_EQ(read(&stopped, [&](double) { return ++asked < 100; }), qm::sheet::SheetError::Cancelled);
    EXPECT_EQ(asked, 100);
    EXPECT_TRUE(stopped.cells.empty());
}

// Turns each part path into a test name, since gtest names cannot hold '/' or '.'. map::at throws
// for a parameter that is not listed.
std::string partTestName(const ::testing::TestParamInfo<const char*>& info) {
    const std::map<std::string, std::string> names = {{"_rels/.rels", "PackageRelationships"},
                                                      {"xl/workbook.xml", "Workbook"},
                                                      {"xl/_rels/workbook.xml.rels", "WorkbookRelationships"},
                                                      {"xl/sharedStrings.xml", "SharedStrings"}};
    return names.at(info.param);
}

INSTANTIATE_TEST_SUITE_P(Parts, FollowedPart,
                         ::testing::Values("_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml"),
                         partTestName);

// Runs every FollowedRead test once for .xlsx and once for .xls, with the format in the test name.
INSTANTIATE_TEST_SUITE_P(Formats, FollowedRead, ::testing::Values(Format::Xlsx, Format::Xls),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(info.param == Format::Xlsx ? "Xlsx" : "Xls");
                         });

} // namespace
