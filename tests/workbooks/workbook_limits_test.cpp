// Workbooks made to take gigabytes or minutes, and row and column numbers past a worksheet's size: each
// ends at once in a message naming what is wrong, when it is read and when cells are written into it.
#include "support/file_bytes.h"
#include "support/hostile_files.h"
#include "support/resource_use.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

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

    // Reads the workbook in a child process: the result and its reason must be the ones expected.
    static ResourceUse read(const QString& path, SheetError expected, const QString& reason = {}) {
        return measureInChild([&] {
            Worksheet sheet;
            QString detail;
            const SheetError error = readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrFirst, &sheet, &detail);
            if (error != expected || (!reason.isEmpty() && detail != reason)) {
                std::cerr << "read gave " << int(error) << ": " << detail.toStdString() << '\n';
                return false;
            }
            return true;
        });
    }
    static ResourceUse patch(const QString& path, const QString& sheet, SheetError expected, const QString& reason = {}) {
        return measureInChild([&] {
            Cells changes;
            changes.set(1, 2, Cell::numberCell(1));
            QString detail;
            const SheetError error = replaceCells(path, sheet, changes, ReplaceMode::ChangeCells, &detail);
            if (error != expected || (!reason.isEmpty() && detail != reason)) {
                std::cerr << "patch gave " << int(error) << ": " << detail.toStdString() << '\n';
                return false;
            }
            return true;
        });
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

// Each of these small files once took gigabytes (or aborted the program) and tens of seconds: a table of
// millions of empty shared strings, millions of cells, millions of nested elements (in UTF-8 and in
// UTF-16), a document type declaration whose entity of 4,000 characters is used 300,000 times, and 5,000
// sheets that each match 5,000 relationships of one id; or took a minute: an element of 200,000
// attributes. Now each ends in a message at once, and the package is smaller than 100 kB (500 kB for
// the attributes). So does a part that inflates past what any workbook of ours holds, and a package of
// more entries than any workbook has.
TEST_F(WorkbookLimits, WorkbooksMadeToTakeGigabytesEndInAMessageAtOnce) {
    auto nested = [](int elements) { return QByteArray("<a>").repeated(elements); };
    using Parts = qm::zip::EntryChanges;
    // Each bomb's parts are made when its file is, so that the measure sees what reading it takes.
    const struct {
        const char* what;
        std::function<Parts()> parts;
        const char* reason;
        long maxMb = 200;
        qint64 maxFileKb = 100; // attribute names, each its own, compress less
    } bombs[] = {
        // Near what refusing at the 262,145th string takes (under 30 MB): refused only once the whole
        // table is read, it takes 127 MB.
        {"3 million empty shared strings",
         [] { return Parts{{hostile::kSharedStringsPart, sharedStringsXml(QByteArray("<si/>").repeated(3'000'000))}}; },
         "工作簿的共享文字过多（超过 262144 条）。", 40},
        {"3 million cells",
         [] { return Parts{{hostile::kSheetPart, worksheetXml(("<row>" + QByteArray("<c/>").repeated(16) + "</row>").repeated(190'000))}}; },
         "工作表“Sheet1”的单元格过多（超过 524288 个）。"},
        {"5 million nested elements in the worksheet",
         [&] { return Parts{{hostile::kSheetPart, worksheetXml("<row><c><is><t>" + nested(5'000'000))}}; },
         "工作簿的部件“xl/worksheets/sheet1.xml”中元素嵌套过深（超过 64 层）。"},
        {"2 million nested elements in UTF-16",
         [&] {
             QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
             const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><sst xmlns="%1"><si>)")
                                     .arg(QString::fromLatin1(hostile::kMainNamespace)) +
                                 QString::fromLatin1(nested(2'000'000));
             return Parts{{hostile::kSharedStringsPart, utf16.encode(xml)}};
         },
         "工作簿的部件“xl/sharedStrings.xml”中元素嵌套过深（超过 64 层）。"},
        {"an entity of 4,000 characters used 300,000 times",
         [] {
             const QByteArray entity = R"(<!DOCTYPE sst [<!ENTITY e ")" + QByteArray(4000, 'x') + R"(">]>)";
             return Parts{{hostile::kSharedStringsPart,
                           sharedStringsXml("<si><t>" + QByteArray("&e;").repeated(300'000) + "</t></si>", entity)}};
         },
         "工作簿的部件“xl/sharedStrings.xml”含有文档类型定义（DTD），工作簿不应含有它。"},
        {"a document type declaration in the workbook",
         [] { return Parts{{hostile::kWorkbookPart, R"(<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY e "x">]><workbook/>)"}}; },
         "工作簿的部件“xl/workbook.xml”含有文档类型定义（DTD），工作簿不应含有它。"},
        {"5,000 sheets by 5,000 relationships of one id", [] { return sheetsSharingAnId(5000, 5000); },
         "工作簿的工作表过多（超过 1024 个）。"},
        // The parser takes a minute over one element of 200,000 attributes (445 kB), in UTF-8 as in UTF-16.
        {"200,000 attributes on the worksheet",
         [] {
             QByteArray attributes;
             for (int i = 0; i < 200'000; ++i)
                 attributes += " a" + QByteArray::number(i) + "=\"\"";
             QByteArray xml = worksheetXml("<row/>");
             return Parts{{hostile::kSheetPart, xml.replace("<worksheet ", "<worksheet" + attributes + " ")}};
         },
         "工作簿的部件“xl/worksheets/sheet1.xml”中元素的属性过多（超过 256 个）。", 200, 500},
        {"200,000 attributes on a shared string in UTF-16",
         [] {
             QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
             QString attributes;
             for (int i = 0; i < 200'000; ++i)
                 attributes += QStringLiteral(" a%1='>'").arg(i);
             return Parts{{hostile::kSharedStringsPart,
                           utf16.encode(QString::fromUtf8(sharedStringsXml("<si" + attributes.toUtf8() + "><t>x</t></si>")))}};
         },
         "工作簿的部件“xl/sharedStrings.xml”中元素的属性过多（超过 256 个）。", 200, 500},
        {"40,000 empty entries",
         [] {
             Parts parts;
             for (int i = 0; i < 40'000; ++i)
                 parts[QStringLiteral("x/%1").arg(i)] = QByteArray();
             return parts;
         },
         "文件的压缩包结构已损坏（条目过多，超过 32768 个）。", 200, 8 * 1024},
        {"a worksheet of 20 MB of spaces",
         [] { return Parts{{hostile::kSheetPart, worksheetXml(QByteArray(20 << 20, ' '))}}; },
         "工作簿的部件“xl/worksheets/sheet1.xml”过大（解压后超过 16 MB）。"},
        {"a shared string longer than a cell holds",
         [] { return Parts{{hostile::kSharedStringsPart, sharedStringsXml("<si><t>" + QByteArray(32768, 'x') + "</t></si>")}}; },
         "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
        {"a cell text longer than a cell holds",
         [] {
             return Parts{{hostile::kSheetPart, worksheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" +
                                                             QByteArray(40000, 'y') + "</t></is></c></row>")}};
         },
         "工作表“Sheet1”中单元格A1的文字过长（超过 32767 个字符）。"},
    };
    for (const auto& bomb : bombs) {
        const QString path = hostile::workbookWith(file("bomb.xlsx"), bomb.parts());
        EXPECT_LT(QFileInfo(path).size(), bomb.maxFileKb * 1024) << bomb.what;
        expectQuickAndSmall(read(path, SheetError::NotAWorkbook, QString::fromUtf8(bomb.reason)), bomb.what, bomb.maxMb);
        // Writing cells into it reads it as the import does, and refuses it alike.
        expectQuickAndSmall(patch(path, QStringLiteral("Sheet1"), SheetError::NotAWorkbook, QString::fromUtf8(bomb.reason)),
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
