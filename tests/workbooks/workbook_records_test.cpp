// The records of legacy workbook streams laid out byte by byte: texts through their continuations,
// formula results, the worksheet chosen, the cells asked for, and damage refused naming the cell or
// the record.
#include "biff_records.h"
#include "workbooks/legacy_workbook.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <cmath>
#include <functional>

using namespace qm::sheet;
using namespace biff;

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Read {
    SheetError error = SheetError::None;
    Worksheet sheet;
    QString detail;
    QStringList names; // the worksheets the sentence of NoSuchWorksheet names
};

// Reads a workbook stream as a file of its own holds it.
Read readStream(const QByteArray& stream, const QString& name = QStringLiteral("Sheet1"),
                SheetLookup lookup = SheetLookup::NamedOrFirst, const CellRange& wanted = kWholeWorksheet) {
    Read r;
    r.error = detail::readLegacyWorkbook(stream, QStringLiteral("file"), name, lookup, wanted, &r.sheet, &r.detail);
    const QString listed = QStringLiteral("工作簿中的工作表：");
    if (r.error == SheetError::NoSuchWorksheet && r.detail.startsWith(listed) && r.detail.endsWith(u'。'))
        r.names = r.detail.mid(listed.size()).chopped(1).split(u'、');
    return r;
}

std::string describe(const Cell& c) {
    switch (c.kind) {
    case CellKind::Number:
        return "number " + QString::number(c.number, 'g', 17).toStdString();
    case CellKind::Text:
        return "text \"" + c.text.left(40).toStdString() + '"';
    case CellKind::Empty:
        break;
    }
    return "empty";
}

void expectCells(const Cells& cells, const std::vector<std::pair<std::pair<int, int>, Cell>>& expected) {
    EXPECT_EQ(cells.all().size(), expected.size());
    for (const auto& [at, cell] : expected)
        EXPECT_TRUE(cells.at(at.first, at.second) == cell)
            << columnName(at.second).toStdString() << at.first << ": " << describe(cells.at(at.first, at.second));
}

Cell num(double v) { return Cell::numberCell(v); }
Cell txt(const QString& t) { return Cell::textCell(t); }

// A chart named `name`, listed as one, before the worksheet 管段: the chart's substream opens with a BOF
// of a chart (0x0020).
QByteArray chartThenWorksheet(const QString& name) {
    const QByteArray chartRecords = bof(0x0600, 0x0020) + record(0x1002, QByteArray(16, '\0')) + eof();
    const QByteArray worksheet = bof(0x0600, 0x0010) + number(0, 0, 2) + eof();
    const qsizetype start = bof(0x0600, 5).size() + boundSheet8(0, name).size() + boundSheet8(0, QStringLiteral("管段")).size() +
                            eof().size();
    return bof(0x0600, 5) + boundSheet8(quint32(start), name, 2) +
           boundSheet8(quint32(start + chartRecords.size()), QStringLiteral("管段")) + eof() + chartRecords + worksheet;
}

} // namespace

// Texts as the format lays them out: shared strings going on in continuations whose first byte says the
// width of the characters from there on, a string's header at a continuation's start, formatting runs
// and phonetic data skipped (into the next continuation too), an empty text; a cell's own text and a
// formula's text result through continuations too. The same encrypted under the default password, its
// records decrypted as they are read, across the blocks of the encryption.
TEST(WorkbookRecords, TextsGoOnThroughTheirContinuations) {
    const QString longText(8300, QChar(u'a'));
    const QString threeRecords(9000, QChar(u'管'));
    // The shared strings: 0 "段"; 1 8300 one-byte characters, the rest in the first continuation;
    // 2 "管段" two bytes a character, "abc" one byte a character in the second; 3 "雨水" with two
    // formatting runs and six bytes of phonetic data, running on into the third; 4 empty; 5 "甲", its
    // header at the third continuation's start; 6 9000 characters of two bytes through three records.
    const QByteArray first = text(QStringLiteral("段"), true) + text(longText, false);
    const qsizetype room = 8224 - 8;
    const QByteArray table = sst(7, first.left(room)) + continuation(u8(0) + first.mid(room) +
                                                                    u16(5) + u8(0x01) + characters(QStringLiteral("管段"), true)) +
                             continuation(u8(0) + "abc" + u16(2) + u8(0x0D) + u16(2) + u32(6) +
                                          characters(QStringLiteral("雨水"), true) + QByteArray(4, 'r')) +
                             continuation(QByteArray(4, 'r') + QByteArray(6, 'p') + u16(0) + u8(0)) +
                             continuation(text(QStringLiteral("甲"), true) + u16(9000) + u8(1) +
                                          characters(threeRecords.left(4000), true)) +
                             continuation(u8(1) + characters(threeRecords.mid(4000, 4000), true)) +
                             continuation(u8(0) + characters(threeRecords.mid(8000), false));
    QByteArray cells;
    for (quint16 i = 0; i < 7; ++i)
        cells += labelSst(i, 0, i);
    cells += label(0, 1, text(QStringLiteral("雨水口"), true)) +
             // A text result of four characters, one byte each here and two each in the continuation.
             formula(1, 1, special(0, 0)) + stringResult(text(QStringLiteral("abcd"), false).left(5)) +
             continuation(u8(1) + characters(QStringLiteral("段甲"), true));
    QString lastPart;
    for (const QChar c : threeRecords.mid(8000))
        lastPart += QChar(c.unicode() & 0xFF);
    const QByteArray inClear = workbook({{QStringLiteral("Sheet1"), cells}}, table);
    const QByteArray encrypted = rc4::encrypted(workbook({{QStringLiteral("Sheet1"), cells}}, rc4::filePass() + table));
    ASSERT_GT(encrypted.size(), 8 * 1024);
    for (const QByteArray& stream : {inClear, encrypted}) {
        const Read r = readStream(stream);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, txt(QStringLiteral("段"))},
                                    {{2, 1}, txt(longText)},
                                    {{3, 1}, txt(QStringLiteral("管段abc"))},
                                    {{4, 1}, txt(QStringLiteral("雨水"))},
                                    {{6, 1}, txt(QStringLiteral("甲"))},
                                    {{7, 1}, txt(threeRecords.left(8000) + lastPart)},
                                    {{1, 2}, txt(QStringLiteral("雨水口"))},
                                    {{2, 2}, txt(QStringLiteral("ab段甲"))}});
    }
}

