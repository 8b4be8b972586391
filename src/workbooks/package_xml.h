#pragma once

#include "workbooks/zip_package.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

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

// Why the XML a reader read stops: where and how it is not well formed, a clause naming the part.
QString xmlFault(const QXmlStreamReader& reader, const QString& part);

// Strings in the package escape characters XML cannot carry as "_xHHHH_"; a text that itself
// reads "_xHHHH_" has its underscore escaped so that it reads back as typed.
QString decodeEscapes(const QString& text);
QString encodeEscapes(const QString& text);
QString protectLiteralEscapes(const QString& text);

} // namespace qm::sheet::detail
