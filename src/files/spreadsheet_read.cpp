#include "files/compound_file.h"
#include "files/file_checks.h"
#include "files/spreadsheet.h"
#include "files/spreadsheet_package.h"
#include "files/workbook_records.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <freexl.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <set>
#include <vector>

namespace qm::sheet {

using namespace detail;

namespace {

SheetError failWith(SheetError error, QString* detail, const QString& why) {
    if (detail)
        *detail = why;
    return error;
}

const QString kDamagedXls = QStringLiteral("无法解析这个 .xls 工作簿，文件可能已损坏。");
const QString kNeitherFormat = QStringLiteral("文件既不是 .xlsx 工作簿，也不是 .xls 工作簿。");

QString damagedWorksheet(const QString& name) {
    return QStringLiteral("工作表“%1”已损坏。").arg(name);
}

// A workbook without the worksheet asked for says which it has (the first ten of a long list).
SheetError noSuchWorksheet(const QStringList& names, QString* detail) {
    constexpr qsizetype kNamed = 10;
    QString list = names.mid(0, kNamed).join(QStringLiteral("、"));
    if (names.size() > kNamed)
        list += QStringLiteral("等，共 %1 个").arg(names.size());
    return failWith(SheetError::NoSuchWorksheet, detail, QStringLiteral("工作簿中的工作表：") + list + QStringLiteral("。"));
}

// The text of a string item (<si> or <is>): its <t> runs, leaving out phonetic readings (<rPh>).
QString stringItem(QXmlStreamReader& reader) {
    const QString end = reader.name().toString();
    QString text;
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
            if (qsizetype(strings.size()) == kMaxSharedStrings) {
                *fault = QStringLiteral("工作簿的共享文字过多（超过 %1 条）。").arg(kMaxSharedStrings);
                return std::nullopt;
            }
            strings.push_back(stringItem(reader));
            if (strings.back().size() > kMaxCellTextLength) {
                *fault = QStringLiteral("工作簿的共享文字%1。").arg(kTextTooLong);
                return std::nullopt;
            }
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return strings;
}

// What a cell's value is read against: the shared strings and the workbook's date system.
struct CellContext {
    const std::vector<QString>& strings;
    bool date1904 = false;
};

// A value as a sentence quotes it: its first 20 characters.
QString quoted(const QString& value) {
    constexpr qsizetype kShown = 20;
    return value.size() > kShown ? value.left(kShown) + QStringLiteral("…") : value;
}

// An ISO 8601 date, date and time, or time ("2023-03-15", "2023-03-15T06:00:00.000Z", "18:00") as the
// spreadsheet's serial number: days from the date system's day 0, a time as the fraction of its day. A
// zone is left as written, as the spreadsheet programs leave it. Nothing for any other text.
std::optional<double> isoDateSerial(QStringView text, bool date1904) {
    static const QRegularExpression iso(QStringLiteral(
        R"(^(?:(\d{4})-(\d{2})-(\d{2}))?(?:([T ]?)(\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = iso.match(text.trimmed().toString());
    const bool hasDate = m.hasCaptured(1);
    const bool hasTime = m.hasCaptured(5);
    if (!m.hasMatch() || (!hasDate && !hasTime) || (hasDate && hasTime && m.capturedView(4).isEmpty()))
        return std::nullopt;
    double serial = 0;
    if (hasDate) {
        const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        if (!date.isValid())
            return std::nullopt;
        const QDate dayZero = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        serial = double(dayZero.daysTo(date));
    }
    if (hasTime) {
        const int hours = m.capturedView(5).toInt();
        const int minutes = m.capturedView(6).toInt();
        const int seconds = m.capturedView(7).toInt();
        const double fraction = m.hasCaptured(8) ? (QStringLiteral("0.") + m.captured(8)).toDouble() : 0;
        if (hours > 23 || minutes > 59 || seconds > 59)
            return std::nullopt;
        serial += (hours * 3600 + minutes * 60 + seconds + fraction) / 86400;
    }
    return serial;
}

// The value of one <c> element at `at`, read to its end; `formula` tells of a formula and its stored
// result. Nothing when a number or a date cell holds a text that is none (`fault` then says so).
std::optional<Cell> cellValue(QXmlStreamReader& reader, const CellContext& context, const QString& at,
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
    auto text = [](const QString& t) { return t.isEmpty() ? Cell{} : Cell::textCell(t); };
    if (type == u"inlineStr")
        return hasInline ? text(inlineText) : Cell{};
    if (!hasValue || (value.trimmed().isEmpty() && type != u"str"))
        return Cell{};
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        return ok && index >= 0 && index < qsizetype(context.strings.size()) ? text(context.strings[std::size_t(index)])
                                                                               : Cell{};
    }
    if (type == u"str" || type == u"e")
        return text(decodeEscapes(value));
    if (type == u"b")
        return Cell::textCell(value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (type == u"d") {
        if (const std::optional<double> serial = isoDateSerial(value, context.date1904))
            return Cell::numberCell(*serial);
        *fault = QStringLiteral("单元格“%1”应为日期，却是“%2”").arg(at, quoted(value));
        return std::nullopt;
    }
    // A number, as XML Schema writes one; "NaN" and "INF" are no value a cell can hold.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number))
        return Cell::numberCell(number);
    *fault = QStringLiteral("单元格“%1”应为数值，却是“%2”").arg(at, quoted(value));
    return std::nullopt;
}

// Reads the cells of a worksheet part; nothing when it succeeds, else why not, a sentence naming the
// worksheet (empty for XML that cannot be parsed). Cells are the <c> of the <row> of its <sheetData>;
// row and column numbers are checked against the sheet's size and order before any is counted on.
std::optional<QString> readSheetXml(const QByteArray& xml, const CellContext& context, const QString& name,
                                    Worksheet* sheet) {
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    int depth = 0;     // of the element the reader is in: the worksheet is 1
    bool inSheetData = false;
    bool inRow = false;
    int row = 0;
    int column = 0;
    qsizetype count = 0;
    auto damaged = [&](const QString& fault) { return QStringLiteral("工作表“%1”已损坏（%2）。").arg(name, fault); };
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
                return QStringLiteral("工作表“%1”的单元格过多（超过 %2 个）。").arg(name).arg(kMaxSheetCells);
            // A cell without a reference follows the one before it.
            QString fault;
            const std::optional<std::pair<int, int>> at =
                nextCell(reader.attributes().value(QLatin1String("r")), row, column, &fault);
            if (!at)
                return damaged(fault);
            column = at->second;
            std::optional<FormulaResult> formula;
            const std::optional<Cell> cell = cellValue(reader, context, cellReference(row, column), &formula, &fault);
            --depth; // read to its end
            if (!cell)
                return damaged(fault);
            if (cell->text.size() > kMaxCellTextLength)
                return QStringLiteral("工作表“%1”中单元格的文字%2。").arg(name, kTextTooLong);
            if (!cell->isEmpty())
                sheet->cells.set(row, column, *cell);
            if (formula)
                sheet->formulas[{row, column}] = *formula;
        }
    }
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
    if (!sheet && missing == SheetError::NoSuchWorksheet) {
        QStringList names;
        for (const SheetPart& part : layout->worksheets)
            names << part.name;
        return noSuchWorksheet(names, detail);
    }
    if (!sheet)
        return failWith(missing, detail, {});

    std::vector<QString> strings;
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
    result.recalculateOnOpen = layout->fullCalcOnLoad;
    const std::optional<QString> unread =
        xml ? readSheetXml(*xml, CellContext{strings, layout->date1904}, sheet->name, &result) : fault;
    if (unread)
        return failWith(SheetError::NotAWorkbook, detail, unread->isEmpty() ? damagedWorksheet(sheet->name) : *unread);
    *out = std::move(result);
    return SheetError::None;
}

// A private copy of a file's bytes for a library that reads a file by its name: made where the user's
// temporary files go, readable by the user alone, and gone on every way out. Where the system names
// open files (/proc/self/fd), the copy is read through its descriptor and its name removed at once, so
// that nothing is left behind even if the library crashes; elsewhere the name is removed at the end.
class PrivateCopy {
public:
    explicit PrivateCopy(const QByteArray& bytes) {
        const QString folder = QDir::tempPath(); // empty where TMPDIR names no folder
        if (folder.isEmpty())
            return;
        QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral("quillmere-XXXXXX.xls")));
        fd_ = ::mkostemps(name.data(), 4, O_CLOEXEC); // mode 0600
        if (fd_ < 0)
            return;
        name_ = name;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += n;
        }
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(fd_);
        if (::access(byDescriptor.constData(), R_OK) == 0 && ::unlink(name_.constData()) == 0) {
            name_.clear();
            path_ = byDescriptor;
        } else {
            path_ = name_;
        }
    }
    ~PrivateCopy() {
        if (!name_.isEmpty())
            ::unlink(name_.constData());
        if (fd_ >= 0)
            ::close(fd_);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    bool isReady() const { return !path_.isEmpty(); }
    // The name to open it by.
    const QByteArray& path() const { return path_; }

private:
    int fd_ = -1;
    QByteArray name_; // while the copy has one
    QByteArray path_;
};