// Formula, boolean, error and number cells: a formula's stored result (a number, a text, a boolean, an
// error, an empty text), told Missing where the file holds none the spreadsheet knows, and told
// StoredMayBeStale where the formula asks to be computed again on opening.
TEST(WorkbookRecords, StoredValuesOfFormulaBooleanAndNumberCells) {
    const QByteArray nan(8, '\xFF');
    const QByteArray mulRk = record(0x00BD, u16(4) + u16(1) + u16(0) + u32(quint32(7) << 2 | 0x02) + u16(0) +
                                                u32(quint32(850) << 2 | 0x03) + u16(2));
    const QByteArray sharedFormula = record(0x04BC, u16(2) + u16(2) + u8(0) + u8(0) + u16(0) + u16(3) + "\x1E\x01\x00");
    const QByteArray cells =
        formula(0, 0, f64(12.5)) +
        formula(0, 1, special(0, 0)) + stringResult(text(QStringLiteral("管段"), true)) +
        formula(0, 2, special(1, 1)) + formula(0, 3, special(2, 0x07)) + formula(0, 4, special(3, 0)) +
        formula(1, 0, f64(0), 0x0003) +                           // a Perl writer's 0, to be computed on opening
        formula(1, 1, nan) +                                      // no number
        formula(1, 2, special(0, 0)) + number(9, 9, 1) +          // no text record follows
        formula(1, 3, special(7, 0)) +                            // a kind of result the format does not know
        formula(2, 0, special(0, 0), 0x0008) + sharedFormula + stringResult(text(QStringLiteral("甲"), true)) +
        boolErr(3, 1, 0, false) + boolErr(3, 2, 0x2A, true) + rkInteger(3, 3, 45000) + mulRk +
        record(0x00BE, u16(4) + u16(0) + u16(0) + u16(0) + u16(1)) + // MULBLANK over A5 and B5: formats only
        formula(5, 0, special(0, 0));                              // its text would follow past the sheet's end
    const QByteArray stream = workbook({{QStringLiteral("说明"), formula(0, 0, f64(99))}, {QStringLiteral("Sheet1"), cells}});
    const Read r = readStream(stream);
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    EXPECT_EQ(r.sheet.name, "Sheet1");
    expectCells(r.sheet.cells, {{{1, 1}, num(12.5)}, {{1, 2}, txt(QStringLiteral("管段"))}, {{1, 3}, txt("TRUE")},
                                {{1, 4}, txt("#DIV/0!")}, {{2, 1}, num(0)}, {{10, 10}, num(1)},
                                {{3, 1}, txt(QStringLiteral("甲"))}, {{4, 2}, txt("FALSE")}, {{4, 3}, txt("#N/A")},
                                {{4, 4}, num(45000)}, {{5, 2}, num(7)}, {{5, 3}, num(8.5)}});
    using R = FormulaResult;
    EXPECT_EQ(r.sheet.formulas, (std::map<std::pair<int, int>, R>{
                                    {{1, 1}, R::Stored}, {{1, 2}, R::Stored}, {{1, 3}, R::Stored}, {{1, 4}, R::Stored},
                                    {{1, 5}, R::Stored}, {{2, 1}, R::StoredMayBeStale}, {{2, 2}, R::Missing},
                                    {{2, 3}, R::Missing}, {{2, 4}, R::Missing}, {{3, 1}, R::Stored}, {{6, 1}, R::Missing}}));

    // The other worksheet by its name; the first where the name is not found.
    for (const QString& name : {QStringLiteral("说明"), QStringLiteral("其它")}) {
        const Read notes = readStream(stream, name);
        EXPECT_EQ(notes.sheet.name, "说明");
        expectCells(notes.sheet.cells, {{{1, 1}, num(99)}});
    }
}

// The cells outside the range asked for are not read at all: neither kept, nor told as formulas, nor
// refused where they are damaged.
TEST(WorkbookRecords, OnlyTheCellsAskedForAreKept) {
    const QByteArray cells = number(0, 0, 1) + number(0, 3, 2) + formula(1, 2, f64(3)) + formula(1, 3, f64(4)) +
                             boolErr(2, 4, 0x55, true) + label(3, 5, u16(500) + u8(0) + "abc") + number(65535, 0, 5) +
                             record(0x00BD, u16(4) + u16(1) + (u16(0) + u32(quint32(7) << 2 | 0x02)).repeated(4) + u16(4));
    const Read r = readStream(workbook({{QStringLiteral("Sheet1"), cells}}), QStringLiteral("Sheet1"),
                              SheetLookup::NamedOnly, CellRange{1, 1, 65536, 3});
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    expectCells(r.sheet.cells, {{{1, 1}, num(1)}, {{2, 3}, num(3)}, {{65536, 1}, num(5)}, {{5, 2}, num(7)}, {{5, 3}, num(7)}});
    EXPECT_EQ(r.sheet.formulas.size(), 1u);
    EXPECT_EQ(r.sheet.formulas.count({2, 3}), 1u);
}

