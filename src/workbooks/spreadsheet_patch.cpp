#include "saves/disk_gone.h"
#include "saves/file_limits.h"
#include "saves/file_reads.h"
#include "saves/file_replacement.h"
#include "workbooks/cell_references.h"
#include "workbooks/compound_file.h"
#include "workbooks/package_layout.h"
#include "workbooks/package_xml.h"
#include "workbooks/refusals.h"
#include "workbooks/spreadsheet_read.h"
#include "workbooks/spreadsheet_write.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <climits>
#include <map>

// The worksheet part is read token by token with namespace processing off, and written as the text it
// was with only what changes put in its place: the <dimension>, the rows that change (their start tag
// and the cells set), and the rows added. Every other character stays as written, in untouched cells
// as in the prefixes Excel's mc:Ignorable names.
namespace qm::sheet {

using namespace detail;

namespace {

QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// XML text and attribute values as written by hand. A carriage return is written as a character
// reference: as a character it would read back as a line feed.
QString escapedText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'\r': out += QStringLiteral("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

QString escapedAttribute(QStringView value) {
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\t': out += QStringLiteral("&#9;"); break;
        case u'\n': out += QStringLiteral("&#10;"); break;
        default: out += escapedText(QStringView(&c, 1));
        }
    }
    return out;
}

QString startTag(QStringView name, const QXmlStreamAttributes& attributes, bool empty) {
    QString tag = u'<' + name.toString();
    for (const QXmlStreamAttribute& a : attributes)
        tag += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + escapedAttribute(a.value()) + u'"';
    return tag + (empty ? QStringLiteral("/>") : QStringLiteral(">"));
}

struct ColumnStyle {
    int first = 0;
    int last = 0;
    QString style;
};

class SheetPatcher {
public:
    SheetPatcher(const Cells& changes, ReplaceMode mode) : mode_(mode) {
        for (const auto& [at, cell] : changes.all())
            pending_[at.first][at.second] = cell;
    }

