#include "files/compound_file.h"
#include "files/file_checks.h"
#include "files/file_replacement.h"
#include "files/spreadsheet.h"
#include "files/spreadsheet_package.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <climits>
#include <map>

#include <sys/stat.h>

// The worksheet part is copied token by token with namespace processing off, so that every element
// and attribute keeps its prefix as written (Excel's mc:Ignorable names prefixes); only the rows that
// change are rewritten.
namespace qm::sheet {

using namespace detail;

namespace {

QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

struct ColumnStyle {
    int first = 0;
    int last = 0;
    QString style;
};

// The XML declaration as it was, standalone="yes" included (QXmlStreamWriter's copy drops it).
void writeDeclaration(const QXmlStreamReader& reader, QXmlStreamWriter& writer) {
    const QString version = reader.documentVersion().isEmpty() ? QStringLiteral("1.0") : reader.documentVersion().toString();
    if (reader.isStandaloneDocument())
        writer.writeStartDocument(version, true);
    else
        writer.writeStartDocument(version);
}

class SheetPatcher {
public:
    SheetPatcher(const Cells& changes, ReplaceMode mode) : mode_(mode) {
        for (const auto& [at, cell] : changes.all())
            pending_[at.first][at.second] = cell;
    }

    // The patched worksheet part; nothing when the part is no well-formed XML.
    std::optional<QByteArray> patch(const QByteArray& xml) {
        QByteArray out;
        reader_.clear();
        reader_.addData(xml);
        reader_.setNamespaceProcessing(false);
        QXmlStreamWriter writer(&out);
        writer_ = &writer;
        bool inSheetData = false;
        bool sawSheetData = false;
        while (!reader_.atEnd()) {
            reader_.readNext();
            if (reader_.hasError())
                break;
            if (reader_.isStartDocument()) {
                writeDeclaration(reader_, writer);
                continue;
            }
            const QStringView name = localName(reader_.qualifiedName());
            if (reader_.isStartElement()) {
                if (name == u"dimension") {
                    writeDimension();
                    continue;
                }
                if (name == u"col")
                    recordColumn();
                if (name == u"sheetData") {
                    prefix_ = reader_.qualifiedName().chopped(name.size()).toString();
                    inSheetData = sawSheetData = true;
                } else if (inSheetData && name == u"row") {
                    row();
                    continue;
                }
            } else if (reader_.isEndElement() && name == u"sheetData") {
                flushRowsBefore(INT_MAX);
                inSheetData = false;
            }
            writer.writeCurrentToken(reader_);
        }
        writer_ = nullptr;
        if (reader_.hasError() || !sawSheetData)
            return std::nullopt;
        return out;
    }

    bool removedFormula() const { return removedFormula_; }
    // Why the worksheet could not be patched, where the reading found a reason; empty otherwise.
    QString fault() const { return reader_.error() == QXmlStreamReader::CustomError ? reader_.errorString() : QString(); }

private:
    QString qualified(const char* local) const { return prefix_ + QLatin1String(local); }

    // The used range grows to take in the changed cells.
    void writeDimension() {
        QXmlStreamAttributes attributes = reader_.attributes();
        int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
        auto take = [&](int row, int column) {
            top = std::min(top, row);
            left = std::min(left, column);
            bottom = std::max(bottom, row);
            right = std::max(right, column);
        };
        const QStringList corners = attributes.value(QLatin1String("ref")).toString().split(u':');
        for (const QString& corner : corners)
            if (const auto at = parseCellReference(corner))
                take(at->first, at->second);
        for (const auto& [row, cells] : pending_)
            for (const auto& [column, cell] : cells)
                if (!cell.isEmpty())
                    take(row, column);
        QXmlStreamAttributes written;
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.qualifiedName() == u"ref" && bottom > 0)
                written.append(QStringLiteral("ref"), top == bottom && left == right
                                                          ? cellReference(top, left)
                                                          : cellReference(top, left) + u':' + cellReference(bottom, right));
            else
                written.append(a);
        }
        writer_->writeStartElement(reader_.qualifiedName().toString());
        writer_->writeAttributes(written);
    }

