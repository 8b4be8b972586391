// Legacy .xls workbooks as other programs write them, the versions before Excel 97, and hostile ones:
// read as LibreOffice and Gnumeric show them (scripts/make_xls_fixtures.py checks the fixtures against
// their CSV conversions), or refused with the reason, within bounds of time and memory.
#include "biff_records.h"
#include "support/file_bytes.h"
#include "support/resource_use.h"
#include "workbooks/legacy_workbook.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <iostream>
#include <random>

#include <time.h>

using namespace qm::sheet;

namespace {

QString fixture(const QString& name) {
    return QStringLiteral(QUILLMERE_TEST_DATA "/") + name;
}

// The columns of a segment list, as the import asks for them.
constexpr CellRange kColumnsAToC{1, 1, qm::kMaxSheetRows, 3};

struct Read {
    SheetError error = SheetError::None;
    Worksheet sheet;
    QString detail;
};

Read read(const QString& path, const QString& name = QStringLiteral("Sheet1"), SheetLookup lookup = SheetLookup::NamedOrOnly) {
    Read r;
    r.error = readWorksheet(path, name, lookup, &r.sheet, &r.detail);
    return r;
}

using Expected = std::vector<std::vector<const char*>>; // rows of cells: "" empty, else a number or a text

Cell expectedCell(const char* value) {
    const QString text = QString::fromUtf8(value);
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return text.isEmpty() ? Cell{} : isNumber ? Cell::numberCell(number) : Cell::textCell(text);
}

void expectRows(const Cells& cells, const Expected& rows) {
    int count = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const Cell expected = expectedCell(rows[r][c]);
            count += expected.isEmpty() ? 0 : 1;
            const Cell& got = cells.at(r + 1, c + 1);
            EXPECT_TRUE(got == expected) << columnName(c + 1).toStdString() << r + 1 << ": got "
                                         << (got.kind == CellKind::Text ? got.text.toStdString() : QString::number(got.number).toStdString());
        }
    }
    EXPECT_EQ(cells.all().size(), std::size_t(count));
}

// What LibreOffice and Gnumeric show for the segment list in the fixtures written from one Gnumeric
// workbook, and in those written from one xlwt workbook.
const Expected kSegments = {{"12.5", "管段", "0.9"}, {"80", "", "0.6"}, {"25", "TRUE", "#DIV/0!"}, {"雨水口", "1200", "0.75"}};
const Expected kSheet1 = {{"12.5", "1200", "0.9"}, {"80", "5000", "0.6"}};

} // namespace

