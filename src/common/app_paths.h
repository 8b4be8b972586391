#pragma once

#include <QString>

namespace qm {

// The per-user data folder where the files that once lay beside the program are kept
// ("RFInt.ini", "quillmere.ini", the outdoor rainwater scratch file). Created when first asked for, but never
// beneath the mount point of the disk or share it was found on, once that is gone.
QString userDataDir();
// Tests point the folder somewhere of their own.
void setUserDataDirForTests(const QString& dir);
// A file of that folder.
QString userDataFile(const QString& fileName);

} // namespace qm
