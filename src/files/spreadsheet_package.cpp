/*
 * Reads a spreadsheet package (a zip of XML parts) and holds the helpers its readers and writers
 * share. packageLayout follows the package relationships to the workbook, then the workbook's
 * relationships to its worksheets and shared strings, reading each XML part through readXmlPart.
 * readXmlPart refuses a part that is too large, or that xmlStructureFault finds holding a DTD or
 * nesting too deeply; isUtf8Xml picks the fast byte scan or the parser for that check. The rest
 * parses and builds cell references, steps rows and cells within the sheet limits, and converts
 * the "_xHHHH_" escapes.
 */
#include "files/spreadsheet_package.h"

#include "files/file_limits.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cstring>

namespace qm::sheet {

namespace {
// What at() hands back for a cell never set; being static, the reference stays valid after the
// call returns.
const Cell kEmptyCell;
} // namespace

const Cell& Cells::at(int row, int column) const {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? kEmptyCell : found->second;
}

void Cells::set(int row, int column, const Cell& cell) {
    cells_[{row, column}] = cell;
}

// Walks back from the end of the store and skips empty cells, since set() stores an empty cell
// like any other; 0 when no cell has content.
int Cells::lastRow() const {
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
        if (!it->second.isEmpty())
            return it->first.first;
    return 0;
}

// Bijective base 26: 1 gives "A", 26 gives "Z"; for 28, (27 % 26) gives "B", then 27 / 26 = 1
// prepends "A", giving "AB". Zero or less gives "".
QString columnName(int column) {
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

} // namespace qm::sheet

namespace qm::sheet::detail {

namespace {

// One Relationship element, with its target as written; resolveTarget turns it into an entry name.
struct Relationship {
    QString id;
    QString type;
    QString target;
};

// The relationships part of `part` ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels"); "" is the package.
QString relationshipsPart(const QString& part) {
    // For "" lastIndexOf is -1, so this yields "_rels/.rels", the package's own relationships.
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship's target as an entry name: relative to the folder of its source part, or absolute.
QString resolveTarget(const QString& sourcePart, const QString& target) {
    // Entry names carry no leading slash. A relative target is joined to the source's folder and
    // cleaned: "xl/workbook.xml" with "../docProps/app.xml" gives "docProps/app.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    return QDir::cleanPath(sourcePart.left(slash + 1) + target);
}

// The relationships of `part`: none when it has no relationships part; `fault` says why one cannot be read.
std::vector<Relationship> relationships(const zip::PackageReader& package, const QString& part, QString* fault) {
    std::vector<Relationship> found;
    // A missing part yields no value and leaves `fault` untouched, so "none" and "unreadable"
    // differ only in whether `fault` was written.
    const std::optional<QByteArray> xml = readXmlPart(package, relationshipsPart(part), fault);
    if (!xml)
        return found;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        // External targets name nothing in the package, so they are left out.
        if (a.value(QLatin1String("TargetMode")) != u"External")
            found.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
    }
    return found;
}

bool typeIs(const Relationship& r, QStringView kind) {
    // Only the last segment of the type URI is compared, so any URI ending in "/kind" matches.
    return r.type.endsWith(u'/' + kind.toString());
}

// An XML Schema boolean: "1" or "true".
bool isTrue(QStringView value) {
    return value == u"1" || value == u"true";
}

} // namespace

std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault) {
    QString why;
    auto refuse = [&]() -> std::optional<PackageLayout> {
        if (fault)
            *fault = why;
        return std::nullopt;
    };
    QString workbook;
    // When several relationships are of this type, the last one wins.
    for (const Relationship& r : relationships(package, QString(), &why))
        if (typeIs(r, u"officeDocument"))
            workbook = resolveTarget(QString(), r.target);
    if (workbook.isEmpty() || !package.find(workbook))
        return refuse();
    const std::optional<QByteArray> xml = readXmlPart(package, workbook, &why);
    if (!xml)
        return refuse();

    // `why` is still empty here, since every earlier step succeeded, so anything in it now comes
    // from this call.
    const std::vector<Relationship> rels = relationships(package, workbook, &why);
    if (!why.isEmpty())
        return refuse();
    PackageLayout layout;
    // Each sheet names its relationship by id: looked up, not searched for, however many there are.
    QHash<QString, const Relationship*> byId;
    for (const Relationship& r : rels) {
        if (!byId.contains(r.id)) // of relationships sharing an id, the first counts
            byId.insert(r.id, &r);
        // When several shared-strings relationships resolve, the last one is kept.
        if (typeIs(r, u"sharedStrings"))
            if (const std::optional<QString> stored = package.find(resolveTarget(workbook, r.target)))
                layout.sharedStrings = *stored;
    }

    QXmlStreamReader reader(*xml);
    int sheets = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Checked before the sheet filter below, which skips every other element.
        if (reader.isStartElement() && reader.name() == u"calcPr")
            layout.fullCalcOnLoad = isTrue(reader.attributes().value(QLatin1String("fullCalcOnLoad")));
        if (!reader.isStartElement() || reader.name() != u"sheet")
            continue;
        // Every sheet element counts toward the limit, even one whose part is never found.
        if (++sheets > kMaxWorksheets) {
            why = QStringLiteral("工作簿的工作表过多（超过 %1 个）。").arg(kMaxWorksheets);
            return refuse();
        }
        QString name;
        QString id;
        // The sheet's name attribute has no namespace; its relationship id is the namespaced "id",
        // matched whatever its prefix.
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            if (a.name() == u"name" && a.namespaceUri().isEmpty())
                name = a.value().toString();
            else if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                id = a.value().toString();
        }
        // QHash::value gives nullptr for an unknown id, so such a sheet is skipped, as is one
        // whose target is no worksheet or no entry.
        const Relationship* r = byId.value(id);
        if (r && typeIs(*r, u"worksheet"))
            if (const std::optional<QString> stored = package.find(resolveTarget(workbook, r->target)))
                layout.worksheets.push_back({name, *stored});
    }
    // A parse error refuses with `why` still empty, so `fault` is set to "".
    if (reader.hasError())
        return refuse();
    return layout;
}

