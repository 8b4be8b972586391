#include "workbooks/package_xml.h"

#include "saves/file_limits.h"
#include "workbooks/refusals.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringDecoder>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qm::sheet::detail {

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

enum class Structure { Sound, Dtd, TooDeep, TooManyAttributes, TooManyNamespaces };

// The markup of XML scanned for its nesting, the attributes of each element and the namespace declarations
// in scope, at memory speed: comments, character data and processing instructions are passed over, a start
// tag ends at its first ">" outside quoted attribute values, is empty when a "/" stands before that, and
// has an attribute for each "=" outside them, a declaration where that attribute's name is "xmlns" or
// starts with "xmlns:". In well-formed XML only a document type declaration starts with "<!" otherwise;
// text and attribute values hold no "<". `Char` is a byte of UTF-8 or a unit of UTF-16.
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
    const auto blank = [](Char c) { return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n'); };
    // Whether the attribute whose "=" stands at `equals` declares a namespace: its name is what stands
    // before it back to a blank, a quote or another "=" (none of which a name holds).
    const auto declares = [&](const Char* from, const Char* equals) {
        const Char* nameEnd = equals;
        while (nameEnd > from && blank(nameEnd[-1]))
            --nameEnd;
        const Char* name = nameEnd;
        while (name > from && !blank(name[-1]) && name[-1] != Char('"') && name[-1] != Char('\'') && name[-1] != Char('='))
            --name;
        return startsWith(name, "xmlns") && (nameEnd - name == 5 || name[5] == Char(':'));
    };
    int depth = 0;
    int inScope = 0;              // namespace declarations in scope
    std::vector<int> declaredBy; // the open elements' own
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
            if (!declaredBy.empty()) {
                inScope -= declaredBy.back();
                declaredBy.pop_back();
            }
            p = after(p + 2, ">");
        } else {
            Char quote = 0;
            int attributes = 0;
            int declared = 0;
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
                    declared += declares(p + 1, q) ? 1 : 0;
                } else if (*q == Char('>')) {
                    break;
                }
            }
            if (q == end)
                break;
            const bool empty = q[-1] == Char('/');
            if (!empty && ++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            if (inScope + declared > kMaxXmlNamespaces)
                return Structure::TooManyNamespaces;
            if (!empty) {
                inScope += declared;
                declaredBy.push_back(declared);
            }
            p = q + 1;
        }
    }
    return Structure::Sound;
}

// The same, through the parser, for XML in an encoding only it may know.
Structure scanParsed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    int inScope = 0;
    std::vector<int> declaredBy;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return Structure::Dtd;
        case QXmlStreamReader::StartElement:
            if (int(declaredBy.size()) == kMaxXmlDepth)
                return Structure::TooDeep;
            if (reader.attributes().size() > kMaxXmlAttributes)
                return Structure::TooManyAttributes;
            declaredBy.push_back(int(reader.namespaceDeclarations().size()));
            if ((inScope += declaredBy.back()) > kMaxXmlNamespaces)
                return Structure::TooManyNamespaces;
            break;
        case QXmlStreamReader::EndElement:
            inScope -= declaredBy.back();
            declaredBy.pop_back();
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

// Whether XML holds a document type declaration, nests elements deeper than kMaxXmlDepth, gives an element
// more than kMaxXmlAttributes attributes or more than kMaxXmlNamespaces namespace declarations in scope:
// the sentence that says so, naming the part `name`;
// nothing otherwise (other faults are left to the parser).
std::optional<QString> xmlStructureFault(const QByteArray& xml, const QString& name) {
    switch (scan(xml)) {
    case Structure::Dtd:
        return QStringLiteral("工作簿的部件“%1”含有文档类型定义（DTD），工作簿不应含有它。").arg(name);
    case Structure::TooDeep:
        return QStringLiteral("工作簿的部件“%1”中元素嵌套过深（超过 %2 层）。").arg(name, QString::number(kMaxXmlDepth));
    case Structure::TooManyAttributes:
        return QStringLiteral("工作簿的部件“%1”中元素的属性过多（超过 %2 个）。").arg(name, QString::number(kMaxXmlAttributes));
    case Structure::TooManyNamespaces:
        return QStringLiteral("工作簿的部件“%1”中同时有效的命名空间声明过多（超过 %2 个）。").arg(name, QString::number(kMaxXmlNamespaces));
    case Structure::Sound:
        break;
    }
    return std::nullopt;
}

} // namespace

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
    if (why)
        return refuse(fault, *why);
    return xml;
}

bool ChildElements::next() {
    for (;;) {
        switch (reader_.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (reader_.namespaceUri() != u"http://schemas.openxmlformats.org/markup-compatibility/2006")
                return true;
            if (reader_.name() == u"AlternateContent") {
                open_.push_back({true, true});
                continue;
            }
            const auto alternative = std::find_if(open_.rbegin(), open_.rend(), [](const Open& o) { return o.alternative; });
            bool taken = false;
            if (alternative != open_.rend() && alternative->choiceOpen) {
                static const QStringList kKnown{QStringLiteral("p14"), QStringLiteral("p15"), QStringLiteral("x12ac"),
                                                QStringLiteral("v")};
                if (reader_.name() == u"Fallback") {
                    taken = true;
                } else if (reader_.name() == u"Choice" &&
                           kKnown.contains(reader_.attributes().value(QStringLiteral("Requires")).toString())) {
                    taken = true;
                    alternative->choiceOpen = false;
                }
            }
            if (taken)
                open_.push_back({false});
            else
                reader_.skipCurrentElement();
            continue;
        }
        case QXmlStreamReader::EndElement:
            if (open_.empty())
                return false;
            open_.pop_back();
            continue;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            continue;
        }
    }
}

QString xmlFault(const QXmlStreamReader& reader, const QString& part) {
    const QString how = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError ? QStringLiteral("意外结束")
                                                                                        : QStringLiteral("格式不对");
    return QStringLiteral("部件“%1”的 XML 在第 %2 行第 %3 列%4")
        .arg(part, QString::number(reader.lineNumber()), QString::number(reader.columnNumber()), how);
}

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

} // namespace qm::sheet::detail
