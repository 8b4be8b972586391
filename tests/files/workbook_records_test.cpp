#include "files/spreadsheet.h"
#include "files/workbook_records.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace qm::sheet;

namespace {

QByteArray u16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray f64(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray record(quint16 type, const QByteArray& data) {
    return u16(type) + u16(quint16(data.size())) + data;
}

QByteArray bof(quint16 version = 0x0600, quint16 kind = 0x0005) {
    return record(0x0809, u16(version) + u16(kind) + QByteArray(12, '\0'));
}
QByteArray eof() { return record(0x000A, {}); }

// A string of the shared-strings table or a cell: its length, option flags and characters, one byte
// each unless `wide`.
QByteArray text(const QString& s, bool wide, const QByteArray& options = {}, quint8 flags = 0) {
    QByteArray chars;
    for (const QChar c : s)
        chars += wide ? u16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return u16(quint16(s.size())) + QByteArray(1, char(flags | (wide ? 0x01 : 0x00))) + options + chars;
}

QByteArray sst(quint32 count, const QByteArray& strings) { return record(0x00FC, u32(count) + u32(count) + strings); }
QByteArray xf(quint16 format) { return record(0x00E0, u16(0) + u16(format) + QByteArray(16, '\0')); }
QByteArray format(quint16 index, const QByteArray& string) { return record(0x041E, u16(index) + string); }
QByteArray dimension(quint32 rows, quint16 columns) {
    return record(0x0200, u32(0) + u32(rows) + u16(0) + u16(columns) + u16(0));
}
QByteArray number(quint16 row, quint16 column, quint16 format, double value) {
    return record(0x0203, u16(row) + u16(column) + u16(format) + f64(value));
}
QByteArray rkInteger(quint16 row, quint16 column, quint16 format, qint32 value) {
    return record(0x027E, u16(row) + u16(column) + u16(format) + u32(quint32(value) << 2 | 0x02));
}
QByteArray label(quint16 row, quint16 column, const QByteArray& string) {
    return record(0x0204, u16(row) + u16(column) + u16(0) + string);
}

// A workbook stream: the globals, then one sheet.
qm::WorkbookStream workbook(const QByteArray& globals, const QByteArray& sheet = {}) {
    const QByteArray bytes = bof() + globals + eof() + bof(0x0600, 0x0010) + sheet + eof();
    qm::WorkbookStream stream{bytes, quint32(bytes.size()), false};
    stream.bytes.append(QByteArray(512 - bytes.size() % 512, '\0'));
    return stream;
}

QByteArray bytesOfFixture(const char* name) {
    return bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name));
}

QString repeated(int n) { return QString(n, QChar(u'管')); }

struct Case {
    const char* what;
    qm::WorkbookStream stream;
    const char* fault; // nothing: readable
};

} // namespace

