#pragma once

#include <QByteArray>
#include <QMultiHash>
#include <QString>

#include <optional>
#include <vector>

// The central directory of a zip file, found and checked in one place: every entry of a package is read
// and copied from the records found here, so that no file passes the checks and is read otherwise.
namespace qm::zip {

// A size or place of 0xFFFFFFFF in an entry's record stands in its extra field's zip64 block (id 1).
inline constexpr quint32 kMarked = 0xFFFFFFFF;
inline constexpr quint16 kZip64Block = 0x0001;

// A run of the zip file's bytes, where it starts and how many. An entry names what it holds of the file
// so and copies none of it: any number of records may point at one local header, and what they hold
// costs no more than the file.
struct Span {
    qsizetype at = 0;
    qsizetype size = 0;
    QByteArray of(const QByteArray& file) const { return file.mid(at, size); }
};

// An entry as its central-directory record gives it, the values its zip64 block holds in place, with
// where its local header and its data stand.
struct DirectoryEntry {
    Span storedName;
    QString name; // the stored name read as UTF-8
    quint16 madeBy = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 dosDate = 0; // time in the low half, date in the high one
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint16 internalAttributes = 0;
    quint32 externalAttributes = 0;
    Span extra; // the record's extra field
    Span comment;
    quint64 localHeader = 0; // where it stands
    Span localExtra;         // its extra field
    quint64 data = 0;        // where the compressed data start
};

struct Directory {
    std::vector<DirectoryEntry> entries; // in the directory's order
    // The hash of each entry's folded name → the entry: the names are kept once, in the entries.
    QMultiHash<std::size_t, std::size_t> byFoldedName;
    QByteArray comment; // the package's, from its end record

    // The entry named `name` as LibreOffice finds it: letters in either case, the folders of an entry's
    // name up to its first empty one (LibreOffice takes "xl//sharedStrings.xml" for "xl/sharedStrings.xml",
    // and "xl//worksheets/sheet1.xml" for "xl/sheet1.xml"); none when there is none, nor for a folder's
    // entry (a name ending in a slash).
    const DirectoryEntry* find(const QString& name) const;
};

// Why a zip file's entries are not read: its structure is damaged, or an entry is encrypted (by a password
// the program has not) or compressed otherwise than stored or Deflate.
enum class Refusal { Damaged, Unread };

// The directory of the zip file `bytes`, from its last end record, each record checked against the end
// records, its local header and the file; a name repeated (as Directory::find compares names) or bytes
// shared make the package damaged, so that no entry is read twice. Nothing, `fault` naming what is wrong and
// where, `refusal` saying of what kind.
std::optional<Directory> readDirectory(const QByteArray& bytes, QString* fault, Refusal* refusal);

} // namespace qm::zip