    void recordColumn() {
        const QXmlStreamAttributes a = reader_.attributes();
        const QString style = a.value(QLatin1String("style")).toString();
        if (!style.isEmpty())
            columnStyles_.push_back({a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("max")).toInt(), style});
    }

    QString columnStyle(int column) const {
        for (const ColumnStyle& c : columnStyles_)
            if (column >= c.first && column <= c.last)
                return c.style;
        return {};
    }

    // Ends the reading: the worksheet is damaged, for the reason given.
    void refuse(const QString& why) {
        if (!reader_.hasError())
            reader_.raiseError(why);
    }

    // Ends the reading: what `what` names lies outside the sheet.
    void refuseOutside(const QString& what) { refuse(what + QStringLiteral("超出工作表的范围")); }

    // The number of the row the reader stands on, checked against the sheet's rows before it is
    // counted on; 0 (and the reading ended) when it lies outside them.
    int rowNumber(const QXmlStreamAttributes& attributes) {
        QString what;
        const std::optional<int> row = nextRow(attributes.value(QLatin1String("r")), rowNumber_, &what);
        if (!row)
            refuseOutside(what);
        return row.value_or(0);
    }

    // One <row>: copied as it stands when nothing in it changes, otherwise rewritten cell by cell.
    void row() {
        const QXmlStreamAttributes attributes = reader_.attributes();
        rowNumber_ = rowNumber(attributes);
        if (rowNumber_ == 0)
            return;
        flushRowsBefore(rowNumber_);

        const auto changed = pending_.find(rowNumber_);
        if (changed == pending_.end() && mode_ == ReplaceMode::ChangeCells) {
            copyElement();
            return;
        }
        std::map<int, Cell> cells;
        if (changed != pending_.end()) {
            cells = std::move(changed->second);
            pending_.erase(changed);
        }
        const QString rowStyle = attributes.value(QLatin1String("customFormat")) == u"1" ? attributes.value(QLatin1String("s")).toString() : QString();

        writer_->writeStartElement(reader_.qualifiedName().toString());
        for (const QXmlStreamAttribute& a : attributes)
            if (a.qualifiedName() != u"spans") // a hint of the cells' column span, which may no longer hold
                writer_->writeAttribute(a);
        int column = 0;
        while (!reader_.atEnd()) {
            reader_.readNext();
            if (reader_.isEndElement())
                break;
            if (!reader_.isStartElement()) {
                if (!reader_.isWhitespace())
                    writer_->writeCurrentToken(reader_);
                continue;
            }
            if (localName(reader_.qualifiedName()) != u"c") {
                copyElement();
                continue;
            }
            QString what;
            const auto at = nextCell(reader_.attributes().value(QLatin1String("r")), rowNumber_, column, &what);
            if (!at)
                return refuseOutside(what);
            column = at->second;
            for (auto it = cells.begin(); it != cells.end() && it->first < column;)
                writeCell(rowNumber_, it->first, it->second, rowStyle), it = cells.erase(it);
            const auto change = cells.find(column);
            if (change == cells.end() && mode_ == ReplaceMode::ChangeCells) {
                copyElement();
                continue;
            }
            const QString style = reader_.attributes().value(QLatin1String("s")).toString();
            skipElement();
            if (change != cells.end()) {
                writeCell(rowNumber_, column, change->second, style.isEmpty() ? QStringLiteral("0") : style);
                cells.erase(change);
            } else {
                writeCell(rowNumber_, column, Cell{}, style.isEmpty() ? QStringLiteral("0") : style); // the format stays
            }
        }
        for (const auto& [c, cell] : cells)
            writeCell(rowNumber_, c, cell, rowStyle);
        writer_->writeEndElement();
    }

    void flushRowsBefore(int row) {
        while (!pending_.empty() && pending_.begin()->first < row) {
            const auto& [number, cells] = *pending_.begin();
            writer_->writeStartElement(qualified("row"));
            writer_->writeAttribute(QStringLiteral("r"), QString::number(number));
            for (const auto& [column, cell] : cells)
                writeCell(number, column, cell, QString());
            writer_->writeEndElement();
            pending_.erase(pending_.begin());
        }
    }

    // A cell with its value; `style` empty takes the column's format. An empty cell is written only
    // where it keeps a format.
    void writeCell(int row, int column, const Cell& cell, QString style) {
        if (style.isEmpty())
            style = columnStyle(column);
        if (cell.isEmpty() && (style.isEmpty() || style == u"0"))
            return;
        writer_->writeStartElement(qualified("c"));
        writer_->writeAttribute(QStringLiteral("r"), cellReference(row, column));
        if (!style.isEmpty() && style != u"0")
            writer_->writeAttribute(QStringLiteral("s"), style);
        if (cell.kind == CellKind::Number && std::isfinite(cell.number)) {
            writer_->writeTextElement(qualified("v"), QString::number(cell.number, 'g', QLocale::FloatingPointShortest));
        } else if (cell.kind == CellKind::Text) {
            writer_->writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
            writer_->writeStartElement(qualified("is"));
            writer_->writeStartElement(qualified("t"));
            if (cell.text != cell.text.trimmed())
                writer_->writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            writer_->writeCharacters(encodeEscapes(cell.text));
            writer_->writeEndElement();
            writer_->writeEndElement();
        }
        writer_->writeEndElement();
    }

    // Copies the element the reader stands on, to its end.
    void copyElement() {
        int depth = 0;
        do {
            if (reader_.isStartElement())
                ++depth;
            else if (reader_.isEndElement())
                --depth;
            writer_->writeCurrentToken(reader_);
        } while (depth > 0 && !reader_.atEnd() && (reader_.readNext(), !reader_.hasError()));
    }

    void skipElement() {
        int depth = 1;
        while (depth > 0 && !reader_.atEnd()) {
            reader_.readNext();
            if (reader_.isStartElement()) {
                ++depth;
                if (localName(reader_.qualifiedName()) == u"f")
                    removedFormula_ = true;
            } else if (reader_.isEndElement()) {
                --depth;
            }
        }
    }

    ReplaceMode mode_;
    std::map<int, std::map<int, Cell>> pending_; // changes not yet written, by row then column
    std::vector<ColumnStyle> columnStyles_;
    QXmlStreamReader reader_;
    QXmlStreamWriter* writer_ = nullptr;
    QString prefix_;
    int rowNumber_ = 0;
    bool removedFormula_ = false;
};

