#include "workbooks/package_xml.h"

#include "saves/file_limits.h"
#include "workbooks/read_progress.h"
#include "workbooks/refusals.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::sheet::detail {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The byte `at` of the declaration of `part` as the parser is given it: a blank, its lines kept.
char asParsed(const XmlPart& part, qsizetype at) {
    const char c = part.text[at];
    return c == '\n' || c == '\r' ? c : ' ';
}

// "工作簿的部件“xl/workbook.xml”过大（…）。": a sentence of what is wrong with a part, after its name.
QString partSentence(const QString& part, const QString& what) {
    return QStringLiteral("工作簿的部件%1%2。").arg(quoted(part), what);
}

// Where the XML of `part` is not well formed, at the byte `at` of its UTF-8 text, as xmlFault says it.
QString faultAt(QByteArrayView text, qsizetype at, const QString& part) {
    const QByteArrayView before = text.first(at);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("部件%1的 XML 在第 %2 行第 %3 列格式不对")
        .arg(quoted(part), QString::number(before.count('\n') + 1),
             QString::number(QString::fromUtf8(before.sliced(lineStart)).size() + 1));
}

// The XML declaration `text` starts with, as XML 1.0 writes one: "<?xml", its version ("1." and digits),
// optionally its encoding and whether it is standalone, in that order, each after a blank and given as
// name="value" or name='value', then "?>". `end` is where it ends (0 for none: no "<?xml" and a blank
// there), `faultAt` where it stops being one (-1 for a sound one).
struct Declaration {
    qsizetype end = 0;
    QByteArray encoding; // as named, empty where it names none
    qsizetype encodingAt = 0;
    qsizetype faultAt = -1;
};

Declaration declarationOf(QByteArrayView text) {
    Declaration d;
    if (!text.startsWith("<?xml") || text.size() < 6 || !blank(text[5]))
        return d;
    qsizetype at = 5;
    const auto blanks = [&] {
        const qsizetype from = at;
        while (at < text.size() && blank(text[at]))
            ++at;
        return at > from;
    };
    // The value of the pseudo-attribute `name` standing at `at`, where its value matches `valid`.
    const auto value = [&](std::string_view name, bool (*valid)(QByteArrayView)) -> std::optional<QByteArrayView> {
        if (!text.sliced(at).startsWith(QByteArrayView(name.data(), qsizetype(name.size()))))
            return std::nullopt;
        at += qsizetype(name.size());
        blanks();
        if (at == text.size() || text[at] != '=')
            return std::nullopt;
        ++at;
        blanks();
        if (at == text.size() || (text[at] != '"' && text[at] != '\''))
            return std::nullopt;
        const qsizetype close = text.indexOf(text[at], at + 1);
        if (close < 0)
            return std::nullopt;
        const QByteArrayView v = text.sliced(at + 1, close - at - 1);
        if (!valid(v))
            return std::nullopt;
        at = close + 1;
        return v;
    };
    const auto version = [](QByteArrayView v) {
        return v.size() > 2 && v.startsWith("1.") && std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto encodingName = [](QByteArrayView v) {
        const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        return !v.isEmpty() && letter(v[0]) && std::all_of(v.begin(), v.end(), [&](char c) {
            return letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        });
    };
    const auto yesOrNo = [](QByteArrayView v) { return v == "yes" || v == "no"; };
    blanks();
    if (!value("version", version)) {
        d.faultAt = at;
        return d;
    }
    bool spaced = blanks();
    if (spaced && text.sliced(at).startsWith("encoding")) {
        const std::optional<QByteArrayView> named = value("encoding", encodingName);
        if (!named) {
            d.faultAt = at;
            return d;
        }
        d.encoding = named->toByteArray();
        d.encodingAt = named->data() - text.data();
        spaced = blanks();
    }
    if (spaced && text.sliced(at).startsWith("standalone")) {
        if (!value("standalone", yesOrNo)) {
            d.faultAt = at;
            return d;
        }
        blanks();
    }
    if (!text.sliced(at).startsWith("?>")) {
        d.faultAt = at;
        return d;
    }
    d.end = at + 2;
    return d;
}

// `bytes` decoded by `decoder` into UTF-8, a megabyte at a time, each asking whether the read goes on;
// nothing when the read is stopped, when the text passes kMaxPackagePartBytes, or when it holds bytes
// that are not of the encoding (`fault` then says so, naming the part and the encoding).
std::optional<QByteArray> inUtf8(QByteArrayView bytes, QStringDecoder& decoder, const QString& part, const QString& encoding,
                                 QString* fault) {
    constexpr qsizetype kPiece = 1024 * 1024;
    QByteArray text;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        if (!readGoesOnNow())
            return std::nullopt;
        text += QString(decoder.decode(bytes.sliced(at, std::min(kPiece, bytes.size() - at)))).toUtf8();
        if (text.size() > kMaxPackagePartBytes)
            return refuse(fault, partSentence(part, QStringLiteral("过大（转为 UTF-8 后超过 %1 MB）")
                                                        .arg(kMaxPackagePartBytes / (1024 * 1024))));
    }
    if (decoder.hasError())
        return refuse(fault, partSentence(part, QStringLiteral("已损坏（其中有不合其编码%1的字节）").arg(quoted(encoding))));
    return text;
}

