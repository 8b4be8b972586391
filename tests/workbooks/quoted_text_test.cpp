// Every sentence a workbook is refused with that quotes the workbook's own text (a sheet's name, a part's
// or an entry's name, a relationship's id or target, a cell's reference or value, an encoding's name) or
// the file's name: the text stands in it exactly as the file holds it, "%1" and "%2" among it, and the
// numbers and other names of the sentence stand where they belong; a text past 64 characters stands by
// its first 32 and its length, so that no file makes a message too long to show (a row's number of a
// million digits took 43 s to lay out).
#include "biff_records.h"
#include "support/file_bytes.h"
#include "workbooks/spreadsheet.h"
#include "zip_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <vector>

using namespace qm::sheet;
using namespace zip_bytes;

namespace {

// Formats a value as exactly eight uppercase hex digits, padded with zeros on the left: 0x1A2B
// gives "00001A2B". The CRC case writes both CRCs in this form.
QString hex8(quint32 v) {
    return QString::number(v, 16).toUpper().rightJustified(8, u'0');
}

// The namespace that every workbook and worksheet element is written in. kTypes is the base that
// each relationship type is appended to, and it is also bound to the r: prefix in the workbook.
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Wraps relationship elements in a relationships document. An empty argument gives a document with
// no relationship at all.
QByteArray relationshipsXml(const QByteArray& relationships) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           relationships + "</Relationships>";
}
// The type is appended to kTypes after a slash, so "worksheet" becomes kTypes + "/worksheet". The
// id and the target are pasted in unescaped, so "%1" and "%2" reach the package exactly as
// written.
QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target) {
    return R"(<Relationship Id=")" + id + R"(" Type=")" + kTypes + '/' + type + R"(" Target=")" + target + R"("/>)";
}
// A sheet the workbook lists, by the id of its relationship (none: no id given).
QByteArray sheetElement(const QByteArray& name, const QByteArray& id = "rId1") {
    // An empty id leaves out the r:id attribute, which gives the listed sheet no relationship id.
    // sheetId is "1" for every sheet this builds, including all eleven in the list cases.
    return R"(<sheet name=")" + name + R"(" sheetId="1")" + (id.isEmpty() ? QByteArray() : R"( r:id=")" + id + '"') + "/>";
}
const QByteArray kSheetStart = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")" + kMain + R"("><sheetData>)";
QByteArray worksheetXml(const QByteArray& rows) {
    return kSheetStart + rows + "</sheetData></worksheet>";
}

// A workbook package, each part's name and text as a case gives it: the package's relationship to its
// workbook part, the workbook listing `sheets`, the workbook's relationships, its worksheet, more parts.
struct Package {
    // By default the package holds one sheet, "Sheet1", related by rId1 to worksheets/sheet1.xml,
    // and each case overwrites only the field it spoils. rootTarget is what the package
    // relationship points at, and workbookPart is the entry name actually written; missingWorkbook
    // changes only rootTarget.
    QByteArray rootTarget = "xl/workbook.xml";
    QByteArray workbookPart = "xl/workbook.xml";
    QByteArray sheets = sheetElement("Sheet1");
    // brokenWorkbook replaces this with a doubled closing tag, so the workbook part stops being
    // well formed.
    QByteArray sheetsEnd = "</sheets>";
    // Targets are relative to the folder of the workbook part: "worksheets/sheet1.xml" resolves to
    // the sheetPart entry "xl/worksheets/sheet1.xml".
    QByteArray relationships = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    QByteArray sheetPart = "xl/worksheets/sheet1.xml";
    QByteArray sheetXml = worksheetXml({});
    // When set, the recorded CRC is computed from these bytes instead of from sheetXml, so the
    // stored data no longer match their CRC.
    std::optional<QByteArray> sheetCrcFrom; // the worksheet's headers give the CRC of these bytes
    // Extra entries, written after the four standard ones.
    std::vector<Entry> more;

