#pragma once

#include "saves/file_descriptor.h"

#include <QString>
#include <QStringList>

#include <sys/stat.h>

// The folders of this user's own that a save works in outside the target's folder: the turn folder that
// holds the locks of saves taking turns on this machine, and the folders a library that writes by name
// may write in. Each is used only where nobody else can change it or the folders on the way to it.
namespace qm {

// Whether nobody but this user, and root, may write the folder: it belongs to one of them, and neither
// its group nor others may write it (an access control list giving anyone else write access shows as
// the group's write permission).
bool onlyUserMayWrite(const struct stat& folder);
// Whether no other user can change what the absolute path leads to: every folder from the root down to
// it is a folder (no link) of this user's or root's that nobody else may write, or a sticky one (such
// as /tmp), where nobody else may move or remove what this user made.
bool keptFromOthers(const QString& path);

// The folders in which a library may write by name, in the order they are tried: the user's runtime
// folder, cache folder and the temporary folder, each as it is after links, where no other user can
// change it.
QStringList privateFolderBases();

// The folder where the user's saves take their turns, the same for every instance of the program
// whatever its environment: "quillmere-turns" in the user's runtime folder /run/user/UID where that is
// the user's own (mode 0700), else in the cache folder of the user's home as the system's user database
// gives it; in `base` instead where that is given (tests keep theirs apart). Made when missing, and used
// only where it proves to be a folder of the user's own that nobody else may change. Not open where
// there is none.
FileDescriptor openTurnFolder(const QString& base);

} // namespace qm