// Each damage FreeXL would read past, allocate on, or count for seconds is refused; the sound shapes
// around it are not.
TEST(WorkbookRecords, RefusesWhatFreeXlWouldMishandle) {
    // A table of two strings, the second of 8300 characters going on into one continuation record.
    const QByteArray second = text(QString(8300, QChar(u'a')), false);
    const QByteArray table = text(QStringLiteral("段"), true) + second;
    const qsizetype room = 8224 - 8;
    const qm::WorkbookStream splitOnce =
        workbook(sst(2, table.left(room)) + record(0x003C, QByteArray(1, '\0') + table.mid(room)));
    QByteArray xfs;
    for (int i = 0; i <= 8192; ++i)
        xfs += xf(0);
    const Case cases[] = {
        {"sound strings, one going on into a continuation", splitOnce, nullptr},
        {"string whose extra data reaches past the next record", workbook(sst(2, text("a", false, u32(0x40000000), 0x04) + text("b", false)) + record(0x003C, QByteArray(64, '\0'))), "共享文字表超出其记录"},
        {"string header cut off at the end of its record", workbook(sst(2, text("a", false) + u16(3))), "共享文字表超出其记录"},
        {"two-byte text through three records", workbook(sst(1, text(repeated(9000), true).left(8216)) + record(0x003C, QByteArray(1, '\1') + text(repeated(9000), true).mid(8216, 8000)) + record(0x003C, QByteArray(1, '\1') + QByteArray(2000, 'x'))), "共享文字表中的文字跨越两个以上的记录"},
        {"more shared strings than FreeXL takes", workbook(sst(1024 * 1024 + 1, {})), "共享文字表的文字过多"},
        {"number format longer than its record", workbook(format(164, u16(0xFFFF) + QByteArray(1, '\1') + "General")), "数字格式超出其记录"},
        {"sound number format", workbook(format(164, text("0.00", false))), nullptr},
        {"cell text longer than its record", workbook({}, label(0, 0, u16(500) + QByteArray(1, '\0') + "abc")), "单元格的文字超出其记录"},
        {"sound cell text", workbook({}, label(0, 0, text("雨水", true))), nullptr},
        {"more than 8192 cell formats", workbook(xfs), "单元格格式过多"},
        {"dimensions declared again, larger than FreeXL allocates", workbook({}, dimension(10, 10) + dimension(65536, 300)), "声明的单元格过多"},
        {"a cell far out in a sheet without dimensions", workbook({}, number(65535, 255, 0, 1)), "声明的单元格过多"},
        {"sound dimensions", workbook({}, dimension(5000, 18) + number(4999, 17, 0, 1)), nullptr},
        {"date of a built-in format after 9999", workbook(xf(0) + xf(14), number(0, 0, 1, 3.0e6)), "日期超出公元 9999 年"},
        {"date of a format of its own after 9999", workbook(format(164, text("yyyy-mm-dd", false)) + xf(164), rkInteger(0, 0, 0, 500000000)), "日期超出公元 9999 年"},
        {"31 December 9999", workbook(xf(14), number(0, 0, 0, 2958465)), nullptr},
        {"the same number in a plain cell", workbook(xf(0), number(0, 0, 0, 3.0e6)), nullptr},
        {"the same number as a time of day", workbook(format(165, text("hh:mm", false)) + xf(165), number(0, 0, 0, 3.0e6)), nullptr},
        {"stream that does not start with BIFF5 or BIFF8", qm::WorkbookStream{record(0x0809, u16(0x0400) + u16(5)), 8, false}, "工作簿数据流的开头不对"},
    };
    for (const Case& c : cases) {
        QString fault;
        const bool readable = qm::isReadableWorkbookStream(c.stream, &fault);
        if (!c.fault) {
            EXPECT_TRUE(readable) << c.what << ": " << fault.toStdString();
            continue;
        }
        EXPECT_FALSE(readable) << c.what;
        EXPECT_EQ(fault.toStdString(), QStringLiteral("工作簿已损坏（%1）。").arg(QString::fromUtf8(c.fault)).toStdString())
            << c.what;
    }
}

// Workbooks that made FreeXL read out of bounds (as a fault or as a wrong text), walk cells it never
// allocated, or count dates for minutes: refused with the reason, before FreeXL sees them.
TEST(WorkbookRecords, TheReaderRefusesTheWorkbooksFreeXlMishandles) {
    const struct {
        const char* file;
        const char* fault;
    } cases[] = {
        {"damaged_shared_strings.xls", "共享文字表超出其记录"},
        {"damaged_number_format.xls", "数字格式超出其记录"},
        {"damaged_dimensions.xls", "声明的单元格过多"},
        {"date_beyond_9999.xls", "日期超出公元 9999 年"},
        {"long_text.xls", "共享文字表中的文字跨越两个以上的记录"},
    };
    for (const auto& c : cases) {
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(readWorksheet(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(c.file),
                                QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail),
                  SheetError::NotAWorkbook)
            << c.file;
        EXPECT_EQ(detail.toStdString(),
                  QStringLiteral("工作簿已损坏（%1）。").arg(QString::fromUtf8(c.fault)).toStdString())
            << c.file;
    }
}

// FreeXL reports the 4294967295 rows an empty sheet declares without a column; the reader does not
// walk them one by one.
TEST(WorkbookRecords, ASheetWithoutColumnsIsReadAtOnceWhateverRowsItDeclares) {
    QElapsedTimer timer;
    timer.start();
    Worksheet sheet;
    QString detail;
    EXPECT_EQ(readWorksheet(QStringLiteral(QUILLMERE_TEST_DATA "/rows_without_columns.xls"), QStringLiteral("Sheet1"),
                            SheetLookup::NamedOnly, &sheet, &detail),
              SheetError::None)
        << detail.toStdString();
    EXPECT_TRUE(sheet.cells.empty());
    EXPECT_LT(timer.elapsed(), 1000); // visiting each row took seconds
}

namespace {

// no_sheet1.xls with the records of its shared-strings table (the whole SST record, 30 bytes) laid
// anew in the same bytes: the workbook stream lies in one run of sectors after the 512-byte header.
QByteArray withSharedStrings(const QByteArray& records) {
    QByteArray bytes = bytesOfFixture("no_sheet1.xls");
    const qsizetype stream = 512;
    for (qsizetype at = stream; at + 4 <= bytes.size();) {
        const quint16 type = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (type == 0x00FC) {
            EXPECT_EQ(records.size(), 4 + size);
            bytes.replace(at, records.size(), records);
            return bytes;
        }
        at += 4 + size;
    }
    ADD_FAILURE() << "no shared-strings table";
    return bytes;
}

} // namespace