// The XML of a part in UTF-8, as its bytes give it: in UTF-16 or UTF-32 after their byte-order mark or
// as the pattern of their "<" shows, else in the encoding its declaration names (UTF-8 where it names
// none). Nothing when the declaration is not well formed, names an encoding not read here, or the text
// cannot be had in UTF-8 (`fault` then says why).
std::optional<XmlPart> xmlPart(const QByteArray& bytes, const QString& name, QString* fault) {
    XmlPart part;
    part.name = name;
    std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes, u'<');
    if (marked == QStringConverter::Utf8) {
        part.utf8Mark = true;
        part.text = bytes.sliced(qsizetype(kUtf8Mark.size()));
    } else if (marked) {
        QStringDecoder decoder(*marked); // its byte-order mark left out
        std::optional<QByteArray> text = inUtf8(bytes, decoder, name, QString::fromLatin1(QStringConverter::nameForEncoding(*marked)), fault);
        if (!text)
            return std::nullopt;
        part.text = std::move(*text);
        part.reencoded = true;
    } else {
        const Declaration declared = declarationOf(bytes);
        if (declared.faultAt >= 0)
            return refuse(fault, damagedWorkbook(faultAt(bytes, declared.faultAt, name)));
        const QString encoding = QString::fromLatin1(declared.encoding);
        if (encoding.isEmpty() || QStringConverter::encodingForName(declared.encoding.constData()) == QStringConverter::Utf8) {
            part.text = bytes;
        } else {
            QStringDecoder decoder(declared.encoding.constData());
            if (!decoder.isValid())
                return refuse(fault, QStringLiteral("工作簿的部件%1所用的编码%2无法读取，请在电子表格程序中另存为 .xlsx。")
                                         .arg(quoted(name), quoted(encoding)));
            std::optional<QByteArray> text = inUtf8(bytes, decoder, name, encoding, fault);
            if (!text)
                return std::nullopt;
            part.text = std::move(*text);
            part.reencoded = true;
        }
    }
    const Declaration declared = declarationOf(part.text);
    if (declared.faultAt >= 0)
        return refuse(fault, damagedWorkbook(faultAt(part.text, declared.faultAt, name)));
    part.declarationEnd = declared.end;
    part.encodingAt = declared.encodingAt;
    part.encodingSize = declared.encoding.size();
    return part;
}

enum class Structure { Sound, Dtd, TooDeep, TooManyAttributes, TooManyNamespaces, TooManyNamespacesOpen };

