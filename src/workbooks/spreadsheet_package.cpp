#include "workbooks/spreadsheet_package.h"

#include "saves/file_limits.h"
#include "workbooks/compound_file.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <limits>
#include <string>
#include <string_view>

namespace qm::sheet {

namespace {
const Cell kEmptyCell;
} // namespace

const Cell& Cells::at(int row, int column) const {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? kEmptyCell : found->second;
}

void Cells::set(int row, int column, const Cell& cell) {
    // Cells come mostly in order, each after those before it.
    cells_.insert_or_assign(cells_.end(), {row, column}, cell);
}

int Cells::lastRow() const {
    for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
        if (!it->second.isEmpty())
            return it->first.first;
    return 0;
}

QString columnName(int column) {
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

} // namespace qm::sheet

namespace qm::sheet::detail {

namespace {

struct Relationship {
    QString id;
    QString type;
    QString target;
};

// The relationships part of `part` ("xl/workbook.xml" → "xl/_rels/workbook.xml.rels"); "" is the package.
QString relationshipsPart(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship's target as an entry name: relative to the folder of its source part, or absolute.
QString resolveTarget(const QString& sourcePart, const QString& target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    return QDir::cleanPath(sourcePart.left(slash + 1) + target);
}

// The relationships of `part`: none when it has no relationships part; nothing when that part cannot
// be read (`fault` then says why).
std::optional<std::vector<Relationship>> relationships(const zip::PackageReader& package, const QString& part, QString* fault) {
    std::vector<Relationship> found;
    const QString name = relationshipsPart(part);
    const std::optional<QString> stored = package.find(name);
    if (!stored)
        return found;
    const std::optional<QByteArray> xml = readXmlPart(package, *stored, fault);
    if (!xml)
        return std::nullopt;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("TargetMode")) != u"External")
            found.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
    }
    if (reader.hasError()) {
        *fault = QStringLiteral("工作簿已损坏（%1）。").arg(xmlFault(reader, *stored));
        return std::nullopt;
    }
    return found;
}

bool typeIs(const Relationship& r, QStringView kind) {
    return r.type.endsWith(u'/' + kind.toString());
}

// What a sheet of another kind than a worksheet is (a chart, a dialog, a macro sheet); nothing for a
// worksheet or a relationship of no sheet.
std::optional<QString> otherSheetKind(const Relationship& r) {
    if (typeIs(r, u"chartsheet"))
        return QStringLiteral("图表");
    if (typeIs(r, u"dialogsheet"))
        return QStringLiteral("对话框表");
    for (const QStringView kind : {u"macrosheet", u"xlMacrosheet", u"xlIntlMacrosheet"})
        if (typeIs(r, kind))
            return QStringLiteral("宏表");
    return std::nullopt;
}

// A workbook's boolean property: an XML Schema boolean ("true" or "1", "false" or "0") once its blanks
// collapse. Any other value reads as LibreOffice reads it: "t" and "on" are true, "f" and "off" false,
// and anything else true when it starts (after blanks) with a whole number other than 0 within 32 bits.
bool isTrue(QStringView value) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype from = 0;
    qsizetype to = value.size();
    while (from < to && blank(value[from]))
        ++from;
    while (to > from && blank(value[to - 1]))
        --to;
    const QStringView collapsed = value.sliced(from, to - from);
    if (collapsed == u"true" || collapsed == u"1" || value == u"t" || value == u"on")
        return true;
    if (collapsed == u"false" || collapsed == u"0" || value == u"f" || value == u"off")
        return false;
    QStringView number = value.sliced(from);
    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+'))
        number = number.sliced(1);
    qint64 magnitude = 0;
    for (qsizetype i = 0; i < number.size() && number[i] >= u'0' && number[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (number[i].unicode() - u'0');
        if (magnitude > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false; // past 32 bits LibreOffice reads 0
    }
    return magnitude != 0 && (negative || magnitude <= std::numeric_limits<qint32>::max());
}

} // namespace

std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault) {
    QString why;
    auto refuse = [&](const QString& reason) -> std::optional<PackageLayout> {
        if (fault)
            *fault = reason;
        return std::nullopt;
    };
    const std::optional<std::vector<Relationship>> root = relationships(package, QString(), &why);
    if (!root)
        return refuse(why);
    QString workbook;
    for (const Relationship& r : *root)
        if (typeIs(r, u"officeDocument"))
            workbook = resolveTarget(QString(), r.target);
    const QString rootPart = relationshipsPart(QString());
    if (workbook.isEmpty())
        return refuse(package.find(rootPart)
                          ? QStringLiteral("压缩包中没有工作簿（部件“%1”中没有指向工作簿的关系）。").arg(rootPart)
                          : QStringLiteral("压缩包中没有工作簿（没有部件“%1”）。").arg(rootPart));
    const std::optional<QString> stored = package.find(workbook);
    if (!stored)
        return refuse(QStringLiteral("压缩包中没有工作簿（部件“%1”不在压缩包中）。").arg(workbook));
    const std::optional<QByteArray> xml = readXmlPart(package, *stored, &why);
    if (!xml)
        return refuse(why);

    const std::optional<std::vector<Relationship>> rels = relationships(package, *stored, &why);
    if (!rels)
        return refuse(why);
    PackageLayout layout;
    layout.workbook = *stored;
    // Each sheet names its relationship by id: looked up, not searched for, however many there are.
    QHash<QString, const Relationship*> byId;
    for (const Relationship& r : *rels) {
        if (!byId.contains(r.id)) // of relationships sharing an id, the first counts
            byId.insert(r.id, &r);
        if (typeIs(r, u"sharedStrings"))
            if (const std::optional<QString> strings = package.find(resolveTarget(*stored, r.target)))
                layout.sharedStrings = *strings;
    }

    QXmlStreamReader reader(*xml);
    int sheets = 0;
    int depth = 0; // of the element the reader is in: the workbook is 1
    bool inSheets = false; // in the workbook's own list of sheets, whose <sheet> elements alone are its sheets
    // The workbook's own properties are children of the workbook; elements of the same name inside its
    // extensions (the spreadsheet program writes an <x14:workbookPr/> there) are others' and set nothing,
    // and a property not written keeps its value.
    const auto property = [&](QStringView element, QLatin1String attribute, bool* value) {
        if (depth != 2 || reader.name() != element)
            return;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(attribute))
            *value = isTrue(attributes.value(attribute));
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && --depth < 2)
            inSheets = false;
        if (!reader.isStartElement())
            continue;
        ++depth;
        inSheets = inSheets || (depth == 2 && reader.name() == u"sheets");
        if (depth == 1 && reader.namespaceUri() == u"http://schemas.openxmlformats.org/spreadsheetml/2006/5/main")
            layout.betaNamespace = reader.namespaceUri().toString();
        property(u"calcPr", QLatin1String("fullCalcOnLoad"), &layout.fullCalcOnLoad);
        property(u"workbookPr", QLatin1String("date1904"), &layout.date1904);
        if (!inSheets || depth != 3 || reader.name() != u"sheet")
            continue;
        if (++sheets > kMaxWorksheets)
            return refuse(tooManyWorksheets());
        SheetPart sheet;
        QString id;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            if (a.name() == u"name" && a.namespaceUri().isEmpty())
                sheet.name = a.value().toString();
            else if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                id = a.value().toString();
        }
        // Every sheet listed counts, whatever state its part is in: one that cannot be read says why.
        const Relationship* r = byId.value(id);
        if (const std::optional<QString> kind = r ? otherSheetKind(*r) : std::nullopt) {
            layout.otherSheets.emplace_back(sheet.name, *kind);
            continue;
        }
        const QString target = r ? resolveTarget(*stored, r->target) : QString();
        const std::optional<QString> part = r ? package.find(target) : std::nullopt;
        if (id.isEmpty())
            sheet.fault = QStringLiteral("部件“%1”没有给出其关系编号").arg(*stored);
        else if (!r)
            sheet.fault = QStringLiteral("部件“%1”中没有其关系“%2”").arg(relationshipsPart(*stored), id);
        else if (!typeIs(*r, u"worksheet"))
            sheet.fault = QStringLiteral("其关系“%1”不是工作表的关系").arg(id);
        else if (!part)
            sheet.fault = QStringLiteral("其部件“%1”不在压缩包中").arg(target);
        else
            sheet.part = *part;
        layout.worksheets.push_back(std::move(sheet));
    }
    if (reader.hasError())
        return refuse(QStringLiteral("工作簿已损坏（%1）。").arg(xmlFault(reader, *stored)));
    return layout;
}

