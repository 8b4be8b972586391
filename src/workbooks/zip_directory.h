#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The central directory of a zip file, found and checked in one place: every entry of a package is read
// and copied from the records found here, so that no file passes the checks and is read otherwise.
namespace qm::zip {

// A size or place of 0xFFFFFFFF in an entry's record stands in its extra field's zip64 block (id 1).
inline constexpr quint32 kMarked = 0xFFFFFFFF;
inline constexpr quint16 kZip64Block = 0x0001;

// An entry as its central-directory record gives it, the values its zip64 block holds in place, with
// where its local header and its data stand.
struct DirectoryEntry {
    QByteArray storedName;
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
    QByteArray extra; // the record's extra field
    QByteArray comment;
    quint64 localHeader = 0; // where it stands
    QByteArray localExtra;   // its extra field
    quint64 data = 0;        // where the compressed data start
};

struct Directory {
    std::vector<DirectoryEntry> entries; // in the directory's order
    QHash<QString, std::size_t> byFoldedName; // case-folded name → its entry
    QByteArray comment;                      // the package's, from its end record
};

// The directory of the zip file `bytes`, from its last end record, each record checked against the end
// records, its local header and the file; a name repeated (letter case aside) or bytes shared make the
// package damaged, so that no entry is read twice. Nothing, `fault` naming what is wrong and where.
std::optional<Directory> readDirectory(const QByteArray& bytes, QString* fault);

} // namespace qm::zip