    QByteArray bytes() const {
        // The relationships part sits in a "_rels" folder beside the workbook part:
        // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash, lastIndexOf
        // returns -1, left(0) is empty and the result is "_rels/NAME.rels".
        const qsizetype slash = workbookPart.lastIndexOf('/');
        std::vector<Entry> entries = {
            {.name = "_rels/.rels", .data = relationshipsXml(relationship("rId1", "officeDocument", rootTarget))},
            {.name = workbookPart,
             .data = R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + kMain + R"(" xmlns:r=")" + kTypes +
                     R"("><sheets>)" + sheets + sheetsEnd + "</workbook>"},
            {.name = workbookPart.left(slash + 1) + "_rels/" + workbookPart.mid(slash + 1) + ".rels",
             .data = relationshipsXml(relationships)},
            {.name = sheetPart, .data = sheetXml, .crcFrom = sheetCrcFrom},
        };
        // Extras go after the four standard entries, which keep their fixed order: package
        // relationships, workbook, workbook relationships, worksheet.
        entries.insert(entries.end(), more.begin(), more.end());
        return zipOf(entries);
    }
};

// The one sheet `name` holding `rows`.
QByteArray sheetNamed(const QByteArray& name, const QByteArray& rows) {
    // Only the sheet's name and its rows change; the part's name and its relationship stay at
    // their defaults.
    Package p;
    p.sheets = sheetElement(name);
    p.sheetXml = worksheetXml(rows);
    return p.bytes();
}
// The one sheet `name`, its part "xl/worksheets/PART" holding `xml`.
QByteArray sheetPart(const QByteArray& part, const QByteArray& xml, const QByteArray& name = "Sheet1") {
    Package p;
    p.sheets = sheetElement(name);
    // The relationship's target and the entry's name are changed together, so the part still
    // resolves and only its name or its content is under test.
    p.relationships = relationship("rId1", "worksheet", "worksheets/" + part);
    p.sheetPart = "xl/worksheets/" + part;
    p.sheetXml = xml;
    return p.bytes();
}
// A package whose first entries are these, then its relationship to a workbook that is not there.
QByteArray entries(std::vector<Entry> first) {
    // No entry named xl/workbook.xml is ever added. The cases built this way expect messages about
    // the given entries themselves.
    first.push_back({.name = "_rels/.rels", .data = relationshipsXml(relationship("rId1", "officeDocument", "xl/workbook.xml"))});
    return zipOf(first);
}

// Rows of empty cells, `count` cells in all, as many to a row as a row holds.
QByteArray emptyCells(int count) {
    // Rows of at most 16384 cells. For 524289 cells this gives 32 full rows and a 33rd row holding
    // 1 cell, one cell past 32 × 16384 = 524288.
    QByteArray rows;
    for (int done = 0; done < count; done += 16384)
        rows += "<row>" + QByteArray("<c/>").repeated(std::min(16384, count - done)) + "</row>";
    return rows;
}

// `count` number cells of a legacy worksheet, 256 to a row.
QByteArray numberRecords(int count) {
    // Cell i goes to row i / 256 and column i % 256. For 524289 cells, rows 0 to 2047 are full and
    // row 2048 holds one cell; every value is 1.
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += biff::rkInteger(quint16(i / 256), quint16(i % 256), 1);
    return records;
}

struct Case {
    const char* what;
    // The folder's name holds "%1" and "%2" as well. No expected message contains it, so a message
    // that quoted the folder would fail to match.
    QString fileName; // in a folder named "引%1号%2"
    QByteArray bytes;
    // The code that readWorksheet is expected to return.
    SheetError error;
    // The sentence as it reads; a "#" stands for a column the XML parser reports, digits.
    QString message;
};

// Whether `detail` reads as `message`, its every "#" any digits.
bool readsAs(const QString& detail, const QString& message) {
    // Each piece between the "#" marks is escaped, so "%", brackets and dots match literally. The
    // pieces are then joined with \d+ and anchored at both ends. "第 # 列" matches "第 17 列" but not
    // "第 列". A message without "#" must equal the detail exactly.
    QStringList pieces = message.split(u'#');
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    return QRegularExpression(u'^' + pieces.join(QStringLiteral("\\d+")) + u'$').match(detail).hasMatch();
}

} // namespace