// No value both when the entry is missing (fault untouched) and when it is refused (fault says
// why). The size shown is in whole MB after integer division.
std::optional<QByteArray> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault) {
    bool tooLarge = false;
    std::optional<QByteArray> xml = package.read(name, &tooLarge);
    std::optional<QString> why;
    if (tooLarge)
        why = QStringLiteral("工作簿的部件“%1”过大（解压后超过 %2 MB）。").arg(name).arg(kMaxPackagePartBytes / (1024 * 1024));
    else if (xml)
        why = xmlStructureFault(*xml, name);
    if (why) {
        if (fault)
            *fault = *why;
        return std::nullopt;
    }
    return xml;
}

namespace {

// Whether XML is read by the parser as UTF-8 (or plain ASCII), as the spreadsheet programs write every
// part: no mark or pattern of UTF-16 or UTF-32, and no other encoding declared.
bool isUtf8Xml(const QByteArray& xml) {
    // encodingForData looks for a byte order mark or the zero-byte pattern around the first "<";
    // without either it returns nothing, and the declaration decides.
    const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(xml, u'<');
    if (detected && *detected != QStringConverter::Utf8)
        return false;
    // The declaration is sought only in the first 256 bytes, after an optional BOM; with no
    // declaration the XML counts as UTF-8.
    static const QRegularExpression declared(QStringLiteral(R"(^(?:\x{FEFF})?<\?xml[^>]*?\sencoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch m = declared.match(QString::fromUtf8(xml.left(256)));
    if (!m.hasMatch())
        return true;
    const QString encoding = m.captured(1);
    return encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0 || encoding.compare(u"UTF8", Qt::CaseInsensitive) == 0;
}

enum class Structure { Sound, Dtd, TooDeep };

// The markup of UTF-8 XML scanned for its nesting, at memory speed: comments, character data and
// processing instructions are passed over, a start tag ends at its first ">" outside quoted attribute
// values and is empty when a "/" stands before that. In well-formed XML only a document type
// declaration starts with "<!" otherwise; text and attribute values hold no "<".
Structure scanUtf8(const QByteArray& xml) {
    const char* p = xml.constData();
    const char* const end = p + xml.size();
    auto startsWith = [&](const char* at, const char* text) {
        const size_t n = std::strlen(text);
        return size_t(end - at) >= n && std::memcmp(at, text, n) == 0;
    };
    auto after = [&](const char* from, const char* text) -> const char* {
        const size_t n = std::strlen(text);
        // memchr jumps to the next candidate first byte; the ++at then steps past a candidate that
        // did not match.
        for (const char* at = from; size_t(end - at) >= n; ++at) {
            at = static_cast<const char*>(std::memchr(at, text[0], size_t(end - at)));
            if (!at || size_t(end - at) < n)
                return nullptr;
            if (std::memcmp(at, text, n) == 0)
                return at + n;
        }
        return nullptr;
    };
    int depth = 0;
    // When a closing "-->", "]]>", "?>" or ">" is missing, `after` returns null and the scan stops
    // with what it has counted.
    while (p && p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        if (startsWith(p, "<!--")) {
            p = after(p + 4, "-->");
        } else if (startsWith(p, "<![CDATA[")) {
            p = after(p + 9, "]]>");
        } else if (startsWith(p, "<?")) {
            p = after(p + 2, "?>");
        } else if (startsWith(p, "<!")) {
            return Structure::Dtd;
        } else if (startsWith(p, "</")) {
            // Depth is only checked as it grows, so an extra end tag cannot cause a refusal.
            --depth;
            p = after(p + 2, ">");
        } else {
            // Quotes are tracked so that a ">" inside an attribute value does not end the tag.
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (q == end)
                break;
            // An empty element does not nest: "<a><b/></a>" reaches depth 1 at "<a>", stays there
            // over "<b/>" and returns to 0 at "</a>".
            if (q[-1] != '/' && ++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            p = q + 1;
        }
    }
    return Structure::Sound;
}

// The same, through the parser, for XML in any other encoding it reads.
Structure scanParsed(const QByteArray& xml) {
    // The parser decodes whatever encoding it reads; a parse error ends the loop with Sound, since
    // only DTDs and depth are judged here.
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Structure::Dtd;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return Structure::Sound;
}

} // namespace

std::optional<QString> xmlStructureFault(const QByteArray& xml, const QString& name) {
    // Both scans apply the same rules; the byte scan only works on UTF-8, so any other encoding
    // goes through the parser.
    switch (isUtf8Xml(xml) ? scanUtf8(xml) : scanParsed(xml)) {
    case Structure::Dtd:
        return QStringLiteral("工作簿的部件“%1”含有文档类型定义（DTD），工作簿不应含有它。").arg(name);
    case Structure::TooDeep:
        return QStringLiteral("工作簿的部件“%1”中元素嵌套过深（超过 %2 层）。").arg(name).arg(kMaxXmlDepth);
    case Structure::Sound:
        break;
    }
    return std::nullopt;
}

// The returned pointer points into `layout`. `error` is written only when nullptr is returned, and
// must then be non-null. NamedOrOnly falls back only when there is exactly one worksheet.
const SheetPart* chooseSheet(const PackageLayout& layout, const QString& name, SheetLookup lookup, SheetError* error) {
    // Worksheet names compare as the spreadsheet compares them, regardless of the case of letters.
    for (const SheetPart& sheet : layout.worksheets)
        if (sheet.name.compare(name, Qt::CaseInsensitive) == 0)
            return &sheet;
    if (layout.worksheets.empty()) {
        *error = SheetError::NoWorksheet;
        return nullptr;
    }
    if (lookup == SheetLookup::NamedOrFirst || (lookup == SheetLookup::NamedOrOnly && layout.worksheets.size() == 1))
        return &layout.worksheets.front();
    *error = SheetError::NoSuchWorksheet;
    return nullptr;
}

// "B3" gives column 2, row 3, returned as {3, 2}. Only ASCII letters count, and the column is
// checked after each letter, so a long run of letters cannot overflow.
std::optional<std::pair<int, int>> parseCellReference(QStringView reference) {
    qsizetype i = 0;
    long long column = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (column > kMaxSheetColumns)
            return std::nullopt;
        ++i;
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    // When no digits follow, toInt fails first, so reference[i] is read only when a character is
    // there. Requiring a digit rejects a sign such as "A+3", which toInt would accept.
    if (i == 0 || !ok || row < 1 || row > kMaxSheetRows || !reference[i].isDigit())
        return std::nullopt;
    return std::pair{row, static_cast<int>(column)};
}

// An empty row attribute means the row after `previous`; `outside` is written only on failure.
std::optional<int> nextRow(QStringView r, int previous, QString* outside) {
    if (r.isEmpty()) {
        if (previous < kMaxSheetRows)
            return previous + 1;
        *outside = QStringLiteral("第 %1 行之后的行").arg(kMaxSheetRows);
        return std::nullopt;
    }
    bool ok = false;
    const int row = r.toInt(&ok);
    if (ok && row >= 1 && row <= kMaxSheetRows)
        return row;
    *outside = QStringLiteral("行号“%1”").arg(r);
    return std::nullopt;
}

// An empty cell reference means the next column of the same row.
std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* outside) {
    if (!r.isEmpty()) {
        const std::optional<std::pair<int, int>> at = parseCellReference(r);
        if (!at)
            *outside = QStringLiteral("单元格“%1”").arg(r);
        return at;
    }
    if (previous < kMaxSheetColumns)
        return std::pair{row, previous + 1};
    *outside = QStringLiteral("XFD 列之后的单元格");
    return std::nullopt;
}

QString cellReference(int row, int column) {
    return columnName(column) + QString::number(row);
}

// "_x000D_" decodes to U+000D; text with no "_x" is returned as it is.
QString decodeEscapes(const QString& text) {
    if (!text.contains(QStringLiteral("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString decoded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += text.mid(from, m.capturedStart() - from);
        decoded += QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return decoded + text.mid(from);
}

// A literal "_x0041_" becomes "_x005F_x0041_", which decodes back to "_x0041_", because "_x005F_"
// is "_".
QString protectLiteralEscapes(const QString& text) {
    static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString protectedText = text;
    return protectedText.replace(literalEscape, QStringLiteral("_x005F_\\1"));
}

QString encodeEscapes(const QString& text) {
    QString out;
    // Protection comes first, so the escapes added below are not protected themselves. U+0001
    // becomes "_x0001_"; tab, LF and CR stay as they are.
    for (const QChar c : protectLiteralEscapes(text)) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            out += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += c;
    }
    return out;
}

// Decided by the leading bytes alone, so a zip archive of any kind reports Xlsx.
FileFormat detectFormat(const QByteArray& bytes) {
    if (bytes.startsWith("PK\x03\x04"))
        return FileFormat::Xlsx;
    if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return FileFormat::Xls;
    return FileFormat::Other;
}

} // namespace qm::sheet::detail
