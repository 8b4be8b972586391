/*
 * Reads one worksheet's cells from a workbook file into a Worksheet. readWorksheet reads the file
 * under a size limit and detects its format. .xlsx bytes go through the package: layout, sheet
 * choice, shared strings, then the worksheet part. .xls bytes and bare early-Excel streams go to
 * the legacy reader, which is handed the wanted range itself, while an .xlsx result is cut down to
 * that range only after a successful read. Every failure returns a SheetError, with a sentence in
 * `detail` when a pointer is given.
 */
#include "files/file_checks.h"
#include "files/legacy_workbook.h"
#include "files/spreadsheet.h"
#include "files/spreadsheet_package.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace qm::sheet {

using namespace detail;

namespace {

// `detail` may be null. Returning the error lets a caller fail in a single return statement.
SheetError failWith(SheetError error, QString* detail, const QString& why) {
    if (detail)
        *detail = why;
    return error;
}

const QString kNeitherFormat = QStringLiteral("文件既不是 .xlsx 工作簿，也不是 .xls 工作簿。");

QString damagedWorksheet(const QString& name) {
    return QStringLiteral("工作表“%1”已损坏。").arg(name);
}

// A workbook without the worksheet asked for says which it has (the first ten of a long list).
SheetError noSuchWorksheet(const QStringList& names, QString* detail) {
    // With 12 names, the first ten are joined and "等，共 12 个" is appended.
    constexpr qsizetype kNamed = 10;
    QString list = names.mid(0, kNamed).join(QStringLiteral("、"));
    if (names.size() > kNamed)
        list += QStringLiteral("等，共 %1 个").arg(names.size());
    return failWith(SheetError::NoSuchWorksheet, detail, QStringLiteral("工作簿中的工作表：") + list + QStringLiteral("。"));
}

// The text of a string item (<si> or <is>): its <t> runs, leaving out phonetic readings (<rPh>).
QString stringItem(QXmlStreamReader& reader) {
    // The element the reader stands on when called (si or is), so the loop stops at its own end
    // tag and not at a nested one.
    const QString end = reader.name().toString();
    QString text;
    // Depth of open <rPh> elements; any <t> inside one is skipped.
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"rPh")
                ++phonetic;
            else if (reader.name() == u"t" && phonetic == 0)
                text += reader.readElementText();
        } else if (reader.isEndElement()) {
            if (reader.name() == u"rPh")
                --phonetic;
            else if (reader.name() == end)
                break;
        }
    }
    // Escapes are decoded once over the joined runs, not run by run.
    return decodeEscapes(text);
}

const QString kTextTooLong = QStringLiteral("过长（超过 %1 个字符）").arg(kMaxCellTextLength);

// The shared strings; nothing when they cannot be read, or are more or longer than a workbook of ours
// can need (`fault` then says so in a sentence).
std::optional<std::vector<QString>> sharedStrings(const QByteArray& xml, QString* fault) {
    std::vector<QString> strings;
    // Decoded as it is read, so that a table cut short at the limit is not decoded whole first.
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            // Checked before the push, so at most kMaxSharedStrings are kept and the first <si>
            // beyond them fails.
            if (qsizetype(strings.size()) == kMaxSharedStrings) {
                *fault = QStringLiteral("工作簿的共享文字过多（超过 %1 条）。").arg(kMaxSharedStrings);
                return std::nullopt;
            }
            strings.push_back(stringItem(reader));
            // Length is checked after decoding, on the text as it will be used.
            if (strings.back().size() > kMaxCellTextLength) {
                *fault = QStringLiteral("工作簿的共享文字%1。").arg(kTextTooLong);
                return std::nullopt;
            }
        }
    }
    // A parse error leaves `fault` unset, so the caller falls back to its generic message.
    if (reader.hasError())
        return std::nullopt;
    return strings;
}

