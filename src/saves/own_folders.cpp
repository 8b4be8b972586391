/*
 * Decides which folders only this user can change, and opens the user's turn folder among them.
 * keptFromOthers walks an absolute path from the root and checks each folder with lstat through
 * onlyUserMayWrite. privateFolderBases and openTurnFolder build their candidates from that check,
 * and the turn folder must also pass isOwnPrivate once opened.
 */
#include "saves/own_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace qm {

namespace {

// The user's home as the user database gives it (not the environment), the same for every instance.
QString homeOfUser() {
    // Gives 16 KiB for the entry's strings; a failed lookup or a home that is not absolute yields
    // an empty home.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return {};
    return QFile::decodeName(found->pw_dir);
}

} // namespace

bool onlyUserMayWrite(const struct stat& folder) {
    // Folders owned by root pass as well, as "/" is; any group or other write bit fails.
    return (folder.st_uid == ::geteuid() || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isOwnPrivate(const struct stat& folder) {
    return folder.st_uid == ::geteuid() && (folder.st_mode & 077) == 0;
}

bool keptFromOthers(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    if (!encoded.startsWith('/'))
        return false;
    auto kept = [](const QByteArray& folder) {
        struct stat status {};
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        // A sticky folder's group and other write bits are ignored, so a root-owned 1777 /tmp
        // passes.
        if (status.st_mode & S_ISVTX)
            status.st_mode &= ~(S_IWGRP | S_IWOTH);
        return onlyUserMayWrite(status);
    };
    if (!kept("/"))
        return false;
    QByteArray folder;
    // Checks each prefix in turn: "/a/b" checks "/", "/a" and "/a/b". Empty pieces from doubled
    // slashes are skipped, and lstat makes a link fail as not a folder.
    for (const QByteArray& name : encoded.split('/')) {
        if (name.isEmpty())
            continue;
        if (name == "." || name == "..")
            return false;
        folder += '/' + name;
        if (!kept(folder))
            return false;
    }
    return true;
}

QStringList privateFolderBases() {
    QStringList bases;
    for (const QString& base : {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), QDir::tempPath(),
                                QStringLiteral("/tmp")}) {
        // canonicalFilePath resolves links and is empty for a path that does not exist, so the
        // check runs on the real folder and one folder reached by two names is listed once.
        const QString canonical = base.isEmpty() ? QString() : QFileInfo(base).canonicalFilePath();
        if (!canonical.isEmpty() && keptFromOthers(canonical) && !bases.contains(canonical))
            bases << canonical;
    }
    return bases;
}

FileDescriptor openTurnFolder(const QString& base) {
    QStringList bases;
    // Built from the effective uid, not XDG_RUNTIME_DIR, so every instance of this user arrives at
    // the same folder whatever its environment.
    const QString runtime = QStringLiteral("/run/user/%1").arg(::geteuid());
    struct stat status {};
    const QString home = homeOfUser();
    if (!base.isEmpty()) {
        if (keptFromOthers(base))
            bases << base;
    } else if (::lstat(QFile::encodeName(runtime).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
               isOwnPrivate(status) && keptFromOthers(runtime)) {
        bases << runtime;
    }
    // A given base replaces both defaults. The home cache is made 0700 where missing and used only
    // if it then passes.
    if (base.isEmpty() && !home.isEmpty() && keptFromOthers(home)) {
        const QString cache = home + QStringLiteral("/.cache");
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        if (keptFromOthers(cache))
            bases << cache;
    }
    // The first base whose quillmere-turns opens without following a link and proves this user's
    // and private is used; a failed mkdir, as when the folder exists, is left to that check.
    for (const QString& each : bases) {
        const QByteArray turns = QFile::encodeName(each + QStringLiteral("/quillmere-turns"));
        ::mkdir(turns.constData(), 0700);
        FileDescriptor opened(::open(turns.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat made {};
        if (opened.isOpen() && ::fstat(opened.get(), &made) == 0 && isOwnPrivate(made))
            return opened;
    }
    return {};
}

} // namespace qm
