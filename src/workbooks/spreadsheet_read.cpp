#include "workbooks/spreadsheet_read.h"

#include "saves/file_limits.h"
#include "saves/file_reads.h"
#include "workbooks/cell_references.h"
#include "workbooks/compound_file.h"
#include "workbooks/decimal_text.h"
#include "workbooks/legacy_workbook.h"
#include "workbooks/package_layout.h"
#include "workbooks/package_xml.h"
#include "workbooks/read_progress.h"
#include "workbooks/refusals.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace qm::sheet {

using namespace detail;

namespace {

// Whether an element is of the spreadsheet's own namespace: transitional or strict, or `beta` where the
// workbook gives that one (PackageLayout::betaNamespace).
bool isSpreadsheetElement(const QXmlStreamReader& reader, QStringView beta) {
    const QStringView uri = reader.namespaceUri();
    if (!beta.isEmpty())
        return uri == beta;
    return uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" || uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The text of a string item (<si> or <is>), read to its end: its own <t> and those of its <r> runs, of
// the spreadsheet's namespace (`beta` as for isSpreadsheetElement). Phonetic readings (<rPh>), elements of
// other namespaces (markup-compatibility alternatives among them) and whatever they hold are left out, as
// LibreOffice and Gnumeric show them, as is an element inside a <t> (none belongs there).
QString stringItem(QXmlStreamReader& reader, QStringView beta) {
    QString text;
    while (reader.readNextStartElement()) {
        if (!isSpreadsheetElement(reader, beta)) {
            reader.skipCurrentElement();
        } else if (reader.name() == u"t") {
            text += reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (reader.name() == u"r") {
            while (reader.readNextStartElement()) {
                if (isSpreadsheetElement(reader, beta) && reader.name() == u"t")
                    text += reader.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    return decodeEscapes(text);
}

// The items (<si>) among the children of the element the reader stands in (markup-compatibility
// alternatives read as ChildElements reads them, as LibreOffice does), read to the end of that element.
// False when the items pass the limit (`fault` says so).
bool stringItems(QXmlStreamReader& reader, QStringView beta, std::vector<QString>* strings, QString* fault) {
    for (ChildElements children(reader); children.next();) {
        if (!isSpreadsheetElement(reader, beta) || reader.name() != u"si") {
            reader.skipCurrentElement();
            continue;
        }
        if (qsizetype(strings->size()) == kMaxSharedStrings) {
            *fault = QStringLiteral("工作簿的共享文字过多（超过 %1 条）。").arg(kMaxSharedStrings);
            return false;
        }
        strings->push_back(stringItem(reader, beta));
    }
    return true;
}

// The shared strings (of the namespace `beta` gives); nothing, `fault` set, when they cannot be read or are
// too many. A text longer than a cell holds is refused in the cell that shows it.
std::optional<std::vector<QString>> sharedStrings(const XmlPart& xml, QStringView beta, QString* fault) {
    std::vector<QString> strings;
    // Decoded as it is read, so that a table cut short at the limit is not decoded whole first.
    FollowedXml followed(xml, false);
    QXmlStreamReader reader(&followed);
    if (reader.readNextStartElement() && !stringItems(reader, beta, &strings, fault))
        return std::nullopt;
    while (!reader.atEnd() && !reader.hasError()) // what follows the table must be well-formed too
        reader.readNext();
    if (reader.hasError())
        return refuse(fault, QStringLiteral("工作簿的共享文字已损坏（%1）。").arg(xmlFault(reader, xml.name)));
    return strings;
}

// What a cell's value is read against: the shared strings, the workbook's date system, and the namespace
// of its inline strings' elements (as isSpreadsheetElement takes `beta`).
struct CellContext {
    const std::vector<QString>& strings;
    bool date1904 = false;
    QStringView betaNamespace;
};

// A number as XML Schema writes one; nothing for a text that is none, or no finite number. One below the
// smallest double reads as 0; the largest double written to 15 or 16 digits, which rounds past it, as it.
std::optional<double> xmlNumber(const QString& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number))
        return number;
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*([+-]?)((?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)\s*$)"));
    const QRegularExpressionMatch m = decimal.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const std::optional<double> read = decimalToDouble(m.captured(2).toStdString(), PastLargest::LargestRoundedIsLargest);
    if (!read)
        return std::nullopt;
    return m.capturedView(1) == u"-" ? -*read : *read;
}

// A value as LibreOffice takes it from a date cell: without the blanks and controls at its ends, nor the
// spaces of General Punctuation (U+2000 to U+200B, U+2028, U+2029).
QStringView trimmedAsLibreOffice(QStringView value) {
    const auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u <= 0x20 || (u >= 0x2000 && u <= 0x200B) || u == 0x2028 || u == 0x2029;
    };
    while (!value.isEmpty() && blank(value.front()))
        value = value.sliced(1);
    while (!value.isEmpty() && blank(value.back()))
        value.chop(1);
    return value;
}

// An ISO 8601 date, or date and time ("2023-03-15T06:00:00.000Z"), as the spreadsheet's serial number in
// the date system, where LibreOffice reads it as a date: a year of any digits ("-0001" being 2 BC), month
// and day of two; a time of two digits each, its seconds counting whole whatever fraction follows them;
// 24:00:00 the next day's start; a zone "Z" or up to 14 hours ("+08:00") taking it to UTC. A year past
// 32,767, which LibreOffice wraps round, counts as ISO 8601 counts it. Nothing for any other text.
std::optional<double> isoDateSerial(QStringView text, bool date1904) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^(-?)([0-9]+)-([0-9]{2})-([0-9]{2})(?:[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:[.,]([0-9]+))?)?(?:[Zz]|([+-])([0-9]{2}):([0-9]{2}))?\z)"));
    const QRegularExpressionMatch m = iso.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    qint64 year = 0;
    for (const QChar digit : m.capturedView(2)) {
        year = year * 10 + (digit.unicode() - u'0');
        if (year > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    if (year == 0)
        return std::nullopt;
    // QDate has no year 0: its year -1 is ISO 8601's 0000.
    const QDate date(m.capturedView(1).isEmpty() ? int(year) : int(-year - 1), m.capturedView(3).toInt(), m.capturedView(4).toInt());
    if (!date.isValid())
        return std::nullopt;
    int hours = m.capturedView(5).toInt();
    int minutes = m.capturedView(6).toInt();
    const int seconds = m.capturedView(7).toInt();
    // LibreOffice keeps nine digits of the fraction, the nanoseconds.
    const QStringView fraction = m.capturedView(8).left(9);
    const bool wholeSecond = std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    const bool nextDay = hours == 24 && minutes == 0 && seconds == 0 && wholeSecond;
    if ((hours > 23 && !nextDay) || minutes > 59 || seconds > 59)
        return std::nullopt;
    const QDate dayZero = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = dayZero.daysTo(date);
    if (m.hasCaptured(9)) {
        const int zoneHours = m.capturedView(10).toInt();
        const int zoneMinutes = m.capturedView(11).toInt();
        if (zoneHours > 14 || zoneMinutes > 59 || (zoneHours == 14 && zoneMinutes > 0))
            return std::nullopt;
        const int sign = m.capturedView(9) == u"-" ? -1 : 1;
        int inDay = hours * 60 + minutes - sign * (zoneHours * 60 + zoneMinutes);
        const int shift = inDay < 0 ? -1 : inDay >= 24 * 60 ? 1 : 0;
        days += shift;
        inDay -= shift * 24 * 60;
        hours = inDay / 60;
        minutes = inDay % 60;
    }
    // Summed as LibreOffice sums it, to the last bit.
    return double(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
}

// A boolean's value as LibreOffice reads it: TRUE unless the number its text starts with (after blanks)
// is 0, FALSE where it starts with none; a number past the largest double, "INF" after its sign and "NaN"
// are TRUE, and "1e" and "1,5" read as far as they are a number. The word "true", XML Schema's own form
// of the value, is TRUE, as Gnumeric shows it (LibreOffice shows FALSE).
bool booleanValue(QStringView value) {
    qsizetype i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t' || value[i] == u'\n' || value[i] == u'\r'))
        ++i;
    const QStringView rest = value.mid(i);
    if (rest.trimmed().compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (rest.startsWith(u"NaN"))
        return true;
    const QStringView unsigned_ = rest.startsWith(u'+') || rest.startsWith(u'-') ? rest.mid(1) : rest;
    if (unsigned_.startsWith(u"INF"))
        return true;
    // The longest start that is a number: digits with a point among them, an exponent where digits follow.
    const auto digitAt = [&](qsizetype at) { return at < unsigned_.size() && unsigned_[at] >= u'0' && unsigned_[at] <= u'9'; };
    qsizetype end = 0;
    bool digits = false;
    for (; digitAt(end); ++end)
        digits = true;
    if (end < unsigned_.size() && unsigned_[end] == u'.')
        for (++end; digitAt(end); ++end)
            digits = true;
    if (!digits)
        return false;
    if (end < unsigned_.size() && (unsigned_[end] == u'e' || unsigned_[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < unsigned_.size() && (unsigned_[exponent] == u'+' || unsigned_[exponent] == u'-'))
            ++exponent;
        if (digitAt(exponent)) {
            for (end = exponent; digitAt(end); ++end) {
            }
        }
    }
    // Past the largest double: no value here, and TRUE.
    const std::optional<double> number = decimalToDouble(unsigned_.left(end).toLatin1().toStdString());
    return !number || *number != 0;
}

// The value of the <c> element of the cell `at` gives, read to its end; `formula` tells of a formula and its
// stored result. Nothing, `fault` set, when a number cell or a shared text is none.
std::optional<Cell> cellValue(QXmlStreamReader& reader, const CellContext& context, const std::function<QString()>& at,
                              std::optional<FormulaResult>* formula, QString* fault) {
    const QString type = reader.attributes().value(QLatin1String("t")).toString();
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    bool hasFormula = false;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"v") {
            value = reader.readElementText();
            hasValue = true;
        } else if (reader.name() == u"is") {
            inlineText = stringItem(reader, context.betaNamespace);
            hasInline = true;
        } else if (reader.name() == u"f") {
            hasFormula = true;
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
    // A formula typed as an inline string keeps its text result in <v> (as Gnumeric shows it), or in <is>.
    if (hasFormula && type == u"inlineStr") {
        *formula = hasValue || hasInline ? FormulaResult::Stored : FormulaResult::Missing;
        return Cell::shownText(hasValue ? decodeEscapes(value) : inlineText);
    }
    // Only a text result may be empty (a formula giving ""); openpyxl writes an empty value for a
    // result it never computed.
    if (hasFormula)
        *formula = hasValue && (!value.isEmpty() || type == u"str") ? FormulaResult::Stored : FormulaResult::Missing;
    if (type == u"inlineStr")
        return Cell::shownText(inlineText);
    if (!hasValue || (value.trimmed().isEmpty() && type != u"str"))
        return Cell{};
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.trimmed().toLongLong(&ok);
        if (ok && index >= 0 && index < qsizetype(context.strings.size()))
            return Cell::shownText(context.strings[std::size_t(index)]);
        return refuse(fault, QStringLiteral("单元格%1的共享文字%2不存在").arg(quoted(at()), quoted(value)));
    }
    if (type == u"str" || type == u"e")
        return Cell::shownText(decodeEscapes(value));
    if (type == u"b")
        return Cell::textCell(booleanValue(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // A date is its serial number where LibreOffice reads it as a date, else the text it shows.
    if (type == u"d") {
        const QStringView trimmed = trimmedAsLibreOffice(value);
        if (const std::optional<double> serial = isoDateSerial(trimmed, context.date1904))
            return Cell::numberCell(*serial);
        return Cell::shownText(trimmed.toString());
    }
    // A number, as XML Schema writes one; "NaN" and "INF" are no value a cell can hold.
    if (const std::optional<double> number = xmlNumber(value))
        return Cell::numberCell(*number);
    return refuse(fault, QStringLiteral("单元格%1应为数值，却是%2").arg(quoted(at()), quoted(value)));
}

// Reads the cells inside `wanted` of a worksheet part (the <c> of the <row> of its <sheetData>), every
// cell's place checked, those outside `wanted` not read further; nothing when it succeeds, else why not,
// a sentence naming the worksheet. A read stopped by its follower ends its XML there (FollowedXml).
std::optional<QString> readSheetXml(const XmlPart& xml, const CellContext& context, const QString& name,
                                    const CellRange& wanted, Worksheet* sheet) {
    FollowedXml followed(xml, true);
    QXmlStreamReader reader(&followed);
    int depth = 0;     // of the element the reader is in: the worksheet is 1
    bool inSheetData = false;
    bool inRow = false;
    int row = 0;
    int column = 0;
    qsizetype count = 0;
    auto damaged = [&](const QString& fault) { return damagedWorksheet(name, fault); };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            inRow = inRow && depth >= 3;
            inSheetData = inSheetData && depth >= 2;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        if (depth == 2 && reader.name() == u"sheetData") {
            inSheetData = true;
        } else if (inSheetData && depth == 3 && reader.name() == u"row") {
            QString fault;
            const std::optional<int> next = nextRow(reader.attributes().value(QLatin1String("r")), row, &fault);
            if (!next)
                return damaged(fault);
            row = *next;
            column = 0;
            inRow = true;
        } else if (inRow && depth == 4 && reader.name() == u"c") {
            if (++count > kMaxSheetCells)
                return tooManyCells(name);
            // A cell without a reference follows the one before it.
            QString fault;
            const std::optional<std::pair<int, int>> at =
                nextCell(reader.attributes().value(QLatin1String("r")), row, column, &fault);
            if (!at)
                return damaged(fault);
            column = at->second;
            --depth; // read to its end
            if (!wanted.contains(row, column)) {
                reader.skipCurrentElement();
                continue;
            }
            std::optional<FormulaResult> formula;
            const std::optional<Cell> cell =
                cellValue(reader, context, [&] { return cellReference(row, column); }, &formula, &fault);
            if (!cell)
                return damaged(fault);
            if (cell->text.size() > kMaxCellTextLength)
                return textTooLong(name, cellReference(row, column));
            if (!cell->isEmpty())
                sheet->cells.set(row, column, *cell);
            if (formula)
                sheet->formulas.insert_or_assign(sheet->formulas.end(), {row, column}, *formula);
        }
    }
    if (reader.hasError())
        return damaged(xmlFault(reader, xml.name));
    return std::nullopt;
}

SheetError readXlsx(const QByteArray& bytes, const QString& name, SheetLookup lookup, const CellRange& wanted, Worksheet* out,
                    QString* detail) {
    const zip::PackageReader package(bytes);
    if (!package.isOpen())
        return refusePackage(package, detail);
    QString fault;
    const std::optional<PackageLayout> layout = packageLayout(package, &fault);
    if (!layout)
        return failWith(SheetError::NotAWorkbook, detail, fault);
    SheetError error = SheetError::None;
    const SheetPart* sheet = chooseWorksheet(*layout, name, lookup, &error, detail,
                                             QStringLiteral("工作簿的部件%1中没有列出工作表。").arg(quoted(layout->workbook)));
    if (!sheet)
        return error;

    std::vector<QString> strings;
    if (!layout->sharedStrings.isEmpty()) {
        const std::optional<XmlPart> xml = readXmlPart(package, layout->sharedStrings, &fault);
        std::optional<std::vector<QString>> read = xml ? sharedStrings(*xml, layout->betaNamespace, &fault) : std::nullopt;
        if (!read)
            return failWith(SheetError::NotAWorkbook, detail,
                            fault.isEmpty() ? QStringLiteral("工作簿的部件%1无法读取。").arg(quoted(layout->sharedStrings)) : fault);
        strings = std::move(*read);
    }
    const std::optional<XmlPart> xml = readXmlPart(package, sheet->part, &fault);
    Worksheet result{sheet->name, {}};
    result.recalculateOnOpen = layout->fullCalcOnLoad;
    const std::optional<QString> unread =
        xml ? readSheetXml(*xml, CellContext{strings, layout->date1904, layout->betaNamespace}, sheet->name, wanted, &result)
            : !fault.isEmpty() ? fault : damagedWorksheet(sheet->name, QStringLiteral("其部件%1无法读取").arg(quoted(sheet->part)));
    if (unread)
        return failWith(SheetError::NotAWorkbook, detail, *unread);
    *out = std::move(result);
    return SheetError::None;
}

} // namespace

SheetError readWorksheet(const QString& path, const QString& name, SheetLookup lookup, Worksheet* out,
                         QString* detail, const CellRange& wanted, const ReadProgress& progress) {
    const FollowedRead followed(progress);
    QString why;
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxWorkbookBytes, &why);
    if (!bytes)
        return failWith(SheetError::CannotOpen, detail, why);
    const SheetError error = detail::readWorksheetBytes(*bytes, path, name, lookup, out, detail, wanted);
    return followed.stopped() ? failWith(SheetError::Cancelled, detail, {}) : error;
}

SheetError detail::readWorksheetBytes(const QByteArray& bytes, const QString& path, const QString& name,
                                      SheetLookup lookup, Worksheet* out, QString* detail, const CellRange& wanted) {
    const FileFormat format = detectFormat(bytes);
    if (format == FileFormat::Xlsx)
        return readXlsx(bytes, name, lookup, wanted, out, detail);
    // Excel 2 to 4 wrote a worksheet's records straight into the file.
    if (format == FileFormat::Xls || isBareWorkbookStream(bytes))
        return readLegacyWorkbook(bytes, QFileInfo(path).completeBaseName(), name, lookup, wanted, out, detail);
    return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("文件既不是 .xlsx 工作簿，也不是 .xls 工作簿。"));
}

detail::FileFormat detail::detectFormat(const QByteArray& bytes) {
    if (bytes.startsWith("PK\x03\x04"))
        return FileFormat::Xlsx;
    if (isCompoundFile(bytes))
        return FileFormat::Xls;
    return FileFormat::Other;
}

} // namespace qm::sheet