// The markup of XML in UTF-8 scanned for its nesting, the attributes of each element and its namespace
// declarations, at memory speed: comments, character data and processing instructions (the XML
// declaration among them) are passed over, a start tag ends at its first ">" outside quoted attribute
// values, is empty when a "/" stands before that, and has an attribute for each "=" outside them, a
// namespace declaration where that attribute's name is "xmlns" (the default namespace) or starts with
// "xmlns:" (the prefix after it). A prefix is in scope while an element declaring it is open, however
// many of them do. In well-formed XML only a document type declaration starts with "<!" otherwise; text
// and attribute values hold no "<", and no byte of a character beyond ASCII is one of these. The scan
// stops where the XML is plainly not well formed (an end tag with no element open, a tag not ended),
// where the parser stops too.
Structure scanMarkup(std::string_view xml) {
    const auto after = [&](std::size_t from, std::string_view text) {
        const std::size_t found = xml.find(text, from);
        return found == std::string_view::npos ? xml.size() : found + text.size();
    };
    // Where the "=" of the attributes of the tag starting at `tag` stand, outside their quoted values,
    // each given to `each` (which may end the scan, giving npos); where its ">" stands (the end of the
    // XML for a tag not ended).
    const auto equalsSigns = [&](std::size_t tag, auto&& each) {
        char quote = 0;
        std::size_t q = tag + 1;
        for (; q < xml.size(); ++q) {
            const char c = xml[q];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=' && !each(q))
                return std::string_view::npos;
            else if (c == '>')
                break;
        }
        return q;
    };
    // The name of the attribute whose "=" stands at `equals` in the tag starting at `tag`: what stands
    // before it back to a blank, a quote or another "=" (none of which a name holds).
    const auto attributeName = [&](std::size_t tag, std::size_t equals) {
        std::size_t end = equals;
        while (end > tag && blank(xml[end - 1]))
            --end;
        std::size_t start = end;
        while (start > tag && !blank(xml[start - 1]) && xml[start - 1] != '"' && xml[start - 1] != '\'' && xml[start - 1] != '=')
            --start;
        return xml.substr(start, end - start);
    };
    int depth = 0;                                   // the elements open
    std::vector<std::string_view> declared;          // the prefixes the open elements declare, outermost first
    std::vector<std::pair<int, std::size_t>> scopes; // an open element declaring some: its depth, its first in `declared`
    std::unordered_map<std::string_view, int> open;  // a prefix → the open elements declaring it
    int inScope = 0;                                 // the prefixes some open element declares
    // The element at `depth` closes: what it declared goes out of scope.
    const auto close = [&] {
        if (!scopes.empty() && scopes.back().first == depth) {
            for (std::size_t i = scopes.back().second; i < declared.size(); ++i)
                inScope -= --open[declared[i]] == 0 ? 1 : 0;
            declared.resize(scopes.back().second);
            scopes.pop_back();
        }
        --depth;
    };
    std::size_t nextXmlns = xml.find("xmlns"); // where it stands next from the tag scanned on (npos: nowhere)
    std::size_t p = 0;
    while ((p = xml.find('<', p)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(p);
        if (rest.starts_with("<!--")) {
            p = after(p + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            p = after(p + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            p = after(p + 2, "?>");
        } else if (rest.starts_with("<!")) {
            return Structure::Dtd;
        } else if (rest.starts_with("</")) {
            if (depth == 0)
                return Structure::Sound;
            close();
            p = xml.find('>', p);
        } else {
            if (++depth > kMaxXmlDepth)
                return Structure::TooDeep;
            int attributes = 0;
            const std::size_t q = equalsSigns(p, [&](std::size_t) { return ++attributes <= kMaxXmlAttributes; });
            if (q == std::string_view::npos)
                return Structure::TooManyAttributes;
            if (q == xml.size())
                return Structure::Sound;
            // Its namespace declarations, looked for in a tag that holds "xmlns" at all (few do).
            if (nextXmlns < p)
                nextXmlns = xml.find("xmlns", p);
            if (nextXmlns < q) {
                const std::size_t from = declared.size();
                equalsSigns(p, [&](std::size_t equals) {
                    const std::string_view name = attributeName(p + 1, equals);
                    if (name == "xmlns" || name.starts_with("xmlns:")) {
                        const std::string_view prefix = name.substr(std::min<std::size_t>(name.size(), 6));
                        declared.push_back(prefix);
                        inScope += open[prefix]++ == 0 ? 1 : 0;
                    }
                    return true;
                });
                if (declared.size() > from)
                    scopes.emplace_back(depth, from);
                if (inScope > kMaxXmlNamespaces)
                    return Structure::TooManyNamespaces;
                if (int(declared.size()) > kMaxXmlNamespacesOpen)
                    return Structure::TooManyNamespacesOpen;
            }
            if (xml[q - 1] == '/')
                close();
            p = q;
        }
    }
    return Structure::Sound;
}

// Whether the XML of `part` holds a document type declaration, nests elements deeper than kMaxXmlDepth,
// gives an element more than kMaxXmlAttributes attributes, or has more than kMaxXmlNamespaces namespace
// declarations in scope at an element (or kMaxXmlNamespacesOpen on the elements open there): the
// sentence that says so; nothing otherwise (other faults are left to the parser).
std::optional<QString> xmlStructureFault(const XmlPart& part) {
    const QString& name = part.name;
    switch (scanMarkup(std::string_view(part.text.constData(), std::size_t(part.text.size())))) {
    case Structure::Dtd:
        return partSentence(name, QStringLiteral("含有文档类型定义（DTD），工作簿不应含有它"));
    case Structure::TooDeep:
        return partSentence(name, QStringLiteral("中元素嵌套过深（超过 %1 层）").arg(kMaxXmlDepth));
    case Structure::TooManyAttributes:
        return partSentence(name, QStringLiteral("中元素的属性过多（超过 %1 个）").arg(kMaxXmlAttributes));
    case Structure::TooManyNamespaces:
        return partSentence(name, QStringLiteral("中同时有效的命名空间声明过多（超过 %1 个）").arg(kMaxXmlNamespaces));
    case Structure::TooManyNamespacesOpen:
        return partSentence(name, QStringLiteral("中层层嵌套的元素所作的命名空间声明过多（连同重新声明的前缀，超过 %1 个）")
                                      .arg(kMaxXmlNamespacesOpen));
    case Structure::Sound:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<XmlPart> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault) {
    QString why;
    const std::optional<QByteArray> bytes = package.read(name, &why);
    if (!bytes)
        return why.isEmpty() ? std::nullopt : refuse(fault, partSentence(name, why));
    std::optional<XmlPart> part = xmlPart(*bytes, name, fault);
    if (!part)
        return std::nullopt;
    if (const std::optional<QString> unsound = xmlStructureFault(*part))
        return refuse(fault, *unsound);
    return part;
}

std::optional<QString> xmlString(const XmlPart& part) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(part.text);
    if (utf8.hasError())
        return std::nullopt;
    for (qsizetype i = 0; i < part.declarationEnd; ++i)
        text[i] = QChar(asParsed(part, i));
    return text;
}

QByteArray declarationInUtf8(const XmlPart& part) {
    QByteArray declaration = part.text.first(part.declarationEnd);
    if (part.reencoded && part.encodingSize > 0)
        declaration.replace(part.encodingAt, part.encodingSize, "UTF-8");
    return declaration;
}

FollowedXml::FollowedXml(const XmlPart& part, bool tellsShare) : part_(part), tellsShare_(tellsShare) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FollowedXml::size() const {
    return qint64(kUtf8Mark.size()) + part_.text.size();
}

qint64 FollowedXml::readData(char* data, qint64 maxSize) {
    stopped_ = stopped_ || !readGoesOnNow(pos(), tellsShare_ ? size() : -1);
    if (stopped_)
        return -1;
    const qint64 piece = std::min(maxSize, size() - pos());
    for (qint64 i = 0; i < piece; ++i) {
        const qint64 at = pos() + i - qint64(kUtf8Mark.size());
        if (at >= part_.declarationEnd) {
            std::memcpy(data + i, part_.text.constData() + at, size_t(piece - i));
            break;
        }
        data[i] = at < 0 ? kUtf8Mark[std::size_t(at + qint64(kUtf8Mark.size()))] : asParsed(part_, at);
    }
    return piece;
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
    return QStringLiteral("部件%1的 XML 在第 %2 行第 %3 列%4")
        .arg(quoted(part), QString::number(reader.lineNumber()), QString::number(reader.columnNumber()), how);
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
