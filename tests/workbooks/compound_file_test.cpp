#include "workbooks/compound_file.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace qm::sheet;

namespace {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

void put32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

void put16(QByteArray& bytes, qsizetype at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}

// no_sheet1.xls, as xlwt writes it: 512-byte sectors after the header, the workbook stream in sectors
// 0 to 7, the allocation table in sector 8, the directory (root, "Workbook", two unused) in sector 9.
constexpr qsizetype kFat = 9 * 512;
constexpr qsizetype kDirectory = 10 * 512;
constexpr qsizetype kWorkbookEntry = kDirectory + 128;

// segments_mini_stream.xls: the mini stream in sectors 0 to 3 (the root entry's 1792 bytes), its table
// in sector 4, the directory in sector 5, the allocation table in sector 6; the 1747-byte workbook
// stream in mini sectors 0 to 27.
constexpr qsizetype kMiniFat = 5 * 512;
constexpr qsizetype kMiniDirectory = 6 * 512;
constexpr qsizetype kMiniAllocationTable = 7 * 512;

struct Damage {
    const char* what;
    const char* fixture;
    std::function<void(QByteArray&)> damage;
    const char* fault; // inside "文件结构已损坏（…）。"
};

const Damage kDamages[] = {
    // The file that once took the import down: the workbook's bytes read as the directory.
    {"allocation table and directory both at the workbook's first sector", "no_sheet1.xls",
     [](QByteArray& b) { put32(b, 0x4C, 0), put32(b, 0x30, 0); }, "目录的扇区链循环或与其他链交叉：其第 1 个扇区是扇区 0"},
    {"allocation table and directory at sector -1, the header", "no_sheet1.xls",
     [](QByteArray& b) { put32(b, 0x4C, 0xFFFFFFFF), put32(b, 0x30, 0xFFFFFFFF); },
     "扇区分配表超出文件范围：扇区 4294967295，而文件只有 10 个扇区"},
    {"truncated inside the header", "no_sheet1.xls", [](QByteArray& b) { b.truncate(300); },
     "文件过短，没有完整的文件头"},
    {"truncated before the directory", "no_sheet1.xls", [](QByteArray& b) { b.truncate(5120); },
     "目录超出文件范围：其第 1 个扇区是扇区 9"},
    // Cut inside sector 7: sectors 0 to 6 are left, the last of them cut short.
    {"truncated inside the workbook stream", "no_sheet1.xls", [](QByteArray& b) { b.truncate(4000); },
     "扇区分配表超出文件范围：扇区 8，而文件只有 7 个扇区"},
    {"4096-byte sectors in a version 3 file", "no_sheet1.xls", [](QByteArray& b) { put16(b, 0x1E, 12); },
     "文件版本与扇区大小不符"},
    {"1024-byte sectors", "no_sheet1.xls", [](QByteArray& b) { put16(b, 0x1E, 10); }, "文件版本与扇区大小不符"},
    {"mini sectors of 128 bytes", "no_sheet1.xls", [](QByteArray& b) { put16(b, 0x20, 7); }, "小扇区大小不对"},
    {"big-endian byte order mark", "no_sheet1.xls", [](QByteArray& b) { put16(b, 0x1C, 0xFEFF); },
     "文件头的字节顺序标记不对"},
    {"no allocation-table sector", "no_sheet1.xls", [](QByteArray& b) { put32(b, 0x2C, 0); }, "扇区分配表的扇区数为 0"},
    {"directory chain loops on itself", "no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 9 * 4, 9); },
     "目录的扇区链循环或与其他链交叉：其第 2 个扇区是扇区 9"},
    // The stream's 4096 bytes take its eight sectors: a loop or a wrong link among them is damage.
    {"workbook chain loops back to its start", "no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 6 * 4, 0); },
     "工作簿数据流的扇区链循环或与其他链交叉：其第 8 个扇区是扇区 0"},
    {"workbook chain runs into the directory", "no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 6 * 4, 9); },
     "工作簿数据流的扇区链循环或与其他链交叉：其第 8 个扇区是扇区 9"},
    {"workbook chain runs into a free sector", "no_sheet1.xls",
     [](QByteArray& b) { put32(b, kFat + 6 * 4, 0xFFFFFFFF); }, "工作簿数据流超出文件范围：其第 8 个扇区是扇区 4294967295"},
    {"workbook chain loops on its last sector", "no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 6 * 4, 6); },
     "工作簿数据流的扇区链循环或与其他链交叉：其第 8 个扇区是扇区 6"},
    {"workbook larger than its chain", "no_sheet1.xls", [](QByteArray& b) { put32(b, kWorkbookEntry + 120, 5000); },
     "工作簿数据流比其大小短"},
    {"unused entry with a name of 200 bytes", "no_sheet1.xls",
     [](QByteArray& b) { put16(b, kDirectory + 2 * 128 + 64, 200); }, "目录项的名称长度不对：第 2 项"},
    {"entry of an unknown type", "no_sheet1.xls", [](QByteArray& b) { b[kWorkbookEntry + 66] = 7; },
     "目录项的类型不对：第 1 项"},
    {"sibling beyond the directory", "no_sheet1.xls", [](QByteArray& b) { put32(b, kWorkbookEntry + 72, 40); },
     "目录项的链接超出目录范围：第 1 项"},
    {"no workbook stream", "no_sheet1.xls", [](QByteArray& b) { b[kWorkbookEntry + 2] = 'x'; }, "没有工作簿数据流"},
    // A mini stream of 640 bytes holds mini sectors 0 to 9.
    {"mini stream smaller than the workbook in it", "segments_mini_stream.xls",
     [](QByteArray& b) { put32(b, kMiniDirectory + 120, 640); }, "工作簿数据流超出文件范围：其第 11 个扇区是扇区 10"},
    {"mini chain loops back to its start", "segments_mini_stream.xls",
     [](QByteArray& b) { put32(b, kMiniFat + 26 * 4, 0); }, "工作簿数据流的扇区链循环或与其他链交叉：其第 28 个扇区是扇区 0"},
    {"mini table outside the file", "segments_mini_stream.xls", [](QByteArray& b) { put32(b, 0x3C, 70); },
     "小扇区分配表超出文件范围：其第 1 个扇区是扇区 70"},
    // xls_last_sector_unpadded.xls: its 4,400-byte workbook stream in its last nine sectors, the last of
    // them holding 304 bytes: cut ten bytes shorter, the file ends at the stream's byte 4,390.
    {"a last sector cut short inside the workbook stream", "xls_last_sector_unpadded.xls",
     [](QByteArray& b) { b.chop(10); }, "工作簿数据流超出文件范围：文件在其第 4390 字节处结束"},
    {"mini stream longer than its chain", "segments_mini_stream.xls",
     [](QByteArray& b) { put32(b, kMiniDirectory + 120, 4096); }, "小数据流比其大小短"},
};

} // namespace