// Workbooks of other programs, each as the spreadsheet programs show it: Gnumeric's BIFF8 (an empty
// text among its shared strings, a hidden sheet before Sheet1), its BIFF7 in code page 936 (GBK), its
// dual-stream form (read from "Workbook": "Book" has "?" for every Chinese character); a JavaScript
// writer's (root entry "R", the workbook stream after other data in the mini stream) in BIFF8 and in
// BIFF5; cells past the sheet's DIMENSION record; sheets whose names read alike, and sixty SHEET
// records without a substream (Sheet1's own cells, no one else's); SHEET records that miss their BOF
// (Sheet1's by a byte before a sound Sheet2, a workbook's one sheet's by a byte or past the stream's
// end, or two giving Sheet2's: paired with the substreams in order); a Perl writer's merged ranges (a BLANK after a cell's
// value) and a cell given by records in other orders; the workbook stream's last sector cut short, a
// summary stream whose chain runs out of the file, a mini stream whose sectors run backwards; workbooks
// encrypted under the default password with RC4 and CryptoAPI RC4 (keys of 128 and 40 bits), their
// records running over several blocks of the encryption, one with a substream no SHEET record lists
// (Sheet1 found only by the offset left in clear); an embedded object holding an encrypted package
// beside a workbook in clear; Sheet1 listed as a chart, a macro sheet or a module whose substream is a
// worksheet (its own cells, not Sheet2's); a BIFF5 workbook whose BOF records give version 0x0580; a
// garbage value in the header's list of allocation-table sectors past its count, and the workbook
// stream's chain running one link past its size; workbooks encrypted under the default password with
// a SHEET record shorter than its name (the sheet named as far as it goes, as LibreOffice names it) or
// a shared-strings table no cell uses cut short; the globals' BOF giving a macro sheet, and Sheet1's
// substream opening with a macro sheet's BOF (read as LibreOffice reads them); and workbooks once
// refused.
TEST(LegacyWorkbooks, ReadAsTheSpreadsheetProgramsShowThem) {
    const struct {
        const char* file;
        Expected rows;
    } cases[] = {
        {"xls_gnumeric_biff8.xls", kSegments},
        {"xls_gnumeric_biff7_gbk.xls", kSegments},
        {"xls_gnumeric_dual_stream.xls", kSegments},
        {"xls_root_r_biff8.xls", kSegments},
        {"xls_root_r_biff5.xls", kSegments},
        {"xls_cells_past_dimension.xls", {{"12.5", "管段", "0.9"}, {"80", "雨水", "0.6"}, {"30", "800", "0.65"}}},
        {"xls_sheet_names_alike.xls", {{"12.5", "1200", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_sheets_without_substreams.xls", {{"50", "1200", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_sheet1_offset_off_by_one.xls", kSheet1},
        {"xls_one_sheet_offset_off_by_one.xls", kSheet1},
        {"xls_one_sheet_offset_past_end.xls", kSheet1},
        {"xls_merge_range.xls", kSheet1},
        {"xls_cell_records_in_turn.xls", {{"甲", "1200", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_last_sector_unpadded.xls", kSheet1},
        {"xls_summary_chain_broken.xls", kSheet1},
        {"xls_mini_stream_scattered.xls", kSheet1},
        {"xls_default_password_rc4.xls", {{"12.5", "管段", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_default_password_cryptoapi.xls", {{"12.5", "管段", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_default_password_cryptoapi_40.xls", {{"12.5", "管段", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_default_password_unlisted_substream.xls", {{"12.5", "管段", "0.9"}, {"80", "5000", "0.6"}}},
        {"xls_sheets_sharing_an_offset.xls", kSheet1},
        {"xls_embedded_encrypted_package.xls", kSheet1},
        {"xls_sheet1_listed_as_chart.xls", {{"1", "100", "0.25"}}},
        {"xls_sheet1_listed_as_macro.xls", {{"1", "100", "0.25"}}},
        {"xls_sheet1_listed_as_module.xls", {{"1", "100", "0.25"}}},
        {"xls_biff5_bof_version_0580.xls", kSegments},
        {"xls_header_slot_garbage.xls", kSheet1},
        {"xls_chain_past_size.xls", kSheet1},
        {"xls_default_password_sheet_name_cut.xls", {{"12.5", "300", "0.9"}}},
        {"xls_default_password_unused_table_cut.xls", {{"12.5", "300", "0.9"}}},
        {"xls_globals_bof_of_macro_sheet.xls", {{"12.5", "300", "0.9"}}},
        {"xls_sheet1_bof_of_macro_sheet.xls", {{"12.5", "300", "0.9"}}},
        {"damaged_dimensions.xls", {{"12.5", "管段", "0.9"}, {"80", "雨水", "0.6"}}},
        {"damaged_number_format.xls", {{"12.5", "管段", "0.9"}, {"80", "雨水", "0.6"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Read r = read(fixture(QString::fromUtf8(c.file)), QStringLiteral("Sheet1"), SheetLookup::NamedOnly);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        EXPECT_EQ(r.sheet.name, "Sheet1");
        expectRows(r.sheet.cells, c.rows);
    }
    // The hidden sheet of notes, by its name; the encrypted one's text of 1,500 characters.
    const Read notes = read(fixture(QStringLiteral("xls_gnumeric_biff7_gbk.xls")), QStringLiteral("说明"), SheetLookup::NamedOnly);
    ASSERT_EQ(notes.error, SheetError::None) << notes.detail.toStdString();
    expectRows(notes.sheet.cells, {{"管段表"}});
    const Read secret = read(fixture(QStringLiteral("xls_default_password_rc4.xls")), QStringLiteral("说明"), SheetLookup::NamedOnly);
    ASSERT_EQ(secret.error, SheetError::None) << secret.detail.toStdString();
    EXPECT_TRUE(secret.sheet.cells.at(1, 1) == Cell::textCell(QStringLiteral("管段表说明").repeated(300)));
    // Of two SHEET records giving Sheet2's place, neither takes it: Sheet2 is read in its turn too.
    const Read second = read(fixture(QStringLiteral("xls_sheets_sharing_an_offset.xls")), QStringLiteral("Sheet2"), SheetLookup::NamedOnly);
    ASSERT_EQ(second.error, SheetError::None) << second.detail.toStdString();
    expectRows(second.sheet.cells, {{"999", "999", "999"}});
    // The sheets after Sheet1: one whose SHEET record is cut short by its name as far as it goes, one after
    // globals whose BOF gives a macro sheet by its own.
    for (const auto& [file, name] : {std::pair{"xls_default_password_sheet_name_cut.xls", "说"},
                                     std::pair{"xls_globals_bof_of_macro_sheet.xls", "Sheet2"},
                                     std::pair{"xls_sheet1_bof_of_macro_sheet.xls", "Sheet2"}}) {
        const Read other = read(fixture(QString::fromUtf8(file)), QString::fromUtf8(name), SheetLookup::NamedOnly);
        ASSERT_EQ(other.error, SheetError::None) << file << ": " << other.detail.toStdString();
        expectRows(other.sheet.cells, {{"1", "2", "3"}});
    }
    // Under another password, it stays unread.
    EXPECT_EQ(read(fixture(QStringLiteral("xls_other_password_cryptoapi.xls"))).error, SheetError::PasswordProtected);
    // A text of 8300 characters through three records of the shared strings; dates as their numbers.
    const Read longText = read(fixture(QStringLiteral("long_text.xls")));
    ASSERT_EQ(longText.error, SheetError::None) << longText.detail.toStdString();
    EXPECT_TRUE(longText.sheet.cells.at(1, 1) == Cell::textCell(QString(8300, QChar(u'管'))));
    const Read dates = read(fixture(QStringLiteral("date_beyond_9999.xls")));
    ASSERT_EQ(dates.error, SheetError::None) << dates.detail.toStdString();
    EXPECT_EQ(dates.sheet.cells.all().size(), 20u);
    EXPECT_TRUE(dates.sheet.cells.at(20, 1) == Cell::numberCell(2.0e9));
}

// A Perl writer's formulas store 0 and ask to be computed again on opening: the stored results are
// read, each formula told as one whose result may not be current.
TEST(LegacyWorkbooks, FormulasMarkedToBeComputedOnOpeningAreTold) {
    const Read r = read(fixture(QStringLiteral("xls_formulas_calc_on_load.xls")));
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    expectRows(r.sheet.cells, {{"0", "1200", "0.9"}, {"20", "", "0.6"}, {"0", "800", "0"}});
    using R = FormulaResult;
    EXPECT_EQ(r.sheet.formulas, (std::map<std::pair<int, int>, R>{
                                    {{1, 1}, R::StoredMayBeStale}, {{3, 1}, R::StoredMayBeStale}, {{3, 3}, R::StoredMayBeStale}}));
}

// Excel 2, 3 and 4 wrote one worksheet's records straight into the file: read (texts in the code page
// the file gives), the worksheet named after the file as in the spreadsheet; so are SheetJS's Excel 3
// and 4 files, whose records are Excel 2's. An Excel 4 workbook is refused with the version named and
// what to do.
TEST(LegacyWorkbooks, VersionsBeforeExcel5) {
    for (const char* name : {"xls_excel2_worksheet", "xls_excel3_worksheet", "xls_excel4_worksheet"}) {
        SCOPED_TRACE(name);
        const Read r = read(fixture(QString::fromUtf8(name) + QStringLiteral(".xls")));
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        EXPECT_EQ(r.sheet.name, QString::fromUtf8(name));
        expectRows(r.sheet.cells, {{"12.5", "管段", "7"}, {"80", "3", "ab"}});
        EXPECT_EQ(r.sheet.formulas.size(), 2u);
    }
    for (const char* name : {"xls_sheetjs_biff3", "xls_sheetjs_biff4"}) {
        SCOPED_TRACE(name);
        const Read r = read(fixture(QString::fromUtf8(name) + QStringLiteral(".xls")));
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectRows(r.sheet.cells, {{"12.5", "3000", "0.9"}, {"80", "ab", "0.6"}});
    }
    const Read r = read(fixture(QStringLiteral("xls_excel4_workbook.xls")));
    EXPECT_EQ(r.error, SheetError::NotAWorkbook);
    EXPECT_EQ(r.detail, QStringLiteral("工作簿是 Excel 4.0 的格式（Excel 97 以前的版本），无法读取，"
                                       "请在电子表格程序中另存为 .xlsx 后再导入。"));
}

// Damaged workbooks, and texts longer than a cell holds (which LibreOffice reads whole): in BIFF8's shared
// strings, in a BIFF5 workbook's LABEL record and in an Excel 4 worksheet's; and a workbook of Excel 97's
// records whose BOF records give Excel 5's version 0x0000, whose texts LibreOffice and Gnumeric show
// empty or garbled.
TEST(LegacyWorkbooks, DamagedOnesAreRefusedNamingTheCell) {
    const struct {
        const char* file;
        const char* detail;
    } cases[] = {
        {"xls_biff5_long_text.xls", "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
        {"xls_excel4_long_text.xls", "工作表“xls_excel4_long_text”中单元格A1的文字过长（超过 32767 个字符）。"},
        {"xls_unknown_error_code.xls", "工作表“Sheet1”已损坏（单元格B2的错误值代码 0x55 不是已知的错误值）。"},
        {"xls_text_past_record.xls", "工作表“Sheet1”已损坏（单元格B1的文字超出其记录）。"},
        {"damaged_shared_strings.xls", "工作簿已损坏（第 925 字节处的 SST 记录（0x00FC）中第 1 条共享文字超出其记录）。"},
        {"xls_text_past_cell_limit.xls", "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
        {"xls_biff8_bof_version_0000.xls", "工作簿已损坏（第 0 字节处的 BOF 记录（0x0809）给出的版本 0x0000 是 Excel 5 或 95 的，"
                                           "而第 907 字节处的 SHEET 记录（0x0085）中工作表的名称是 Excel 97 至 2003 的格式）。"},
    };
    for (const auto& c : cases) {
        const Read r = read(fixture(QString::fromUtf8(c.file)));
        EXPECT_EQ(r.error, SheetError::NotAWorkbook) << c.file;
        EXPECT_EQ(r.detail.toStdString(), c.detail) << c.file;
    }
}

// Sheet1 that is a chart, which the spreadsheet programs show without cells, is refused by its name,
// whatever lookup asks for it; Sheet2 after it is read by its own name only.
TEST(LegacyWorkbooks, Sheet1ThatIsAChartIsRefusedNamingIt) {
    const QString path = fixture(QStringLiteral("xls_sheet1_chart.xls"));
    for (const SheetLookup lookup : {SheetLookup::NamedOnly, SheetLookup::NamedOrOnly, SheetLookup::NamedOrFirst}) {
        const Read r = read(path, QStringLiteral("Sheet1"), lookup);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, QStringLiteral("工作簿中的“Sheet1”是图表，不是工作表，其中没有可以读取的单元格。"));
    }
    const Read second = read(path, QStringLiteral("Sheet2"), SheetLookup::NamedOnly);
    ASSERT_EQ(second.error, SheetError::None) << second.detail.toStdString();
    expectRows(second.sheet.cells, {{"2", "101", "0.25"}});
}

namespace {

// A workbook of 2,031,616 formula cells (rows 1 to 65536, columns A to AE, each storing its row number
// and a quarter for each column), about 52 MB: records of 26 bytes laid out straight into the stream.
// A workbook of 9 columns of 65,536 formula cells each, its results kept (589,824 cells): past the cells
// a sheet read whole may hold, a cell at the 524,290th record (D58255) cut short after its place, which
// a read of columns A to C passes over.
QByteArray formulaWorkbook() {
    const QByteArray head = biff::bof(0x0600, 0x0005) + biff::boundSheet8(0, QStringLiteral("Sheet1")) + biff::eof();
    QByteArray stream = head + biff::bof(0x0600, 0x0010);
    const qsizetype start = stream.size();
    constexpr int kColumns = 9;
    // One record, its row, column and result put in for each cell.
    const QByteArray formula = biff::record(0x0006, biff::cell(0, 0) + biff::f64(0) + QByteArray(8, '\0'));
    stream.resize(start + qsizetype(65536) * kColumns * formula.size());
    char* at = stream.data() + start;
    for (int row = 0; row < 65536; ++row) {
        for (int column = 0; column < kColumns; ++column, at += formula.size()) {
            std::memcpy(at, formula.constData(), size_t(formula.size()));
            qToLittleEndian<quint16>(quint16(row), at + 4);
            qToLittleEndian<quint16>(quint16(column), at + 6);
            qToLittleEndian<double>(row + 1 + (column + 1) * 0.25, at + 10);
        }
    }
    // The cut cell, then a number in E58255 filling the rest of its record's bytes.
    const QByteArray cut = biff::record(0x0006, biff::u16(58254) + biff::u16(3)) + biff::number(58254, 4, 1);
    stream.replace(start + qsizetype(524289) * formula.size(), cut.size(), cut);
    stream += biff::eof();
    qToLittleEndian<quint32>(quint32(head.size()), stream.data() + biff::bof(0x0600, 5).size() + 4);
    return biff::compoundFile(stream);
}

// A workbook of texts in columns A to C, each of `length` characters of one byte, about `bytes` of
// them (one at least): a LABEL record with as many characters as it holds, then CONTINUE records each
// starting with the byte that says the characters are of one byte. After them, where `cut`, a LABEL cut
// short after its cell's place.
QByteArray textWorkbook(int length, qsizetype bytes, bool cut = false) {
    const QByteArray head = biff::bof(0x0600, 0x0005) + biff::boundSheet8(0, QStringLiteral("Sheet1")) + biff::eof();
    constexpr qsizetype kRecord = 8224;
    const QByteArray text(length, 'x');
    const QByteArray data = biff::cell(0, 0) + biff::u16(quint16(length)) + biff::u8(0) + text;
    QByteArray label = biff::record(0x0204, data.left(kRecord));
    for (qsizetype at = kRecord; at < data.size(); at += kRecord - 1)
        label += biff::continuation(biff::u8(0) + data.mid(at, kRecord - 1));
    const qsizetype cells = std::max<qsizetype>(1, bytes / label.size());
    QByteArray stream = head + biff::bof(0x0600, 0x0010);
    const qsizetype start = stream.size();
    stream.resize(start + cells * label.size());
    char* at = stream.data() + start;
    for (qsizetype i = 0; i < cells; ++i, at += label.size()) {
        std::memcpy(at, label.constData(), size_t(label.size()));
        qToLittleEndian<quint16>(quint16(i / 3), at + 4);
        qToLittleEndian<quint16>(quint16(i % 3), at + 6);
    }
    if (cut)
        stream += biff::record(0x0204, biff::cell(quint16(cells / 3), quint16(cells % 3)));
    stream += biff::eof();
    qToLittleEndian<quint32>(quint32(head.size()), stream.data() + biff::bof(0x0600, 5).size() + 4);
    return biff::compoundFile(stream);
}

// A segment list encrypted under the default password, followed by about 60 MB of texts in column Z,
// which the import does not read.
QByteArray encryptedWorkbook() {
    const QByteArray head = biff::bof(0x0600, 0x0005) + biff::rc4::filePass() + biff::boundSheet8(0, QStringLiteral("Sheet1")) +
                            biff::eof();
    QByteArray stream = head + biff::bof(0x0600, 0x0010) + biff::number(0, 0, 12.5) +
                        biff::label(0, 1, biff::text(QStringLiteral("管段"), true)) + biff::number(0, 2, 0.9) +
                        biff::number(1, 0, 80) + biff::rkInteger(1, 1, 5000) + biff::number(1, 2, 0.6);
    const QByteArray label = biff::label(0, 25, biff::text(QString(8000, u'x'), false));
    const qsizetype start = stream.size();
    const qsizetype cells = (60 << 20) / label.size();
    stream.resize(start + cells * label.size());
    char* at = stream.data() + start;
    for (qsizetype i = 0; i < cells; ++i, at += label.size()) {
        std::memcpy(at, label.constData(), size_t(label.size()));
        qToLittleEndian<quint16>(quint16(i + 2), at + 4);
    }
    stream += biff::eof();
    qToLittleEndian<quint32>(quint32(head.size()), stream.data() + head.indexOf(biff::boundSheet8(0, QStringLiteral("Sheet1"))) + 4);
    return biff::compoundFile(biff::rc4::encrypted(stream));
}

// Under 2 seconds of processor time on an idle machine (a few hundred milliseconds there) and 300 MB;
// the time from start to end only against a hang, as other tests share the machine.
void expectQuickAndSmall(const ResourceUse& use, const char* what) {
    EXPECT_TRUE(use.succeeded) << what;
    EXPECT_LT(use.cpuMilliseconds, 2000 * kSanitizerSlowdown * kBusyMachineSlowdown) << what;
    EXPECT_LT(use.milliseconds, 20000 * kSanitizerSlowdown) << what;
    EXPECT_LT(use.peakGrowthMb, 300 * kSanitizerMemoryGrowth) << what;
    std::cout << what << ": " << use.cpuMilliseconds << " ms of processor time (" << use.milliseconds << " ms), "
              << use.peakGrowthMb << " MB\n";
}

} // namespace

// Every file ends in under 2 seconds and 300 MB whatever it declares, each test file standing just past
// what it tests and spoiled past that, where a reader that went on would say so: sixty SHEET records
// without a substream; 589,824 formula cells, of which the import's columns are read (every row) and a
// read of the whole sheet refused for its cells before the record cut short after them; 16 MB of texts
// in columns A to C, read where each holds 32,767 characters, the most a cell holds, taking the file, its
// texts (twice their bytes) and little more; and refused at the first cell where it holds 40,000, before
// the record cut short after it.
TEST(LegacyWorkbooks, WhatAFileDeclaresCostsNothingBeyondWhatIsAsked) {
    expectQuickAndSmall(measureInChild([] {
                            Worksheet sheet;
                            return readWorksheet(fixture(QStringLiteral("xls_sheets_without_substreams.xls")),
                                                 QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, nullptr,
                                                 kColumnsAToC) == SheetError::None &&
                                   sheet.cells.at(1, 1) == Cell::numberCell(50);
                        }),
                        "sixty sheets without a substream");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("formulas.xls"));
    writeBytes(path, formulaWorkbook());
    expectQuickAndSmall(measureInChild([&] {
                            Worksheet sheet;
                            QString detail;
                            if (readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, &detail,
                                              kColumnsAToC) != SheetError::None) {
                                std::cerr << detail.toStdString() << '\n';
                                return false;
                            }
                            return sheet.cells.all().size() == 3 * 65536u && sheet.formulas.size() == 3 * 65536u &&
                                   sheet.cells.at(65536, 3) == Cell::numberCell(65536.75) &&
                                   sheet.cells.at(1, 1) == Cell::numberCell(1.25);
                        }),
                        "589,824 formula cells, columns A to C");
    expectQuickAndSmall(measureInChild([&] {
                            Worksheet sheet;
                            QString detail;
                            return readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, &detail) ==
                                       SheetError::NotAWorkbook &&
                                   detail == QStringLiteral("工作表“Sheet1”的单元格过多（超过 524288 个）。");
                        }),
                        "589,824 formula cells, the whole sheet");

    writeBytes(path, textWorkbook(32767, 16 << 20));
    const qint64 fileMb = QFileInfo(path).size() >> 20;
    const ResourceUse texts = measureInChild([&] {
        Worksheet sheet;
        return readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, nullptr, kColumnsAToC) ==
                   SheetError::None &&
               sheet.cells.all().size() > 500 && sheet.cells.at(1, 3) == Cell::textCell(QString(32767, u'x'));
    });
    expectQuickAndSmall(texts, "16 MB of texts of 32,767 characters");
    EXPECT_LT(texts.peakGrowthMb, (3 * fileMb + 25) * kSanitizerMemoryGrowth);

    writeBytes(path, textWorkbook(40000, 0, true));
    expectQuickAndSmall(measureInChild([&] {
                            Worksheet sheet;
                            QString detail;
                            return readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, &detail,
                                                 kColumnsAToC) == SheetError::NotAWorkbook &&
                                   detail == QStringLiteral("工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。");
                        }),
                        "a text of 40,000 characters");
}

// An encrypted workbook is decrypted as its records are read: reading one of 60 MB takes the memory of
// the file and little more, not that of a decrypted copy of its workbook stream beside it.
TEST(LegacyWorkbooks, AnEncryptedWorkbookIsDecryptedAsItIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("encrypted.xls"));
    writeBytes(path, encryptedWorkbook());
    const qint64 fileMb = QFileInfo(path).size() >> 20;
    ASSERT_GT(fileMb, 55);
    const ResourceUse use = measureInChild([&] {
        Worksheet sheet;
        QString detail;
        if (readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail, kColumnsAToC) != SheetError::None) {
            std::cerr << detail.toStdString() << '\n';
            return false;
        }
        expectRows(sheet.cells, {{"12.5", "管段", "0.9"}, {"80", "5000", "0.6"}});
        return !::testing::Test::HasFailure();
    });
    expectQuickAndSmall(use, "an encrypted workbook of 60 MB");
    // A copy of the stream would take as much again as the file.
    EXPECT_LT(use.peakGrowthMb, (fileMb + 25) * kSanitizerMemoryGrowth);
}

// A few thousand files made from the fixtures by changing bytes (to random values and to the edges of
// their range) and by cutting them short, with a fixed seed: each is read, or refused with a reason, at
// once; a read never gives a cell outside the range asked for, nor a number that is none. A refusal's
// reason is its sentence, or for a password the refusal itself.
TEST(LegacyWorkbooks, MutatedWorkbooksAreReadOrRefusedAtOnce) {
    const QStringList names = QDir(QStringLiteral(QUILLMERE_TEST_DATA)).entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 20);
    std::mt19937 random(20240611);
    const quint32 edges[] = {0, 1, 0x7F, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    int read = 0;
    int refused = 0;
    qint64 slowest = 0; // in processor time, which other tests running beside this one do not lengthen
    QElapsedTimer total;
    total.start();
    const auto processorNs = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    for (const QString& name : names) {
        const QByteArray original = bytesOf(fixture(name));
        for (int i = 0; i < 160; ++i) {
            QByteArray bytes = original;
            const auto at = [&](int width) { return qsizetype(random() % quint32(bytes.size() - width + 1)); };
            switch (random() % 4) {
            case 0: // a few bytes anywhere
                for (int n = int(random() % 4) + 1; n > 0; --n)
                    bytes[at(1)] = char(random());
                break;
            case 1: // a two-byte field at its edge
                qToLittleEndian<quint16>(quint16(edges[random() % std::size(edges)]), bytes.data() + at(2));
                break;
            case 2: // a four-byte field at its edge
                qToLittleEndian<quint32>(edges[random() % std::size(edges)], bytes.data() + at(4));
                break;
            default: // cut short
                bytes.truncate(at(1));
                break;
            }
            const qint64 started = processorNs();
            Worksheet sheet;
            QString detail;
            const SheetError error = detail::readLegacyWorkbook(bytes, QStringLiteral("mutated"), QStringLiteral("Sheet1"),
                                                                SheetLookup::NamedOrFirst, kColumnsAToC, &sheet, &detail);
            slowest = std::max(slowest, (processorNs() - started) / 1000000);
            if (error == SheetError::None) {
                ++read;
                for (const auto& [where, cell] : sheet.cells.all()) {
                    EXPECT_LE(where.second, 3) << name.toStdString() << " #" << i;
                    EXPECT_TRUE(cell.kind != CellKind::Number || std::isfinite(cell.number)) << name.toStdString() << " #" << i;
                }
            } else {
                ++refused;
                EXPECT_TRUE(error == SheetError::NotAWorkbook || error == SheetError::NoWorksheet ||
                            error == SheetError::PasswordProtected)
                    << name.toStdString() << " #" << i << ": " << int(error);
                EXPECT_TRUE(error == SheetError::PasswordProtected || !detail.isEmpty())
                    << name.toStdString() << " #" << i << ": refused without a reason";
                EXPECT_FALSE(detail.contains(QStringLiteral("已损坏。")) || detail.contains(QStringLiteral("已损坏（）")))
                    << name.toStdString() << " #" << i << ": " << detail.toStdString();
            }
        }
    }
    std::cout << read << " read, " << refused << " refused, the slowest in " << slowest << " ms of processor time, all in "
              << total.elapsed() << " ms\n";
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    EXPECT_LT(slowest, 500 * kSanitizerSlowdown * kBusyMachineSlowdown);
    EXPECT_LT(total.elapsed(), 300000 * kSanitizerSlowdown) << "against a hang";
}