// Damage is refused with its reason, naming the cell (or the record where no cell is known): texts
// whose length runs past their record and its continuations, error codes outside the seven the
// spreadsheet knows, a text of the shared strings that is not there, a number that is none, records
// cut off by the end of the stream or too short for their cell.
TEST(WorkbookRecords, DamageIsRefusedNamingTheCellOrTheRecord) {
    auto sheet1 = [](const QByteArray& cells, const QByteArray& globals = {}) {
        return workbook({{QStringLiteral("Sheet1"), cells}}, globals);
    };
    QByteArray manySheets;
    for (int i = 0; i <= 1024; ++i)
        manySheets += boundSheet8(0, QStringLiteral("S%1").arg(i));
    // The sheet's records start at byte 68, past the globals (BOF 20 bytes, SHEET 24, EOF 4) and its BOF
    // (20); each NUMBER takes 18. A SHEET record or a shared-strings table after the BOF stands at byte 20.
    const QByteArray whole = sheet1(number(0, 0, 1) + number(1, 0, 2));
    const QByteArray chart = bof(0x0600, 0x0020) + eof();
    const struct {
        const char* what;
        QByteArray stream;
        const char* detail;
    } cases[] = {
        {"a shared string running past its continuation",
         sheet1(labelSst(0, 0, 0), sst(1, u16(300) + u8(0) + "abc") + continuation(u8(0) + "def")),
         "工作簿已损坏（第 20 字节处的 SST 记录（0x00FC）中第 1 条共享文字超出其记录）。"},
        {"a shared string's phonetic data of 0xFFFFFFF0 bytes",
         sheet1(labelSst(0, 0, 0), sst(2, text("a", false, u32(0xFFFFFFF0), 0x04) + QByteArray(14, '\0'))),
         "工作簿已损坏（第 20 字节处的 SST 记录（0x00FC）中第 1 条共享文字超出其记录）。"},
        {"a shared-strings header cut off", sheet1(labelSst(0, 0, 1), sst(2, text("a", false) + u8(3))),
         "工作簿已损坏（第 20 字节处的 SST 记录（0x00FC）中第 2 条共享文字超出其记录）。"},
        {"a cell's text longer than its record", sheet1(label(0, 0, u16(500) + u8(0) + "abc")),
         "工作表“Sheet1”已损坏（单元格A1的文字超出其记录）。"},
        {"a formula's text result cut short",
         sheet1(formula(1, 1, special(0, 0)) + stringResult(u16(40) + u8(0) + "short")),
         "工作表“Sheet1”已损坏（单元格B2的文字超出其记录）。"},
        {"a formula's text result without its width", sheet1(formula(1, 1, special(0, 0)) + stringResult(u16(2))),
         "工作表“Sheet1”已损坏（单元格B2的文字超出其记录）。"},
        {"an error cell of code 0x55", sheet1(boolErr(0, 1, 0x55, true)),
         "工作表“Sheet1”已损坏（单元格B1的错误值代码 0x55 不是已知的错误值）。"},
        {"a formula's error of code 0x2B", sheet1(formula(2, 2, special(2, 0x2B))),
         "工作表“Sheet1”已损坏（单元格C3的错误值代码 0x2B 不是已知的错误值）。"},
        {"a shared string that is not there", sheet1(labelSst(0, 0, 1), sst(1, text("a", false))),
         "工作表“Sheet1”已损坏（单元格A1的共享文字（第 2 条）不存在）。"},
        {"shared strings without a table", sheet1(labelSst(3, 0, 0)), "工作表“Sheet1”已损坏（单元格A4的共享文字（第 1 条）不存在）。"},
        {"a number that is none", sheet1(number(0, 0, std::nan(""))), "工作表“Sheet1”已损坏（单元格A1的数值不对）。"},
        {"a number record too short for its number", sheet1(record(0x0203, cell(0, 0) + "1234")),
         "工作表“Sheet1”已损坏（单元格A1的记录不完整）。"},
        {"a cell record too short for its cell", sheet1(record(0x0203, u16(0))),
         "工作表“Sheet1”已损坏（第 68 字节处的 NUMBER 记录（0x0203）过短，没有单元格的位置）。"},
        {"the sheet's last record cut off by the stream's end", whole.left(whole.size() - 10),
         "工作簿已损坏（第 86 字节处的 NUMBER 记录（0x0203）超出工作簿数据流的末尾）。"},
        {"a record's header cut off by the stream's end", whole.left(whole.size() - 20),
         "工作簿已损坏（第 86 字节处的记录头超出工作簿数据流的末尾）。"},
        {"a SHEET record pointing at the globals, its name cut short",
         bof(0x0600, 5) + record(0x0085, u32(0) + u16(0) + u8(40) + u8(0) + "Sheet1") + eof(),
         "工作表“Sheet1”已损坏（第 20 字节处的 SHEET 记录（0x0085）所指的第 0 字节处不是工作表的开头，"
         "而工作簿的 1 个 SHEET 记录与其后的 0 个子数据流无法一一对应）。"},
        {"1,025 sheets", sheet1({}, manySheets), "工作簿的工作表过多（超过 1024 个）。"},
        {"a stream that does not start with a workbook's BOF", number(0, 0, 1) + whole,
         "工作簿已损坏（工作簿数据流不以 BOF 记录开头，开头是第 0 字节处的 NUMBER 记录（0x0203））。"},
        // A SHEET record that points at no worksheet's BOF, and no substreams to pair the sheets with
        // in their order, or a chart's where a worksheet's would be.
        {"a SHEET record past the stream, no substream", bof(0x0600, 5) + boundSheet8(0x10000, QStringLiteral("Sheet1")) + eof(),
         "工作表“Sheet1”已损坏（第 20 字节处的 SHEET 记录（0x0085）所指的第 65536 字节处不是工作表的开头，"
         "而工作簿的 1 个 SHEET 记录与其后的 0 个子数据流无法一一对应）。"},
        {"a SHEET record past the stream, a chart after the globals",
         bof(0x0600, 5) + boundSheet8(0x10000, QStringLiteral("Sheet1")) + eof() + chart,
         "工作表“Sheet1”已损坏（第 20 字节处的 SHEET 记录（0x0085）所指的第 65536 字节处不是工作表的开头，"
         "按顺序与之对应的第 48 字节处的子数据流也不是工作表）。"},
    };
    for (const auto& c : cases) {
        const Read r = readStream(c.stream);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook) << c.what;
        EXPECT_EQ(r.detail.toStdString(), c.detail) << c.what;
    }
}

