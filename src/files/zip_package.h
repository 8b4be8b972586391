#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// The zip container of .xlsx packages, through minizip (the zip library libxlsxwriter links too).
namespace qm::zip {

// A zip file opened for reading its entries.
class PackageReader {
public:
    explicit PackageReader(const QString& path);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // False when the file is missing, unreadable or no zip file.
    bool isOpen() const { return handle_ != nullptr; }
    // The entry names in the order the package stores them.
    const QStringList& entries() const { return entries_; }
    // The stored name of an entry, found regardless of the case of letters (package part names ignore it).
    std::optional<QString> find(const QString& name) const;
    // The uncompressed contents of an entry; nothing when it is missing or damaged.
    std::optional<QByteArray> read(const QString& name) const;

private:
    void* handle_ = nullptr;
    QStringList entries_;
};

// Entries to change while copying a package: a name with contents replaces (or adds) that entry,
// a name with nothing drops it. Names compare as stored.
using EntryChanges = std::map<QString, std::optional<QByteArray>>;

// Writes to `target` a copy of the zip file `source`, every entry not named in `changes` copied
// byte for byte as it was compressed, in its order, with its date, attributes and comments.
bool copyPackage(const QString& source, const QString& target, const EntryChanges& changes, QString* error);

} // namespace qm::zip
