// Workbooks as other programs write them (scripts/make_foreign_workbooks.py): read as LibreOffice
// reads them (its CSV conversion gives the cells expected), written into with every entry copied once,
// and refused as damaged when their zip records share bytes or names.
#include "sheet_cells.h"
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/spreadsheet_read.h"
#include "workbooks/zip_package.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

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
// data descriptors (deflated and stored), its zip64 end records, Python's NTFS and 3,000-byte fields with a zip64 block: each
// is read, and cells written into it leave every other entry as it was stored, byte for byte (its
// compressed data, date, attributes, comment, and extra fields local and central), the package no
// larger than the input and the new worksheet.
TEST_F(ForeignWorkbooks, ZipLayoutsOfOtherProgramsAreReadAndWrittenInto) {
    for (const char* name : {"gnumeric.xlsx", "zip_rezipped.xlsx", "zip_streamed.xlsx", "zip_streamed_stored.xlsx",
                             "zipfile_extra_fields.xlsx", "zip64_sizes_in_extra_field.xlsx",
                             "zip64_some_fields_in_extra_field.xlsx", "zip64_end_records.xlsx"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(read(fixture(name), &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, kSegments);

        const QString path = copyOf(name);
        const std::map<QString, StoredEntry> before = storedEntries(path);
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

        const std::map<QString, StoredEntry> after = storedEntries(path);
        ASSERT_EQ(after.size(), before.size());
        QStringList changed;
        for (const auto& [entry, stored] : before)
            if (!(after.at(entry) == stored))
                changed << entry;
        EXPECT_EQ(changed, QStringList{QStringLiteral("xl/worksheets/sheet1.xml")});
        EXPECT_LE(QFileInfo(path).size(), QFileInfo(fixture(name)).size() + entries(path).at(QStringLiteral("xl/worksheets/sheet1.xml")).size());
    }
}

// Records that point at one local header (60 of them, at an entry of 200 kB: copied each, a package of
// 12 MB), into another entry's data, or repeat a name, exactly or but for the case of letters: the
// package is damaged, for reading and writing alike, the entries named, and nothing is written.
TEST_F(ForeignWorkbooks, PackagesWhoseEntriesShareBytesOrNamesAreRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        const char* fault;
    } cases[] = {
        // The second record's local header is the first one's, and names that one's entry.
        {"zip_shared_local_header.xlsx", "条目“xl/media/noise00.bin”的本地文件头已损坏，或与中央目录中的记录不符"},
        {"zip_overlapping_entries.xlsx", "条目“xl/media/holder.bin”与条目“xl/hidden.xml”的数据重叠"},
        {"zip_repeated_name.xlsx", "条目“xl/worksheets/sheet1.xml”出现了两次"},
        {"zip_repeated_name_case.xlsx", "条目“xl/worksheets/Sheet1.xml”与条目“xl/worksheets/sheet1.xml”的名称只有字母大小写不同"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QStringLiteral("文件的压缩包结构已损坏（%1）。").arg(QString::fromUtf8(c.fault));
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(read(fixture(c.name), &sheet, &detail), SheetError::NotAWorkbook);
        EXPECT_EQ(detail, expected);

        const QString path = copyOf(c.name);
        Cells changes;
        changes.set(3, 1, num(1));
        detail.clear();
        EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail, expected);
        EXPECT_EQ(bytesOf(path), bytesOf(fixture(c.name)));
        // Nothing beside it: no file, no folder, nothing hidden.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(c.name)});
        QFile::remove(path);
    }
}

// Zip64 blocks too short for the fields their record marks 0xFFFFFFFF (the worksheet's record marks
// its size, compressed size and place: 24 bytes), or giving a size past 4 GB or a compressed size past
// the file: the package is damaged, the entry named. Sizes a block gives otherwise are the entry's: a size
// of 4,294,967,295, short of 4 GB, is refused when the worksheet is read, as it is not the data's; one a
// byte short of the data's inflates that far alone, and the CRC of those bytes is not the entry's. Each is
// the fixture whose sizes stand only in the blocks, the worksheet's record changed within its length (what
// its extra field gives up becomes its comment).
TEST_F(ForeignWorkbooks, Zip64BlocksGiveTheSizesOrAreRefusedNamingTheEntry) {
    const QByteArray original = bytesOf(fixture("zip64_sizes_in_extra_field.xlsx"));
    const QByteArray entry = "xl/worksheets/sheet1.xml";
    // Its name's last place is in its central-directory record, after every local header.
    const qsizetype record = original.lastIndexOf(entry) - 46;
    ASSERT_TRUE(original.mid(record, 4) == "PK\x01\x02");
    ASSERT_EQ(original.mid(record + 46, entry.size()), entry);
    const qsizetype block = record + 46 + entry.size();
    ASSERT_EQ(qFromLittleEndian<quint16>(original.constData() + record + 30), 28); // the block, of three fields
    const quint64 size = qFromLittleEndian<quint64>(original.constData() + block + 4);
    const quint64 compressed = qFromLittleEndian<quint64>(original.constData() + block + 12);
    const QString crc = QString::number(qFromLittleEndian<quint32>(original.constData() + record + 16), 16).toUpper().rightJustified(8, u'0');
    const auto changed = [&](quint16 extraLength, quint16 blockLength, quint64 newSize, quint64 newCompressed = 0) {
        QByteArray bytes = original;
        qToLittleEndian<quint16>(extraLength, bytes.data() + record + 30);
        qToLittleEndian<quint16>(28 - extraLength, bytes.data() + record + 32);
        qToLittleEndian<quint16>(blockLength, bytes.data() + block + 2);
        qToLittleEndian<quint64>(newSize, bytes.data() + block + 4);
        qToLittleEndian<quint64>(newCompressed ? newCompressed : compressed, bytes.data() + block + 12);
        return bytes;
    };
    // The entry's data starts after its local header (at the place its block gives) and that header's name
    // and extra field.
    const qsizetype local = qsizetype(qFromLittleEndian<quint64>(original.constData() + block + 20));
    const qsizetype data = local + 30 + entry.size() + qFromLittleEndian<quint16>(original.constData() + local + 28);
    const auto damaged = [](const QString& fault) {
        return QRegularExpression::escape(QStringLiteral("文件的压缩包结构已损坏（条目“xl/worksheets/sheet1.xml”%1）。").arg(fault));
    };
    const auto partDamaged = [](const QString& fault) {
        return QRegularExpression::escape(QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”已损坏（")) + fault +
               QRegularExpression::escape(QStringLiteral("）。"));
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString said; // a pattern
    } cases[] = {
        {"no extra field", changed(0, 24, size), damaged(QStringLiteral("的大小或位置记在 zip64 扩展字段中，却没有这个扩展字段"))},
        {"a block of one field", changed(12, 8, size), damaged(QStringLiteral("的 zip64 扩展字段过短（应有 24 字节，只有 8 字节）"))},
        {"a block past its extra field", changed(20, 24, size), damaged(QStringLiteral("的 zip64 扩展字段过短（应有 24 字节，只有 16 字节）"))},
        {"a size past 4 GB", changed(28, 24, 0x100000001), damaged(QStringLiteral("解压后为 4294967297 字节，超过 4 GB"))},
        // Past what the header's field holds: the message gives the size the block gives.
        {"a compressed size past 4 GB", changed(28, 24, size, 0x200000000), damaged(QStringLiteral("的压缩数据为 8589934592 字节，超出文件范围"))},
        {"a compressed size past the file", changed(28, 24, size, original.size()),
         damaged(QStringLiteral("的数据（第 %1 字节起，%2 字节）超出文件范围").arg(data).arg(original.size()))},
        {"a size of 4,294,967,295", changed(28, 24, 0xFFFFFFFF),
         partDamaged(QStringLiteral("解压后为 %1 字节，与记录的 4294967295 字节不符").arg(size))},
        {"a size a byte short of the data's", changed(28, 24, size - 1),
         partDamaged(QStringLiteral("CRC 校验值为 [0-9A-F]{8}，与记录的 %1 不符").arg(crc))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(detail::readWorksheetBytes(c.bytes, QStringLiteral("zip64.xlsx"), QStringLiteral("Sheet1"), SheetLookup::NamedOnly,
                                             &sheet, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_TRUE(QRegularExpression(u'^' + c.said + u'$').match(detail).hasMatch()) << detail.toStdString();
    }
}

// End records that do not match the central directory, or point wrong. Info-ZIP's zip64 package holds
// 16 records of 1,158 bytes from byte 5,215, then its zip64 end record at byte 6,373, the locator at
// 6,429 and the end record at 6,449: its locator pointing past the file, at the first local header,
// giving two volumes or naming another disk as the zip64 end record's; its zip64 end record's two
// counts disagreeing, or its count, directory size or directory place not the directory's. Info-ZIP's
// plain package (16 records of 1,350 bytes from byte 5,343, its end record at 6,693): its count one too
// many, its directory place before the directory, and 10 bytes put between the directory and the end
// record. Each is refused naming the record or the locator, and what is wrong with it; the directory's
// first record is sound in all of them.
TEST_F(ForeignWorkbooks, EndRecordsThatDoNotMatchTheDirectoryAreRefusedNamingThem) {
    const auto field = [](const QByteArray& bytes, qsizetype at, int width) {
        return width == 8 ? qFromLittleEndian<quint64>(bytes.constData() + at)
               : width == 4 ? qFromLittleEndian<quint32>(bytes.constData() + at)
                            : qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const auto changed = [](QByteArray bytes, std::initializer_list<std::tuple<qsizetype, quint64, int>> fields) {
        for (const auto& [at, value, width] : fields)
            for (int i = 0; i < width; ++i)
                bytes[at + i] = char(value >> (8 * i));
        return bytes;
    };
    const QByteArray zip64 = bytesOf(fixture("zip64_end_records.xlsx"));
    ASSERT_EQ(zip64.lastIndexOf("PK\x05\x06"), 6449);
    ASSERT_EQ(zip64.mid(6429, 4), QByteArray("PK\x06\x07"));
    ASSERT_EQ(field(zip64, 6429 + 8, 8), 6373u);
    ASSERT_EQ(zip64.mid(6373, 4), QByteArray("PK\x06\x06"));
    ASSERT_EQ(field(zip64, 6373 + 24, 8), 16u);
    ASSERT_EQ(field(zip64, 6373 + 32, 8), 16u);
    ASSERT_EQ(field(zip64, 6373 + 40, 8), 1158u);
    ASSERT_EQ(field(zip64, 6373 + 48, 8), 5215u);
    ASSERT_EQ(zip64.mid(5215, 4), QByteArray("PK\x01\x02"));
    const QByteArray plain = bytesOf(fixture("zip_rezipped.xlsx"));
    ASSERT_EQ(plain.lastIndexOf("PK\x05\x06"), 6693);
    ASSERT_EQ(field(plain, 6693 + 10, 2), 16u);
    ASSERT_EQ(field(plain, 6693 + 12, 4), 1350u);
    ASSERT_EQ(field(plain, 6693 + 16, 4), 5343u);
    QByteArray apart = plain;
    apart.insert(6693, QByteArray(10, '\0'));
    const struct {
        const char* what;
        QByteArray bytes;
        const char* fault;
    } cases[] = {
        {"locator past the file", changed(zip64, {{6429 + 8, 7000, 8}}), "第 6429 字节处的 zip64 结尾记录定位符所指的第 7000 字节超出文件范围"},
        {"locator at a local header", changed(zip64, {{6429 + 8, 0, 8}}), "第 6429 字节处的 zip64 结尾记录定位符所指的第 0 字节处不是 zip64 结尾记录"},
        {"locator of two volumes", changed(zip64, {{6429 + 16, 2, 4}}), "第 6429 字节处的 zip64 结尾记录定位符表明文件是分卷压缩包的一部分"},
        {"locator naming another disk", changed(zip64, {{6429 + 4, 1, 4}}), "第 6429 字节处的 zip64 结尾记录定位符表明文件是分卷压缩包的一部分"},
        {"counts disagreeing", changed(zip64, {{6373 + 32, 17, 8}}), "第 6373 字节处的 zip64 结尾记录中的两个条目数不一致"},
        {"a record too many", changed(zip64, {{6373 + 24, 17, 8}, {6373 + 32, 17, 8}}),
         "第 6373 字节处的 zip64 结尾记录所给的条目数（17）与中央目录中的 16 条记录不符"},
        {"a record too few", changed(zip64, {{6373 + 24, 15, 8}, {6373 + 32, 15, 8}}),
         "第 6373 字节处的 zip64 结尾记录所给的条目数（15）与中央目录中的 16 条记录不符"},
        {"a size too small", changed(zip64, {{6373 + 40, 1112, 8}}),
         "第 6373 字节处的 zip64 结尾记录所给的中央目录大小（1112 字节）与中央目录的 1158 字节不符"},
        {"a size too large", changed(zip64, {{6373 + 40, 1200, 8}}), "中央目录（第 5215 字节起，1200 字节）超出其 zip64 结尾记录（第 6373 字节）"},
        {"a place before the directory", changed(zip64, {{6373 + 48, 5000, 8}}),
         "第 6373 字节处的 zip64 结尾记录所给的中央目录位置（第 5000 字节）处不是中央目录的记录"},
        {"a place after the directory's", changed(zip64, {{6373 + 48, 5300, 8}}),
         "中央目录（第 5300 字节起，1158 字节）超出其 zip64 结尾记录（第 6373 字节）"},
        {"end record: a record too many", changed(plain, {{6693 + 8, 17, 2}, {6693 + 10, 17, 2}}),
         "第 6693 字节处的中央目录结尾记录所给的条目数（17）与中央目录中的 16 条记录不符"},
        {"end record: a place before the directory", changed(plain, {{6693 + 16, 5000, 4}}),
         "第 6693 字节处的中央目录结尾记录所给的中央目录位置（第 5000 字节）处不是中央目录的记录"},
        {"end record: bytes before it", apart, "中央目录（第 5343 字节起，1350 字节）没有接在其结尾记录（第 6703 字节）之前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(detail::readWorksheetBytes(c.bytes, QStringLiteral("ends.xlsx"), QStringLiteral("Sheet1"), SheetLookup::NamedOnly,
                                             &sheet, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail.toStdString(), "文件的压缩包结构已损坏（" + std::string(c.fault) + "）。");
    }
}

// Where the package's directory is found (scripts/make_crafted_packages.py writes each, checked against
// unzip, LibreOffice and Gnumeric): at the last end record in the file, with the zip64 locator only
// where it stands just before that record. A comment holding a second directory with its own end record
// at the file's end gives that directory's decoy worksheet, as all three read it; one holding a second
// directory behind a zip64 locator of its own gives the real worksheet, as unzip and Gnumeric read it
// (LibreOffice opens no such file). A sound package whose comment holds a locator's signature, or ends in
// the end record's, is read. Each is written into, its comment kept.
TEST_F(ForeignWorkbooks, TheDirectoryIsTheLastEndRecordsAndItsLocatorStandsJustBeforeIt) {
    const struct {
        const char* name;
        const char* text;
        double b1;
    } cases[] = {
        {"comment_second_directory.xlsx", "decoy", 9},
        {"comment_second_zip64_directory.xlsx", "real", 1},
        {"comment_locator_signature.xlsx", "real", 1},
        {"comment_ends_in_end_signature.xlsx", "real", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral(QUILLMERE_TEST_DATA "/crafted_") + QString::fromUtf8(c.name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(read(source, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text(c.text)}, {1, 2, num(c.b1)}});

        const QString path = dir_.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFile::copy(source, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Cells changes;
        changes.set(2, 1, text("新管段"));
        ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail), SheetError::None)
            << detail.toStdString();
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text(c.text)}, {1, 2, num(c.b1)}, {2, 1, text("新管段")}});
        // The package's comment is kept as minizip writes a comment: as far as its first NUL byte.
        const QByteArray original = bytesOf(source);
        const QByteArray comment(original.constData() + original.lastIndexOf(QByteArrayView("PK\x05\x06", 4), original.size() - 22) + 22);
        const QByteArray written = bytesOf(path);
        EXPECT_EQ(written.right(comment.size() + 2), QByteArray(1, char(comment.size())) + char(comment.size() >> 8) + comment);
    }
}

// A workbook's sheets are the <sheet> elements of its own <sheets> lists, markup-compatibility
// alternatives read as LibreOffice reads them: one named Sheet1 in an extension or in a choice that no
// program takes, ahead of the list and pointing at another worksheet, is no sheet of it, and Sheet1 is the
// real one, the only one, as LibreOffice and Gnumeric read it. A sheet in a fallback, within the list or in
// a second list of a fallback after it, is one, as LibreOffice reads it (Gnumeric takes no branch).
TEST_F(ForeignWorkbooks, SheetsAreThoseOfTheWorkbooksOwnList) {
    const QString decoys = QStringLiteral(QUILLMERE_TEST_DATA "/crafted_decoy_sheets.xlsx");
    for (const char* name : {"Sheet1", "管段"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(readWorksheet(decoys, QString::fromUtf8(name), SheetLookup::NamedOrOnly, &sheet, &detail), SheetError::None)
            << detail.toStdString();
        EXPECT_EQ(sheet.name, QStringLiteral("Sheet1"));
        expectCells(sheet.cells, {{1, 1, text("real")}, {1, 2, num(1)}, {1, 3, num(2)}});
    }
    const QString fallbacks = QStringLiteral(QUILLMERE_TEST_DATA "/crafted_sheets_in_fallbacks.xlsx");
    for (const char* name : {"Fallback", "Second"}) {
        SCOPED_TRACE(name);
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(readWorksheet(fallbacks, QString::fromUtf8(name), SheetLookup::NamedOnly, &sheet, &detail), SheetError::None)
            << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text("decoy")}, {1, 2, num(9)}, {1, 3, num(9)}});
    }
    Worksheet sheet;
    QString detail;
    EXPECT_EQ(readWorksheet(fallbacks, QStringLiteral("Choice"), SheetLookup::NamedOnly, &sheet, &detail), SheetError::NoSuchWorksheet);
    EXPECT_EQ(detail, QStringLiteral("工作簿中的工作表：Sheet1、Fallback、Second。"));
}

// Entries of packages crafted as other programs may write them (scripts/make_crafted_packages.py, each
// checked against LibreOffice and Gnumeric), read and written into alike: an entry encrypted with a
// password (the document's properties alone: LibreOffice opens none of the workbook) is refused naming
// it, one compressed with bzip2 (LibreOffice opens none) as a compression not read, not as damage. Names
// are found as LibreOffice finds them, an entry's folders up to its first empty one: shared strings named
// "xl//sharedStrings.xml" are found, and beside an "xl/sharedStrings.xml" (LibreOffice takes the later,
// Gnumeric the one named exactly) the two are one name twice: the package is damaged; a worksheet named
// "xl//worksheets/sheet1.xml" is no "xl/worksheets/sheet1.xml" (both show Sheet1 empty) but is found as
// "xl/sheet1.xml"; folders' entries hold no part. A local header naming another entry than its record
// (LibreOffice shows that part empty) is damage. Namespace prefixes declared again on nested elements
// count once in scope (both programs read them). Nothing is written into one refused.
TEST_F(ForeignWorkbooks, EntriesAreReadAsLibreOfficeFindsThemOrRefusedSayingWhy) {
    const struct {
        const char* name;
        SheetError error;
        const char* detail;
    } cases[] = {
        {"encrypted_entry.xlsx", SheetError::NotAWorkbook, "工作簿中条目“docProps/core.xml”经过加密（设有压缩包的密码），无法读取。"},
        {"bzip2_worksheet.xlsx", SheetError::NotAWorkbook,
         "工作簿中条目“xl/worksheets/sheet1.xml”的压缩方式（12）无法读取（只能读取不压缩或 Deflate 压缩的条目），请在电子表格程序中另存为 .xlsx。"},
        {"doubled_slash_second_strings.xlsx", SheetError::NotAWorkbook,
         "文件的压缩包结构已损坏（条目“xl//sharedStrings.xml”与条目“xl/sharedStrings.xml”读作同一个部件）。"},
        {"doubled_slash_strings.xlsx", SheetError::None, nullptr},
        {"doubled_slash_folder.xlsx", SheetError::NotAWorkbook,
         "工作表“Sheet1”已损坏（其部件“xl/worksheets/sheet1.xml”不在压缩包中）。"},
        {"doubled_slash_folder_target.xlsx", SheetError::None, nullptr},
        {"folder_entries.xlsx", SheetError::None, nullptr},
        {"local_header_other_name.xlsx", SheetError::NotAWorkbook,
         "文件的压缩包结构已损坏（条目“xl/worksheets/sheet1.xml”的本地文件头已损坏，或与中央目录中的记录不符）。"},
        {"redeclared_prefixes.xlsx", SheetError::None, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = QStringLiteral(QUILLMERE_TEST_DATA "/crafted_") + QString::fromUtf8(c.name);
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(read(source, &sheet, &detail), c.error);
        const QString path = dir_.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFile::copy(source, path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Cells changes;
        changes.set(2, 1, text("新管段"));
        QString patchDetail;
        EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &patchDetail), c.error);
        if (c.detail) {
            EXPECT_EQ(detail.toStdString(), c.detail);
            EXPECT_EQ(patchDetail.toStdString(), c.detail);
            EXPECT_EQ(bytesOf(path), bytesOf(source));
            continue;
        }
        expectCells(sheet.cells, {{1, 1, text("real")}, {1, 2, num(1)}, {1, 3, num(2)}});
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, text("real")}, {1, 2, num(1)}, {1, 3, num(2)}, {2, 1, text("新管段")}});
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