// The worksheets are the SHEET records of worksheets, hidden ones too (charts are none), each with the
// substream its record points at. Where that is no worksheet's BOF, the sheets take the substreams in the
// order they come, as the spreadsheet programs take them, when there are as many of each; otherwise the
// sheet is refused naming its SHEET record. Of several of one name, the first listed is the sheet of
// that name (the spreadsheet programs rename the others), whatever state its records are in; and a
// workbook's only sheet is the only one it lists.
TEST(WorkbookRecords, TheSheetsListedAreReadAsTheProgramsPairThem) {
    const QByteArray first = bof(0x0600, 0x0010) + number(0, 0, 1) + eof();
    const QByteArray second = bof(0x0600, 0x0010) + number(0, 0, 2) + number(5, 0, 999) + eof();
    const qsizetype listedSize = boundSheet8(0, QStringLiteral("Sheet1")).size();
    const qsizetype start = bof(0x0600, 5).size() + 2 * listedSize + eof().size();
    auto twoSheets = [&](quint32 firstOffset, quint32 secondOffset, const QString& secondName) {
        return bof(0x0600, 5) + boundSheet8(firstOffset, QStringLiteral("Sheet1")) + boundSheet8(secondOffset, secondName) +
               eof() + first + second;
    };
    const quint32 atFirst = quint32(start);
    const quint32 atSecond = quint32(start + first.size());
    // Sheet1's record one byte off its BOF, or past the stream: paired in order, each its own cells.
    for (const quint32 off : {atFirst + 1, quint32(0x7FFF0000)}) {
        const QByteArray stream = twoSheets(off, atSecond, QStringLiteral("Sheet2"));
        Read r = readStream(stream, QStringLiteral("Sheet1"), SheetLookup::NamedOnly);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, num(1)}});
        r = readStream(stream, QStringLiteral("Sheet2"), SheetLookup::NamedOnly);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, num(2)}, {{6, 1}, num(999)}});
    }
    // Two records of one name, the first of them off: it is the sheet of that name, and with three
    // records for two substreams it is refused, naming its record.
    QByteArray three = bof(0x0600, 5) + boundSheet8(atFirst + listedSize + 1, QStringLiteral("Sheet1")) +
                       boundSheet8(atFirst + listedSize, QStringLiteral("sheet1")) +
                       boundSheet8(atSecond + listedSize, QStringLiteral("Other1")) + eof() + first + second;
    Read r = readStream(three, QStringLiteral("SHEET1"), SheetLookup::NamedOnly);
    EXPECT_EQ(r.error, SheetError::NotAWorkbook);
    EXPECT_EQ(r.detail, QStringLiteral("工作表“Sheet1”已损坏（第 20 字节处的 SHEET 记录（0x0085）所指的第 %1 字节处不是工作表的开头，"
                                       "而工作簿的 3 个 SHEET 记录与其后的 2 个子数据流无法一一对应）。")
                            .arg(atFirst + listedSize + 1));
    r = readStream(three, QStringLiteral("Other1"), SheetLookup::NamedOnly);
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    expectCells(r.sheet.cells, {{{1, 1}, num(2)}, {{6, 1}, num(999)}});

    // A hidden worksheet counts; a chart does not.
    const QByteArray hidden = workbook({{QStringLiteral("说明"), number(0, 0, 1)}, {QStringLiteral("管段"), number(0, 0, 2)}});
    QByteArray withHidden = hidden;
    withHidden[bof(0x0600, 5).size() + 8] = 1; // the first SHEET record's visibility: hidden
    r = readStream(withHidden, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly);
    EXPECT_EQ(r.error, SheetError::NoSuchWorksheet);
    EXPECT_EQ(r.names, (QStringList{QStringLiteral("说明"), QStringLiteral("管段")}));
    r = readStream(chartThenWorksheet(QStringLiteral("说明")), QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly);
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    EXPECT_EQ(r.sheet.name, "管段");
    // A sheet whose records are not found still counts: "管段" is not the only sheet.
    auto listing = [](quint32 offset) {
        return boundSheet8(offset, QStringLiteral("管段")) + boundSheet8(0x7FFF0000, QStringLiteral("说明")) +
               boundSheet8(0x7FFF0001, QStringLiteral("其它"));
    };
    const QByteArray lost = bof(0x0600, 5) + listing(quint32(bof(0x0600, 5).size() + listing(0).size() + eof().size())) +
                            eof() + first + second;
    r = readStream(lost, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly);
    EXPECT_EQ(r.error, SheetError::NoSuchWorksheet);
    EXPECT_EQ(r.names, (QStringList{QStringLiteral("管段"), QStringLiteral("说明"), QStringLiteral("其它")}));

    // A workbook that lists no worksheet says so.
    r = readStream(bof(0x0600, 5) + eof());
    EXPECT_EQ(r.error, SheetError::NoWorksheet);
    EXPECT_EQ(r.detail, QStringLiteral("工作簿的记录中没有列出工作表的 SHEET 记录。"));
}

// What a sheet is, the spreadsheet programs take from its substream: Sheet1 listed as a chart, a macro
// sheet or a module, whose substream is a worksheet's, is read with its own cells (where its SHEET record
// points, or paired in order where it points at no BOF), never Sheet2 in its place; Sheet1 that is a
// chart is refused naming it, by whatever lookup, and does not count as the only worksheet.
TEST(WorkbookRecords, Sheet1IsReadWhereItsSubstreamIsAWorksheetWhateverItsKind) {
    const QByteArray sheets = workbook({{QStringLiteral("Sheet1"), number(0, 0, 1) + number(0, 2, 0.25)},
                                        {QStringLiteral("Sheet2"), number(0, 0, 2) + number(0, 2, 0.5)}});
    const qsizetype kindAt = bof(0x0600, 5).size() + 9; // Sheet1's SHEET record: its kind
    const qsizetype offsetAt = bof(0x0600, 5).size() + 4;
    for (const quint8 kind : {1, 2, 6}) {
        for (const bool offByOne : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (offByOne ? ", its offset off by one" : ""));
            QByteArray stream = sheets;
            stream[kindAt] = char(kind);
            if (offByOne)
                qToLittleEndian<quint32>(qFromLittleEndian<quint32>(stream.constData() + offsetAt) + 1, stream.data() + offsetAt);
            for (const SheetLookup lookup : {SheetLookup::NamedOnly, SheetLookup::NamedOrOnly, SheetLookup::NamedOrFirst}) {
                const Read r = readStream(stream, QStringLiteral("Sheet1"), lookup);
                ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
                EXPECT_EQ(r.sheet.name, "Sheet1");
                expectCells(r.sheet.cells, {{{1, 1}, num(1)}, {{1, 3}, num(0.25)}});
            }
        }
    }
    const QString chart = QStringLiteral("工作簿中的“Sheet1”是图表，不是工作表，其中没有可以读取的单元格。");
    for (const SheetLookup lookup : {SheetLookup::NamedOnly, SheetLookup::NamedOrOnly, SheetLookup::NamedOrFirst}) {
        const Read r = readStream(chartThenWorksheet(QStringLiteral("Sheet1")), QStringLiteral("sheet1"), lookup);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, chart);
    }
    // A chart listed as a worksheet, or as a kind the format does not know, is the chart its BOF gives.
    for (const quint8 kind : {0, 3}) {
        QByteArray listedOtherwise = chartThenWorksheet(QStringLiteral("Sheet1"));
        listedOtherwise[kindAt] = char(kind);
        const Read r = readStream(listedOtherwise, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, chart) << "listed as kind " << int(kind);
    }
}

