#pragma once

#include "saves/file_descriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// Where the name a user chose leads for a save, links followed only where nobody else could have placed
// or moved them, and whether what is there may be saved over.
namespace qm {

// Where a path leads for a save: the folder that holds the file, opened (for finding names in it, not for
// reading), and the file's name there. The path is followed one name at a time, each symbolic link
// through the link itself, so that the folder found is the folder the links led to.
struct SaveLocation {
    FileDescriptor folder;
    QByteArray name;
    QString path;       // the file's path after the links
    QString folderPath; // the folder's
};

// Finds where `path` leads. A symbolic link is followed where nobody but this user (and root) may write
// the folder holding it, and in a sticky folder others may write (such as /tmp) where the link belongs to
// this user or to root, since nobody else may move it there. In a folder others may write that is not
// sticky, anyone who may write it may put any link in the name, so no link is followed there, whoever
// made it; in a sticky one another user's link could lead a save to any file of this user's. Either is
// refused, naming the link (and in a sticky folder its owner), before anything is opened through it.
// Nothing when the path cannot be followed (`error` says why).
std::optional<SaveLocation> locateForSave(const QString& path, QString* error = nullptr);

// Whether a save may put a file at `path`: nothing is there yet, or (after following symbolic links as
// locateForSave does) a regular file. A pipe, a device or a folder is refused before anything is
// opened, so that no save waits on it or replaces it; `error` says why.
bool isSaveTarget(const QString& path, QString* error = nullptr);

// Whether an existing file is marked read-only (no write permission for its owner or for this user).
bool isReadOnlyFile(const QString& path);

// The name of the user of that id, or the id itself where the system knows no name for it.
QString userName(uid_t uid);

} // namespace qm