std::optional<QByteArray> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault) {
    bool tooLarge = false;
    QString damage;
    std::optional<QByteArray> xml = package.read(name, &damage, &tooLarge);
    std::optional<QString> why;
    if (tooLarge)
        why = QStringLiteral("工作簿的部件“%1”过大（解压后超过 %2 MB）。").arg(name, QString::number(kMaxPackagePartBytes / (1024 * 1024)));
    else if (!damage.isEmpty())
        why = QStringLiteral("工作簿的部件“%1”已损坏（%2）。").arg(name, damage);
    else if (xml)
        why = xmlStructureFault(*xml, name);
    if (why) {
        if (fault)
            *fault = *why;
        return std::nullopt;
    }
    return xml;
}

QString xmlFault(const QXmlStreamReader& reader, const QString& part) {
    const QString how = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError ? QStringLiteral("意外结束")
                                                                                        : QStringLiteral("格式不对");
    return QStringLiteral("部件“%1”的 XML 在第 %2 行第 %3 列%4")
        .arg(part, QString::number(reader.lineNumber()), QString::number(reader.columnNumber()), how);
}

namespace {

// The encoding the parser reads XML in: a mark or pattern of UTF-16 or UTF-32, else the encoding the
// declaration names, else UTF-8; nothing for a declared encoding that no decoder here knows.
std::optional<QStringConverter::Encoding> xmlEncoding(const QByteArray& xml) {
    if (const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(xml, u'<'))
        return detected;
    static const QRegularExpression declared(QStringLiteral(R"(^(?:\x{FEFF})?<\?xml[^>]*?\sencoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch m = declared.match(QString::fromUtf8(xml.left(256)));
    if (!m.hasMatch())
        return QStringConverter::Utf8;
    return QStringConverter::encodingForName(m.captured(1).toLatin1().constData());
}

enum class Structure { Sound, Dtd, TooDeep, TooManyAttributes };

// The markup of XML scanned for its nesting and the attributes of each element, at memory speed:
// comments, character data and processing instructions are passed over, a start tag ends at its first
// ">" outside quoted attribute values, is empty when a "/" stands before that, and has an attribute for
// each "=" outside them. In well-formed XML only a document type declaration starts with "<!"
// otherwise; text and attribute values hold no "<". `Char` is a byte of UTF-8 or a unit of UTF-16.
template <typename Char>
Structure scanMarkup(const Char* p, const Char* const end) {
    using Traits = std::char_traits<Char>;
    auto startsWith = [&](const Char* at, std::string_view text) {
        if (size_t(end - at) < text.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (at[i] != Char(text[i]))
                return false;
        return true;
    };
    auto after = [&](const Char* from, std::string_view text) -> const Char* {
        for (const Char* at = from; size_t(end - at) >= text.size(); ++at) {
            at = Traits::find(at, size_t(end - at), Char(text[0]));
            if (!at || size_t(end - at) < text.size())
                return nullptr;
            if (startsWith(at, text))
                return at + text.size();
        }
        return nullptr;
    };
    int depth = 0;
    while (p && p < end) {
        p = Traits::find(p, size_t(end - p), Char('<'));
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
            --depth;
            p = after(p + 2, ">");
        } else {
            Char quote = 0;
            int attributes = 0;
            const Char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == Char('"') || *q == Char('\'')) {
                    quote = *q;
                } else if (*q == Char('=')) {
                    if (++attributes > kMaxXmlAttributes)
                        return Structure::TooManyAttributes;
                } else if (*q == Char('>')) {
                    break;
                }
            }
            if (q == end)
                break;
            if (q[-1] != Char('/') && ++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            p = q + 1;
        }
    }
    return Structure::Sound;
}

// The same, through the parser, for XML in an encoding only it may know.
Structure scanParsed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Structure::Dtd;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            if (reader.attributes().size() > kMaxXmlAttributes)
                return Structure::TooManyAttributes;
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

Structure scan(const QByteArray& xml) {
    const std::optional<QStringConverter::Encoding> encoding = xmlEncoding(xml);
    if (encoding == QStringConverter::Utf8)
        return scanMarkup(xml.constData(), xml.constData() + xml.size());
    if (const std::optional<QString> text = decodeXml(xml)) {
        const char16_t* units = reinterpret_cast<const char16_t*>(text->utf16());
        return scanMarkup(units, units + text->size());
    }
    return scanParsed(xml);
}

} // namespace

bool isUtf8Xml(const QByteArray& xml) {
    return xmlEncoding(xml) == QStringConverter::Utf8;
}

std::optional<QString> decodeXml(const QByteArray& xml) {
    const std::optional<QStringConverter::Encoding> encoding = xmlEncoding(xml);
    if (!encoding)
        return std::nullopt;
    QStringDecoder decoder(*encoding); // a byte-order mark is left out, as the parser leaves it
    QString text = decoder.decode(xml);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> xmlStructureFault(const QByteArray& xml, const QString& name) {
    switch (scan(xml)) {
    case Structure::Dtd:
        return QStringLiteral("工作簿的部件“%1”含有文档类型定义（DTD），工作簿不应含有它。").arg(name);
    case Structure::TooDeep:
        return QStringLiteral("工作簿的部件“%1”中元素嵌套过深（超过 %2 层）。").arg(name, QString::number(kMaxXmlDepth));
    case Structure::TooManyAttributes:
        return QStringLiteral("工作簿的部件“%1”中元素的属性过多（超过 %2 个）。").arg(name, QString::number(kMaxXmlAttributes));
    case Structure::Sound:
        break;
    }
    return std::nullopt;
}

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

QString notAWorksheet(const QString& name, const QString& kind) {
    return QStringLiteral("工作簿中的“%1”是%2，不是工作表，其中没有可以读取的单元格。").arg(name, kind);
}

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
    if (i == 0 || !ok || row < 1 || row > kMaxSheetRows || !reference[i].isDigit())
        return std::nullopt;
    return std::pair{row, static_cast<int>(column)};
}

std::optional<int> nextRow(QStringView r, int previous, QString* fault) {
    if (r.isEmpty()) {
        if (previous < kMaxSheetRows)
            return previous + 1;
        *fault = QStringLiteral("第 %1 行之后的行超出工作表的范围").arg(kMaxSheetRows);
        return std::nullopt;
    }
    bool ok = false;
    const int row = r.toInt(&ok);
    if (!ok || row < 1 || row > kMaxSheetRows) {
        *fault = QStringLiteral("行号“%1”超出工作表的范围").arg(r);
        return std::nullopt;
    }
    if (row == previous) {
        *fault = QStringLiteral("第 %1 行出现了两次").arg(row);
        return std::nullopt;
    }
    if (row < previous) {
        *fault = QStringLiteral("第 %1 行出现在第 %2 行之后").arg(row).arg(previous);
        return std::nullopt;
    }
    return row;
}

std::optional<std::pair<int, int>> nextCell(QStringView r, int row, int previous, QString* fault) {
    if (r.isEmpty()) {
        if (previous < kMaxSheetColumns)
            return std::pair{row, previous + 1};
        *fault = QStringLiteral("XFD 列之后的单元格超出工作表的范围");
        return std::nullopt;
    }
    const std::optional<std::pair<int, int>> at = parseCellReference(r);
    if (!at) {
        *fault = QStringLiteral("单元格“%1”超出工作表的范围").arg(r);
        return std::nullopt;
    }
    if (at->first != row) {
        *fault = QStringLiteral("单元格“%1”写在第 %2 行中").arg(r, QString::number(row));
        return std::nullopt;
    }
    if (at->second == previous) {
        *fault = QStringLiteral("单元格“%1”出现了两次").arg(r);
        return std::nullopt;
    }
    if (at->second < previous) {
        *fault = QStringLiteral("单元格“%1”出现在单元格“%2”之后").arg(r, cellReference(row, previous));
        return std::nullopt;
    }
    return at;
}

QString cellReference(int row, int column) {
    return columnName(column) + QString::number(row);
}

QString tooManyWorksheets() {
    return QStringLiteral("工作簿的工作表过多（超过 %1 个）。").arg(kMaxWorksheets);
}

QString tooManyCells(const QString& sheet) {
    return QStringLiteral("工作表“%1”的单元格过多（超过 %2 个）。").arg(sheet, QString::number(kMaxSheetCells));
}

QString textTooLong(const QString& sheet, const QString& cell) {
    return QStringLiteral("工作表“%1”中单元格%2的文字过长（超过 %3 个字符）。").arg(sheet, cell, QString::number(kMaxCellTextLength));
}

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

QString protectLiteralEscapes(const QString& text) {
    static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString protectedText = text;
    return protectedText.replace(literalEscape, QStringLiteral("_x005F_\\1"));
}

QString encodeEscapes(const QString& text) {
    QString out;
    for (const QChar c : protectLiteralEscapes(text)) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            out += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += c;
    }
    return out;
}

FileFormat detectFormat(const QByteArray& bytes) {
    if (bytes.startsWith("PK\x03\x04"))
        return FileFormat::Xlsx;
    if (isCompoundFile(bytes))
        return FileFormat::Xls;
    return FileFormat::Other;
}

} // namespace qm::sheet::detail