SheetError readXls(const QByteArray& bytes, const QString& name, SheetLookup lookup, Worksheet* out, QString* detail) {
    // FreeXL trusts the file's structure: a damaged one makes it read outside its buffers.
    QString fault;
    WorkbookStream stream;
    // An encrypted .xls keeps its records but not their contents; an encrypted .xlsx is a compound
    // file that holds the package encrypted.
    const bool sound = isSoundCompoundFile(bytes, &fault, &stream);
    if (sound ? isPasswordProtectedWorkbookStream(stream) : isEncryptedPackage(bytes))
        return failWith(SheetError::PasswordProtected, detail, {});
    if (!sound || !isReadableWorkbookStream(stream, &fault))
        return failWith(SheetError::NotAWorkbook, detail, fault);
    // It reads a private copy of the bytes just checked, which nobody can change in the meantime.
    const PrivateCopy copy(bytes);
    if (!copy.isReady())
        return failWith(SheetError::CannotOpen, detail, QStringLiteral("无法建立临时文件。"));
    const void* handle = nullptr;
    if (freexl_open(copy.path().constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return failWith(SheetError::NotAWorkbook, detail, kDamagedXls);
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
        return failWith(SheetError::NoWorksheet, detail, {});
    int chosen = -1;
    QStringList names;
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char* sheetName = nullptr;
        names << (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &sheetName) == FREEXL_OK && sheetName
                      ? QString::fromUtf8(sheetName)
                      : QString());
        if (chosen < 0 && names.back().compare(name, Qt::CaseInsensitive) == 0)
            chosen = static_cast<int>(i);
    }
    if (chosen < 0) {
        if (lookup == SheetLookup::NamedOnly || (lookup == SheetLookup::NamedOrOnly && count != 1))
            return noSuchWorksheet(names, detail);
        chosen = 0;
    }
    const QString chosenName = names.value(chosen);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(chosen)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return failWith(SheetError::NotAWorkbook, detail, damagedWorksheet(chosenName));
    Worksheet result{chosenName, {}};
    std::set<std::pair<int, int>> dates; // cells FreeXL gives as a date's text
    // A sheet declared without columns holds no cell, however many rows it declares.
    for (unsigned int r = 0; r < rows && columns > 0; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return failWith(SheetError::NotAWorkbook, detail, damagedWorksheet(chosenName));
            Cell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell = Cell::numberCell(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = Cell::numberCell(v.value.double_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                dates.insert({static_cast<int>(r) + 1, c + 1});
                [[fallthrough]];
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (v.value.text_value && *v.value.text_value)
                    cell = Cell::textCell(QString::fromUtf8(v.value.text_value));
                break;
            default:
                break;
            }
            if (!cell.isEmpty())
                result.cells.set(static_cast<int>(r) + 1, c + 1, cell);
        }
    }
    StoredWorksheetValues stored = storedWorksheetValues(stream, chosen, chosenName, dates);
    if (stored.tooManyFormulas)
        return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("工作簿已损坏（公式单元格过多）。"));
    // A date is the number the file stores, as .xlsx gives it.
    for (const auto& [at, cell] : stored.numbers.all())
        result.cells.set(at.first, at.second, cell);
    // FreeXL skips formula cells: their stored results, and booleans and errors as .xlsx gives them.
    for (const auto& [at, cell] : stored.results.all())
        result.cells.set(at.first, at.second, cell);
    result.formulas = std::move(stored.formulas);
    *out = std::move(result);
    return SheetError::None;
}

} // namespace

SheetError readWorksheet(const QString& path, const QString& name, SheetLookup lookup, Worksheet* out,
                         QString* detail) {
    QString why;
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxWorkbookBytes, &why);
    if (!bytes)
        return failWith(SheetError::CannotOpen, detail, why);
    return detail::readWorksheetBytes(*bytes, name, lookup, out, detail);
}

SheetError detail::readWorksheetBytes(const QByteArray& bytes, const QString& name, SheetLookup lookup, Worksheet* out,
                                      QString* detail) {
    switch (detectFormat(bytes)) {
    case FileFormat::Xlsx:
        return readXlsx(bytes, name, lookup, out, detail);
    case FileFormat::Xls:
        return readXls(bytes, name, lookup, out, detail);
    case FileFormat::Other:
        break;
    }
    return failWith(SheetError::NotAWorkbook, detail, kNeitherFormat);
}

} // namespace qm::sheet
