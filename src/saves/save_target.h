#pragma once

#include "saves/file_descriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// Where a name chosen leads for a save (links followed only where nobody else could have put them), and
// whether it may be saved over.
namespace qm {

// Where a path leads for a save: the folder holding the file, opened to find names in, and its name there.
struct SaveLocation {
    FileDescriptor folder;
    QByteArray name;
    QString path;       // the file's path after the links
    QString folderPath; // the folder's
};

// Finds where `path` leads, one name at a time, each link read from its own node. A link is followed only
// where nobody else could have put it there: in a folder only this user and root may write, or in a sticky
// one (as /tmp) where it is theirs; any other is refused, naming it. Where the path leads nowhere,
// `folderOfFile` takes the folder the file would lie in, of which a disk or share gone on the way is said.
std::optional<SaveLocation> locateForSave(const QString& path, QString* error = nullptr, QString* folderOfFile = nullptr);

// Whether a save may put a file at `path`: nothing is there, or a regular file.
bool isSaveTarget(const QString& path, QString* error = nullptr);

// Whether an existing file is marked read-only (no write permission for its owner or for this user); the same
// for the file of that status, the name `name` of the open folder `folder`.
bool isReadOnlyFile(const QString& path);
bool isReadOnly(const struct stat& status, int folder, const char* name);

// The name of the user of that id, or the id itself where the system knows no name for it.
QString userName(uid_t uid);

} // namespace qm
