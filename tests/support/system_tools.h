#pragma once

// The programs the tests run, found where Debian installs them: on PATH, else in the system's folders
// that a user's login PATH leaves out (mkfs.fat, mkfs.exfat, losetup and mount.exfat-fuse are in
// /usr/sbin or /sbin), so that the tests run alike from a user's terminal, through sudo and as root.

#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace system_tools {

inline const QStringList& systemFolders() {
    static const QStringList folders{QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    return folders;
}

// The path of the program `name` (a path already where it holds a slash); empty where it is nowhere.
inline QString found(const QString& name) {
    if (name.contains(u'/'))
        return name;
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? QStandardPaths::findExecutable(name, systemFolders()) : onPath;
}

// Why a program that is nowhere could not be run, naming it and where it was looked for.
inline QString missing(const QString& name) {
    return name + QStringLiteral(" is not installed: it is neither on PATH nor in ") + systemFolders().join(QStringLiteral(", ")) +
           QStringLiteral(" (scripts/deps.sh tests installs it)");
}

} // namespace system_tools
