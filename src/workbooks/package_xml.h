#pragma once

#include "workbooks/zip_package.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

// The XML parts of a package: read within bounds, in the encoding the parser reads them in, and the
// escapes their strings carry.
namespace qm::sheet::detail {

// A part of the package read for its XML: nothing when it is missing, damaged, too large, too deep or holds
// a document type declaration (whose entities can expand a few bytes to gigabytes); `fault` then says why,
// naming the part (it stays empty for a part missing).
std::optional<QByteArray> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault = nullptr);

// Whether the parser reads XML as UTF-8 (no mark or pattern of UTF-16 or UTF-32, no other encoding declared).
bool isUtf8Xml(const QByteArray& xml);
// XML decoded as the parser decodes it, without a byte-order mark; nothing when its encoding is unknown
// or its bytes are not of that encoding.
std::optional<QString> decodeXml(const QByteArray& xml);

// The children of the element a reader stands in, as LibreOffice reads them: a markup-compatibility
// alternative (mc:AlternateContent) stands for the elements it holds outside its branches and in the
// branches LibreOffice takes, its first choice requiring exactly one of p14, p15, x12ac or v and every
// fallback before that; other branches, and branches outside an alternative, are passed over.
class ChildElements {
public:
    explicit ChildElements(QXmlStreamReader& reader) : reader_(reader) {}
    // Reads on to the start of the next child: false at the end of the element (or of what can be read).
    // Each child is read to its end before the next is asked for.
    bool next();

private:
    struct Open {
        bool alternative;         // else a branch taken
        bool choiceOpen = false;  // an alternative none of whose choices was taken yet
    };
    QXmlStreamReader& reader_;
    std::vector<Open> open_; // the markup-compatibility elements the reader stands in
};

// Why the XML a reader read stops: where and how it is not well formed, a clause naming the part.
QString xmlFault(const QXmlStreamReader& reader, const QString& part);

// Strings in the package escape characters XML cannot carry as "_xHHHH_"; a text that itself
// reads "_xHHHH_" has its underscore escaped so that it reads back as typed.
QString decodeEscapes(const QString& text);
QString encodeEscapes(const QString& text);
QString protectLiteralEscapes(const QString& text);

} // namespace qm::sheet::detail