// What a sheet is, its substream's BOF says, as LibreOffice reads it: a macro sheet's cells, and those of
// a kind the format does not know, are read as a worksheet's, whatever kind the SHEET record gives (a
// worksheet, a macro sheet, or a kind of its own), where the record points or paired in order; a
// chart's or a VB module's substream is refused naming what it is. A sheet of a kind of its own whose
// records are not found is refused naming its SHEET record.
TEST(WorkbookRecords, TheSubstreamsBofSaysWhetherASheetHoldsCells) {
    const QByteArray sheets = workbook({{QStringLiteral("Sheet1"), number(0, 0, 1) + number(0, 2, 0.25)},
                                        {QStringLiteral("Sheet2"), number(0, 0, 2) + number(0, 2, 0.5)}});
    const qsizetype kindAt = bof(0x0600, 5).size() + 9; // Sheet1's SHEET record: its kind
    const qsizetype offsetAt = bof(0x0600, 5).size() + 4;
    const qsizetype sheet1Bof = qFromLittleEndian<quint32>(sheets.constData() + offsetAt);
    const struct {
        quint8 listed;
        quint16 substream;
        const char* refused; // empty: Sheet1 read with its own cells
    } cases[] = {
        {0, 0x0040, ""}, {1, 0x0040, ""}, {0, 0x0100, ""}, {0, 0x1234, ""}, {3, 0x0010, ""}, {255, 0x0040, ""},
        {0, 0x0006, "VB 模块"}, {6, 0x0006, "VB 模块"}, {5, 0x0020, "图表"},
    };
    for (const auto& c : cases) {
        for (const bool offByOne : {false, true}) {
            SCOPED_TRACE(testing::Message() << "listed as " << int(c.listed) << ", substream 0x" << std::hex << c.substream
                                            << (offByOne ? ", its offset off by one" : ""));
            QByteArray stream = sheets;
            stream[kindAt] = char(c.listed);
            qToLittleEndian<quint16>(c.substream, stream.data() + sheet1Bof + 6);
            if (offByOne)
                qToLittleEndian<quint32>(quint32(sheet1Bof + 1), stream.data() + offsetAt);
            const Read r = readStream(stream, QStringLiteral("Sheet1"), SheetLookup::NamedOnly);
            if (*c.refused == '\0') {
                ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
                expectCells(r.sheet.cells, {{{1, 1}, num(1)}, {{1, 3}, num(0.25)}});
            } else {
                // Paired in order, a sheet listed as one of cells whose substream is none is damage.
                EXPECT_EQ(r.error, SheetError::NotAWorkbook);
                if (!offByOne || c.listed == 6)
                    EXPECT_EQ(r.detail, QStringLiteral("工作簿中的“Sheet1”是%1，不是工作表，其中没有可以读取的单元格。")
                                            .arg(QString::fromUtf8(c.refused)));
                else
                    EXPECT_TRUE(r.detail.contains(QStringLiteral("按顺序与之对应的第 %1 字节处的子数据流也不是工作表").arg(sheet1Bof)))
                        << r.detail.toStdString();
            }
        }
    }
    const Read r = readStream(bof(0x0600, 5) + boundSheet8(0x10000, QStringLiteral("Sheet1"), 3) + eof());
    EXPECT_EQ(r.error, SheetError::NotAWorkbook);
    EXPECT_EQ(r.detail, QStringLiteral("工作表“Sheet1”已损坏（第 20 字节处的 SHEET 记录（0x0085）所指的第 65536 字节处不是工作表的开头，"
                                       "而工作簿的 1 个 SHEET 记录与其后的 0 个子数据流无法一一对应）。"));
}

// The workbook stream's first BOF opens its globals, whatever kind it gives: one of a macro sheet, a
// module or a chart there, LibreOffice passes over and reads Sheet1; each sheet is read by its name as
// its SHEET record lists it. A first BOF of a worksheet or an Excel 4 workbook, which LibreOffice shows
// as an empty sheet, is refused naming its kind.
TEST(WorkbookRecords, TheFirstBofOpensTheGlobalsWhateverKindOfSheetItGives) {
    const QByteArray sheets = workbook({{QStringLiteral("说明"), number(0, 0, 1)}, {QStringLiteral("Sheet1"), number(0, 0, 2) + number(0, 2, 0.5)}});
    for (const quint16 kind : {0x0040, 0x0006, 0x0020}) {
        SCOPED_TRACE(kind);
        QByteArray stream = sheets;
        qToLittleEndian<quint16>(kind, stream.data() + 6);
        Read r = readStream(stream, QStringLiteral("Sheet1"), SheetLookup::NamedOnly);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, num(2)}, {{1, 3}, num(0.5)}});
        r = readStream(stream, QStringLiteral("说明"), SheetLookup::NamedOnly);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, num(1)}});
    }
    for (const quint16 kind : {0x0010, 0x0100}) {
        QByteArray stream = sheets;
        qToLittleEndian<quint16>(kind, stream.data() + 6);
        const Read r = readStream(stream);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, QStringLiteral("工作簿已损坏（工作簿数据流开头的 BOF 记录不是工作簿的，而是子数据流类型 0x%1 的）。")
                                .arg(kind, 4, 16, QChar(u'0')));
    }
}

// A record the import does not need refuses nothing, in clear or encrypted under the default password,
// as LibreOffice and Gnumeric read such workbooks: a SHEET record shorter than its name (the sheet named
// as far as the record goes, as LibreOffice shows it, its cells read), one too short to say where its
// sheet starts (paired in order), a shared-strings table cut short that no cell uses, or cut after the
// last text a cell uses.
TEST(WorkbookRecords, ARecordTheImportDoesNotNeedRefusesNothing) {
    const QByteArray segments = number(0, 0, 12.5) + rkInteger(0, 1, 300) + number(0, 2, 0.9);
    // A workbook of Sheet1 and 说明, each SHEET record as `listed` gives it, the globals holding `extra`.
    const auto twoSheets = [&](const std::function<QByteArray(quint32, const QString&)>& listed, const QByteArray& extra,
                               const QByteArray& cells) {
        const QByteArray head = bof(0x0600, 5) + extra;
        const qsizetype start = head.size() + listed(0, QStringLiteral("Sheet1")).size() + listed(0, QStringLiteral("说明")).size() +
                                eof().size();
        const QByteArray first = bof(0x0600, 0x0010) + cells + eof();
        return head + listed(quint32(start), QStringLiteral("Sheet1")) + listed(quint32(start + first.size()), QStringLiteral("说明")) +
               eof() + first + bof(0x0600, 0x0010) + number(0, 0, 99) + eof();
    };
    const auto cutBy = [](const QString& which, int bytes) {
        return [which, bytes](quint32 offset, const QString& name) {
            const QByteArray whole = boundSheet8(offset, name);
            return name == which ? record(0x0085, whole.mid(4, whole.size() - 4 - bytes)) : whole;
        };
    };
    const QByteArray cutTable = sst(2, text(QStringLiteral("ab"), false) + u16(50) + u8(0) + "abc");
    const auto whole = [](quint32 offset, const QString& name) { return boundSheet8(offset, name); };
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray& globals)> stream;
        QString sheet1; // the name Sheet1 is read by
        std::vector<std::pair<std::pair<int, int>, Cell>> cells;
        QStringList names;
    } cases[] = {
        {"Sheet1's SHEET record two characters short", [&](const QByteArray& g) { return twoSheets(cutBy("Sheet1", 4), g, segments); },
         QStringLiteral("Shee"), {{{1, 1}, num(12.5)}, {{1, 2}, num(300)}, {{1, 3}, num(0.9)}}, {"Shee", "说明"}},
        {"the other's SHEET record a character short", [&](const QByteArray& g) { return twoSheets(cutBy("说明", 2), g, segments); },
         QStringLiteral("Sheet1"), {{{1, 1}, num(12.5)}, {{1, 2}, num(300)}, {{1, 3}, num(0.9)}}, {"Sheet1", "说"}},
        {"Sheet1's SHEET record of two bytes, the other read",
         [&](const QByteArray& g) {
             return twoSheets([](quint32 offset, const QString& name) {
                 return name == QStringLiteral("Sheet1") ? record(0x0085, u16(quint16(offset))) : boundSheet8(offset, name);
             }, g, segments);
         },
         QStringLiteral("说明"), {{{1, 1}, num(99)}}, {"", "说明"}},
        {"a shared-strings table no cell uses, cut short",
         [&](const QByteArray& g) { return twoSheets(whole, g + cutTable, segments); }, QStringLiteral("Sheet1"),
         {{{1, 1}, num(12.5)}, {{1, 2}, num(300)}, {{1, 3}, num(0.9)}}, {"Sheet1", "说明"}},
        {"a shared-strings table cut after the text used",
         [&](const QByteArray& g) { return twoSheets(whole, g + cutTable, segments + labelSst(1, 0, 0)); },
         QStringLiteral("Sheet1"), {{{1, 1}, num(12.5)}, {{1, 2}, num(300)}, {{1, 3}, num(0.9)}, {{2, 1}, txt("ab")}},
         {"Sheet1", "说明"}},
    };
    for (const auto& c : cases) {
        for (const bool encrypted : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (encrypted ? ", encrypted" : ""));
            const QByteArray stream = encrypted ? rc4::encrypted(c.stream(rc4::filePass())) : c.stream({});
            Read r = readStream(stream, c.sheet1, SheetLookup::NamedOnly);
            ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
            expectCells(r.sheet.cells, c.cells);
            r = readStream(stream, QStringLiteral("其它"), SheetLookup::NamedOrOnly);
            EXPECT_EQ(r.error, SheetError::NoSuchWorksheet);
            EXPECT_EQ(r.names, c.names);
        }
    }
    // A SHEET record too short to say where its sheet starts leaves that sheet unread, as LibreOffice
    // shows it without cells: no other's cells are read in its place.
    const QByteArray unplaced = bof(0x0600, 5) + record(0x0085, u16(0)) + eof() + bof(0x0600, 0x0010) + segments + eof();
    const Read r = readStream(unplaced, QString(), SheetLookup::NamedOrOnly);
    EXPECT_EQ(r.error, SheetError::NotAWorkbook);
    EXPECT_EQ(r.detail, QStringLiteral("工作表“”已损坏（第 20 字节处的 SHEET 记录（0x0085）过短，没有给出其工作表的开头）。"));
}