TEST(QuotedText, EveryRefusalQuotesTheWorkbooksTextAsItStands) {
    // One element with 257 attributes, a0 to a256: one past the 256 that the expected message
    // names.
    QByteArray attributes = "<x";
    for (int i = 0; i < 257; ++i)
        attributes += " a" + QByteArray::number(i) + R"(="1")";
    attributes += "/>";
    // 65 nested x elements inside sheetData, one more than the 64 levels the message names.
    const QByteArray deep = QByteArray("<x>").repeated(65) + QByteArray("</x>").repeated(65);
    // 84 characters: "%2%1" plus 80 x. Being past 64, it is quoted as its first 32 characters
    // ("%2%1" and 28 x) together with its length of 84.
    const QByteArray longValue = "%2%1" + QByteArray(80, 'x');

    Package missingWorkbook;
    // Only the target changes; the workbook entry is still written as xl/workbook.xml, so the
    // package points at a part it lacks.
    missingWorkbook.rootTarget = "xl/%1.xml";
    Package noSheets;
    // Both names are set, so the target is found, and its relationships part becomes
    // "xl/_rels/%2%1.xml.rels". With sheets emptied, the workbook lists no sheet.
    noSheets.workbookPart = noSheets.rootTarget = "xl/%2%1.xml";
    noSheets.sheets = {};
    Package noId;
    noId.workbookPart = noId.rootTarget = "xl/%2.xml";
    noId.sheets = sheetElement("%1", {});
    Package unknownId;
    // The sheet names relationship "%1", while only rId1 exists in "xl/_rels/%1%2.xml.rels", the
    // part that the expected message quotes.
    unknownId.workbookPart = unknownId.rootTarget = "xl/%1%2.xml";
    unknownId.sheets = sheetElement("%2", "%1");
    Package noWorksheetRelationship;
    noWorksheetRelationship.sheets = sheetElement("%1", "%2");
    // Id "%2" is present, but its type is image, not worksheet.
    noWorksheetRelationship.relationships = relationship("%2", "image", "media/%1.png");
    Package partMissing;
    partMissing.sheets = sheetElement("%2");
    // The target leads to xl/worksheets/%1.xml, but the entry is still written as sheet1.xml.
    partMissing.relationships = relationship("rId1", "worksheet", "worksheets/%1.xml");
    Package brokenWorkbook;
    brokenWorkbook.workbookPart = brokenWorkbook.rootTarget = "xl/%1.xml";
    brokenWorkbook.sheetsEnd = "</sheets></sheets>";
    Package brokenStrings;
    // The target "%2%1.xml" resolves against "xl/" to the entry added in more. That entry ends
    // just after an opening <t>, and cell A1 of type s makes the reader open it.
    brokenStrings.relationships += relationship("rId2", "sharedStrings", "%2%1.xml");
    brokenStrings.sheetXml = worksheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
    brokenStrings.more = {{.name = "xl/%2%1.xml", .data = R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns=")" + kMain + R"("><si><t>)"}};
    Package eleven;
    // Eleven sheets named %1 to %11, none of them Sheet1. The expected list quotes the first ten
    // and then gives the count, 11.
    eleven.sheets.clear();
    for (int i = 1; i <= 11; ++i)
        eleven.sheets += sheetElement('%' + QByteArray::number(i));
    const QByteArray sound = worksheetXml({});
    // Same length as sound, with one letter changed. The headers record the CRC of sound, so the
    // message shows hex8 of both CRCs and they differ.
    const QByteArray spoiled = QByteArray(sound).replace("<sheetData>", "<sheetDatb>");
    Package crcSpoiled;
    crcSpoiled.relationships = relationship("rId1", "worksheet", "worksheets/%1.xml");
    crcSpoiled.sheetPart = "xl/worksheets/%1.xml";
    crcSpoiled.sheetXml = spoiled;
    crcSpoiled.sheetCrcFrom = sound;

    // Values past 64 characters, quoted by their first 32 and their length.
    const QByteArray longValue100 = "%1" + QByteArray(98, 'x');
    // The first 32 characters ("%1" and 30 x), then an ellipsis inside the quotes, then the length
    // of 100.
    const QString cut = QStringLiteral("“%1") + QString(30, u'x') + QStringLiteral("…”（共 100 个字符）");
    Package longId;
    longId.sheets = sheetElement("%2", longValue100);
    Package longTarget;
    // The target resolves against "xl/" to 103 characters, so the quoted start is "xl/%1" and 27
    // x.
    longTarget.relationships = relationship("rId1", "worksheet", longValue100);
    Package elevenLong;
    elevenLong.sheets.clear();
    for (int i = 1; i <= 11; ++i)
        elevenLong.sheets += sheetElement(longValue100.left(99) + QByteArray::number(i % 10));
    // Inside a list, names are cut the same way but stand without quote marks.
    const QString cutInList = QStringLiteral("%1") + QString(30, u'x') + QStringLiteral("…（共 100 个字符）");

    // One cell at A1 whose length field and text are both 32768, one past the 32767 the message
    // names. The stream holds no sheet name, so the expected message names the sheet after its
    // file, "%1%2".
    const QByteArray excel4 = biff::record(0x0409, biff::u16(0x0400) + biff::u16(0x0010) + biff::u16(0)) + biff::codePage(936) +
                              biff::record(0x0204, biff::cell(0, 0) + biff::u16(32768) + QByteArray(32768, 'y')) + biff::eof();
    // The workbook stream of at least 4096 bytes, as the compound file holds it: the end padded.
    const auto legacy = [](const std::vector<biff::Sheet>& sheets) {
        // Pads the workbook stream with zeros to at least 4096 bytes before putting it into a
        // compound file.
        return biff::compoundFile(biff::workbook(sheets).leftJustified(4096, '\0'));
    };

    // Each case is read from its own file name in the same folder. The expected message keeps the
    // case's "%1" and "%2" in the places the file put them, so a second substitution pass over the
    // text would show up as a mismatch.
    const Case cases[] = {
        // A sheet's name, a cell's reference and a cell's value.
        {"a sheet of too many cells", "a.xlsx", sheetNamed("%1%2", emptyCells(524289)), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%1%2”的单元格过多（超过 524288 个）。")},
        {"a cell's text too long", "a.xlsx",
         sheetNamed("%2%1", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + QByteArray(32768, 'y') + "</t></is></c></row>"),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%2%1”中单元格A1的文字过长（超过 32767 个字符）。")},
        {"a number cell holding a text", "a.xlsx", sheetNamed("%1", R"(<row r="1"><c r="B1"><v>%2%1</v></c></row>)"),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%1”已损坏（单元格“B1”应为数值，却是“%2%1”）。")},
        {"a number cell holding a long text, quoted by its start", "a.xlsx",
         sheetNamed("%2", R"(<row r="1"><c r="C1"><v>)" + longValue + "</v></c></row>"), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%2”已损坏（单元格“C1”应为数值，却是“%2%1") + QString(28, u'x') + QStringLiteral("…”（共 84 个字符））。")},
        {"a shared-string index that is none", "a.xlsx", sheetNamed("%2", R"(<row r="1"><c r="A1" t="s"><v>%1%2</v></c></row>)"),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%2”已损坏（单元格“A1”的共享文字“%1%2”不存在）。")},
        {"a row's number", "a.xlsx", sheetNamed("%2", R"(<row r="%1"><c><v>1</v></c></row>)"), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%2”已损坏（行号“%1”超出工作表的范围）。")},
        {"a cell's reference", "a.xlsx", sheetNamed("%1", R"(<row r="1"><c r="%2%1"><v>1</v></c></row>)"), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%1”已损坏（单元格“%2%1”超出工作表的范围）。")},
        {"the sheets of a workbook without Sheet1", "a.xlsx", eleven.bytes(), SheetError::NoSuchWorksheet,
         QStringLiteral("工作簿中的工作表：%1、%2、%3、%4、%5、%6、%7、%8、%9、%10等，共 11 个。")},
        // A part's name, a relationship's id.
        {"a worksheet part not well formed", "a.xlsx", sheetPart("%1.xml", kSheetStart + "</worksheet>", "%2"),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%2”已损坏（部件“xl/worksheets/%1.xml”的 XML 在第 1 行第 # 列格式不对）。")},
        {"a part nesting too deep", "a.xlsx", sheetPart("%1.xml", worksheetXml(deep), "%2"), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/%1.xml”中元素嵌套过深（超过 64 层）。")},
        {"a part of too many attributes", "a.xlsx", sheetPart("%2%1.xml", worksheetXml(attributes)), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/%2%1.xml”中元素的属性过多（超过 256 个）。")},
        {"a part holding a DTD", "a.xlsx", sheetPart("%1.xml", R"(<?xml version="1.0"?><!DOCTYPE worksheet><worksheet/>)"),
         SheetError::NotAWorkbook, QStringLiteral("工作簿的部件“xl/worksheets/%1.xml”含有文档类型定义（DTD），工作簿不应含有它。")},
        {"a part too large", "a.xlsx", sheetPart("%2%1.xml", QByteArray(16 * 1024 * 1024 + 1, ' ')), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/%2%1.xml”过大（解压后超过 16 MB）。")},
        {"a part whose data are not those of its CRC", "a.xlsx", crcSpoiled.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/%1.xml”已损坏（CRC 校验值为 ") + hex8(crcOf(spoiled)) +
             QStringLiteral("，与记录的 ") + hex8(crcOf(sound)) + QStringLiteral(" 不符）。")},
        {"a workbook part missing", "a.xlsx", missingWorkbook.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("压缩包中没有工作簿（部件“xl/%1.xml”不在压缩包中）。")},
        {"a workbook part listing no sheet", "a.xlsx", noSheets.bytes(), SheetError::NoWorksheet,
         QStringLiteral("工作簿的部件“xl/%2%1.xml”中没有列出工作表。")},
        {"a sheet naming no relationship", "a.xlsx", noId.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%1”已损坏（部件“xl/%2.xml”没有给出其关系编号）。")},
        {"a sheet naming a relationship not there", "a.xlsx", unknownId.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%2”已损坏（部件“xl/_rels/%1%2.xml.rels”中没有其关系“%1”）。")},
        {"a sheet's relationship to no worksheet", "a.xlsx", noWorksheetRelationship.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%1”已损坏（其关系“%2”不是工作表的关系）。")},
        {"a sheet's part not in the package", "a.xlsx", partMissing.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%2”已损坏（其部件“xl/worksheets/%1.xml”不在压缩包中）。")},
        {"a workbook part not well formed", "a.xlsx", brokenWorkbook.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作簿已损坏（部件“xl/%1.xml”的 XML 在第 1 行第 # 列格式不对）。")},
        {"a shared-strings part cut short", "a.xlsx", brokenStrings.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的共享文字已损坏（部件“xl/%2%1.xml”的 XML 在第 1 行第 # 列意外结束）。")},
        // A zip entry's name.
        {"an entry of a compression not read", "a.xlsx", entries({{.name = "%1", .data = "x", .method = 99}}), SheetError::NotAWorkbook,
         QStringLiteral("工作簿中条目“%1”的压缩方式（99）无法读取（只能读取不压缩或 Deflate 压缩的条目），请在电子表格程序中另存为 .xlsx。")},
        {"an entry twice", "a.xlsx", entries({{.name = "%2%1", .data = "x"}, {.name = "%2%1", .data = "y"}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%2%1”出现了两次）。")},
        {"entries whose names differ in case alone", "a.xlsx", entries({{.name = "a%1", .data = "x"}, {.name = "A%1", .data = "y"}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“A%1”与条目“a%1”的名称只有字母大小写不同）。")},
        {"an entry's local header", "a.xlsx", entries({{.name = "%1%2", .data = "x", .localCrcDiffers = true}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%1%2”的本地文件头已损坏，或与中央目录中的记录不符）。")},
        {"an entry's data past the file", "a.xlsx", entries({{.name = "%2%1", .data = "x", .size = 1000000}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%2%1”的数据（第 34 字节起，1000000 字节）超出文件范围）。")},
        {"an entry's zip64 field missing", "a.xlsx", entries({{.name = "%2%1", .data = "x", .zip64Marked = true}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%2%1”的大小或位置记在 zip64 扩展字段中，却没有这个扩展字段）。")},
        {"an entry's zip64 field too short", "a.xlsx", entries({{.name = "%1%2", .data = "x", .zip64Marked = true, .zip64 = le32(0)}}),
         SheetError::NotAWorkbook, QStringLiteral("文件的压缩包结构已损坏（条目“%1%2”的 zip64 扩展字段过短（应有 16 字节，只有 4 字节））。")},
        {"an entry past 4 GB", "a.xlsx", entries({{.name = "%1", .data = "x", .zip64Marked = true, .zip64 = le64(5000000000) + le64(1)}}),
         SheetError::NotAWorkbook, QStringLiteral("文件的压缩包结构已损坏（条目“%1”解压后为 5000000000 字节，超过 4 GB）。")},
        {"an entry's compressed data past the file", "a.xlsx",
         entries({{.name = "%2", .data = "x", .zip64Marked = true, .zip64 = le64(1) + le64(5000000000)}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%2”的压缩数据为 5000000000 字节，超出文件范围）。")},
        {"an entry under another's local header", "a.xlsx", entries({{.name = "%1a", .data = "x"}, {.name = "%2b", .data = "x", .headerOf = 0}}), SheetError::NotAWorkbook,
         QStringLiteral("文件的压缩包结构已损坏（条目“%2b”的本地文件头已损坏，或与中央目录中的记录不符）。")},
        // Values too long to quote whole.
        {"a long sheet name", "a.xlsx", sheetNamed(longValue100, R"(<row r="0"/>)"), SheetError::NotAWorkbook,
         QStringLiteral("工作表") + cut + QStringLiteral("已损坏（行号“0”超出工作表的范围）。")},
        {"a long cell reference", "a.xlsx", sheetNamed("Sheet1", R"(<row r="1"><c r="A)" + QByteArray(99, '1') + R"("/></row>)"),
         SheetError::NotAWorkbook, QStringLiteral("工作表“Sheet1”已损坏（单元格“A…”（共 100 个字符）超出工作表的范围）。")},
        {"a long relationship id", "a.xlsx", longId.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“%2”已损坏（部件“xl/_rels/workbook.xml.rels”中没有其关系") + cut + QStringLiteral("）。")},
        {"a long target", "a.xlsx", longTarget.bytes(), SheetError::NotAWorkbook,
         QStringLiteral("工作表“Sheet1”已损坏（其部件“xl/%1") + QString(27, u'x') + QStringLiteral("…”（共 103 个字符）不在压缩包中）。")},
        {"long sheet names in a list", "a.xlsx", elevenLong.bytes(), SheetError::NoSuchWorksheet,
         QStringLiteral("工作簿中的工作表：") + QStringList(10, cutInList).join(QStringLiteral("、")) + QStringLiteral("等，共 11 个。")},
        {"a long part name", "a.xlsx", sheetPart(longValue100, worksheetXml(deep)), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/%1") + QString(16, u'x') + QStringLiteral("…”（共 114 个字符）中元素嵌套过深（超过 64 层）。")},
        {"a long entry name", "a.xlsx", entries({{.name = longValue100, .data = "x"}, {.name = longValue100, .data = "y"}}),
         SheetError::NotAWorkbook, QStringLiteral("文件的压缩包结构已损坏（条目") + cut + QStringLiteral("出现了两次）。")},
        {"a long encoding name", "a.xlsx",
         sheetPart("sheet1.xml", R"(<?xml version="1.0" encoding="x)" + QByteArray(99, 'y') + R"("?><worksheet/>)"), SheetError::NotAWorkbook,
         QStringLiteral("工作簿的部件“xl/worksheets/sheet1.xml”所用的编码“x") + QString(31, u'y') +
             QStringLiteral("…”（共 100 个字符）无法读取，请在电子表格程序中另存为 .xlsx。")},
        // A legacy sheet's name, from its SHEET record or from the file's name.
        {"a legacy sheet of too many cells", "a.xls", legacy({{QStringLiteral("%2%1"), numberRecords(524289)}}),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%2%1”的单元格过多（超过 524288 个）。")},
        {"a legacy cell record cut short", "a.xls", legacy({{QStringLiteral("%1"), biff::record(0x0203, biff::cell(0, 1) + "ab")}}),
         SheetError::NotAWorkbook, QStringLiteral("工作表“%1”已损坏（单元格B1的记录不完整）。")},
        {"the sheets of a legacy workbook without Sheet1", "a.xls",
         legacy({{QStringLiteral("%2"), biff::number(0, 0, 1)}, {QStringLiteral("%1"), biff::number(0, 0, 2)}}),
         SheetError::NoSuchWorksheet, QStringLiteral("工作簿中的工作表：%2、%1。")},
        {"an Excel 4 worksheet, named after its file", "%1%2.xls", excel4, SheetError::NotAWorkbook,
         QStringLiteral("工作表“%1%2”中单元格A1的文字过长（超过 32767 个字符）。")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Inside a temporary directory; the folder's name itself holds "%1" and "%2".
    const QString folder = dir.filePath(QStringLiteral("引%1号%2"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases share the name "a.xlsx"; the file is removed at the end of each pass, so
        // every case reads only its own bytes.
        const QString path = folder + u'/' + c.fileName;
        writeBytes(path, c.bytes);
        Worksheet sheet;
        QString detail;
        // Every case asks for Sheet1 with NamedOrOnly, and both the returned code and the detail
        // text are checked.
        EXPECT_EQ(readWorksheet(path, QStringLiteral("Sheet1"), SheetLookup::NamedOrOnly, &sheet, &detail), c.error);
        // On a mismatch, prints both sentences so the differing quote can be seen.
        EXPECT_TRUE(readsAs(detail, c.message)) << "said:     " << detail.toStdString() << "\nexpected: " << c.message.toStdString();
        QFile::remove(path);
    }
}

// Cells written into a workbook whose worksheet holds a cell reference that is none: the patch refuses
// it naming the reference as it stands.
TEST(QuotedText, APatchRefusalQuotesTheCellReferenceAsItStands) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file's own name holds "%1", so a message that quoted the path with substitution would
    // not read as expected.
    const QString path = dir.filePath(QStringLiteral("%1.xlsx"));
    // The reference "%1%2" is no cell reference, so the worksheet cannot be patched.
    writeBytes(path, sheetNamed("Sheet1", R"(<row r="1"><c r="%1%2"><v>1</v></c></row>)"));
    const QByteArray before = bytesOf(path);
    Cells changes;
    // Sets the cell at (1, 1) to the number 5.
    changes.set(1, 1, Cell::numberCell(5));
    QString detail;
    EXPECT_EQ(replaceCells(path, QStringLiteral("Sheet1"), changes, ReplaceMode::ChangeCells, &detail), SheetError::NotAWorkbook);
    // Compared exactly, with no "#" pattern: the reference stands verbatim in the sentence.
    EXPECT_EQ(detail.toStdString(), "工作表“Sheet1”已损坏（单元格“%1%2”超出工作表的范围）。");
    // A refused patch must leave the file byte for byte as it was before.
    EXPECT_EQ(bytesOf(path), before);
}
