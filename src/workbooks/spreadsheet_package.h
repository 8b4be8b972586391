#pragma once

// Inside the spreadsheet module: how an .xlsx package is laid out, shared by its reader and its patcher.

#include "saves/file_replacement.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

namespace qm::sheet::detail {

struct SheetPart {
    QString name; // the worksheet's name as the workbook lists it
    QString part; // its stored entry name in the package ("xl/worksheets/sheet1.xml")
    // Why its part cannot be found (no relationship, none of a worksheet, a part not in the package),
    // a clause for a sentence naming the sheet; empty when it is found.
    QString fault;
};

struct PackageLayout {
    std::vector<SheetPart> worksheets; // as the workbook lists them, in its order; chart sheets left out
    // The sheets of other kinds, which hold no cells, by name: what each is ("图表" for a chart sheet).
    std::vector<std::pair<QString, QString>> otherSheets;
    QString sharedStrings;             // its entry name, empty when the package has none
    bool fullCalcOnLoad = false;       // the workbook asks for every formula to be computed when opened
    bool date1904 = false;             // dates count days from 1 January 1904, not from 30 December 1899
    QString workbook;                  // the workbook part's stored entry name ("xl/workbook.xml")
    // The namespace of the spreadsheet's elements where the workbook part is in that of Excel 2007's
    // second beta, whose parts are otherwise alike, and which Gnumeric reads so; empty where it is in
    // another (the spreadsheet's own, transitional or strict, are those LibreOffice reads).
    QString betaNamespace;
};

// The workbook's worksheets and shared strings, from the package's relationships: every sheet the
// workbook lists that is not known to be another kind of sheet, its part or why it is not found.
// Nothing when the package holds no workbook, or one that cannot be read (`fault` then says why, in a
// sentence naming the part and what is wrong).
std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault = nullptr);

// A part of the package read for its XML: nothing when it is missing or damaged, larger than
// kMaxPackagePartBytes once inflated, holds a document type declaration (no part of a workbook has
// one, and its entities can make a few bytes expand to gigabytes) or nests elements deeper than
// kMaxXmlDepth; `fault` then says why in a sentence naming the part (it stays empty for a part missing).
std::optional<QByteArray> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault = nullptr);

// Whether XML holds a document type declaration, nests elements deeper than kMaxXmlDepth or gives an
// element more than kMaxXmlAttributes attributes: the sentence that says so, naming the part `name`;
// nothing otherwise (other faults are left to the parser).
std::optional<QString> xmlStructureFault(const QByteArray& xml, const QString& name);

// Whether the parser reads XML as UTF-8 (no mark or pattern of UTF-16 or UTF-32, no other encoding declared).
bool isUtf8Xml(const QByteArray& xml);
// XML decoded as the parser decodes it, without a byte-order mark; nothing when its encoding is unknown
// or its bytes are not of that encoding.
std::optional<QString> decodeXml(const QByteArray& xml);

// The worksheet named `name`, or as `lookup` says the first or the only one; `error` says which is missing.
const SheetPart* chooseSheet(const PackageLayout& layout, const QString& name, SheetLookup lookup, SheetError* error);

// Why the sheet `name` of a workbook cannot be read where it is a sheet of another kind (`kind`, "图表"):
// the sentence the readers refuse it with, so that no other sheet is read in its place.
QString notAWorksheet(const QString& name, const QString& kind);

// "B12" → (12, 2); nothing for a text that is no cell reference, or one past column XFD or row 1,048,576.
std::optional<std::pair<int, int>> parseCellReference(QStringView reference);
QString cellReference(int row, int column);

// Why the XML a reader read stops: where and how it is not well formed, a clause naming the part.
QString xmlFault(const QXmlStreamReader& reader, const QString& part);

// What a workbook of too many worksheets, a worksheet of too many cells, or a cell of a text longer than
// a cell holds is refused for.
QString tooManyWorksheets();
QString tooManyCells(const QString& sheet);
QString textTooLong(const QString& sheet, const QString& cell);

// Writes a new workbook of the one worksheet through `file`, whose target it replaces (as writeWorkbook).
SheetError writeWorkbookTo(FileReplacement& file, const Worksheet& sheet, const SheetLayout& layout, QString* detail);

// Where the next <row> of a worksheet stands: its reference `r`, or the row after `previous` when it
// has none. Rows stand in rising order, each once. Nothing when the row lies outside the sheet or out
// of that order; `fault` then says what is wrong ("行号“0”超出工作表的范围"), for a sentence naming the sheet.
std::optional<int> nextRow(QStringView r, int previous, QString* fault);
// Where the next <c> of the row `row` stands: its reference `r`, or the column after `previous` when it
// has none. A row's cells stand in rising order of columns, each once, and all in that row. Nothing when
// the cell lies outside the sheet, in another row or out of that order, `fault` as for nextRow.
std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* fault);

// Strings in the package escape characters XML cannot carry as "_xHHHH_"; a text that itself
// reads "_xHHHH_" has its underscore escaped so that it reads back as typed.
QString decodeEscapes(const QString& text);
QString encodeEscapes(const QString& text);
QString protectLiteralEscapes(const QString& text);

// Reads a worksheet from the bytes of an .xlsx or .xls workbook, as readWorksheet reads it from the file
// at `path` (whose name names the one worksheet of an Excel 2 to 4 file).
SheetError readWorksheetBytes(const QByteArray& bytes, const QString& path, const QString& name, SheetLookup lookup,
                              Worksheet* out, QString* detail, const CellRange& wanted = kWholeWorksheet);

// Tells .xlsx (a zip file) from .xls (a compound document) by their first bytes.
enum class FileFormat { Xlsx, Xls, Other };
FileFormat detectFormat(const QByteArray& bytes);

} // namespace qm::sheet::detail
