#include "saves/save_target.h"

#include "saves/disk_gone.h"
#include "saves/own_folders.h"
#include "saves/save_reasons.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The most symbolic links one path may lead through, as the system counts them.
constexpr int kMaxLinks = 40;

// The names of a path, in order ("" and "." left out), put before `into`'s.
void splitNames(const QByteArray& path, std::deque<QByteArray>* into) {
    std::vector<QByteArray> names;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            names.push_back(name);
    into->insert(into->begin(), names.begin(), names.end());
}

QString joined(const std::vector<QByteArray>& names) {
    QByteArray path;
    for (const QByteArray& name : names)
        path += '/' + name;
    return path.isEmpty() ? QStringLiteral("/") : QFile::decodeName(path);
}

} // namespace

QString userName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("用户 ID %1").arg(uid);
}

std::optional<SaveLocation> locateForSave(const QString& path, QString* error, QString* folderOfFile) {
    const QByteArray encoded = QFile::encodeName(path);
    // Every folder is opened to find names in (O_PATH), no link followed: a link is read from its node.
    std::deque<QByteArray> rest;
    std::vector<QByteArray> at; // the names of the folder reached, from the root
    QByteArray name;            // the name looked at, and whether it is the last
    bool last = false;
    // The folder of the file where the path leads nowhere: the folder reached, then the names on the way.
    auto folderReached = [&]() -> QString {
        std::vector<QByteArray> folder = at;
        if (!name.isEmpty() && !last && name != "..")
            folder.push_back(name);
        if (!rest.empty())
            folder.insert(folder.end(), rest.begin(), rest.end() - 1);
        return encoded.isEmpty() ? QString() : joined(folder);
    };
    auto refuse = [&](const QString& why) -> std::optional<SaveLocation> {
        fail(error, why);
        if (folderOfFile)
            *folderOfFile = folderReached();
        return std::nullopt;
    };
    // A disk or share gone on the way is said of the folder the file would lie in.
    auto refuseFor = [&](int errnum) {
        return refuse(errorTextIn(folderReached(), errnum));
    };
    if (encoded.isEmpty())
        return refuseFor(ENOENT);
    FileDescriptor folder(::open(encoded.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return refuseFor(errno);
    if (!encoded.startsWith('/')) {
        std::deque<QByteArray> current;
        splitNames(QFile::encodeName(QDir::currentPath()), &current);
        at.assign(current.begin(), current.end());
    }
    splitNames(encoded, &rest);
    int links = 0;
    while (!rest.empty()) {
        name = rest.front();
        rest.pop_front();
        last = rest.empty();
        if (name == "..") {
            folder.reset(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.isOpen())
                return refuseFor(errno);
            if (!at.empty())
                at.pop_back();
            if (last)
                return refuseFor(EISDIR);
            continue;
        }
        if (!last) {
            // A folder on the way (opening it as one lets an automounted folder appear).
            FileDescriptor next(::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.isOpen()) {
                folder = std::move(next);
                at.push_back(name);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP)
                return refuseFor(errno);
        }
        FileDescriptor node(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.isOpen() && !(last && errno == ENOENT)) {
            // A name the file system refuses already when it is looked up (fusefat from 0.3) is said as such.
            if (last && (errno == EINVAL || errno == EILSEQ))
                return refuse(nameRefusal(name, joined(at)));
            return refuseFor(errno);
        }
        struct stat status {};
        if (node.isOpen() && ::fstat(node.get(), &status) != 0)
            return refuseFor(errno);
        if (!node.isOpen() || !S_ISLNK(status.st_mode)) {
            if (!last)
                return refuseFor(ENOTDIR);
            std::vector<QByteArray> file = at;
            file.push_back(name);
            return SaveLocation{std::move(folder), name, joined(file), joined(at)};
        }
        if (++links > kMaxLinks)
            return refuseFor(ELOOP);
        struct stat folderStatus {};
        if (::fstat(folder.get(), &folderStatus) != 0)
            return refuseFor(errno);
        if (!onlyUserMayWrite(folderStatus)) {
            std::vector<QByteArray> link = at;
            link.push_back(name);
            // Without the sticky bit anyone who may write the folder may put any link there; with it, only
            // the link's owner (or root) may move it.
            if (!(folderStatus.st_mode & S_ISVTX))
                return refuse(QStringLiteral("“%1”是符号链接，它所在的文件夹其他用户也可以写入且未设粘滞位，"
                                             "任何人都可以换掉此链接，为安全起见不经此链接读写。")
                                  .arg(QDir::toNativeSeparators(joined(link))));
            if (status.st_uid != ::geteuid() && status.st_uid != 0)
                return refuse(QStringLiteral("“%1”是另一个用户（%2）建立的符号链接，它所在的文件夹其他用户也可以写入，"
                                             "为安全起见不经此链接读写。")
                                  .arg(QDir::toNativeSeparators(joined(link)), userName(status.st_uid)));
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlinkat(node.get(), "", target.data(), size_t(target.size()));
        if (size < 0)
            return refuseFor(errno);
        if (size >= target.size())
            return refuseFor(ENAMETOOLONG);
        target.truncate(size);
        if (target.isEmpty())
            return refuseFor(ENOENT);
        if (target.startsWith('/')) {
            folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder.isOpen())
                return refuseFor(errno);
            at.clear();
        }
        splitNames(target, &rest);
        if (rest.empty() || (last && target.endsWith('/')))
            return refuseFor(EISDIR);
    }
    return refuseFor(EISDIR);
}

bool isSaveTarget(const QString& path, QString* error) {
    QString folderOfFile;
    const std::optional<SaveLocation> location = locateForSave(path, error, &folderOfFile);
    // A folder beneath a disk or share not mounted now is said so, as the save itself says it.
    if (!location)
        return folderOfFile.isEmpty() || !mountGoneOn(folderOfFile) ? false : fail(error, notMountedText(folderOfFile));
    struct stat status {};
    if (::fstatat(location->folder.get(), location->name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // Nothing there: the save makes the file.
        if (errno == ENOENT)
            return true;
        return fail(error, errorTextIn(location->folderPath, errno));
    }
    if (S_ISLNK(status.st_mode))
        return fail(error, kReplaced);
    return S_ISREG(status.st_mode) || fail(error, notRegularFileText(status));
}

bool isReadOnly(const struct stat& status, int folder, const char* name) {
    // The owner's write bit as well, since an administrator may write any file (a disk read-only is no mark
    // of the file's: the save names it).
    return (status.st_mode & S_IWUSR) == 0 || (::faccessat(folder, name, W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

bool isReadOnlyFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && !S_ISDIR(status.st_mode) && isReadOnly(status, AT_FDCWD, name.constData());
}

} // namespace qm