// ISO 8601 dates read as LibreOffice reads them (scripts/make_foreign_workbooks.py checks the fixture
// against its CSV conversion, which shows each to 15 digits): the seconds whole, whatever digits of a
// fraction follow them; a zone of whole hours taking the time to UTC; 24:00:00 the next day's start.
// Each worked by hand as days + hours / 24 + minutes / 1440 + seconds / 86400 (16 January 2014 is day
// 41,655 from 30 December 1899, 15 March 2023 day 45,000).
TEST_F(ForeignWorkbooks, IsoDatesReadAsLibreOfficeReadsThem) {
    const double quarter = 6 / 24.0;
    const struct {
        double serial;
        const char* shown; // by LibreOffice
    } dates[] = {
        {41655 + 15 / 24.0 + 59 / 1440.0 + 59 / 86400.0, "41655.6666550926"}, // 15:59:59.99999979045242400
        {41655 + 15 / 24.0 + 59 / 1440.0 + 59 / 86400.0, "41655.6666550926"}, // 15:59:59.999999790
        {45000 + quarter, "45000.25"},                                       // 06:00:00.500
        {45000 + quarter, "45000.25"},                                       // 06:00:00,5
        {45000 + quarter + 59 / 86400.0, "45000.2506828704"},                // 06:00:59.9999999999
        {45000 + quarter, "45000.25"},                                       // t06:00:00z
        {45001, "45001"},                                                    // 24:00:00
        {45001, "45001"},                                                    // 24:00:00.000
        {44999 + 22 / 24.0, "44999.9166666667"},                             // 06:00:00+08:00
        {45001 + 11 / 24.0, "45001.4583333333"},                             // 23:00:00.25-12:00
        {44999 + 16 / 24.0, "44999.6666666667"},                             // 2023-03-15+08:00
        {45000 + 16 / 24.0, "45000.6666666667"},                             // 24:00:00+08:00
        {45000 + quarter, "45000.25"},                                       // " …06:00:00Z "
        {0, "0"},                                                            // 1899-12-30T00:00:00
    };
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("iso_dates.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        const int row = int(i) + 1;
        const Cell& got = sheet.cells.at(row, 1);
        ASSERT_EQ(got.kind, CellKind::Number) << "A" << row;
        EXPECT_DOUBLE_EQ(got.number, dates[i].serial) << "A" << row;
        EXPECT_EQ(QString::number(got.number, 'g', 15), QString::fromUtf8(dates[i].shown)) << "A" << row;
        EXPECT_TRUE(sheet.cells.at(row, 2) == num(row)) << "B" << row;
    }
}