// Copies an XML part token by token, leaving out the elements `drop` names.
std::optional<QByteArray> withoutElements(const QByteArray& xml,
                                          const std::function<bool(const QXmlStreamReader&)>& drop) {
    QByteArray out;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return std::nullopt;
        if (reader.isStartDocument()) {
            writeDeclaration(reader, writer);
            continue;
        }
        if (reader.isStartElement() && drop(reader)) {
            reader.skipCurrentElement();
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    return out;
}

// Excel's calculation chain lists the formula cells; once one of them is gone the chain is wrong and
// Excel would report the workbook damaged. Without a chain it builds a new one.
bool dropCalculationChain(const zip::PackageReader& package, zip::EntryChanges* changes) {
    const std::optional<QString> chain = package.find(QStringLiteral("xl/calcChain.xml"));
    if (!chain)
        return true;
    (*changes)[*chain] = std::nullopt;
    const QString partName = u'/' + *chain;
    using Drop = std::function<bool(const QXmlStreamReader&)>;
    const std::pair<QString, Drop> edits[] = {
        {QStringLiteral("[Content_Types].xml"),
         Drop([&](const QXmlStreamReader& r) {
             return localName(r.qualifiedName()) == u"Override" &&
                    r.attributes().value(QLatin1String("PartName")).compare(partName, Qt::CaseInsensitive) == 0;
         })},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         Drop([](const QXmlStreamReader& r) {
             return localName(r.qualifiedName()) == u"Relationship" &&
                    r.attributes().value(QLatin1String("Type")).endsWith(u"/calcChain");
         })},
    };
    for (const auto& [part, drop] : edits) {
        const std::optional<QString> stored = package.find(part);
        const std::optional<QByteArray> xml = stored ? readXmlPart(package, *stored) : std::nullopt;
        const std::optional<QByteArray> edited = xml ? withoutElements(*xml, drop) : std::nullopt;
        if (!edited)
            return false;
        (*changes)[*stored] = *edited;
    }
    return true;
}

SheetError failWith(SheetError error, QString* detail, const QString& why) {
    if (detail)
        *detail = why;
    return error;
}

// Opens the workbook and locks it (an exclusive flock, held until the descriptor closes) so that no
// other program changes it from the same content: refused at once while another program holds the
// lock. The lock holds the file opened: where another program has put a new file in its name before
// the lock was taken, the file the name now leads to is opened and locked instead.
SheetError openLocked(const QString& path, FileDescriptor* out, QString* detail) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString why;
        FileDescriptor file = openForReading(path, &why);
        if (!file.isOpen())
            return failWith(SheetError::CannotOpen, detail, why);
        if (!lockExclusive(file.get()))
            return failWith(SheetError::CannotWrite, detail, kLockedByAnother);
        struct stat opened {}, named {};
        if (::fstat(file.get(), &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            *out = std::move(file);
            return SheetError::None;
        }
    }
    return failWith(SheetError::CannotWrite, detail, kLockedByAnother);
}