// A string's extra data (rich text or phonetic, flag 0x04) whose 32-bit length carries the read
// position 2^32 bytes on: FreeXL tests the position in 32 bits, takes it for one inside the record
// and reads gigabytes away. Refused, whether the string ends in the table's record or in the
// continuation that finishes it; and the private copy FreeXL reads is gone after each.
TEST(WorkbookRecords, ExtraDataThatWrapsFreeXlsPositionIsRefused) {
    // Two strings; the first, of one character, with 0xFFFFFFF0 bytes of extra data: 16 + that is 2^32.
    const QByteArray inTable = record(0x00FC, u32(2) + u32(2) + u16(1) + QByteArray(1, '\x04') + u32(0xFFFFFFF0) +
                                                  "a" + QByteArray(14, '\0'));
    // The first string has 10 characters, 1 of them in the table; the other 9 follow in a continuation
    // of 10 bytes, and after them 1 + 9 + 0xFFFFFFF6 is 2^32.
    const QByteArray inContinuation = record(0x00FC, u32(2) + u32(2) + u16(10) + QByteArray(1, '\x04') +
                                                         u32(0xFFFFFFF6) + "a") +
                                      record(0x003C, QByteArray(1, '\0') + "bcdefghij");
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const ScopedEnvironment tmpdir("TMPDIR", QFile::encodeName(temp.path()));
    for (const QByteArray& records : {inTable, inContinuation}) {
        const QString path = temp.filePath(QStringLiteral("wrap.xls"));
        writeBytes(path, withSharedStrings(records));
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail.toStdString(), "工作簿已损坏（共享文字表超出其记录）。");
        QFile::remove(path);
        EXPECT_TRUE(QDir(temp.path()).isEmpty());
    }
}

namespace {

QByteArray boundSheet(quint32 offset, const QString& name) {
    QByteArray chars;
    for (const QChar c : name)
        chars += u16(c.unicode());
    return record(0x0085, u32(offset) + QByteArray(2, '\0') + QByteArray(1, char(name.size())) + QByteArray(1, '\1') + chars);
}

// A workbook stream of the named sheets, each listed in the globals with the offset of its BOF.
qm::WorkbookStream sheets(const std::vector<std::pair<QString, QByteArray>>& list, const QByteArray& globals = {}) {
    qsizetype at = bof().size() + globals.size() + eof().size();
    for (const auto& [name, records] : list)
        at += boundSheet(0, name).size();
    QByteArray listed;
    QByteArray bodies;
    for (const auto& [name, records] : list) {
        listed += boundSheet(quint32(at + bodies.size()), name);
        bodies += bof(0x0600, 0x0010) + records + eof();
    }
    const QByteArray bytes = bof() + globals + listed + eof() + bodies;
    return {bytes, quint32(bytes.size()), false};
}

// A formula cell whose stored result is `result` (eight bytes).
QByteArray formula(quint16 row, quint16 column, const QByteArray& result) {
    return record(0x0006, u16(row) + u16(column) + u16(0) + result + u16(0) + u32(0) + u16(3) + QByteArray(3, '\x1E'));
}
QByteArray special(quint8 kind, quint8 value) {
    return QByteArray(1, char(kind)) + QByteArray(1, '\0') + QByteArray(1, char(value)) + QByteArray(3, '\0') + u16(0xFFFF);
}
QByteArray stringResult(const QByteArray& data) { return record(0x0207, data); }

Cell textOf(const QString& t) { return Cell::textCell(t); }

} // namespace