// Every byte after FILEPASS is decrypted with the key of the 1024-byte block it stands in, whichever
// byte of its record, its continuation or its block it is: a workbook's records moved along the stream
// a byte at a time, so that each (a SHEET record with the four bytes left in clear, the shared strings
// with a continuation, numbers, texts, a formula and its text result) starts at every place around the
// edges of the first and the third block, its data on a block's last byte among them.
TEST(WorkbookRecords, EncryptedRecordsAreReadAtEveryPlaceAroundABlocksEdge) {
    const QString longText(40, QChar(u'管'));
    const QByteArray table = sst(2, text(QStringLiteral("管段"), true) + u16(40) + u8(1) + characters(longText.left(10), true)) +
                             continuation(u8(1) + characters(longText.mid(10), true));
    const QByteArray cells = number(0, 0, 12.5) + label(0, 1, text(QStringLiteral("abc"), false)) + labelSst(0, 2, 0) +
                             rkInteger(1, 0, 5000) + label(1, 1, text(QStringLiteral("雨水口"), true)) + labelSst(1, 2, 1) +
                             formula(2, 0, special(0, 0)) + stringResult(text(QStringLiteral("ab"), false)) +
                             boolErr(2, 1, 1, false) + number(2, 2, 0.6);
    const std::vector<std::pair<std::pair<int, int>, Cell>> expected = {
        {{1, 1}, num(12.5)}, {{1, 2}, txt("abc")}, {{1, 3}, txt(QStringLiteral("管段"))}, {{2, 1}, num(5000)},
        {{2, 2}, txt(QStringLiteral("雨水口"))}, {{2, 3}, txt(longText)}, {{3, 1}, txt("ab")}, {{3, 2}, txt("TRUE")}, {{3, 3}, num(0.6)}};
    // A record of no meaning here (type 0x00EF), of `n` bytes, to move what follows it.
    const auto filler = [](qsizetype n) { return record(0x00EF, QByteArray(n, 'f')); };
    // Moved in the globals (the shared strings, then the SHEET record, across the edge), or in the sheet
    // (its cells across the edge): what is moved starts `shift` bytes past 250 before the edge.
    const auto inGlobals = [&](qsizetype n) { return workbook({{QStringLiteral("Sheet1"), cells}}, rc4::filePass() + filler(n) + table); };
    const auto inSheet = [&](qsizetype n) { return workbook({{QStringLiteral("Sheet1"), filler(n) + cells}}, rc4::filePass() + table); };
    const qsizetype tableAt = inGlobals(0).indexOf(table);
    const qsizetype cellsAt = inSheet(0).indexOf(cells);
    ASSERT_LT(table.size() + boundSheet8(0, QStringLiteral("Sheet1")).size(), 250);
    ASSERT_LT(cells.size(), 250);
    int read = 0;
    for (const qsizetype edge : {1024, 3072}) {
        for (qsizetype shift = 0; shift < 300; ++shift) {
            for (const QByteArray& plain : {inGlobals(edge - 250 + shift - tableAt), inSheet(edge - 250 + shift - cellsAt)}) {
                const Read r = readStream(rc4::encrypted(plain));
                ASSERT_EQ(r.error, SheetError::None) << "edge " << edge << ", moved by " << shift << ": " << r.detail.toStdString();
                expectCells(r.sheet.cells, expected);
                if (testing::Test::HasFailure())
                    FAIL() << "edge " << edge << ", moved by " << shift;
                ++read;
            }
        }
    }
    EXPECT_EQ(read, 1200);
}

// BIFF5 keeps texts of one byte a character (two for a Chinese one) in the code page its CODEPAGE record
// gives: 936 is GBK; without the record, 1252.
TEST(WorkbookRecords, Biff5TextsAreReadInTheWorkbooksCodePage) {
    QStringEncoder gbk("GB18030");
    const QByteArray name = gbk.encode(QStringLiteral("管段"));
    const QByteArray value = gbk.encode(QStringLiteral("雨水口"));
    const QByteArray cells = record(0x0204, cell(0, 0) + u16(quint16(value.size())) + value) +
                             formula(0, 1, special(0, 0)) + stringResult(u16(quint16(value.size())) + value);
    QByteArray stream = bof(0x0500, 5) + codePage(936);
    const qsizetype start = stream.size() + boundSheet5(0, name).size() + eof().size();
    stream += boundSheet5(quint32(start), name) + eof() + bof(0x0500, 0x0010) + cells + eof();
    Read r = readStream(stream, QStringLiteral("管段"), SheetLookup::NamedOnly);
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    expectCells(r.sheet.cells, {{{1, 1}, txt(QStringLiteral("雨水口"))}, {{1, 2}, txt(QStringLiteral("雨水口"))}});

    const QByteArray western("caf\xE9 \x80", 6);
    r = readStream(workbook({{QStringLiteral("Sheet1"), record(0x0204, cell(0, 0) + u16(6) + western)}}, {}, true));
    ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
    expectCells(r.sheet.cells, {{{1, 1}, txt(QStringLiteral("café €"))}});
}

