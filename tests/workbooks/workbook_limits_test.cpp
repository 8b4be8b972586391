// Workbooks made to take gigabytes or minutes, and row and column numbers past a worksheet's size: each
// ends at once in a message naming what is wrong, when it is read and when cells are written into it.
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "support/resource_use.h"
#include "workbooks/spreadsheet.h"
#include "zip_bytes.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

using namespace qm::sheet;

namespace {

QByteArray worksheetXml(const QByteArray& sheetData) {
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns=")") +
           hostile::kMainNamespace + R"("><sheetData>)" + sheetData + "</sheetData></worksheet>";
}

QByteArray sharedStringsXml(const QByteArray& items, const QByteArray& prolog = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + prolog + R"(<sst xmlns=")" + hostile::kMainNamespace + R"(">)" +
           items + "</sst>";
}

// A workbook of `sheets` sheets, every one naming the relationship "rId1", and relationships of which
// `relationships` carry that id, all to the one worksheet; and the shared strings.
qm::zip::EntryChanges sheetsSharingAnId(int sheets, int relationships) {
    QByteArray workbook = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") +
                          hostile::kMainNamespace +
                          R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    for (int i = 1; i <= sheets; ++i)
        workbook += QStringLiteral(R"(<sheet name="S%1" sheetId="%1" r:id="rId1"/>)").arg(i).toUtf8();
    workbook += "</sheets></workbook>";
    QByteArray rels(R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)");
    for (int i = 0; i < relationships; ++i)
        rels += R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    rels += R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
            "</Relationships>";
    return {{hostile::kWorkbookPart, workbook}, {hostile::kWorkbookRelationships, rels}};
}

class WorkbookLimits : public ::testing::Test {
protected:
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // Whether reading the workbook, or writing a cell into its sheet `sheet`, gives the result expected
    // and its reason (said where it is not).
    // Whether `detail` reads as `reason`, each "#" of it any digits.
    static bool saysSo(const QString& detail, const QString& reason) {
        QStringList pieces = reason.split(u'#');
        for (QString& piece : pieces)
            piece = QRegularExpression::escape(piece);
        return reason.isEmpty() || QRegularExpression(u'^' + pieces.join(QStringLiteral("\\d+")) + u'$').match(detail).hasMatch();
    }
    static bool reads(const QString& path, SheetError expected, const QString& reason) {
        Worksheet sheet;
        QString detail;
        const SheetError error = readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail);
        if (error == expected && saysSo(detail, reason))
            return true;
        std::cerr << "read gave " << int(error) << ": " << detail.toStdString() << '\n';
        return false;
    }
    static bool patches(const QString& path, const QString& sheet, SheetError expected, const QString& reason) {
        Cells changes;
        changes.set(1, 2, Cell::numberCell(1));
        QString detail;
        const SheetError error = replaceCells(path, sheet, changes, ReplaceMode::ChangeCells, &detail);
        if (error == expected && saysSo(detail, reason))
            return true;
        std::cerr << "patch gave " << int(error) << ": " << detail.toStdString() << '\n';
        return false;
    }
    // Each in a child process.
    static ResourceUse read(const QString& path, SheetError expected, const QString& reason = {}) {
        return measureInChild([&] { return reads(path, expected, reason); });
    }
    static ResourceUse patch(const QString& path, const QString& sheet, SheetError expected, const QString& reason = {}) {
        return measureInChild([&] { return patches(path, sheet, expected, reason); });
    }
    // `maxMb` bounds the memory taken; the sanitizer keeps freed memory aside, so there only the general
    // bound of 200 MB (times its growth) holds. Processor time is bounded (a few hundred ms on an idle
    // machine), which other tests running beside this one do not lengthen beyond the busy machine's
    // allowance; the time from start to end only against a hang.
    static void expectQuickAndSmall(const ResourceUse& use, const char* what, long maxMb = 200) {
        EXPECT_TRUE(use.succeeded) << what;
        EXPECT_LT(use.cpuMilliseconds, 3000 * kSanitizerSlowdown * kBusyMachineSlowdown) << what;
        EXPECT_LT(use.milliseconds, 60000 * kSanitizerSlowdown) << what << ": against a hang";
        EXPECT_LT(use.peakGrowthMb, kSanitizerMemoryGrowth == 1 ? maxMb : 200 * kSanitizerMemoryGrowth) << what;
        std::cout << what << ": " << use.cpuMilliseconds << " ms of processor time (" << use.milliseconds << " ms), "
                  << use.peakGrowthMb << " MB\n";
    }

    QTemporaryDir dir_;
};

} // namespace

