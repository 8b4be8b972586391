#include "files/spreadsheet_package.h"

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace qm::sheet {

namespace {
const Cell kEmptyCell;
} // namespace

const Cell& Cells::at(int row, int column) const {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? kEmptyCell : found->second;
}

void Cells::set(int row, int column, const Cell& cell) {
    cells_[{row, column}] = cell;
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

std::vector<Relationship> relationships(const zip::PackageReader& package, const QString& part) {
    std::vector<Relationship> found;
    const std::optional<QByteArray> xml = package.read(relationshipsPart(part));
    if (!xml)
        return found;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("TargetMode")) != u"External")
            found.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
    }
    return found;
}

bool typeIs(const Relationship& r, QStringView kind) {
    return r.type.endsWith(u'/' + kind.toString());
}

// An XML Schema boolean: "1" or "true".
bool isTrue(QStringView value) {
    return value == u"1" || value == u"true";
}

} // namespace

std::optional<PackageLayout> packageLayout(const zip::PackageReader& package) {
    QString workbook;
    for (const Relationship& r : relationships(package, QString()))
        if (typeIs(r, u"officeDocument"))
            workbook = resolveTarget(QString(), r.target);
    if (workbook.isEmpty() || !package.find(workbook))
        return std::nullopt;
    const std::optional<QByteArray> xml = package.read(workbook);
    if (!xml)
        return std::nullopt;

    const std::vector<Relationship> rels = relationships(package, workbook);
    PackageLayout layout;
    for (const Relationship& r : rels)
        if (typeIs(r, u"sharedStrings"))
            if (const std::optional<QString> stored = package.find(resolveTarget(workbook, r.target)))
                layout.sharedStrings = *stored;

    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"calcPr")
            layout.fullCalcOnLoad = isTrue(reader.attributes().value(QLatin1String("fullCalcOnLoad")));
        if (!reader.isStartElement() || reader.name() != u"sheet")
            continue;
        QString name;
        QString id;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            if (a.name() == u"name" && a.namespaceUri().isEmpty())
                name = a.value().toString();
            else if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                id = a.value().toString();
        }
        for (const Relationship& r : rels)
            if (r.id == id && typeIs(r, u"worksheet"))
                if (const std::optional<QString> stored = package.find(resolveTarget(workbook, r.target)))
                    layout.worksheets.push_back({name, *stored});
    }
    if (reader.hasError())
        return std::nullopt;
    return layout;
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

std::optional<std::pair<int, int>> parseCellReference(QStringView reference) {
    qsizetype i = 0;
    long long column = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (column > 16384)
            return std::nullopt;
        ++i;
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || row < 1 || !reference[i].isDigit())
        return std::nullopt;
    return std::pair{row, static_cast<int>(column)};
}

QString cellReference(int row, int column) {
    return columnName(column) + QString::number(row);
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
    if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return FileFormat::Xls;
    return FileFormat::Other;
}

} // namespace qm::sheet::detail
