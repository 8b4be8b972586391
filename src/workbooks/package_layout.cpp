#include "workbooks/package_layout.h"

#include "saves/file_limits.h"
#include "workbooks/package_xml.h"
#include "workbooks/refusals.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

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
    const std::optional<XmlPart> xml = readXmlPart(package, *stored, fault);
    if (!xml)
        return std::nullopt;
    FollowedXml followed(*xml, false);
    QXmlStreamReader reader(&followed);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.value(QLatin1String("TargetMode")) != u"External")
            found.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
    }
    if (reader.hasError())
        return refuse(fault, damagedWorkbook(xmlFault(reader, *stored)));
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

// Why the sheet `name` cannot be read where it is a sheet of another kind (`kind`, "图表").
QString notAWorksheet(const QString& name, const QString& kind) {
    return QStringLiteral("工作簿中的%1是%2，不是工作表，其中没有可以读取的单元格。").arg(quoted(name), kind);
}

} // namespace

std::optional<PackageLayout> packageLayout(const zip::PackageReader& package, QString* fault) {
    QString why;
    const std::optional<std::vector<Relationship>> root = relationships(package, QString(), &why);
    if (!root)
        return refuse(fault, why);
    QString workbook;
    for (const Relationship& r : *root)
        if (typeIs(r, u"officeDocument"))
            workbook = resolveTarget(QString(), r.target);
    const QString rootPart = relationshipsPart(QString());
    if (workbook.isEmpty())
        return refuse(fault, package.find(rootPart)
                                 ? QStringLiteral("压缩包中没有工作簿（部件%1中没有指向工作簿的关系）。").arg(quoted(rootPart))
                                 : QStringLiteral("压缩包中没有工作簿（没有部件%1）。").arg(quoted(rootPart)));
    const std::optional<QString> stored = package.find(workbook);
    if (!stored)
        return refuse(fault, QStringLiteral("压缩包中没有工作簿（部件%1不在压缩包中）。").arg(quoted(workbook)));
    const std::optional<XmlPart> xml = readXmlPart(package, *stored, &why);
    if (!xml)
        return refuse(fault, why);

    const std::optional<std::vector<Relationship>> rels = relationships(package, *stored, &why);
    if (!rels)
        return refuse(fault, why);
    PackageLayout layout;
    layout.workbook = *stored;
    // Each sheet names its relationship by id: looked up, not searched for, however many there are, and
    // what it gives worked out once, however many sheets name it (of relationships sharing an id, the
    // first counts).
    struct Resolved {
        explicit Resolved(const Relationship* r = nullptr) : relationship(r) {}
        const Relationship* relationship;
        bool done = false;
        std::optional<QString> kind; // of a sheet of another kind than a worksheet
        QString part;
        QString fault;
    };
    QHash<QString, Resolved> byId;
    for (const Relationship& r : *rels) {
        if (!byId.contains(r.id))
            byId.insert(r.id, Resolved(&r));
        if (typeIs(r, u"sharedStrings"))
            if (const std::optional<QString> strings = package.find(resolveTarget(*stored, r.target)))
                layout.sharedStrings = *strings;
    }
    const auto resolved = [&](Resolved& to) -> const Resolved& {
        if (to.done)
            return to;
        to.done = true;
        const Relationship& r = *to.relationship;
        to.kind = otherSheetKind(r);
        if (to.kind)
            return to;
        if (!typeIs(r, u"worksheet")) {
            to.fault = QStringLiteral("其关系%1不是工作表的关系").arg(quoted(r.id));
            return to;
        }
        const QString target = resolveTarget(*stored, r.target);
        if (const std::optional<QString> part = package.find(target))
            to.part = *part;
        else
            to.fault = QStringLiteral("其部件%1不在压缩包中").arg(quoted(target));
        return to;
    };
    const QString listedIn = quoted(*stored);
    const QString relationshipsOfWorkbook = quoted(relationshipsPart(*stored));

    FollowedXml followed(*xml, false);
    QXmlStreamReader reader(&followed);
    // The workbook's own properties are its children; elements of the same name inside its extensions
    // (the spreadsheet program writes an <x14:workbookPr/> there) are others' and set nothing, and a
    // property not written keeps its value.
    const auto property = [&](QStringView element, QLatin1String attribute, bool* value) {
        if (reader.name() != element)
            return;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(attribute))
            *value = isTrue(attributes.value(attribute));
    };
    // A <sheet> of the workbook's own list: every sheet listed counts, whatever state its part is in; one
    // that cannot be read says why.
    const auto listSheet = [&] {
        SheetPart sheet;
        QString id;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            if (a.name() == u"name" && a.namespaceUri().isEmpty())
                sheet.name = a.value().toString();
            else if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                id = a.value().toString();
        }
        const auto found = byId.find(id);
        if (id.isEmpty()) {
            sheet.fault = QStringLiteral("部件%1没有给出其关系编号").arg(listedIn);
        } else if (found == byId.end()) {
            sheet.fault = QStringLiteral("部件%1中没有其关系%2").arg(relationshipsOfWorkbook, quoted(id));
        } else {
            const Resolved& r = resolved(*found);
            if (r.kind) {
                layout.otherSheets.emplace_back(sheet.name, *r.kind);
                return;
            }
            sheet.part = r.part;
            sheet.fault = r.fault;
        }
        layout.worksheets.push_back(std::move(sheet));
    };
    // The workbook's sheets are the <sheet> children of its <sheets> children, markup-compatibility
    // alternatives read as LibreOffice reads them (ChildElements).
    int sheets = 0;
    if (reader.readNextStartElement()) {
        if (reader.namespaceUri() == u"http://schemas.openxmlformats.org/spreadsheetml/2006/5/main")
            layout.betaNamespace = reader.namespaceUri().toString();
        for (ChildElements children(reader); children.next();) {
            property(u"calcPr", QLatin1String("fullCalcOnLoad"), &layout.fullCalcOnLoad);
            property(u"workbookPr", QLatin1String("date1904"), &layout.date1904);
            if (reader.name() != u"sheets") {
                reader.skipCurrentElement();
                continue;
            }
            for (ChildElements listed(reader); listed.next(); reader.skipCurrentElement()) {
                if (reader.name() != u"sheet")
                    continue;
                if (++sheets > kMaxWorksheets)
                    return refuse(fault, tooManyWorksheets());
                listSheet();
            }
        }
    }
    while (!reader.atEnd()) // what follows must be well-formed too
        reader.readNext();
    if (reader.hasError())
        return refuse(fault, damagedWorkbook(xmlFault(reader, *stored)));
    return layout;
}

