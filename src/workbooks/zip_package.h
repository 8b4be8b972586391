#pragma once

#include "workbooks/zip_directory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// The zip container of .xlsx packages: read from the directory readDirectory finds and checks, inflated
// with zlib; written through minizip (the zip library libxlsxwriter links too).
namespace qm::zip {

// Entries to change while copying a package: a name with contents replaces (or adds) that entry,
// a name with nothing drops it. Names compare as stored.
using EntryChanges = std::map<QString, std::optional<QByteArray>>;

// A zip file, given as the bytes of its one opening, opened for reading its entries from the directory
// readDirectory checks.
class PackageReader {
public:
    explicit PackageReader(const QByteArray& bytes);

    // False for no zip file, a damaged one, or one whose entries are not read; `fault` then says what is
    // wrong and where, in a clause, and `refusal` of what kind.
    bool isOpen() const { return directory_.has_value(); }
    const QString& fault() const { return fault_; }
    Refusal refusal() const { return refusal_; }
    // The entry names in the order the package stores them.
    QStringList entries() const;
    // The stored name of an entry, found as Directory::find finds it (package part names ignore letter case).
    std::optional<QString> find(const QString& name) const;
    // The uncompressed contents of an entry; nothing when it is missing, or damaged, larger than
    // kMaxPackagePartBytes or packed tighter than kMaxInflation (`fault` then says so, in a clause to
    // follow the entry's name: "过大（解压后超过 16 MB）"), or when the read followed is stopped.
    std::optional<QByteArray> read(const QString& name, QString* fault = nullptr) const;

private:
    friend bool copyPackage(const QByteArray&, const QString&, const EntryChanges&, QString*);
    const DirectoryEntry* entry(const QString& name) const;

    QByteArray bytes_;
    QString fault_; // before the directory, which sets them
    Refusal refusal_ = Refusal::Damaged;
    std::optional<Directory> directory_;
};

// Why a package cannot be read, for the reader and the patcher alike, in a sentence: its zip structure,
// and where, or the entry that is encrypted or compressed in a way not read here.
QString packageRefusal(const PackageReader& package);

// Writes to `target` a copy of the zip file `source`, read as PackageReader reads it: every entry not named
// in `changes` copied byte for byte as it was compressed, with its date, attributes, extra fields and comments.
bool copyPackage(const QByteArray& source, const QString& target, const EntryChanges& changes, QString* error);

} // namespace qm::zip
