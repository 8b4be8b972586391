#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

// The zip container of .xlsx packages, through minizip (the zip library libxlsxwriter links too).
namespace qm::zip {

// The bytes of a zip file as minizip reads them: from memory, so that the file read is the one that
// was opened and checked once (see readRegularFile), never opened again by its name.
struct MemoryFile {
    QByteArray bytes;
    qint64 position = 0;
};

// Entries to change while copying a package: a name with contents replaces (or adds) that entry,
// a name with nothing drops it. Names compare as stored.
using EntryChanges = std::map<QString, std::optional<QByteArray>>;

// A zip file, given as its bytes, opened for reading its entries. It opens only a package whose entries
// each stand once in the file: two records of one name (letter case aside, as package part names compare),
// or records whose local headers and data share or overlap bytes, make it a damaged package, so that no
// entry is read or copied twice. A package that does not open says why, naming the entry or the record.
class PackageReader {
public:
    explicit PackageReader(const QByteArray& bytes);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // False when the bytes are no zip file or a damaged one; `fault` then says what is wrong, and where,
    // in a clause ("条目“xl/workbook.xml”与条目“xl/styles.xml”的数据重叠").
    bool isOpen() const { return handle_ != nullptr; }
    const QString& fault() const { return fault_; }
    // The entry names in the order the package stores them.
    const QStringList& entries() const { return entries_; }
    // The stored name of an entry, found regardless of the case of letters (package part names ignore it).
    std::optional<QString> find(const QString& name) const;
    // The uncompressed contents of an entry; nothing when it is missing, damaged (`damage` then says how:
    // its CRC, its sizes, its compression) or, uncompressed, larger than kMaxPackagePartBytes (`tooLarge`
    // then says so).
    std::optional<QByteArray> read(const QString& name, QString* damage = nullptr, bool* tooLarge = nullptr) const;

private:
    friend bool copyPackage(const QByteArray&, const QString&, const EntryChanges&, QString*);

    MemoryFile file_;
    void* handle_ = nullptr;
    QString fault_;
    QStringList entries_;
    QHash<QString, QString> byFoldedName_;    // case-folded name → stored name
    QHash<QString, std::pair<quint64, quint64>> positions_; // stored name → its record: place in the directory, number
};

// Writes to `target` a copy of the zip file whose bytes are `source`, read as PackageReader reads it: every
// entry not named in `changes` copied once, byte for byte as it was compressed, in its order, with its
// date, attributes, extra fields and comments.
bool copyPackage(const QByteArray& source, const QString& target, const EntryChanges& changes, QString* error);

} // namespace qm::zip