// The shapes workbooks are written in, and what the import need not read: a header counting more
// allocation-table sectors than the file needs, or holding something else than a free sector in its
// list of them past their count; a workbook stream's chain running on past the sectors its size takes
// (into a sector of another chain, into itself, out of the file), in the file and in the mini stream,
// and so the mini stream's own chain past the root entry's size; a last sector cut short after the workbook stream's end, a summary stream whose chain runs out of the
// file. The workbook stream read is the one the sound file holds.
TEST(CompoundFile, AcceptsTheShapesWorkbooksAreWrittenIn) {
    const auto changed = [](const char* name, const std::function<void(QByteArray&)>& change) {
        QByteArray bytes = fixture(name);
        change(bytes);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* sound; // the file as written
    } shapes[] = {
        {"as written", fixture("no_sheet1.xls"), "no_sheet1.xls"},
        {"a second sheet", fixture("segments_second_sheet.xls"), "segments_second_sheet.xls"},
        {"the mini stream", fixture("segments_mini_stream.xls"), "segments_mini_stream.xls"},
        {"sectors of 4096 bytes", fixture("segments_4096_sectors.xls"), "segments_4096_sectors.xls"},
        {"three allocation-table sectors counted", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, 0x2C, 3); }), "no_sheet1.xls"},
        {"a garbage value past the count of the header's list", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, 0x4C + 36 * 4, 0x12345678); }),
         "no_sheet1.xls"},
        {"a sector of the file past the count of the header's list", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, 0x4C + 4, 3); }),
         "no_sheet1.xls"},
        {"the chain running one link past the size, into its start", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 7 * 4, 0); }),
         "no_sheet1.xls"},
        {"the chain running on into the directory", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 7 * 4, 9); }),
         "no_sheet1.xls"},
        {"the chain running on into itself", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 7 * 4, 7); }), "no_sheet1.xls"},
        {"the chain running on into a free sector", changed("no_sheet1.xls", [](QByteArray& b) { put32(b, kFat + 7 * 4, 0xFFFFFFFF); }),
         "no_sheet1.xls"},
        {"the mini chain running one link past the size",
         changed("segments_mini_stream.xls", [](QByteArray& b) { put32(b, kMiniFat + 27 * 4, 0); }), "segments_mini_stream.xls"},
        // The mini stream's own chain, the root entry's, past the four sectors its size takes.
        {"the mini stream's chain running on into the directory",
         changed("segments_mini_stream.xls", [](QByteArray& b) { put32(b, kMiniAllocationTable + 3 * 4, 5); }), "segments_mini_stream.xls"},
        {"the mini stream's chain running on into its start",
         changed("segments_mini_stream.xls", [](QByteArray& b) { put32(b, kMiniAllocationTable + 3 * 4, 0); }), "segments_mini_stream.xls"},
        {"the mini stream's chain running on out of the file",
         changed("segments_mini_stream.xls", [](QByteArray& b) { put32(b, kMiniAllocationTable + 3 * 4, 0x7FFF); }),
         "segments_mini_stream.xls"},
        {"the last sector cut short", fixture("xls_last_sector_unpadded.xls"), "xls_last_sector_unpadded.xls"},
        {"a summary's chain out of the file", fixture("xls_summary_chain_broken.xls"), "xls_summary_chain_broken.xls"},
    };
    for (const auto& shape : shapes) {
        QString fault;
        QByteArray workbook;
        const QByteArray asWritten = fixture(shape.sound); // the stream read may be a view of its bytes
        QByteArray sound;
        ASSERT_TRUE(qm::isSoundCompoundFile(asWritten, nullptr, &sound)) << shape.what;
        EXPECT_TRUE(qm::isSoundCompoundFile(shape.bytes, &fault, &workbook)) << shape.what << ": " << fault.toStdString();
        EXPECT_TRUE(workbook == sound) << shape.what;
    }
    // The workbook stream as the root storage holds it, the root entry whatever its name, a stream in
    // the mini stream wherever it lies there: "Workbook" (BIFF8) before "Book" (BIFF5) where both are.
    const struct {
        const char* file;
        quint16 version; // of the stream's first BOF record
        qsizetype size;  // as olefile reads it
    } streams[] = {
        {"xls_gnumeric_dual_stream.xls", 0x0600, 2937},
        {"xls_gnumeric_biff7_gbk.xls", 0x0500, 2664},
        {"xls_root_r_biff8.xls", 0x0600, 2883},
        {"xls_root_r_biff5.xls", 0x0500, 2664},
        {"no_sheet1.xls", 0x0600, 4096},
        {"xls_last_sector_unpadded.xls", 0x0600, 4400},
    };
    for (const auto& s : streams) {
        QString fault;
        QByteArray workbook;
        const QByteArray bytes = fixture(s.file);
        ASSERT_TRUE(qm::isSoundCompoundFile(bytes, &fault, &workbook)) << s.file << ": " << fault.toStdString();
        EXPECT_EQ(workbook.size(), s.size) << s.file;
        ASSERT_GE(workbook.size(), 8) << s.file;
        EXPECT_EQ(qFromLittleEndian<quint16>(workbook.constData()), 0x0809) << s.file;
        EXPECT_EQ(qFromLittleEndian<quint16>(workbook.constData() + 4), s.version) << s.file;
    }
    // The workbooks in the mini stream and in 4096-byte sectors read as the list they hold.
    for (const char* name : {"segments_mini_stream.xls", "segments_4096_sectors.xls"}) {
        Worksheet sheet;
        QString detail;
        ASSERT_EQ(readWorksheet(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name),
                                QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail),
                  SheetError::None)
            << name << ": " << detail.toStdString();
        EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::numberCell(12.5)) << name;
        EXPECT_TRUE(sheet.cells.at(1, 2) == Cell::numberCell(1200)) << name;
        EXPECT_TRUE(sheet.cells.at(2, 1) == Cell::textCell(QStringLiteral("12.50"))) << name;
        EXPECT_TRUE(sheet.cells.at(2, 2) == Cell::textCell(QStringLiteral("管段"))) << name;
        EXPECT_TRUE(sheet.cells.at(2, 3) == Cell::numberCell(0.123)) << name;
    }
}

