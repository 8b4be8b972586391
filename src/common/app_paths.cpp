#include "common/app_paths.h"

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
    QDir().mkpath(dir);
    return dir;
}

QString userDataFile(const QString& fileName) {
    return QDir(userDataDir()).filePath(fileName);
}

} // namespace qm