// The value of one <c> element, read to its end; `formula` tells of a formula and its stored result.
Cell cellValue(QXmlStreamReader& reader, const std::vector<QString>& strings, std::optional<FormulaResult>* formula) {
    const QString type = reader.attributes().value(QLatin1String("t")).toString();
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    bool hasFormula = false;
    // Walks the children of <c> until its end tag, so the caller's reader ends up past this cell.
    while (reader.readNextStartElement()) {
        if (reader.name() == u"v") {
            value = reader.readElementText();
            hasValue = true;
        } else if (reader.name() == u"is") {
            inlineText = stringItem(reader);
            hasInline = true;
        } else if (reader.name() == u"f") {
            hasFormula = true;
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    // Only a text result may be empty (a formula giving ""); openpyxl writes an empty value for a
    // result it never computed.
    if (hasFormula)
        *formula = hasValue && (!value.isEmpty() || type == u"str") ? FormulaResult::Stored : FormulaResult::Missing;
    // An empty string becomes an empty cell rather than an empty text cell.
    auto text = [](const QString& t) { return t.isEmpty() ? Cell{} : Cell::textCell(t); };
    if (type == u"inlineStr")
        return hasInline ? text(inlineText) : Cell{};
    if (!hasValue)
        return {};
    if (type == u"s") {
        bool ok = false;
        // A non-numeric or out-of-range index gives an empty cell instead of failing the read.
        const qsizetype index = value.toLongLong(&ok);
        return ok && index >= 0 && index < qsizetype(strings.size()) ? text(strings[std::size_t(index)]) : Cell{};
    }
    if (type == u"str" || type == u"e")
        return text(decodeEscapes(value));
    // Only "1" (after trimming) reads as TRUE; any other value reads as FALSE.
    if (type == u"b")
        return Cell::textCell(value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? Cell::numberCell(number) : text(value);
}

// Reads the cells of a worksheet part; nothing when it succeeds, else why not, a sentence naming the
// worksheet (empty for XML that cannot be parsed). Row and column numbers are checked against the
// sheet's size before any is counted on.
std::optional<QString> readSheetXml(const QByteArray& xml, const std::vector<QString>& strings, const QString& name,
                                    Worksheet* sheet) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    // The last row and column seen, carried forward so that a row or cell without a reference
    // takes the next position.
    int row = 0;
    int column = 0;
    qsizetype count = 0;
    auto outside = [&](const QString& what) {
        return QStringLiteral("工作表“%1”已损坏（%2超出工作表的范围）。").arg(name, what);
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"row") {
            QString what;
            const std::optional<int> next = nextRow(reader.attributes().value(QLatin1String("r")), row, &what);
            if (!next)
                return outside(what);
            row = *next;
            column = 0;
        } else if (reader.name() == u"c") {
            // Counted before the value is read, so the read fails on cell kMaxSheetCells + 1.
            if (++count > kMaxSheetCells)
                return QStringLiteral("工作表“%1”的单元格过多（超过 %2 个）。").arg(name).arg(kMaxSheetCells);
            // A cell without a reference follows the one before it.
            QString what;
            // A cell before any <row> has row 0 here; std::max places it in row 1.
            const std::optional<std::pair<int, int>> at =
                nextCell(reader.attributes().value(QLatin1String("r")), std::max(row, 1), column, &what);
            if (!at)
                return outside(what);
            row = at->first;
            column = at->second;
            std::optional<FormulaResult> formula;
            const Cell cell = cellValue(reader, strings, &formula);
            if (cell.text.size() > kMaxCellTextLength)
                return QStringLiteral("工作表“%1”中单元格的文字%2。").arg(name, kTextTooLong);
            // Empty cells are not stored, but a formula on one is still recorded below.
            if (!cell.isEmpty())
                sheet->cells.set(row, column, cell);
            if (formula)
                sheet->formulas[{row, column}] = *formula;
        }
    }
    // An empty string marks unparsable XML; readXlsx turns it into the damaged-worksheet sentence.
    if (reader.hasError())
        return QString();
    return std::nullopt;
}

SheetError readXlsx(const QByteArray& bytes, const QString& name, SheetLookup lookup, Worksheet* out, QString* detail) {
    const zip::PackageReader package(bytes);
    if (!package.isOpen())
        return failWith(SheetError::NotAWorkbook, detail, kDamagedPackage);
    QString fault;
    const std::optional<PackageLayout> layout = packageLayout(package, &fault);
    if (!layout)
        return failWith(SheetError::NotAWorkbook, detail, fault.isEmpty() ? kNoWorkbookInPackage : fault);
    SheetError missing = SheetError::None;
    const SheetPart* sheet = chooseSheet(*layout, name, lookup, &missing);
    // Only a missing worksheet lists the sheets the workbook has; other lookup errors pass through
    // without detail.
    if (!sheet && missing == SheetError::NoSuchWorksheet) {
        QStringList names;
        for (const SheetPart& part : layout->worksheets)
            names << part.name;
        return noSuchWorksheet(names, detail);
    }
    if (!sheet)
        return failWith(missing, detail, {});

    std::vector<QString> strings;
    // Without a shared-strings part the table stays empty, and every "s" cell reads as empty.
    if (!layout->sharedStrings.isEmpty()) {
        const std::optional<QByteArray> xml = readXmlPart(package, layout->sharedStrings, &fault);
        std::optional<std::vector<QString>> read = xml ? sharedStrings(*xml, &fault) : std::nullopt;
        if (!read)
            return failWith(SheetError::NotAWorkbook, detail,
                            fault.isEmpty() ? QStringLiteral("工作簿的共享文字已损坏。") : fault);
        strings = std::move(*read);
    }
    const std::optional<QByteArray> xml = readXmlPart(package, sheet->part, &fault);
    Worksheet result{sheet->name, {}};
    // Copied from the workbook layout so the caller knows the workbook asks for a full
    // recalculation on load.
    result.recalculateOnOpen = layout->fullCalcOnLoad;
    // If the part could not be read, its `fault` stands in as the reason; an empty fault also
    // yields the damaged-worksheet sentence.
    const std::optional<QString> unread = xml ? readSheetXml(*xml, strings, sheet->name, &result) : fault;
    if (unread)
        return failWith(SheetError::NotAWorkbook, detail, unread->isEmpty() ? damagedWorksheet(sheet->name) : *unread);
    *out = std::move(result);
    return SheetError::None;
}

// Only the cells inside `wanted`, and their formulas.
void keepOnly(const CellRange& wanted, Worksheet* sheet) {
    // Bounds are inclusive, e.g. firstRow 2 and lastRow 5 keep rows 2 through 5.
    auto outside = [&wanted](const std::pair<int, int>& at) {
        return at.first < wanted.firstRow || at.first > wanted.lastRow || at.second < wanted.firstColumn ||
               at.second > wanted.lastColumn;
    };
    Cells kept;
    for (const auto& [at, cell] : sheet->cells.all())
        if (!outside(at))
            kept.set(at.first, at.second, cell);
    sheet->cells = std::move(kept);
    // Formulas are filtered by the same test, so no formula survives for a cell that was dropped.
    std::erase_if(sheet->formulas, [&outside](const auto& formula) { return outside(formula.first); });
}

SheetError readXls(const QByteArray& bytes, const QString& path, const QString& name, SheetLookup lookup,
                   const CellRange& wanted, Worksheet* out, QString* detail) {
    QStringList names;
    const SheetError error =
        readLegacyWorkbook(bytes, QFileInfo(path).completeBaseName(), name, lookup, wanted, out, &names, detail);
    // The legacy reader fills `names`, so a missing sheet is reported with the same list as for
    // .xlsx.
    return error == SheetError::NoSuchWorksheet ? noSuchWorksheet(names, detail) : error;
}

} // namespace

SheetError readWorksheet(const QString& path, const QString& name, SheetLookup lookup, Worksheet* out,
                         QString* detail, const CellRange& wanted) {
    QString why;
    // readRegularFile takes the size cap; what happens to non-regular paths is up to that
    // function.
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxWorkbookBytes, &why);
    if (!bytes)
        return failWith(SheetError::CannotOpen, detail, why);
    switch (detectFormat(*bytes)) {
    case FileFormat::Xlsx: {
        const SheetError error = readXlsx(*bytes, name, lookup, out, detail);
        // Trimming runs only on success, so `out` is not touched after a failed read.
        if (error == SheetError::None)
            keepOnly(wanted, out);
        return error;
    }
    case FileFormat::Xls:
        return readXls(*bytes, path, name, lookup, wanted, out, detail);
    // An unrecognised file may still be an Excel 2 to 4 stream; anything else falls through to the
    // not-a-workbook error.
    case FileFormat::Other:
        // Excel 2 to 4 wrote a worksheet's records straight into the file.
        if (isBareWorkbookStream(*bytes))
            return readXls(*bytes, path, name, lookup, wanted, out, detail);
        break;
    }
    return failWith(SheetError::NotAWorkbook, detail, kNeitherFormat);
}

} // namespace qm::sheet