const SheetPart* chooseWorksheet(const PackageLayout& layout, const QString& name, SheetLookup lookup, SheetError* error,
                                 QString* detail, const QString& noneListed) {
    const auto named = [&name](const QString& listed) { return listed.compare(name, Qt::CaseInsensitive) == 0; };
    const auto refuseAs = [&](SheetError why, const QString& sentence) -> const SheetPart* {
        *error = failWith(why, detail, sentence);
        return nullptr;
    };
    const auto found = std::find_if(layout.worksheets.begin(), layout.worksheets.end(),
                                    [&](const SheetPart& sheet) { return named(sheet.name); });
    const SheetPart* sheet = found != layout.worksheets.end() ? &*found : nullptr;
    if (!sheet)
        for (const auto& [other, kind] : layout.otherSheets)
            if (named(other))
                return refuseAs(SheetError::NotAWorkbook, notAWorksheet(other, kind));
    if (!sheet && layout.worksheets.empty())
        return refuseAs(SheetError::NoWorksheet, noneListed);
    if (!sheet && (lookup == SheetLookup::NamedOrFirst || (lookup == SheetLookup::NamedOrOnly && layout.worksheets.size() == 1)))
        sheet = &layout.worksheets.front();
    if (!sheet) {
        constexpr qsizetype kNamed = 10;
        QStringList names;
        for (std::size_t i = 0; i < layout.worksheets.size() && i < std::size_t(kNamed); ++i)
            names << quoted(layout.worksheets[i].name, false);
        QString list = names.join(QStringLiteral("、"));
        if (layout.worksheets.size() > std::size_t(kNamed))
            list += QStringLiteral("等，共 %1 个").arg(layout.worksheets.size());
        return refuseAs(SheetError::NoSuchWorksheet, QStringLiteral("工作簿中的工作表：") + list + QStringLiteral("。"));
    }
    if (!sheet->fault.isEmpty())
        return refuseAs(SheetError::NotAWorkbook, damagedWorksheet(sheet->name, sheet->fault));
    return sheet;
}

} // namespace qm::sheet::detail