// A workbook in the 1904 date system keeps it whatever its extensions hold: an <x14:workbookPr/>
// without the attribute, as the spreadsheet program writes it into a strict workbook (the fixture, which
// LibreOffice reads with 15 June 2009 on day 38,517: day 39,979 in the 1900 system, 1,462 days fewer),
// or one giving another date system, sets nothing; nor does a property element without it.
TEST_F(ForeignWorkbooks, TheDateSystemIsTheWorkbooksOwnProperty) {
    const double fromMidnight = 15 / 24.0 + 59 / 1440.0 + 59 / 86400.0;
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("strict_dates_1904.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    ASSERT_EQ(sheet.cells.at(1, 2).kind, CellKind::Number);
    EXPECT_TRUE(sheet.cells.at(1, 1) == num(39979 - 1462)) << describe(sheet.cells.at(1, 1));
    EXPECT_DOUBLE_EQ(sheet.cells.at(1, 2).number, 41655 - 1462 + fromMidnight);
    EXPECT_TRUE(sheet.cells.at(1, 3) == num(12.5));

    const auto workbook = [&](const QByteArray& properties, const QByteArray& extensions) {
        return hostile::workbookWith(
            dir_.filePath(QStringLiteral("dates.xlsx")),
            {{hostile::kWorkbookPart,
              QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") + hostile::kMainNamespace +
                  R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" + properties +
                  R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets><extLst><ext uri="{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}" )"
                  R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">)" + extensions + "</ext></extLst></workbook>"},
             {hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="A1" t="d"><v>2009-06-15</v></c></row></sheetData></worksheet>)"}});
    };
    const struct {
        const char* properties;
        const char* extensions;
        double serial;
    } cases[] = {
        {R"(<workbookPr date1904="1"/>)", "<x14:workbookPr/>", 39979 - 1462},
        {R"(<workbookPr date1904="true"/>)", R"(<x14:workbookPr date1904="0"/>)", 39979 - 1462},
        {"<workbookPr/>", R"(<x14:workbookPr date1904="1"/>)", 39979},
        {"", R"(<x14:workbookPr date1904="1"/>)", 39979},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        ASSERT_EQ(read(workbook(c.properties, c.extensions), &sheet, &detail), SheetError::None) << detail.toStdString();
        EXPECT_TRUE(sheet.cells.at(1, 1) == num(c.serial)) << describe(sheet.cells.at(1, 1));
    }
}

// The date system's property is an XML Schema boolean once its blanks collapse ("true" or "1", "false"
// or "0"); any other value reads as LibreOffice reads it ("t" and "on" true, "f" and "off" false, else
// true where it starts with a whole number other than 0 within 32 bits). scripts/make_foreign_workbooks.py
// checks each against LibreOffice, which reads "true" among blanks as false. 15 June 2009 is day
// 39,979 of the 1900 system, 1,462 days fewer in the 1904 system.
TEST_F(ForeignWorkbooks, TheDateSystemIsABoolean) {
    const struct {
        const char* value; // as the attribute is written
        bool date1904;
    } cases[] = {
        {"1", true}, {" 1 ", true}, {"&#9;1&#10;", true}, {"true", true}, {" true ", true}, {"&#10;true&#13;", true},
        {"on", true}, {"t", true}, {"2", true}, {"-1", true}, {"1.5", true}, {"01", true}, {"+1", true}, {"1 2", true},
        {"1a", true}, {"1e1", true}, {" 2", true}, {"&#9;2", true}, {" +2", true}, {"2 ", true}, {"2147483647", true},
        {"-2147483648", true},
        {"false", false}, {"0", false}, {" 0 ", false}, {" false ", false}, {"yes", false}, {"TRUE", false}, {"True", false},
        {"", false}, {"f", false}, {"off", false}, {"0x1", false}, {"no", false}, {"&#xA0;1", false}, {"0.5", false},
        {" on", false}, {"-0", false}, {"00", false}, {"&#x3000;1", false}, {"truee", false}, {"T", false},
        {"2147483648", false}, {"-2147483649", false}, {"&#x2028;2", false}, {"+-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString path = hostile::workbookWith(
            dir_.filePath(QStringLiteral("date1904.xlsx")),
            {{hostile::kWorkbookPart,
              QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") + hostile::kMainNamespace +
                  R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904=")" + c.value +
                  R"("/><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
             {hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="A1" t="d"><v>2009-06-15</v></c></row></sheetData></worksheet>)"}});
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
        expectCells(sheet.cells, {{1, 1, num(c.date1904 ? 39979 - 1462 : 39979)}});
    }
}

// Date cells read as LibreOffice shows them (scripts/make_foreign_workbooks.py checks the fixture against
// it): the serial number of what it reads as a date, the text of anything else, trimmed as it trims it.
// Texts: a time alone, a space for the "T", a zone without its colon or minutes, a time without its
// seconds, a day the calendar does not have, 24:00:00 with a fraction in its first nine digits, a zone
// past 14 hours. Dates: a year of any digits, before the common era after a "-" (15 March 2023 is day
// 45,000; 1 January of year 1 day -693,593, and 2 BC, "-0001", 731 days before it, 1 BC being a leap
// year). Where LibreOffice miscounts, a date counts as ISO 8601 counts it: 1 January 32768 (LibreOffice
// wraps the year round) is the day after 31 December 32767, which LibreOffice shows as day 11,274,306;
// 29 February of 5 BC ("-0004", a leap year; LibreOffice counts many dates before the common era a day
// late, this one as 1 March) is 307 days before 1 January 4 BC, which is 730 days before 2 BC.
TEST_F(ForeignWorkbooks, DateCellsAreTheirSerialNumberOrTheTextLibreOfficeShows) {
    const struct {
        const char16_t* shown;
        bool date;
    } cells[] = {
        {u"12:30:00", false}, {u"12:30", false}, {u"12:30:00Z", false}, {u"2023-03-15 06:00:00", false},
        {u"2023-03-15T06:00:00+0800", false}, {u"2023-03-15T06:00:00+08", false}, {u"2023-03-15+0800", false},
        {u"2023-03-15T06:00", false}, {u"2023-03-15T", false}, {u"2023-3-15", false}, {u"+2023-03-15", false},
        {u"0000-01-01", false}, {u"2023-02-29", false}, {u"1900-02-29", false}, {u"2100-02-29", false}, {u"-0005-02-29", false},
        {u"2023-03-15T24:00:00.5", false}, {u"2023-03-15T24:01:00", false}, {u"2023-03-15T24:00:00.000000001", false},
        {u"2023-03-15T06:00:00+15:00", false}, {u"2023-03-15T06:00:00+08:60", false}, {u"2023-03-15T06:00:00-14:01", false},
        {u"2023-03-15T06:00:60", false}, {u"2023-03-15T06:00:00.", false}, {u"2023-03-15T06:00:00 Z", false},
        {u"12:30", false}, {u"12:30", false}, {u"\u00a02023-03-15", false}, {u"\uff12\uff10\uff12\uff13-03-15", false},
        {u"_x0032_023-03-15", false},
        {u"-685485", true}, {u"-648961", true}, {u"-693593", true}, {u"45000", true}, {u"-694324", true}, {u"-1432771", true},
        {u"-695361", true}, {u"60", true}, {u"61", true}, {u"2958466", true}, {u"11274306", true}, {u"11274307", true},
        {u"45000", true}, {u"45000.25", true}, {u"45001", true}, {u"45000.8333333333", true}, {u"45000", true},
    };
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("iso_date_texts.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const int row = int(i) + 1;
        const QString shown = QString::fromUtf16(cells[i].shown);
        const Cell& got = sheet.cells.at(row, 1);
        if (cells[i].date) {
            ASSERT_EQ(got.kind, CellKind::Number) << "A" << row << ": " << describe(got);
            EXPECT_EQ(QString::number(got.number, 'g', 15), shown) << "A" << row;
        } else {
            EXPECT_TRUE(got == Cell::textCell(shown)) << "A" << row << ": " << describe(got);
        }
        EXPECT_TRUE(sheet.cells.at(row, 2) == num(row)) << "B" << row;
    }
    EXPECT_EQ(sheet.cells.lastRow(), int(std::size(cells)));
}

// A zone of hours and minutes takes the time to UTC as ISO 8601 counts it (LibreOffice leaves such a
// zone's minutes out where it is ahead of UTC and counts them twice where behind).
TEST_F(ForeignWorkbooks, ZonesCountTheirMinutes) {
    const auto workbook = [&](const char* value) {
        return hostile::workbookWith(
            dir_.filePath(QStringLiteral("dates.xlsx")),
            {{hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="A1"><v>1</v></c><c r="B1" t="d"><v>)" + value +
                                       "</v></c></row></sheetData></worksheet>"}});
    };
    Worksheet sheet;
    QString detail;
    const struct {
        const char* value;
        double serial;
    } zones[] = {
        {"2023-03-15T06:00:00+05:30", 45000 + 30 / 1440.0},
        {"2023-03-15T06:00:00-05:30", 45000 + 11 / 24.0 + 30 / 1440.0},
        {"2023-03-15T06:10:00+00:20", 45000 + 5 / 24.0 + 50 / 1440.0},
        {"2023-03-15T23:50:00-00:20", 45001 + 10 / 1440.0},
        {"2023-03-15+05:30", 44999 + 18 / 24.0 + 30 / 1440.0},
    };
    for (const auto& z : zones) {
        ASSERT_EQ(read(workbook(z.value), &sheet, &detail), SheetError::None) << z.value << ": " << detail.toStdString();
        ASSERT_EQ(sheet.cells.at(1, 2).kind, CellKind::Number) << z.value;
        EXPECT_DOUBLE_EQ(sheet.cells.at(1, 2).number, z.serial) << z.value;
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

// Booleans whose values are no 0 or 1 read as LibreOffice shows them (scripts/make_foreign_workbooks.py
// checks the fixture against it): TRUE where the value starts with a number other than 0 (after blanks;
// one past the largest double too), with "INF" after its sign, or is "NaN"; FALSE where it starts with 0
// (one below the smallest double too) or with no number. Gnumeric, which shows TRUE for every value but
// those starting with "0", disagrees on many; of those, the word "true" (XML Schema's form of the value)
// reads TRUE as Gnumeric shows it.
TEST_F(ForeignWorkbooks, BooleansReadAsLibreOfficeShowsThem) {
    const std::vector<std::pair<const char*, bool>> booleans = {
        {"2e308", true}, {"INF", true}, {"-INF", true}, {"+INF", true}, {"INFINITY", true}, {"NaN", true}, {"1e", true},
        {"1,5", true}, {"1e309", true}, {"-1e309", true}, {"+1", true}, {".5", true}, {"5.", true}, {" 1 ", true},
        {"\t1", true}, {"1.5e", true}, {"1 2", true}, {"0.5abc", true}, {"4.9e-324", true}, {"2.5e-324", true},
        {"-0.5", true}, {"2", true}, {"true", true}, {"TRUE", true}, {"false", false}, {"abc", false}, {"t", false},
        {"Infinity", false}, {"inf", false}, {"-NaN", false}, {"NAN", false}, {"0x1", false}, {"0.0", false}, {"-0", false},
        {"-.0", false}, {"0e5", false}, {" 0 ", false}, {"0,5", false}, {"1e-400", false}, {"1e-324", false}, {"e5", false},
        {"-", false}, {".", false}, {"+-1", false}, {".e1", false}, {"abc1", false}, {"１", false}, {"0", false}};
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("booleans.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    for (std::size_t i = 0; i < booleans.size(); ++i) {
        SCOPED_TRACE(booleans[i].first);
        const int row = int(i) + 1;
        expectCells(sheet.cells, {{row, 1, text(booleans[i].second ? "TRUE" : "FALSE")}, {row, 2, num(row)}});
    }
    EXPECT_EQ(sheet.cells.lastRow(), int(booleans.size()));
}

// A formula typed as an inline string keeps its text result in <v> (A2, 40), or in <is> (B3, "ab"): read
// as that result, stored, as Gnumeric shows it (LibreOffice computes it again, which gives the same).
TEST_F(ForeignWorkbooks, InlineStringFormulasGiveTheirStoredResult) {
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("inline_string_formulas.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    expectCells(sheet.cells, {{1, 1, num(120)}, {1, 2, num(12.5)}, {1, 3, num(0.9)}, {2, 1, text("40")}, {2, 2, num(2800)},
                              {2, 3, num(0.6)}, {3, 1, num(45)}, {3, 2, text("ab")}, {3, 3, num(1)}});
    EXPECT_EQ(sheet.formulas, (std::map<std::pair<int, int>, FormulaResult>{{{2, 1}, FormulaResult::Stored},
                                                                            {{3, 2}, FormulaResult::Stored}}));
}

// Shared strings and inline strings whose items hold elements of other namespaces: markup-compatibility
// alternatives (the choice and the fallback alike), other programs' extensions, a <t> of another
// namespace or of none, runs of another namespace or inside a run, phonetic readings, and an element
// inside a <t>; the table also starts with an item of another namespace. LibreOffice shows "abc" for
// each (scripts/make_foreign_workbooks.py checks the fixture against it; Gnumeric differs on four).
TEST_F(ForeignWorkbooks, StringItemsReadOnlyTheirOwnTexts) {
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("shared_strings_other_namespaces.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    constexpr int kItems = 13;
    for (int row = 1; row <= kItems; ++row)
        expectCells(sheet.cells, {{row, 1, text("abc")}, {row, 2, text("abc")}, {row, 3, num(row)}});
    EXPECT_EQ(sheet.cells.lastRow(), kItems);
}

// A workbook of Excel 2007's second beta, the elements of all its parts in that beta's namespace: its
// shared and inline strings are read in it, as Gnumeric reads them (LibreOffice, which knows no such
// namespace, shows an empty sheet of its own). The strings are read in the namespace of the workbook
// part: in a workbook of the spreadsheet's own namespace, that beta's items are none, as LibreOffice
// shows them, and the cell that uses one is refused.
TEST_F(ForeignWorkbooks, AWorkbookIsReadInTheNamespaceItsWorkbookPartUses) {
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("beta2_namespace.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    std::vector<Expected> expected(kSegments.begin(), kSegments.end() - 1);
    expected.push_back({4, 1, text("管段乙")});
    expectCells(sheet.cells, expected);

    const QByteArray beta = bytesOf(fixture("beta2_namespace.xlsx"));
    QByteArray workbook = entries(fixture("beta2_namespace.xlsx")).at(hostile::kWorkbookPart);
    workbook.replace("http://schemas.openxmlformats.org/spreadsheetml/2006/5/main", hostile::kMainNamespace);
    const QString mixed = dir_.filePath(QStringLiteral("mixed.xlsx"));
    ASSERT_TRUE(qm::zip::copyPackage(beta, mixed, {{hostile::kWorkbookPart, workbook}}, &detail)) << detail.toStdString();
    EXPECT_EQ(read(mixed, &sheet, &detail), SheetError::NotAWorkbook);
    EXPECT_EQ(detail, QStringLiteral("工作表“Sheet1”已损坏（单元格“A2”的共享文字“0”不存在）。"));
}

// Markup-compatibility alternatives among the items of the shared-string table: the items of the branch
// LibreOffice takes are items, so that the cells after them show the texts it shows (Gnumeric takes none).
TEST_F(ForeignWorkbooks, ItemsOfAlternativesAmongTheSharedStringsCountAsLibreOfficeTakesThem) {
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(read(fixture("shared_strings_alternatives.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    const char* const shown[] = {"one", "fallback", "second fallback", "x12ac", "nested", "before", "v", "inside", "two"};
    for (int row = 1; row <= int(std::size(shown)); ++row)
        expectCells(sheet.cells, {{row, 1, text(shown[row - 1])}, {row, 3, num(row)}});
    EXPECT_EQ(sheet.cells.lastRow(), int(std::size(shown)));
}

// The cells outside the columns asked for are not read: a value there that is no number neither refuses
// the import's columns nor is kept; one inside them is refused naming it.
TEST_F(ForeignWorkbooks, OnlyTheCellsAskedForAreRead) {
    const auto workbook = [&](const QByteArray& cells) {
        return hostile::workbookWith(
            dir_.filePath(QStringLiteral("columns.xlsx")),
            {{hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="A1"><v>12.5</v></c>)" + cells + "</row></sheetData></worksheet>"}});
    };
    const CellRange columnsAToC{1, 1, 65536, 3};
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(readWorksheet(workbook(R"(<c r="D1"><v>abc</v></c><c r="E1" t="s"><v>99</v></c><c r="F1"><f>1</f></c>)"),
                            QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail, columnsAToC),
              SheetError::None)
        << detail.toStdString();
    EXPECT_EQ(sheet.cells.all().size(), 1u);
    expectCells(sheet.cells, {{1, 1, num(12.5)}});
    EXPECT_TRUE(sheet.formulas.empty());
    EXPECT_EQ(readWorksheet(workbook(R"(<c r="C1"><v>abc</v></c>)"), QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet,
                            &detail, columnsAToC),
              SheetError::NotAWorkbook);
    EXPECT_EQ(detail, QStringLiteral("工作表“Sheet1”已损坏（单元格“C1”应为数值，却是“abc”）。"));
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

// The sheet asked for, or a refusal that says why: Sheet1 listed before Sheet2 with its part gone from
// the package is refused naming Sheet1 and its part (LibreOffice shows it empty), and Sheet2 is not
// read in its place; Sheet1 a chart sheet before Sheet2 (both programs show it without cells) is refused
// naming it, and Sheet2 not read in its place either; a workbook's relationships garbled in their bytes
// are a damaged part, its CRC named. Values at their edges read as LibreOffice shows them: the largest double written to 15 digits
// is the largest double, and a boolean is TRUE for any number but 0.
TEST_F(ForeignWorkbooks, TheSheetAskedForOrARefusalNamingWhatIsWrong) {
    Worksheet sheet;
    QString detail;
    for (const SheetLookup lookup : {SheetLookup::NamedOnly, SheetLookup::NamedOrOnly, SheetLookup::NamedOrFirst}) {
        EXPECT_EQ(readWorksheet(fixture("sheet1_part_missing.xlsx"), QStringLiteral("Sheet1"), lookup, &sheet, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail, QStringLiteral("工作表“Sheet1”已损坏（其部件“xl/worksheets/sheet1.xml”不在压缩包中）。"));
    }
    ASSERT_EQ(readWorksheet(fixture("sheet1_part_missing.xlsx"), QStringLiteral("Sheet2"), SheetLookup::NamedOnly, &sheet, &detail),
              SheetError::None)
        << detail.toStdString();
    expectCells(sheet.cells, {{1, 1, num(999)}});
    // Both sheets count: Sheet2 is not the only one.
    EXPECT_EQ(readWorksheet(fixture("sheet1_part_missing.xlsx"), QStringLiteral("管段"), SheetLookup::NamedOrOnly, &sheet, &detail),
              SheetError::NoSuchWorksheet);
    EXPECT_EQ(detail, QStringLiteral("工作簿中的工作表：Sheet1、Sheet2。"));

    for (const SheetLookup lookup : {SheetLookup::NamedOnly, SheetLookup::NamedOrOnly, SheetLookup::NamedOrFirst}) {
        EXPECT_EQ(readWorksheet(fixture("sheet1_chart.xlsx"), QStringLiteral("sheet1"), lookup, &sheet, &detail),
                  SheetError::NotAWorkbook);
        EXPECT_EQ(detail, QStringLiteral("工作簿中的“Sheet1”是图表，不是工作表，其中没有可以读取的单元格。"));
    }
    ASSERT_EQ(readWorksheet(fixture("sheet1_chart.xlsx"), QStringLiteral("Sheet2"), SheetLookup::NamedOnly, &sheet, &detail),
              SheetError::None)
        << detail.toStdString();
    expectCells(sheet.cells, {{1, 1, num(2)}, {1, 2, num(101)}, {1, 3, num(0.25)}});

    EXPECT_EQ(read(fixture("rels_crc.xlsx"), &sheet, &detail), SheetError::NotAWorkbook);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^工作簿的部件“xl/_rels/workbook.xml.rels”已损坏（CRC 校验值为 [0-9A-F]{8}，与记录的 [0-9A-F]{8} 不符）。$"))
                    .match(detail)
                    .hasMatch())
        << detail.toStdString();

    ASSERT_EQ(read(fixture("edge_values.xlsx"), &sheet, &detail), SheetError::None) << detail.toStdString();
    const double largest = std::numeric_limits<double>::max();
    expectCells(sheet.cells, {{1, 1, num(largest)}, {1, 2, text("TRUE")}, {1, 3, text("FALSE")},
                              {2, 1, num(-largest)}, {2, 2, text("TRUE")}, {2, 3, num(0.9)}});
}

// A number past the largest double by more than its last digit is no number, and a message quotes a
// value whole up to 64 characters; a longer one by its start with its length, cut where the cut cannot
// be read as another number.
TEST_F(ForeignWorkbooks, MessagesQuoteAValueWholeOrSayItGoesOn) {
    const struct {
        QByteArray value;
        std::string quoted;
    } cases[] = {
        {"1.79769313486233e+308", "“1.79769313486233e+308”"},
        {"1.7976931348623157e+308999", "“1.7976931348623157e+308999”"},
        {QByteArray(63, '7') + "x", "“" + std::string(63, '7') + "x”"},
        {"NaN" + QByteArray(70, 'x'), "“NaN" + std::string(29, 'x') + "…”（共 73 个字符）"},
        {"12.5 and " + QByteArray(30, '9') + QByteArray(40, 'z'), "“12.5 and …”（共 79 个字符）"},
        {QByteArray(80, '1') + "x", "“" + std::string(32, '1') + "…”（共 81 个字符）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QString path = hostile::workbookWith(
            dir_.filePath(QStringLiteral("edge.xlsx")),
            {{hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="B1"><v>)" + c.value + "</v></c></row></sheetData></worksheet>"}});
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(read(path, &sheet, &detail), SheetError::NotAWorkbook);
        EXPECT_EQ(detail.toStdString(), "工作表“Sheet1”已损坏（单元格“B1”应为数值，却是" + c.quoted + "）。");
    }
}

// A file's text holding "%1" or "%2" stands in a message as it is: a value past 64 characters quoted by
// its start (a number cell's, a shared-string index's), the name of a sheet whose cell is too long, and
// the name of a part whose XML is not well formed or nests too deep.
TEST_F(ForeignWorkbooks, MessagesQuoteAFilesTextWhateverItHolds) {
    const QByteArray open = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\n<worksheet xmlns=\"" +
                            hostile::kMainNamespace + "\"><sheetData>";
    const QByteArray close = "</sheetData></worksheet>";
    const QByteArray deep = QByteArray("<x>").repeated(65) + QByteArray("</x>").repeated(65);
    const struct {
        const char* what;
        QByteArray sheetName;
        QByteArray part; // under xl/worksheets/
        QByteArray xml;
        QString message; // a pattern where it starts with "^"
    } cases[] = {
        {"a number cell", "Sheet1", "sheet1.xml",
         open + R"(<row r="1"><c r="B1"><v>%2%1)" + QByteArray(80, 'x') + "</v></c></row>" + close,
         QStringLiteral("工作表“Sheet1”已损坏（单元格“B1”应为数值，却是“%2%1") + QString(28, u'x') + QStringLiteral("…”（共 84 个字符））。")},
        {"a shared-string index", "Sheet1", "sheet1.xml",
         open + R"(<row r="1"><c r="A1" t="s"><v>%1%2)" + QByteArray(70, 'z') + "</v></c></row>" + close,
         QStringLiteral("工作表“Sheet1”已损坏（单元格“A1”的共享文字“%1%2") + QString(28, u'z') + QStringLiteral("…”（共 74 个字符）不存在）。")},
        {"a sheet's name", "%1", "sheet1.xml",
         open + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + QByteArray(32768, 'y') + "</t></is></c></row>" + close,
         QStringLiteral("工作表“%1”中单元格A1的文字过长（超过 32767 个字符）。")},
        {"a part's name, its XML not well formed", "Sheet1", "%2.xml", open + "</worksheet>",
         QStringLiteral("^工作表“Sheet1”已损坏（部件“xl/worksheets/%2\\.xml”的 XML 在第 2 行第 \\d+ 列格式不对）。$")},
        {"a part's name, its elements too deep", "Sheet1", "%1.xml", open + deep + close,
         QStringLiteral("工作簿的部件“xl/worksheets/%1.xml”中元素嵌套过深（超过 64 层）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray workbook = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") + hostile::kMainNamespace +
                                    R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name=")" +
                                    c.sheetName + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
        const QByteArray relationships =
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/)" +
            c.part +
            R"("/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
        qm::zip::EntryChanges parts{{hostile::kWorkbookPart, workbook}, {hostile::kWorkbookRelationships, relationships}};
        parts[QStringLiteral("xl/worksheets/") + QString::fromUtf8(c.part)] = c.xml;
        const QString path = hostile::workbookWith(dir_.filePath(QStringLiteral("quoted.xlsx")), parts);
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(read(path, &sheet, &detail), SheetError::NotAWorkbook);
        if (c.message.startsWith(u'^'))
            EXPECT_TRUE(QRegularExpression(c.message).match(detail).hasMatch()) << detail.toStdString();
        else
            EXPECT_EQ(detail.toStdString(), c.message.toStdString());
    }
}

// Numbers past either end of the double range: a nonzero one below the smallest reads as 0 (so does a
// boolean written so, FALSE), as LibreOffice and Gnumeric show it; the largest double written to 15 or
// 16 digits reads as the largest double, as LibreOffice reads the 15; any other number past the largest
// (LibreOffice shows it as infinite) is refused naming the cell.
TEST_F(ForeignWorkbooks, NumbersPastTheDoubleRange) {
    const double largest = std::numeric_limits<double>::max();
    const struct {
        QByteArray cell;
        std::optional<Cell> read; // nothing: refused
    } cases[] = {
        {"<v>1e-400</v>", num(0)},
        {"<v>0.1e-330</v>", num(0)},
        {"<v>-0.000001e-399</v>", num(0)},
        {"<v>1e-320</v>", num(1e-320)},
        {"<v>1.79769313486232e+308</v>", num(largest)},
        {"<v>-179769313486232E294</v>", num(-largest)},
        {"<v>1.797693134862316e308</v>", num(largest)},
        {"<v>1.7976931348623158e308</v>", num(largest)},
        {"<v>1.7976931348623159e308</v>", std::nullopt},
        {"<v>1.79769313486233e+308</v>", std::nullopt},
        {"<v>2e308</v>", std::nullopt},
        {"<v>1e309</v>", std::nullopt},
        {"<v>1e400</v>", std::nullopt},
        {"<v>1E+99999</v>", std::nullopt},
        {"<v>-1e309</v>", std::nullopt},
        {R"(t="b"><v>1e-400</v>)", text("FALSE")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        const QByteArray cell = (c.cell.startsWith("<") ? ">" : " ") + c.cell;
        const QString path = hostile::workbookWith(
            dir_.filePath(QStringLiteral("range.xlsx")),
            {{hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                       R"("><sheetData><row r="1"><c r="B1")" + cell + "</c></row></sheetData></worksheet>"}});
        Worksheet sheet;
        QString detail;
        if (c.read) {
            ASSERT_EQ(read(path, &sheet, &detail), SheetError::None) << detail.toStdString();
            expectCells(sheet.cells, {{1, 2, *c.read}});
        } else {
            EXPECT_EQ(read(path, &sheet, &detail), SheetError::NotAWorkbook);
            EXPECT_TRUE(detail.startsWith(QStringLiteral("工作表“Sheet1”已损坏（单元格“B1”应为数值，却是“"))) << detail.toStdString();
        }
    }
}

// The shared strings cut short: the import is refused naming the part and where its XML ends, and the
// segment export into the workbook (cells replaced, or chosen from what the sheet holds as the energy
// table's export chooses them) refuses it with the import's message, writing nothing.
TEST_F(ForeignWorkbooks, WhatTheImportRefusesIsNotWrittenInto) {
    const QString path = copyOf("shared_strings_cut.xlsx");
    Worksheet sheet;
    QString imported;
    EXPECT_EQ(read(path, &sheet, &imported), SheetError::NotAWorkbook);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^工作簿的共享文字已损坏（部件“xl/sharedStrings.xml”的 XML 在第 \\d+ 行第 \\d+ 列意外结束）。$"))
                    .match(imported)
                    .hasMatch())
        << imported.toStdString();
    Cells changes;
    changes.set(1, 1, num(1));
    QString detail;
    EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ClearThenChange, &detail), SheetError::NotAWorkbook);
    EXPECT_EQ(detail, imported);
    bool chosen = false;
    detail.clear();
    EXPECT_EQ(updateCells(path, QStringLiteral("Sheet1"),
                          [&](const Worksheet&) {
                              chosen = true;
                              return std::optional<Cells>(changes);
                          },
                          ReplaceMode::ChangeCells, &detail),
              SheetError::NotAWorkbook);
    EXPECT_EQ(detail, imported);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(bytesOf(path), bytesOf(fixture("shared_strings_cut.xlsx")));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("shared_strings_cut.xlsx")});
}

// A few thousand packages made from the .xlsx fixtures by changing bytes and cutting them short, with a
// fixed seed: each is read, or refused with a reason that says what is wrong and where (a bare "已损坏"
// says neither), at once.
TEST_F(ForeignWorkbooks, MutatedPackagesAreReadOrRefusedWithAReason) {
    QStringList names = QDir(QStringLiteral(QUILLMERE_TEST_DATA)).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    names.removeAll(QStringLiteral("password.xlsx"));
    names.removeAll(QStringLiteral("encrypted_package_extra_fat_sectors.xlsx"));
    names.removeAll(QStringLiteral("foreign_zip_shared_local_header.xlsx")); // 12 MB once copied: read in its own test
    ASSERT_GE(names.size(), 15);
    std::mt19937 random(20240612);
    int read = 0;
    int refused = 0;
    for (const QString& name : names) {
        const QByteArray original = bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/") + name);
        for (int i = 0; i < 120; ++i) {
            QByteArray bytes = original;
            const auto at = [&]() { return qsizetype(random() % quint32(bytes.size())); };
            if (random() % 4 == 0)
                bytes.truncate(at());
            else
                for (int n = int(random() % 3) + 1; n > 0; --n)
                    bytes[at()] = char(random());
            Worksheet sheet;
            QString detail;
            const SheetError error = detail::readWorksheetBytes(bytes, QStringLiteral("mutated.xlsx"), QStringLiteral("Sheet1"),
                                                                SheetLookup::NamedOrFirst, &sheet, &detail, CellRange{1, 1, 65536, 3});
            if (error == SheetError::None) {
                ++read;
                continue;
            }
            ++refused;
            EXPECT_TRUE(error == SheetError::PasswordProtected || !detail.isEmpty())
                << name.toStdString() << " #" << i << ": refused without a reason";
            EXPECT_FALSE(detail.contains(QStringLiteral("已损坏。"))) << name.toStdString() << " #" << i << ": " << detail.toStdString();
        }
    }
    std::cout << read << " read, " << refused << " refused\n";
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