// What the records of formula, boolean and number cells store, read within every record's bounds:
// a result the file cannot vouch for (a text record missing or cut short, an unknown error, no
// number) is told as missing, never read from past the record.
TEST(WorkbookRecords, StoredValuesOfTheChosenWorksheet) {
    const QByteArray nan(8, '\xFF');
    const QByteArray mulRk = record(0x00BD, u16(4) + u16(1) + u16(0) + u32(quint32(7) << 2 | 0x02) + u16(0) +
                                                u32(quint32(850) << 2 | 0x03) + u16(2));
    const QByteArray first =
        formula(0, 0, f64(12.5)) +
        formula(0, 1, special(0, 0)) + stringResult(text(QStringLiteral("管段"), true)) +
        formula(0, 2, special(1, 1)) + formula(0, 3, special(2, 0x07)) + formula(0, 4, special(3, 0)) +
        formula(1, 0, special(2, 0x55)) +
        formula(1, 1, nan) +
        formula(1, 2, special(0, 0)) + number(9, 9, 0, 1) +                   // no text record follows
        formula(1, 3, special(0, 0)) + stringResult(u16(40) + QByteArray(1, '\0') + "short") + // cut short
        formula(1, 4, special(0, 0)) + stringResult(u16(2)) +                   // no width flag
        record(0x0006, u16(2) + u16(0) + u16(0) + u32(0) + u16(0)) +             // too short to hold a result
        // A text that goes on in a continuation, one byte a character there, two in the next.
        formula(3, 0, special(0, 0)) + stringResult(text(QStringLiteral("abcd"), false).left(5)) +
        record(0x003C, QByteArray(1, '\1') + u16(u'段') + u16(u'甲')) +
        record(0x0205, u16(3) + u16(1) + u16(0) + QByteArray(1, '\0') + QByteArray(1, '\0')) +
        record(0x0205, u16(3) + u16(2) + u16(0) + QByteArray(1, '\x2A') + QByteArray(1, '\1')) +
        rkInteger(3, 3, 0, 45000) + mulRk +
        formula(5, 0, special(0, 0)); // its text would follow past the end of the sheet
    const qm::WorkbookStream stream = sheets({{QStringLiteral("说明"), formula(0, 0, f64(99))},
                                              {QStringLiteral("Sheet1"), first}});
    ASSERT_TRUE(qm::isReadableWorkbookStream(stream));
    // Numbers only of the cells asked for (those FreeXL gives as dates).
    const qm::StoredWorksheetValues values =
        qm::storedWorksheetValues(stream, 1, QStringLiteral("Sheet1"), {{4, 4}, {5, 2}, {5, 3}});

    const std::pair<std::pair<int, int>, Cell> results[] = {
        {{1, 1}, Cell::numberCell(12.5)}, {{1, 2}, textOf("管段")},   {{1, 3}, textOf("TRUE")},
        {{1, 4}, textOf("#DIV/0!")},      {{4, 1}, textOf("ab段甲")}, {{4, 2}, textOf("FALSE")},
        {{4, 3}, textOf("#N/A")},
    };
    EXPECT_EQ(values.results.all().size(), std::size(results));
    for (const auto& [at, cell] : results)
        EXPECT_TRUE(values.results.at(at.first, at.second) == cell) << at.first << "," << at.second;
    using R = FormulaResult;
    EXPECT_EQ(values.formulas, (std::map<std::pair<int, int>, R>{
                                   {{1, 1}, R::Stored}, {{1, 2}, R::Stored}, {{1, 3}, R::Stored}, {{1, 4}, R::Stored},
                                   {{1, 5}, R::Stored}, {{2, 1}, R::Missing}, {{2, 2}, R::Missing}, {{2, 3}, R::Missing},
                                   {{2, 4}, R::Missing}, {{2, 5}, R::Missing}, {{4, 1}, R::Stored}, {{6, 1}, R::Missing}}));
    EXPECT_TRUE(values.numbers.at(4, 4) == Cell::numberCell(45000));
    EXPECT_TRUE(values.numbers.at(5, 2) == Cell::numberCell(7));
    EXPECT_TRUE(values.numbers.at(5, 3) == Cell::numberCell(8.5));
    EXPECT_EQ(values.numbers.all().size(), 3u);
    EXPECT_FALSE(values.tooManyFormulas);

    // The other worksheet, by its index where its name is not found.
    const qm::StoredWorksheetValues notes = qm::storedWorksheetValues(stream, 0, QStringLiteral("其它"));
    EXPECT_EQ(notes.formulas.size(), 1u);
    EXPECT_TRUE(notes.results.at(1, 1) == Cell::numberCell(99));
}

TEST(WorkbookRecords, APasswordIsFoundInTheWorkbookRecordsOnly) {
    const QByteArray filePass = record(0x002F, u16(1) + QByteArray(52, '\x5A'));
    EXPECT_TRUE(qm::isPasswordProtectedWorkbookStream(sheets({{QStringLiteral("Sheet1"), {}}}, filePass)));
    EXPECT_FALSE(qm::isPasswordProtectedWorkbookStream(sheets({{QStringLiteral("Sheet1"), filePass}})));
    EXPECT_FALSE(qm::isPasswordProtectedWorkbookStream(sheets({{QStringLiteral("Sheet1"), number(0, 0, 0, 1)}})));
}