// Each of these small files once took gigabytes (or aborted the program) and tens of seconds or minutes:
// a table of millions of empty shared strings, millions of cells, millions of nested elements (in UTF-8
// and in UTF-16), a document type declaration whose entity of 4,000 characters is used 300,000 times,
// 5,000 sheets, an element of 200,000 attributes, a part that inflates past what any workbook of ours
// holds, a package of more entries than any workbook has, thousands of records naming one local header
// whose extra field is 65,535 bytes, and a cell of millions of elements under thousands of namespace
// declarations. Now each ends in a message at once, the package smaller than 100 kB (or than its bound
// of entries or of a part's size). Each stands just past its bound, and what follows the bound is spoiled
// (XML that is not well formed, a duplicate attribute, a damaged record, Deflate data that do not
// inflate): a reader that went past the bound before refusing would say that instead.
TEST_F(WorkbookLimits, WorkbooksMadeToTakeGigabytesEndInAMessageAtOnce) {
    using namespace zip_bytes;
    const QByteArray past = "</past>"; // an end tag of no element: not well formed
    auto nested = [](int elements) { return QByteArray("<a>").repeated(elements); };
    auto attributes = [](int count, const char* value) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += " a" + QByteArray::number(i) + "=" + value;
        return out + " a0=" + value; // the first again
    };
    const QByteArray plain = bytesOf(hostile::workbookWith(file("plain.xlsx"), {}));
    // The entries of that fresh workbook, stored, and `sheet` in place of its worksheet.
    const auto withSheet = [&](const Entry& sheet) {
        const qm::zip::PackageReader package(plain);
        std::vector<Entry> entries;
        for (const QString& name : package.entries())
            entries.push_back(name == hostile::kSheetPart ? sheet : Entry{.name = name.toUtf8(), .data = *package.read(name)});
        return zipOf(entries);
    };
    using Parts = qm::zip::EntryChanges;
    // Each bomb's parts or bytes are made when its file is, so that the measure sees what reading it takes.
    const struct {
        const char* what;
        std::function<Parts()> parts;
        const char* reason;
        long maxMb = 200;
        std::function<QByteArray()> bytes = {}; // in place of the parts
        qint64 maxFileKb = 100;
    } bombs[] = {
        // Refused at the 262,145th string, reading them takes under 30 MB.
        {"262,145 empty shared strings",
         [&] { return Parts{{hostile::kSharedStringsPart, sharedStringsXml(QByteArray("<si/>").repeated(262'145) + past)}}; },
         "工作簿的共享文字过多（超过 262144 条）。", 40},
        {"524,289 cells",
         [&] {
             const QByteArray rows = ("<row>" + QByteArray("<c/>").repeated(16) + "</row>").repeated(32'768);
             return Parts{{hostile::kSheetPart, worksheetXml(rows + "<row><c/>" + past)}};
         },
         "工作表“Sheet1”的单元格过多（超过 524288 个）。"},
        {"nested elements in the worksheet",
         [&] { return Parts{{hostile::kSheetPart, worksheetXml("<row><c><is><t>" + nested(60) + past)}}; },
         "工作簿的部件“xl/worksheets/sheet1.xml”中元素嵌套过深（超过 64 层）。"},
        {"nested elements in UTF-16",
         [&] {
             QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
             const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><sst xmlns="%1"><si>)")
                                     .arg(QString::fromLatin1(hostile::kMainNamespace)) +
                                 QString::fromLatin1(nested(64) + past);
             return Parts{{hostile::kSharedStringsPart, utf16.encode(xml)}};
         },
         "工作簿的部件“xl/sharedStrings.xml”中元素嵌套过深（超过 64 层）。"},
        {"an entity of 4,000 characters used 1,000 times",
         [&] {
             const QByteArray entity = R"(<!DOCTYPE sst [<!ENTITY e ")" + QByteArray(4000, 'x') + R"(">]>)";
             return Parts{{hostile::kSharedStringsPart,
                           sharedStringsXml("<si><t>" + QByteArray("&e;").repeated(1'000) + "</t></si>" + past, entity)}};
         },
         "工作簿的部件“xl/sharedStrings.xml”含有文档类型定义（DTD），工作簿不应含有它。"},
        {"a document type declaration in the workbook",
         [] { return Parts{{hostile::kWorkbookPart, R"(<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY e "x">]><workbook/>)"}}; },
         "工作簿的部件“xl/workbook.xml”含有文档类型定义（DTD），工作簿不应含有它。"},
        {"1,025 sheets",
         [&] {
             Parts parts = sheetsSharingAnId(1025, 1);
             parts[hostile::kWorkbookPart]->replace("</sheets>", past + "</sheets>");
             return parts;
         },
         "工作簿的工作表过多（超过 1024 个）。"},
        // The parser takes a minute over one element of 200,000 attributes, in UTF-8 as in UTF-16.
        {"257 attributes on the worksheet",
         [&] {
             QByteArray xml = worksheetXml("<row/>");
             return Parts{{hostile::kSheetPart, xml.replace("<worksheet ", "<worksheet" + attributes(257, "''") + " ")}};
         },
         "工作簿的部件“xl/worksheets/sheet1.xml”中元素的属性过多（超过 256 个）。"},
        {"257 attributes on a shared string in UTF-16",
         [&] {
             QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
             return Parts{{hostile::kSharedStringsPart,
                           utf16.encode(QString::fromUtf8(sharedStringsXml("<si" + attributes(257, "'>'") + "><t>x</t></si>")))}};
         },
         "工作簿的部件“xl/sharedStrings.xml”中元素的属性过多（超过 256 个）。"},
        {"32,769 empty entries", {}, "文件的压缩包结构已损坏（条目过多，超过 32768 个）。", 200,
         [] {
             std::vector<Entry> entries;
             for (int i = 0; i <= 32'768; ++i)
                 entries.push_back({.name = QByteArray::number(i).rightJustified(5, '0'), .localCrcDiffers = i == 32'768});
             return zipOf(entries);
         },
         4 * 1024},
        // Deflate data that go on past 16 MB of spaces (a byte past the bound is read), then a block of no
        // type the format has.
        {"a worksheet inflating past 16 MB", {}, "工作簿的部件“xl/worksheets/sheet1.xml”过大（解压后超过 16 MB）。", 200,
         [&] {
             const QByteArray spaces(16 * 1024 * 1024 + 64, ' ');
             const QByteArray data = deflated(spaces, Z_SYNC_FLUSH) + '\x07';
             return withSheet({.name = hostile::kSheetPart.toUtf8(), .data = data, .method = 8, .crcFrom = spaces,
                               .inflated = quint32(spaces.size())});
         }},
        {"a shared string longer than a cell holds",
         [] { return Parts{{hostile::kSharedStringsPart, sharedStringsXml("<si><t>" + QByteArray(32768, 'x') + "</t></si>")}}; },
         "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
        {"a cell text longer than a cell holds",
         [] {
             return Parts{{hostile::kSheetPart, worksheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" +
                                                             QByteArray(40000, 'y') + "</t></is></c></row>")}};
         },
         "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
        // Copied once a record, the extra field took 2 GB and 95 s for 32,760 records (and 256 MB for these);
        // the second record's local header is the first's, under another name.
        {"4,000 records naming one local header whose extra field is 65,535 bytes", {},
         "文件的压缩包结构已损坏（条目“x/0001”的本地文件头已损坏，或与中央目录中的记录不符）。", 50,
         [] {
             std::vector<Entry> entries{{.name = "x/0000", .data = "x", .localExtra = QByteArray(65535, '\0')}};
             for (int i = 1; i < 4000; ++i)
                 entries.push_back({.name = "x/" + QByteArray::number(i).rightJustified(4, '0'), .data = "x", .headerOf = 0});
             return zipOf(entries);
         },
         400},
        // Five parts of 16 MB of elements of 256 attributes (each part packing 170 to 1) took 37 s to parse.
        {"five parts of 16 MB of elements of 256 attributes",
         [&] {
             QByteArray element = "<x";
             for (int i = 0; i < 256; ++i)
                 element += " a" + QByteArray::number(i).rightJustified(3, '0') + "=''";
             const QByteArray filler = (element + "/>").repeated(16 * 1024 * 1024 / (element.size() + 2) - 1);
             Parts parts = sheetsSharingAnId(1, 1);
             const auto filled = [&](QByteArray xml, const QByteArray& before) { return xml.replace(before, filler + before); };
             return Parts{{QStringLiteral("_rels/.rels"),
                           R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                               filler + R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
                          {hostile::kWorkbookPart, filled(*parts[hostile::kWorkbookPart], "<sheets>")},
                          {hostile::kWorkbookRelationships, filled(*parts[hostile::kWorkbookRelationships], "</Relationships>")},
                          {hostile::kSharedStringsPart, sharedStringsXml(filler + "<si><t>x</t></si>")},
                          {hostile::kSheetPart, worksheetXml("<row/>").replace("<sheetData>", filler + "<sheetData>")}};
         },
         "工作簿的部件“_rels/.rels”压缩得过紧（解压后为 # 字节，是其压缩数据的 # 倍；解压后超过 4 MB 的部件至多是 100 倍）。", 200,
         {}, 1024},
        // Deflate data of a million empty blocks (a few bytes each) before the worksheet's own.
        {"a worksheet behind a million empty Deflate blocks", {}, "工作簿的部件“xl/worksheets/sheet1.xml”已损坏（压缩数据有 # 字节，远多于解压后的 # 字节所需）。", 200,
         [&] {
             const QByteArray xml = worksheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
             const QByteArray empty = QByteArray("\x02\x08\x20\x80\x00", 5).repeated(250'000) + deflated(xml);
             return withSheet({.name = hostile::kSheetPart.toUtf8(), .data = empty, .method = 8, .crcFrom = xml,
                               .inflated = quint32(xml.size())});
         },
         2 * 1024},
        // Each of 1,024 sheets resolved, looked up and quoted its relationship's target (580 MB for a target
        // of 200,000 characters), here of 3,900,000 characters.
        {"1,024 sheets naming one relationship with a target of 3,900,000 characters",
         [&] {
             Parts parts = sheetsSharingAnId(1024, 1);
             parts[hostile::kWorkbookPart]->replace(R"(name="S1024")", R"(name="Sheet1")");
             parts[hostile::kWorkbookRelationships]->replace("worksheets/sheet1.xml", "worksheets/" + QByteArray(3'900'000, 'a'));
             return parts;
         },
         "工作表“Sheet1”已损坏（其部件“xl/worksheets/aaaaaaaaaaaaaaaaaa…”（共 3900014 个字符）不在压缩包中）。", 50},
        // The message quoting a row's number of a million digits took 43 s to lay out.
        {"a row's number of a million digits",
         [&] { return Parts{{hostile::kSheetPart, worksheetXml(R"(<row r=")" + QByteArray(1'000'000, '7') + R"("/>)")}}; },
         "工作表“Sheet1”已损坏（行号“77777777777777777777777777777777…”（共 1000000 个字符）超出工作表的范围）。", 50},
        // Under 255 declarations each of 60 elements, 100,000 elements in a cell took 2.2 s, 4 million three minutes.
        {"a cell's elements each declaring 255 namespaces",
         [&] {
             QByteArray declarations;
             for (int i = 0; i < 255; ++i)
                 declarations += " xmlns:p" + QByteArray::number(i) + "=\"urn:" + QByteArray::number(i) + '"';
             const QByteArray element = "<n" + declarations + ">";
             return Parts{{hostile::kSheetPart, worksheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is>)" +
                                                             element.repeated(60) + QByteArray("<e/>").repeated(100) + past)}};
         },
         "工作簿的部件“xl/worksheets/sheet1.xml”中同时有效的命名空间声明过多（超过 64 个）。"},
    };
    for (const auto& bomb : bombs) {
        const QString path = file("bomb.xlsx");
        QString error;
        if (bomb.bytes)
            writeBytes(path, bomb.bytes());
        else
            ASSERT_TRUE(qm::zip::copyPackage(plain, path, bomb.parts(), &error)) << error.toStdString();
        EXPECT_LT(QFileInfo(path).size(), bomb.maxFileKb * 1024) << bomb.what;
        // Writing cells into it reads it as the import does, and refuses it alike.
        const QString reason = QString::fromUtf8(bomb.reason);
        expectQuickAndSmall(measureInChild([&] {
                                return reads(path, SheetError::NotAWorkbook, reason) &&
                                       patches(path, QStringLiteral("Sheet1"), SheetError::NotAWorkbook, reason);
                            }),
                            bomb.what, bomb.maxMb);
    }
}

// Sheets that match many relationships of one id are looked up by that id: 1,000 sheets and 5,000
// relationships are read and written at once.
TEST_F(WorkbookLimits, SheetsFindTheirRelationshipByIdAtOnce) {
    const QString path = hostile::workbookWith(file("many.xlsx"), sheetsSharingAnId(1000, 5000));
    expectQuickAndSmall(read(path, SheetError::None), "read");
    expectQuickAndSmall(patch(path, QStringLiteral("S1000"), SheetError::None), "patch");
    Worksheet sheet;
    QString detail;
    ASSERT_EQ(readWorksheet(path, QStringLiteral("S1000"), SheetLookup::NamedOnly, &sheet, &detail), SheetError::None)
        << detail.toStdString();
    EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::textCell(QStringLiteral("段")));
    EXPECT_TRUE(sheet.cells.at(1, 2) == Cell::numberCell(1));
}

// Row and cell numbers are checked against the sheet's 1,048,576 rows and columns A to XFD before
// anything is counted on them: the row after row 2147483647 overflowed, and references past the sheet
// were taken for cells. Rows stand in rising order and cells in rising columns of their own row, each
// once, as the spreadsheet writes them: a row or a cell twice, out of order, or a cell in another row's
// element would be taken one way by the reader and another by the patch. Refused, reading and writing
// alike, whichever row the patch changes; the last row and column are read.
TEST_F(WorkbookLimits, RowsAndCellsPastTheSheetOrOutOfPlaceAreRefused) {
    const QByteArray xfdCells = QByteArray("<c><v>1</v></c>").repeated(16384);
    const struct {
        const char* what;
        QByteArray sheetData;
        const char* fault; // nothing: read, with 7 in the last cell
    } cases[] = {
        {"a row after row 2147483647", R"(<row r="2147483647"><c><v>1</v></c></row><row><c><v>2</v></c></row>)",
         "行号“2147483647”超出工作表的范围"},
        {"a row after row 1048576", R"(<row r="1048576"><c><v>1</v></c></row><row><c><v>2</v></c></row>)",
         "第 1048576 行之后的行超出工作表的范围"},
        {"row 1048577", R"(<row r="1048577"/>)", "行号“1048577”超出工作表的范围"},
        {"row 0", R"(<row r="0"/>)", "行号“0”超出工作表的范围"},
        {"a cell past column XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "单元格“XFE1”超出工作表的范围"},
        {"a cell past row 1048576", R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "单元格“A1048577”超出工作表的范围"},
        {"a cell after column XFD", "<row>" + xfdCells + "<c><v>1</v></c></row>", "XFD 列之后的单元格超出工作表的范围"},
        {"a row twice", R"(<row r="5"><c r="A5"><v>1</v></c></row><row r="5"><c r="B5"><v>2</v></c></row>)",
         "第 5 行出现了两次"},
        {"rows out of order", R"(<row r="7"><c r="A7"><v>1</v></c></row><row r="5"><c r="A5"><v>2</v></c></row>)",
         "第 5 行出现在第 7 行之后"},
        {"a cell twice", R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)", "单元格“A1”出现了两次"},
        {"cells out of order", R"(<row r="3"><c r="C3"><v>1</v></c><c r="B3"><v>2</v></c></row>)",
         "单元格“B3”出现在单元格“C3”之后"},
        {"a cell in another row's element", R"(<row r="5"><c r="B7"><v>1</v></c></row>)", "单元格“B7”写在第 5 行中"},
        {"the last cell of the sheet", R"(<row r="1"/><row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)", nullptr},
        {"the last column, counted", "<row>" + xfdCells.chopped(12) + "<v>7</v></c></row>", nullptr},
    };
    for (const auto& c : cases) {
        const QString path = hostile::workbookWith(file("bounds.xlsx"), {{hostile::kSheetPart, worksheetXml(c.sheetData)}});
        Worksheet sheet;
        QString detail;
        const SheetError read = readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail);
        Cells changes;
        changes.set(1, 2, Cell::numberCell(5)); // row 1 is rewritten, its cells read
        QString patchDetail;
        const SheetError patched = replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &patchDetail);
        if (!c.fault) {
            EXPECT_EQ(read, SheetError::None) << c.what << ": " << detail.toStdString();
            EXPECT_TRUE(sheet.cells.at(sheet.cells.lastRow(), 16384) == Cell::numberCell(7)) << c.what;
            EXPECT_EQ(patched, SheetError::None) << c.what << ": " << patchDetail.toStdString();
            continue;
        }
        EXPECT_EQ(read, SheetError::NotAWorkbook) << c.what;
        EXPECT_EQ(detail.toStdString(), QStringLiteral("工作表“Sheet1”已损坏（%1）。").arg(QString::fromUtf8(c.fault)).toStdString())
            << c.what;
        EXPECT_EQ(patched, SheetError::NotAWorkbook) << c.what;
        EXPECT_EQ(patchDetail.toStdString(), QStringLiteral("工作表“Sheet1”已损坏（%1）。").arg(QString::fromUtf8(c.fault)).toStdString())
            << c.what;
    }
}

namespace {

// `text` in UTF-7 as a hostile writer may give it: letters, digits and blanks as they are, every other
// character (each "<" among them) in a run of base64, so that no byte of the markup reads as markup.
QByteArray utf7(const QString& text) {
    QByteArray out;
    QString run;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        QStringEncoder utf16(QStringEncoder::Utf16BE);
        out += '+' + QByteArray(utf16.encode(run)).toBase64(QByteArray::OmitTrailingEquals) + '-';
        run.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == u' ')) {
            flush();
            out += char(c.unicode());
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// The ways a part is written: its text after an XML declaration naming the encoding, where `late` after
// 300 blanks.
struct Encoding {
    const char* name;
    bool late;
    QByteArray (*encode)(const QString& declaration, const QString& rest);
};

const Encoding kEncodings[] = {
    {"UTF-8", false, [](const QString& d, const QString& r) { return (d + r).toUtf8(); }},
    {"UTF-8", true, [](const QString& d, const QString& r) { return (d + r).toUtf8(); }},
    {"UTF-16", false,
     [](const QString& d, const QString& r) {
         QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
         return QByteArray(utf16.encode(d + r));
     }},
    {"UTF-7", true, [](const QString& d, const QString& r) { return d.toLatin1() + utf7(r); }},
    {"GBK", false,
     [](const QString& d, const QString& r) {
         QStringEncoder gbk("GBK");
         return QByteArray(gbk.encode(d + r));
     }},
};

// `count` namespace declarations of the prefixes p`from` on.
QString declarations(int count, int from = 0) {
    QString out;
    for (int i = from; i < from + count; ++i)
        out += QStringLiteral(R"( xmlns:p%1="urn:%1")").arg(i);
    return out;
}

// `levels` nested elements of the extension, each with `attributes`.
QString nested(int levels, const QString& attributes = {}) {
    return (QStringLiteral("<n") + attributes + u'>').repeated(levels) + QStringLiteral("</n>").repeated(levels);
}

} // namespace

// A part's markup is bounded at the same edges whatever encoding it declares and wherever its declaration
// ends (a declaration of UTF-7 after its 256th byte let every bound through; GBK was bounded only after a
// parse of minutes): elements nested 64 deep, 256 attributes to an element, 64 namespace declarations in
// scope (a prefix declared again on an inner element counting once, declarations spread over nested
// elements counting together) and 256 on the elements open at once are read; one more of any is refused,
// as is a document type declaration. What is read reads as written.
TEST_F(WorkbookLimits, MarkupBoundsHoldAtTheirEdgeInEveryEncoding) {
    const QString part = QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”");
    QString attributes256;
    for (int i = 0; i < 256; ++i)
        attributes256 += QStringLiteral(R"( a%1="")").arg(i);
    const struct {
        const char* what;
        QString extension; // in the worksheet's extension, at depth 4 (the worksheet's own element declaring one)
        QString refusal;   // none: read
    } cases[] = {
        {"elements nested 64 deep", nested(61), {}},
        {"elements nested 65 deep", nested(62), part + QStringLiteral("中元素嵌套过深（超过 64 层）。")},
        {"an element of 256 attributes", QStringLiteral("<n") + attributes256 + QStringLiteral("/>"), {}},
        {"an element of 257 attributes", QStringLiteral("<n") + attributes256 + QStringLiteral(R"( b="")") + QStringLiteral("/>"),
         part + QStringLiteral("中元素的属性过多（超过 256 个）。")},
        {"64 namespace declarations in scope", nested(1, declarations(63)), {}},
        {"65 namespace declarations in scope", nested(1, declarations(64)),
         part + QStringLiteral("中同时有效的命名空间声明过多（超过 64 个）。")},
        {"64 in scope, declared by nested elements",
         QStringLiteral("<n%1><n%2><n%3><n%4><n%5/></n></n></n></n>")
             .arg(declarations(13, 0), declarations(13, 13), declarations(13, 26), declarations(13, 39), declarations(11, 52)),
         {}},
        {"65 in scope, declared by nested elements",
         QStringLiteral("<n%1><n%2><n%3><n%4><n%5/></n></n></n></n>")
             .arg(declarations(13, 0), declarations(13, 13), declarations(13, 26), declarations(13, 39), declarations(12, 52)),
         part + QStringLiteral("中同时有效的命名空间声明过多（超过 64 个）。")},
        {"13 prefixes declared again on 5 nested elements: 14 in scope", nested(5, declarations(13)), {}},
        {"256 declarations on the open elements, 18 prefixes in scope", nested(15, declarations(17)), {}},
        {"257 declarations on the open elements", nested(16, declarations(16)),
         part + QStringLiteral("中层层嵌套的元素所作的命名空间声明过多（连同重新声明的前缀，超过 256 个）。")},
    };
    for (const Encoding& encoding : kEncodings) {
        const QString declaration = QStringLiteral(R"(<?xml version="1.0"%1 encoding="%2"?>)")
                                        .arg(QString(encoding.late ? 300 : 0, u' '), QString::fromLatin1(encoding.name));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(encoding.name) + (encoding.late ? " declared late: " : ": ") + c.what);
            const QString rest = QStringLiteral(R"(<worksheet xmlns="%1"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>管段</t></is></c>)"
                                                R"(<c r="B1"><v>7</v></c></row></sheetData><extLst><ext uri="x">%2</ext></extLst></worksheet>)")
                                     .arg(QString::fromLatin1(hostile::kMainNamespace), c.extension);
            const QString path = hostile::workbookWith(file("edge.xlsx"), {{hostile::kSheetPart, encoding.encode(declaration, rest)}});
            Worksheet sheet;
            QString detail;
            const SheetError error = readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail);
            if (c.refusal.isEmpty()) {
                ASSERT_EQ(error, SheetError::None) << detail.toStdString();
                EXPECT_TRUE(sheet.cells.at(1, 1) == Cell::textCell(QStringLiteral("管段")));
                EXPECT_TRUE(sheet.cells.at(1, 2) == Cell::numberCell(7));
            } else {
                EXPECT_EQ(error, SheetError::NotAWorkbook);
                EXPECT_EQ(detail.toStdString(), c.refusal.toStdString());
            }
        }
    }
}

// A part's XML declaration is read whole, as XML 1.0 writes it, wherever it ends: the encoding it names
// is read (one no decoder here knows is refused naming it, bytes not of it as damage), and a declaration
// not well formed is refused saying where. A version 1.1 reads as 1.0, as LibreOffice and Gnumeric read it.
// Cells written into a part read keep its declaration as written, naming UTF-8, in which it is written.
TEST_F(WorkbookLimits, DeclarationsAreReadWholeAndTheirEncodingsNamed) {
    const QByteArray rest = QByteArray(R"(<worksheet xmlns=")") + hostile::kMainNamespace +
                            R"("><sheetData><row r="1"><c r="B1"><v>7</v></c></row></sheetData></worksheet>)";
    const QString damaged = QStringLiteral("工作簿已损坏（部件“xl/worksheets/sheet1.xml”的 XML 在第 %1 行第 %2 列格式不对）。");
    const struct {
        const char* what;
        QByteArray xml;
        QString refusal;      // none: read
        QByteArray written{}; // the declaration of a part read, cells written into it
    } cases[] = {
        {"an encoding named on the declaration's third line", "<?xml version=\"1.0\"\r\n\n encoding='GBK'?>" + rest, {},
         "<?xml version=\"1.0\"\r\n\n encoding='UTF-8'?><worksheet"},
        {"XML 1.1", R"(<?xml version="1.1" encoding="UTF-8"?>)" + rest, {}, R"(<?xml version="1.1" encoding="UTF-8"?><worksheet)"},
        {"an encoding no decoder knows", R"(<?xml version="1.0" encoding="x-quillmere"?>)" + rest,
         QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”所用的编码“x-quillmere”无法读取，请在电子表格程序中另存为 .xlsx。")},
        {"a byte no character of UTF-7", R"(<?xml version="1.0" encoding="UTF-7"?>)" + rest.chopped(12) + "\x80</worksheet>",
         QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”已损坏（其中有不合其编码“UTF-7”的字节）。")},
        {"no blank before standalone", R"(<?xml version="1.0" encoding="UTF-8"standalone="yes"?>)" + rest, damaged.arg(1).arg(37)},
        {"an encoding named by no name", R"(<?xml version="1.0" encoding="8bit"?>)" + rest, damaged.arg(1).arg(30)},
        {"standalone before the encoding, on its third line", "<?xml version=\"1.0\"\n\n standalone='no' encoding='GBK'?>" + rest,
         damaged.arg(3).arg(18)},
        {"XML 2.0", R"(<?xml version="2.0"?>)" + rest, damaged.arg(1).arg(15)},
        // 9 MB of Latin-1 letters past ASCII, which pack hardly at all, are 18 MB in UTF-8.
        {"a part of Latin-1 past 16 MB once in UTF-8", R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + rest.chopped(12) + [] {
             QByteArray letters(9 * 1024 * 1024, '\0');
             QRandomGenerator random(79);
             for (char& c : letters)
                 c = char(0xA0 + random.bounded(0x60));
             return "<!--" + letters + "-->";
         }() + "</worksheet>",
         QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”过大（转为 UTF-8 后超过 16 MB）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = hostile::workbookWith(file("declared.xlsx"), {{hostile::kSheetPart, c.xml}});
        Worksheet sheet;
        QString detail;
        const SheetError error = readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail);
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(error, SheetError::None) << detail.toStdString();
            EXPECT_TRUE(sheet.cells.at(1, 2) == Cell::numberCell(7));
            Cells changes;
            changes.set(2, 1, Cell::numberCell(5));
            ASSERT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail), SheetError::None)
                << detail.toStdString();
            EXPECT_TRUE(qm::zip::PackageReader(bytesOf(path)).read(hostile::kSheetPart)->startsWith(c.written));
            ASSERT_EQ(readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail), SheetError::None);
            EXPECT_TRUE(sheet.cells.at(1, 2) == Cell::numberCell(7));
            EXPECT_TRUE(sheet.cells.at(2, 1) == Cell::numberCell(5));
        } else {
            EXPECT_EQ(error, SheetError::NotAWorkbook);
            EXPECT_EQ(detail.toStdString(), c.refusal.toStdString());
        }
    }
}