// Texts of one byte a character (BIFF5 and the one-worksheet files of Excel 3 and 4) keep to a cell's
// 32,767 characters as BIFF8's do: in a LABEL or RSTRING record, or as a formula's text result, a
// longer one is refused naming its cell; the limit counts characters, not bytes (two a character in
// GBK). Excel 2's counts of one byte cannot go past it.
TEST(WorkbookRecords, TextsOfOneByteACharacterKeepToTheCellsLimit) {
    const auto narrow = [](quint16 type, const QByteArray& bytes) {
        return record(type, cell(0, 0) + u16(quint16(bytes.size())) + bytes);
    };
    const auto withResult = [](quint16 formulaType, const QByteArray& bytes) {
        return record(formulaType, cell(0, 0) + special(0, 0) + u16(0) + (formulaType == 0x0006 ? u32(0) : QByteArray()) + u16(0)) +
               record(0x0207, u16(quint16(bytes.size())) + bytes);
    };
    const auto biff5 = [](const QByteArray& cells) {
        return workbook({{QStringLiteral("Sheet1"), cells}}, codePage(936), true);
    };
    const auto bare = [](quint16 bof, const QByteArray& cells) {
        return record(bof, u16(quint16((bof >> 8) * 0x0100)) + u16(0x0010) + u16(0)) + codePage(936) + cells + eof();
    };
    const QByteArray most(32767, 'y');
    const QByteArray over(32768, 'y');
    const QByteArray chinese = QStringEncoder("GB18030").encode(QString(20000, QChar(u'管')));
    const QString tooLong = QStringLiteral("工作表“%1”中单元格A1的文字过长（超过 32767 个字符）。");
    const struct {
        const char* what;
        QByteArray stream;
        QString read; // empty: refused as too long
        const char* sheet = "Sheet1";
    } cases[] = {
        {"BIFF5 LABEL of 32,767", biff5(narrow(0x0204, most)), QString(most)},
        {"BIFF5 LABEL of 32,768", biff5(narrow(0x0204, over)), {}},
        {"BIFF5 RSTRING of 32,768", biff5(narrow(0x00D6, over)), {}},
        {"BIFF5 text result of 32,768", biff5(withResult(0x0006, over)), {}},
        {"BIFF5 GBK text of 20,000 characters in 40,000 bytes", biff5(narrow(0x0204, chinese)), QString(20000, QChar(u'管'))},
        {"Excel 4 LABEL of 32,767", bare(0x0409, narrow(0x0204, most)), QString(most), "file"},
        {"Excel 4 LABEL of 32,768", bare(0x0409, narrow(0x0204, over)), {}, "file"},
        {"Excel 4 text result of 32,768", bare(0x0409, withResult(0x0406, over)), {}, "file"},
        {"Excel 3 LABEL of 32,768", bare(0x0209, narrow(0x0204, over)), {}, "file"},
        {"Excel 3 text result of 32,768", bare(0x0209, withResult(0x0206, over)), {}, "file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readStream(c.stream);
        if (c.read.isEmpty()) {
            EXPECT_EQ(r.error, SheetError::NotAWorkbook);
            EXPECT_EQ(r.detail, tooLong.arg(QString::fromUtf8(c.sheet)));
        } else {
            ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
            expectCells(r.sheet.cells, {{{1, 1}, txt(c.read)}});
        }
    }
}

// A BOF record of number 0x0809 opens a workbook of Excel 5 to 2003, whatever version it gives: 0x0600
// and later versions are BIFF8's, any other BIFF5's (texts of one byte a character), as LibreOffice reads
// them (Gnumeric reads 0x0580 as BIFF8 and loses the text). The version of a sheet's BOF is not read.
// Where a version of BIFF5 stands over records of BIFF8's form, a text read as BIFF5's would be another
// text ("abc" read as "\0ab", which LibreOffice and Gnumeric show as an empty cell, "管段" as garbage):
// such a sheet name, cell text or formula text result is refused naming the BOF and the text's record.
TEST(WorkbookRecords, TheBofVersionTellsBiff5FromBiff8) {
    QStringEncoder gbk("GB18030");
    const QByteArray value = gbk.encode(QStringLiteral("雨水口"));
    const QByteArray biff5Cells = number(0, 0, 12.5) + record(0x0204, cell(0, 1) + u16(quint16(value.size())) + value);
    const QByteArray biff8Cells = number(0, 0, 12.5) + label(0, 1, text(QStringLiteral("雨水口"), true));
    const auto withVersion = [](QByteArray stream, quint16 version) {
        for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2))
            if (qFromLittleEndian<quint16>(stream.constData() + at) == 0x0809)
                qToLittleEndian<quint16>(version, stream.data() + at + 4);
        return stream;
    };
    const struct {
        quint16 version;
        bool biff8;
    } cases[] = {{0x0580, false}, {0x0500, false}, {0x0000, false}, {0x0501, false}, {0x0600, true}, {0x0680, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version 0x" << std::hex << c.version);
        const QByteArray stream = withVersion(c.biff8 ? workbook({{QStringLiteral("Sheet1"), biff8Cells}})
                                                      : workbook({{QStringLiteral("Sheet1"), biff5Cells}}, codePage(936), true),
                                              c.version);
        const Read r = readStream(stream);
        ASSERT_EQ(r.error, SheetError::None) << r.detail.toStdString();
        expectCells(r.sheet.cells, {{{1, 1}, num(12.5)}, {{1, 2}, txt(QStringLiteral("雨水口"))}});
    }
    // A BIFF8 workbook whose BOF records give a version of BIFF5: its SHEET record names its sheet in
    // BIFF8's form (after an option byte), which is refused.
    for (const quint16 version : {0x0000, 0x0400, 0x0480, 0x0500, 0x0580, 0x05FF}) {
        const Read r = readStream(withVersion(workbook({{QStringLiteral("Sheet1"), biff8Cells}}), version));
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, QStringLiteral("工作簿已损坏（第 0 字节处的 BOF 记录（0x0809）给出的版本 0x%1 是 Excel 5 或 95 的，"
                                           "而第 20 字节处的 SHEET 记录（0x0085）中工作表的名称是 Excel 97 至 2003 的格式）。")
                                .arg(QString::number(version, 16).toUpper().rightJustified(4, u'0')));
    }
    // A BIFF5 workbook whose cells' texts are in BIFF8's form: a cell's own text (of one byte or two a
    // character, or none) and a formula's text result, each refused naming its record and cell; a
    // text of BIFF5's form beside them reads.
    const struct {
        const char* what;
        QByteArray cells;
        quint16 type;
        const char* cell;
    } texts[] = {
        {"LABEL of one byte a character", label(0, 1, text(QStringLiteral("abc"), false)), 0x0204, "B1"},
        {"LABEL of two bytes a character", label(0, 1, text(QStringLiteral("管段"), true)), 0x0204, "B1"},
        {"LABEL of no character", label(0, 1, text(QString(), false)), 0x0204, "B1"},
        {"text result", formula(0, 1, special(0, 0)) + stringResult(text(QStringLiteral("ab"), false)), 0x0207, "B1"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        const QByteArray cells = number(0, 0, 12.5) + record(0x0204, cell(1, 0) + u16(3) + "abc") + t.cells;
        const QByteArray stream = withVersion(workbook({{QStringLiteral("Sheet1"), cells}}, {}, true), 0x0000);
        qsizetype at = stream.indexOf(t.cells);
        if (t.type == 0x0207)
            at += formula(0, 1, special(0, 0)).size();
        const Read r = readStream(stream);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook);
        EXPECT_EQ(r.detail, QStringLiteral("工作簿已损坏（第 0 字节处的 BOF 记录（0x0809）给出的版本 0x0000 是 Excel 5 或 95 的，"
                                           "而第 %1 字节处的 %2 记录（0x%3）中单元格%4的文字是 Excel 97 至 2003 的格式）。")
                                .arg(at)
                                .arg(t.type == 0x0204 ? "LABEL" : "STRING")
                                .arg(t.type, 4, 16, QChar(u'0'))
                                .arg(QString::fromUtf8(t.cell)));
        const Read beside = readStream(withVersion(workbook({{QStringLiteral("Sheet1"), cells}}, {}, true), 0x0000),
                                       QStringLiteral("Sheet1"), SheetLookup::NamedOnly, CellRange{1, 1, 2, 1});
        ASSERT_EQ(beside.error, SheetError::None) << beside.detail.toStdString();
        expectCells(beside.sheet.cells, {{{1, 1}, num(12.5)}, {{2, 1}, txt("abc")}});
    }
    // A BOF too short to give a version says so.
    const Read r = readStream(record(0x0809, u16(0x0580)) + eof());
    EXPECT_EQ(r.error, SheetError::NotAWorkbook);
    EXPECT_EQ(r.detail, QStringLiteral("工作簿已损坏（第 0 字节处的 BOF 记录（0x0809）过短，没有版本和子数据流的类型）。"));
}