    // The patched worksheet part; nothing when the part is no well-formed XML or its rows and cells do
    // not stand as the reader takes them (fault() then says why).
    std::optional<QByteArray> patch(const XmlPart& part) {
        std::optional<QString> text = xmlString(part);
        if (!text)
            return std::nullopt;
        text_ = std::move(*text);
        // The declaration stays as written, naming UTF-8 where the part was in another encoding: the
        // part is written in UTF-8.
        out_ = QString::fromUtf8(declarationInUtf8(part));
        out_.reserve(text_.size() + 1024);
        kept_ = part.declarationEnd;
        reader_.clear();
        reader_.addData(text_);
        reader_.setNamespaceProcessing(false);
        int depth = 0; // of the element the reader is in: the worksheet is 1
        bool inSheetData = false;
        bool sawSheetData = false;
        qsizetype sheetDataStart = 0;
        while (!reader_.atEnd()) {
            reader_.readNext();
            if (reader_.hasError())
                break;
            if (reader_.isEndElement()) {
                if (inSheetData && depth == 2) {
                    const QString rows = rowsBefore(INT_MAX);
                    if (reader_.characterOffset() == sheetDataEnd_ && !rows.isEmpty()) {
                        // <sheetData/> opened to take the rows.
                        const QString name = reader_.qualifiedName().toString();
                        replaceUpTo(sheetDataEnd_, text_.mid(sheetDataStart, sheetDataEnd_ - sheetDataStart - 2) + u'>' +
                                                       rows + QStringLiteral("</") + name + u'>');
                    } else {
                        keepUpTo(tagStart());
                        out_ += rows;
                    }
                    inSheetData = false;
                }
                --depth;
                continue;
            }
            if (!reader_.isStartElement())
                continue;
            ++depth;
            const QStringView name = localName(reader_.qualifiedName());
            if (depth == 2 && name == u"dimension") {
                keepUpTo(tagStart());
                replaceUpTo(reader_.characterOffset(), dimension());
            } else if (name == u"col") {
                recordColumn();
            } else if (depth == 2 && name == u"sheetData") {
                prefix_ = reader_.qualifiedName().chopped(name.size()).toString();
                inSheetData = sawSheetData = true;
                keepUpTo(tagStart());
                sheetDataStart = tagStart();
                sheetDataEnd_ = reader_.characterOffset();
            } else if (inSheetData && depth == 3 && name == u"row") {
                row();
                --depth; // read to its end
            }
        }
        if (reader_.hasError() || !sawSheetData)
            return std::nullopt;
        keepUpTo(text_.size());
        // A byte-order mark of UTF-8 stays (the reader counts without it).
        return (part.utf8Mark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + out_.toUtf8();
    }

    bool removedFormula() const { return removedFormula_; }
    // Why the worksheet could not be patched, where the reading found a reason; empty otherwise.
    QString fault() const { return reader_.error() == QXmlStreamReader::CustomError ? reader_.errorString() : QString(); }

private:
    QString qualified(const char* local) const { return prefix_ + QLatin1String(local); }

    // Where the token just read began and ends in the text. The reader counts the "<" that ends a run of
    // text into that run, so a tag is found back from its end: no "<" stands inside a tag.
    qsizetype tagStart() const { return text_.lastIndexOf(u'<', reader_.characterOffset() - 1); }
    bool tagIsEmpty() const { return text_.at(reader_.characterOffset() - 2) == u'/'; }

    // The text up to `at` goes to the output as it was; or, from where the output stands, is replaced.
    void keepUpTo(qsizetype at) {
        if (at <= kept_)
            return;
        out_ += QStringView(text_).mid(kept_, at - kept_);
        kept_ = at;
    }
    void replaceUpTo(qsizetype at, QStringView with) {
        out_ += with;
        kept_ = at;
    }

    // The <dimension> start tag, its used range grown to take in the changed cells.
    QString dimension() const {
        const QXmlStreamAttributes attributes = reader_.attributes();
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
        return startTag(reader_.qualifiedName(), written, tagIsEmpty());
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

    // One <row>, read to its end with each cell's place checked as the reader checks it: kept as it
    // stands when nothing in it changes, otherwise its start tag and the cells that change rewritten.
    void row() {
        const qsizetype start = tagStart();
        const qsizetype startTagEnd = reader_.characterOffset();
        const bool empty = tagIsEmpty();
        const QXmlStreamAttributes attributes = reader_.attributes();
        QString fault;
        const std::optional<int> number = nextRow(attributes.value(QLatin1String("r")), rowNumber_, &fault);
        if (!number)
            return refuse(fault);
        rowNumber_ = *number;
        const QString before = rowsBefore(rowNumber_);
        if (!before.isEmpty()) {
            keepUpTo(start);
            out_ += before;
        }

        std::map<int, Cell> cells;
        if (const auto changed = pending_.find(rowNumber_); changed != pending_.end()) {
            cells = std::move(changed->second);
            pending_.erase(changed);
        }
        const bool rewrite = !cells.empty() || mode_ == ReplaceMode::ClearThenChange;
        const QString rowStyle = attributes.value(QLatin1String("customFormat")) == u"1" ? attributes.value(QLatin1String("s")).toString() : QString();
        if (rewrite) {
            QXmlStreamAttributes kept;
            for (const QXmlStreamAttribute& a : attributes)
                if (a.qualifiedName() != u"spans") // a hint of the cells' column span, which may no longer hold
                    kept.append(a);
            keepUpTo(start);
            replaceUpTo(startTagEnd, startTag(reader_.qualifiedName(), kept, false));
        }
        // The changed cells before column `column`, written in their place.
        auto cellsBefore = [&](int column, const QString& style) {
            QString xml;
            for (auto it = cells.begin(); it != cells.end() && it->first < column; it = cells.erase(it))
                xml += cellXml(rowNumber_, it->first, it->second, style);
            return xml;
        };
        const QString qualifiedRow = reader_.qualifiedName().toString();
        int column = 0;
        while (!reader_.atEnd()) {
            reader_.readNext();
            if (reader_.hasError())
                return;
            if (reader_.isEndElement())
                break;
            if (!reader_.isStartElement())
                continue;
            if (localName(reader_.qualifiedName()) != u"c") {
                skipElement();
                continue;
            }
            const qsizetype cellStart = tagStart();
            const std::optional<std::pair<int, int>> at =
                nextCell(reader_.attributes().value(QLatin1String("r")), rowNumber_, column, &fault);
            if (!at)
                return refuse(fault);
            column = at->second;
            if (!rewrite) {
                skipElement();
                continue;
            }
            const QString earlier = cellsBefore(column, rowStyle);
            if (!earlier.isEmpty()) {
                keepUpTo(cellStart);
                out_ += earlier;
            }
            const auto change = cells.find(column);
            if (change == cells.end() && mode_ == ReplaceMode::ChangeCells) {
                skipElement();
                continue;
            }
            QString style = reader_.attributes().value(QLatin1String("s")).toString();
            if (style.isEmpty())
                style = QStringLiteral("0");
            removedFormula_ = skipElement() || removedFormula_;
            keepUpTo(cellStart);
            // A cell cleared keeps its format.
            const Cell& cell = change != cells.end() ? change->second : Cell{};
            replaceUpTo(reader_.characterOffset(), cellXml(rowNumber_, column, cell, style));
            if (change != cells.end())
                cells.erase(change);
        }
        if (!rewrite)
            return;
        const QString rest = cellsBefore(INT_MAX, rowStyle);
        if (empty) {
            out_ += rest + QStringLiteral("</") + qualifiedRow + u'>';
        } else {
            keepUpTo(tagStart());
            out_ += rest;
        }
    }

    // The rows of changes before row `row` that the sheet does not have, taken from those pending.
    QString rowsBefore(int row) {
        QString xml;
        while (!pending_.empty() && pending_.begin()->first < row) {
            const auto& [number, cells] = *pending_.begin();
            QString written;
            for (const auto& [column, cell] : cells)
                written += cellXml(number, column, cell, QString());
            if (!written.isEmpty())
                xml += u'<' + qualified("row") + QStringLiteral(R"( r=")") + QString::number(number) + QStringLiteral(R"(">)") +
                       written + QStringLiteral("</") + qualified("row") + u'>';
            pending_.erase(pending_.begin());
        }
        return xml;
    }

    // A cell with its value; `style` empty takes the column's format. An empty cell is written only
    // where it keeps a format.
    QString cellXml(int row, int column, const Cell& cell, QString style) const {
        if (style.isEmpty())
            style = columnStyle(column);
        if (cell.isEmpty() && (style.isEmpty() || style == u"0"))
            return {};
        QString xml = u'<' + qualified("c") + QStringLiteral(R"( r=")") + cellReference(row, column) + u'"';
        if (!style.isEmpty() && style != u"0")
            xml += QStringLiteral(R"( s=")") + escapedAttribute(style) + u'"';
        if (cell.kind == CellKind::Number && std::isfinite(cell.number)) {
            xml += QStringLiteral("><") + qualified("v") + u'>' +
                   QString::number(cell.number, 'g', QLocale::FloatingPointShortest) + QStringLiteral("</") + qualified("v") + u'>';
        } else if (cell.kind == CellKind::Text) {
            const bool spaced = cell.text != cell.text.trimmed();
            xml += QStringLiteral(R"( t="inlineStr"><)") + qualified("is") + QStringLiteral("><") + qualified("t") +
                   (spaced ? QStringLiteral(R"( xml:space="preserve">)") : QStringLiteral(">")) +
                   escapedText(encodeEscapes(cell.text)) + QStringLiteral("</") + qualified("t") + QStringLiteral("></") +
                   qualified("is") + u'>';
        } else {
            return xml + QStringLiteral("/>");
        }
        return xml + QStringLiteral("</") + qualified("c") + u'>';
    }

    // Reads past the element the reader stands on, to its end; whether it held a formula.
    bool skipElement() {
        bool formula = false;
        int depth = 1;
        while (depth > 0 && !reader_.atEnd()) {
            reader_.readNext();
            if (reader_.isStartElement()) {
                ++depth;
                formula = formula || localName(reader_.qualifiedName()) == u"f";
            } else if (reader_.isEndElement()) {
                --depth;
            }
        }
        return formula;
    }

    ReplaceMode mode_;
    std::map<int, std::map<int, Cell>> pending_; // changes not yet written, by row then column
    std::vector<ColumnStyle> columnStyles_;
    QXmlStreamReader reader_;
    QString text_;            // the part as read
    QString out_;             // the part as written, up to text_[kept_]
    qsizetype kept_ = 0;
    qsizetype sheetDataEnd_ = -1; // where the <sheetData> start tag ends
    QString prefix_;
    int rowNumber_ = 0;
    bool removedFormula_ = false;
};

// Copies an XML part token by token, leaving out the elements `drop` names, after its declaration as
// written (standalone="yes" included, which QXmlStreamWriter's copy drops).
std::optional<QByteArray> withoutElements(const XmlPart& part, const std::function<bool(const QXmlStreamReader&)>& drop) {
    const std::optional<QString> text = xmlString(part);
    if (!text)
        return std::nullopt;
    QByteArray out;
    QXmlStreamReader reader(*text);
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return std::nullopt;
        if (reader.isStartDocument())
            continue;
        if (reader.isStartElement() && drop(reader)) {
            reader.skipCurrentElement();
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    return declarationInUtf8(part) + out;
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
        const std::optional<XmlPart> xml = stored ? readXmlPart(package, *stored) : std::nullopt;
        const std::optional<QByteArray> edited = xml ? withoutElements(*xml, drop) : std::nullopt;
        if (!edited)
            return false;
        (*changes)[*stored] = *edited;
    }
    return true;
}

// Replaces the cells `choose` gives (none without it) in the worksheet `name` of the workbook `file` has
// opened (openTarget), read from that one opening, which stays locked until the new file is in place.
SheetError patchOpenedWorkbook(FileReplacement& file, const QString& path, const QString& name, const ChooseCells& choose,
                               ReplaceMode mode, QString* detail) {
    QString why;
    if (file.target() < 0)
        return failWith(SheetError::CannotOpen, detail, systemErrorText(file.targetErrno()));
    const std::optional<QByteArray> bytes = readOpenedFile(file.target(), kMaxWorkbookBytes, &why);
    if (!bytes)
        return failWith(SheetError::CannotOpen, detail, why);
    if (detectFormat(*bytes) == FileFormat::Xls && isEncryptedPackage(*bytes))
        return failWith(SheetError::PasswordProtected, detail, {});
    if (detectFormat(*bytes) != FileFormat::Xlsx)
        return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("文件不是 .xlsx 工作簿。"));
    if (file.targetIsReadOnly())
        return failWith(SheetError::ReadOnly, detail, QStringLiteral("文件为只读。"));
    // A workbook the import refuses is refused with its reason, and nothing is written into it.
    Worksheet current;
    if (const SheetError read = readWorksheetBytes(*bytes, path, name, SheetLookup::NamedOnly, &current, detail);
        read != SheetError::None)
        return read;
    const std::optional<Cells> changes = choose ? choose(current) : std::optional<Cells>(Cells{});
    if (!changes)
        return SheetError::None;

    zip::EntryChanges entries;
    {
        // The bytes read and checked are the package read and copied: the file is not opened again.
        const zip::PackageReader package(*bytes);
        QString fault;
        if (!package.isOpen())
            return refusePackage(package, detail);
        const std::optional<PackageLayout> layout = packageLayout(package, &fault);
        if (!layout)
            return failWith(SheetError::NotAWorkbook, detail, fault);
        SheetError missing = SheetError::None;
        const SheetPart* sheet = chooseWorksheet(*layout, name, SheetLookup::NamedOnly, &missing, detail, {});
        if (!sheet)
            return missing;
        const std::optional<XmlPart> xml = readXmlPart(package, sheet->part, &fault);
        if (!xml && !fault.isEmpty())
            return failWith(SheetError::NotAWorkbook, detail, fault);
        SheetPatcher patcher(*changes, mode);
        const std::optional<QByteArray> patched = xml ? patcher.patch(*xml) : std::nullopt;
        if (!patched)
            return failWith(SheetError::NotAWorkbook, detail,
                            patcher.fault().isEmpty() ? QStringLiteral("工作表%1已损坏。").arg(quoted(name))
                                                      : damagedWorksheet(name, patcher.fault()));
        entries[sheet->part] = *patched;
        if (patcher.removedFormula() && !dropCalculationChain(package, &entries))
            return failWith(SheetError::NotAWorkbook, detail, QStringLiteral("工作簿的关系部件已损坏。"));
    }

    bool readOnly = false;
    if (!file.open(detail, &readOnly))
        return readOnly ? SheetError::ReadOnly : SheetError::CannotWrite;
    const QString written = file.path(detail);
    if (written.isEmpty() || !zip::copyPackage(*bytes, written, entries, detail))
        return SheetError::CannotWrite;
    return file.commit(detail) ? SheetError::None : SheetError::CannotWrite;
}

} // namespace

SheetError replaceCells(const QString& path, const QString& name, const Cells& changes, ReplaceMode mode,
                        QString* detail, const LockFileQuestion& ask) {
    return updateCells(path, name, [&changes](const Worksheet&) { return std::optional(changes); }, mode, detail, ask);
}

// The workbook read is the target replaced, opened once and locked (other programs' locks honoured, a
// lock file asked about) before a byte of it is read.
SheetError updateCells(const QString& path, const QString& name, const ChooseCells& choose, ReplaceMode mode,
                       QString* detail, const LockFileQuestion& ask) {
    QString why;
    FileReplacement file(path, ask);
    if (!file.openTarget(&why))
        return failWith(SheetError::CannotWrite, detail, why);
    return patchOpenedWorkbook(file, path, name, choose, mode, detail);
}

SheetError updateOrCreateWorkbook(const QString& path, const QString& name, const ChooseCells& choose, ReplaceMode mode,
                                  const Worksheet& fresh, const SheetLayout& layout, QString* detail,
                                  const LockFileQuestion& ask) {
    // A workbook read again (it changed before the new one took its place) has its cells chosen anew.
    SheetError error = SheetError::None;
    saveAddingToWhatIsRead(path, ask, [&](FileReplacement& file) {
        QString why;
        if (!file.openTarget(&why, FileReplacement::LockWait::WaitForTurn)) {
            error = failWith(SheetError::CannotWrite, detail, why);
            return false; // read nothing: nothing to read again
        }
        if (file.target() < 0 && file.targetErrno() == ENOENT) {
            Worksheet sheet = fresh;
            if (choose) {
                const std::optional<Cells> chosen = choose(fresh);
                if (!chosen) {
                    error = SheetError::None;
                    return false;
                }
                for (const auto& [at, cell] : chosen->all())
                    sheet.cells.set(at.first, at.second, cell);
            }
            error = detail::writeWorkbookTo(file, sheet, layout, detail);
        } else {
            error = patchOpenedWorkbook(file, path, name, choose, mode, detail);
        }
        return error == SheetError::CannotWrite;
    });
    return error;
}

} // namespace qm::sheet