// Replaces the cells `choose` gives (or, without it, `fixed`) in the worksheet `name` of the workbook,
// read from one opening that stays locked until the new file is in place.
SheetError patchWorkbook(const QString& path, const QString& name, const Cells& fixed, const ChooseCells& choose,
                         ReplaceMode mode, QString* detail) {
    // A pipe or a device is neither read nor replaced.
    QString why;
    if (!isSaveTarget(path, &why))
        return failWith(SheetError::CannotWrite, detail, why);
    FileDescriptor opened;
    if (const SheetError locked = openLocked(path, &opened, detail); locked != SheetError::None)
        return locked;
    const std::optional<QByteArray> bytes = readOpenedFile(opened.get(), kMaxWorkbookBytes, &why);
    if (!bytes)
        return failWith(SheetError::CannotOpen, detail, why);
    if (detectFormat(*bytes) == FileFormat::Xls && isEncryptedPackage(*bytes))
        return failWith(SheetError::PasswordProtected, detail, {});
    if (detectFormat(*bytes) != FileFormat::Xlsx)
        return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("文件不是 .xlsx 工作簿。"));
    if (isReadOnlyFile(path))
        return failWith(SheetError::ReadOnly, detail, QStringLiteral("文件为只读。"));
    Cells chosen;
    if (choose) {
        Worksheet current;
        if (const SheetError read = readWorksheetBytes(*bytes, name, SheetLookup::NamedOnly, &current, detail);
            read != SheetError::None)
            return read;
        std::optional<Cells> cells = choose(current);
        if (!cells)
            return SheetError::None;
        chosen = std::move(*cells);
    }
    const Cells& changes = choose ? chosen : fixed;

    zip::EntryChanges entries;
    {
        // The bytes read and checked are the package read and copied: the file is not opened again.
        const zip::PackageReader package(*bytes);
        QString fault;
        const std::optional<PackageLayout> layout = package.isOpen() ? packageLayout(package, &fault) : std::nullopt;
        if (!layout)
            return failWith(SheetError::NotAWorkbook, detail,
                            !package.isOpen() ? kDamagedPackage : fault.isEmpty() ? kNoWorkbookInPackage : fault);
        SheetError missing = SheetError::None;
        const SheetPart* sheet = chooseSheet(*layout, name, SheetLookup::NamedOnly, &missing);
        if (!sheet)
            return failWith(missing, detail, {});
        const std::optional<QByteArray> xml = readXmlPart(package, sheet->part, &fault);
        if (!xml && !fault.isEmpty())
            return failWith(SheetError::NotAWorkbook, detail, fault);
        SheetPatcher patcher(changes, mode);
        const std::optional<QByteArray> patched = xml ? patcher.patch(*xml) : std::nullopt;
        if (!patched)
            return failWith(SheetError::NotAWorkbook, detail,
                            patcher.fault().isEmpty() ? QStringLiteral("工作表“%1”已损坏。").arg(name)
                                                      : QStringLiteral("工作表“%1”已损坏（%2）。").arg(name, patcher.fault()));
        entries[sheet->part] = *patched;
        if (patcher.removedFormula() && !dropCalculationChain(package, &entries))
            return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("工作簿的关系部件已损坏。"));
    }

    FileReplacement file(path);
    bool readOnly = false;
    if (!file.open(detail, &readOnly))
        return readOnly ? SheetError::ReadOnly : SheetError::CannotWrite;
    file.setOpenedTarget(opened.get());
    if (!zip::copyPackage(*bytes, file.path(), entries, detail))
        return SheetError::CannotWrite;
    return file.commit(detail) ? SheetError::None : SheetError::CannotWrite;
}

} // namespace

SheetError replaceCells(const QString& path, const QString& name, const Cells& changes, ReplaceMode mode,
                        QString* detail) {
    return patchWorkbook(path, name, changes, {}, mode, detail);
}

SheetError updateCells(const QString& path, const QString& name, const ChooseCells& choose, ReplaceMode mode,
                       QString* detail) {
    return patchWorkbook(path, name, {}, choose, mode, detail);
}

} // namespace qm::sheet
