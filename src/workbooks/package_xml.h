#pragma once

#include "workbooks/zip_package.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

// The XML parts of a package: read within bounds, in UTF-8 whatever encoding they were written in, and the
// escapes their strings carry.
namespace qm::sheet::detail {

// A part of the package as its XML is read: its text in UTF-8 whatever encoding it declares, its markup
// checked within every bound (nesting, attributes, namespace declarations, no document type declaration,
// its size) before any parser sees it.
struct XmlPart {
    QString name;                 // its stored entry name
    QByteArray text;              // in UTF-8 without a byte-order mark, its XML declaration as written
    qsizetype declarationEnd = 0; // where that declaration ends in `text` (0: it has none)
    qsizetype encodingAt = 0;     // where it names its encoding (encodingSize 0: it names none)
    qsizetype encodingSize = 0;
    bool reencoded = false;       // written in another encoding than UTF-8
    bool utf8Mark = false;        // written after UTF-8's byte-order mark
};

// A part of the package read for its XML: nothing when it is missing, or when it cannot be read within
// bounds (damaged, too large, in an encoding not read, nesting too deep, holding a document type
// declaration, whose entities can expand a few bytes to gigabytes...), `fault` then saying why in a sentence
// naming the part (it stays empty for a part missing, and for a read stopped by its follower).
std::optional<XmlPart> readXmlPart(const zip::PackageReader& package, const QString& name, QString* fault = nullptr);

// The part's text for a parser given it whole, as FollowedXml hands it over (its declaration as blanks);
// nothing where it is not sound UTF-8.
std::optional<QString> xmlString(const XmlPart& part);
// The part's XML declaration as written, naming UTF-8 where the part was written in another encoding;
// empty where it has none.
QByteArray declarationInUtf8(const XmlPart& part);

// A part's XML as the parser takes it, a piece at a time, each piece asking whether the read followed on
// this thread goes on (telling how far into the part it is, where `tellsShare`): a stopped read ends the
// XML where it stands, within a cell as between rows, and the parser there. The parser reads the text
// as the scan checked it: in UTF-8, after UTF-8's byte-order mark, the declaration handed over as blanks
// (its lines kept), so that nothing it names makes the parser read the text otherwise.
class FollowedXml : public QIODevice {
public:
    FollowedXml(const XmlPart& part, bool tellsShare);
    qint64 size() const override;
    // At its end once stopped: the parser, finding the XML cut short there, waits for no more.
    bool atEnd() const override { return stopped_ || QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const XmlPart& part_;
    bool tellsShare_;
    bool stopped_ = false;
};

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