// A FILEPASS record among the workbook's own records: the records after it are encrypted. One inside
// a worksheet is none of the workbook's. A FILEPASS record too short for the encryption it gives, or
// giving none the format has, is damage, named with its place; an encryption of a known form under
// another password, or of a version this reader does not know, is a password.
TEST(WorkbookRecords, APasswordIsFoundInTheWorkbookRecordsOnly) {
    const auto sheet1 = [](const QByteArray& filePassRecord, bool biff5 = false) {
        return workbook({{QStringLiteral("Sheet1"), number(0, 0, 1)}}, filePassRecord, biff5);
    };
    EXPECT_EQ(readStream(sheet1(filePass())).error, SheetError::PasswordProtected);
    // XOR obfuscation: a key and a hash of the password, which is no default one; before Excel 97 the
    // record holds those alone.
    EXPECT_EQ(readStream(sheet1(record(0x002F, u16(0) + u16(0x1234) + u16(0xCC3D)))).error, SheetError::PasswordProtected);
    EXPECT_EQ(readStream(sheet1(record(0x002F, u16(1) + u16(0xCC3D)), true)).error, SheetError::PasswordProtected);
    EXPECT_EQ(readStream(workbook({{QStringLiteral("Sheet1"), filePass()}})).error, SheetError::None);

    const QByteArray rc4 = rc4::filePass();
    const QByteArray cryptoApiHeader = u32(0x04) + u32(0) + u32(0x6801) + u32(0x8004) + u32(128) + u32(1) + u32(0) + u32(0);
    const QByteArray cryptoApi = u16(1) + u16(4) + u16(2) + u32(0x04) + u32(quint32(cryptoApiHeader.size())) + cryptoApiHeader +
                                 u32(16) + QByteArray(32, 'v') + u32(20);
    const struct {
        const char* what;
        QByteArray stream;
        const char* damage; // after "第 20 字节处的 FILEPASS 记录（0x002F）"
    } damaged[] = {
        {"no data", sheet1(record(0x002F, {})), "过短，没有给出加密的方式"},
        {"one byte", sheet1(record(0x002F, u8(1))), "过短，没有给出加密的方式"},
        {"an encryption of no known kind", sheet1(record(0x002F, u16(2) + QByteArray(52, '\0'))), "给出的加密方式 2 不是已知的"},
        {"XOR obfuscation without its hash", sheet1(record(0x002F, u16(0) + u16(0x1234))), "过短，没有给出其加密所需的全部数据"},
        {"RC4 without its version", sheet1(record(0x002F, u16(1) + u16(1))), "过短，没有给出其加密所需的全部数据"},
        {"RC4 cut in its verifier", sheet1(record(0x002F, rc4.mid(4, rc4.size() - 4 - 10))), "过短，没有给出其加密所需的全部数据"},
        {"CryptoAPI RC4 cut in its verifier's hash", sheet1(record(0x002F, cryptoApi + QByteArray(19, 'h'))),
         "过短，没有给出其加密所需的全部数据"},
        {"CryptoAPI RC4 whose header runs past the record",
         sheet1(record(0x002F, u16(1) + u16(4) + u16(2) + u32(0x04) + u32(4000) + cryptoApiHeader)), "过短，没有给出其加密所需的全部数据"},
        {"before Excel 97, no hash", sheet1(record(0x002F, u16(0x1234)), true), "过短，没有给出其加密所需的全部数据"},
    };
    for (const auto& d : damaged) {
        const Read r = readStream(d.stream);
        EXPECT_EQ(r.error, SheetError::NotAWorkbook) << d.what;
        EXPECT_EQ(r.detail, QStringLiteral("工作簿已损坏（第 20 字节处的 FILEPASS 记录（0x002F）%1）。").arg(QString::fromUtf8(d.damage)))
            << d.what;
    }
    // Whole, under another password: its verifier does not verify.
    EXPECT_EQ(readStream(sheet1(record(0x002F, cryptoApi + QByteArray(20, 'h')))).error, SheetError::PasswordProtected);
}