// The mini stream is read through the root entry's chain wherever it starts and however its sectors
// lie: here from the file's end backwards, after the summary's mini sectors, so that reading it from
// sector 0, or from its first sector on, gives other bytes.
TEST(CompoundFile, TheMiniStreamIsReadThroughItsOwnChain) {
    const QByteArray bytes = fixture("xls_mini_stream_scattered.xls");
    const quint32 directory = qFromLittleEndian<quint32>(bytes.constData() + 0x30);
    const quint32 rootStart = qFromLittleEndian<quint32>(bytes.constData() + 512 * (directory + 1) + 116);
    const quint32 afterRoot = qFromLittleEndian<quint32>(bytes.constData() + 512 * (qFromLittleEndian<quint32>(bytes.constData() + 0x4C) + 1) + 4 * rootStart);
    ASSERT_NE(rootStart, 0u);
    ASSERT_NE(afterRoot, rootStart + 1) << "the mini stream's sectors do not follow one another";
    QString fault;
    QByteArray workbook;
    ASSERT_TRUE(qm::isSoundCompoundFile(bytes, &fault, &workbook)) << fault.toStdString();
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(readWorksheet(QStringLiteral(QUILLMERE_TEST_DATA "/xls_mini_stream_scattered.xls"), QStringLiteral("Sheet1"),
                            SheetLookup::NamedOnly, &sheet, &detail),
              SheetError::None)
        << detail.toStdString();
    EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::numberCell(12.5));
    EXPECT_TRUE(sheet.cells.at(2, 3) == Cell::numberCell(0.6));
}

// Each damage is found before a record is read, and the reader refuses the file with the fault.
TEST(CompoundFile, FindsEachDamageAndTheReaderRefusesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Damage& d : kDamages) {
        QByteArray bytes = fixture(d.fixture);
        ASSERT_TRUE(qm::isSoundCompoundFile(bytes)) << d.what;
        d.damage(bytes);
        const QString expected = QStringLiteral("文件结构已损坏（%1）。").arg(QString::fromUtf8(d.fault));
        QString fault;
        EXPECT_FALSE(qm::isSoundCompoundFile(bytes, &fault)) << d.what;
        EXPECT_EQ(fault.toStdString(), expected.toStdString()) << d.what;

        const QString path = dir.filePath(QStringLiteral("damaged.xls"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail),
                  SheetError::NotAWorkbook)
            << d.what;
        EXPECT_EQ(detail.toStdString(), expected.toStdString()) << d.what;
    }
}
