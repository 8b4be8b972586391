#pragma once

#include "saves/file_descriptor.h"

#include <QString>
#include <QStringList>

#include <sys/stat.h>

// Folders of this user's own that a save works in outside the target's folder, used only where nobody else
// can change them or a folder on the way.
namespace qm {

// Whether nobody but this user and root may write the folder (an access control list giving anyone else
// write access shows as the group's write permission).
bool onlyUserMayWrite(const struct stat& folder);
// Whether the folder is this user's, and nobody else may read, write or enter it.
bool isOwnPrivate(const struct stat& folder);
// Whether no other user can change what the absolute path leads to: every folder on the way is no link, and
// only this user or root may write it, or it is sticky (as /tmp).
bool keptFromOthers(const QString& path);

// Where a library may write by name, in the order tried: the user's runtime, cache and temporary folders.
QStringList privateFolderBases();

// The user's turn folder, the same for every instance: "quillmere-turns" in /run/user/UID where that is theirs,
// else in ~/.cache of the user database's home (in `base` where given); not open where none proves theirs, 0700.
FileDescriptor openTurnFolder(const QString& base);

} // namespace qm
