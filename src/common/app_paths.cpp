#include "common/app_paths.h"

#include "saves/disk_gone.h"

#include <QDir>
#include <QStandardPaths>

namespace qm {

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

void setUserDataDirForTests(const QString& dir) {
    overrideDir() = dir;
}

QString userDataDir() {
    const QString dir = overrideDir().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                                : overrideDir();
    // Not made beneath the mount point of a disk or share gone: a save into it then says the disk is not mounted.
    makeOwnFolder(dir);
    return dir;
}

QString userDataFile(const QString& fileName) {
    return QDir(userDataDir()).filePath(fileName);
}

} // namespace qm
