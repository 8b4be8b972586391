#include "support/test_folders.h"

#include "saves/file_descriptor.h"
#include "saves/machine_identity.h"
#include "support/system_tools.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_folders {

namespace {

using qm::FileDescriptor;

constexpr char kPrefix[] = "quillmere-test.";
// The file in each folder that names its maker as qm::processNameTag writes it. The name itself stays
// short: the folder holds the temporary and runtime folders of what runs in it, and a socket's path
// there (ibus names its socket after TMPDIR) must stay within the system's 107 bytes.
constexpr char kMakerFile[] = ".maker";

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether `name` is of the form of the suite's folders, "quillmere-test.SUFFIX".
bool isFolderName(const QByteArray& name) {
    if (!name.startsWith(kPrefix) || name.size() == qsizetype(sizeof kPrefix) - 1)
        return false;
    for (const char c : name.mid(qsizetype(sizeof kPrefix) - 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The maker the folder open as `folderFd` names in its maker file; nothing where it names none (a
// folder its maker has only just made) or the file is not a small regular file of its own.
std::optional<qm::ProcessIdentity> makerOf(int folderFd) {
    const FileDescriptor file(::openat(folderFd, kMakerFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    char tag[256];
    if (!file.isOpen() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= qint64(sizeof tag))
        return std::nullopt;
    const ssize_t got = ::pread(file.get(), tag, sizeof tag, 0);
    return got > 0 ? qm::processFromNameTag(QByteArray(tag, got).trimmed()) : std::nullopt;
}

// A mount point as /proc/self/mountinfo writes it, its blanks and backslashes as octal escapes.
QByteArray unescaped(const QByteArray& field) {
    QByteArray path;
    const auto octal = [&](qsizetype i) { return i < field.size() && field[i] >= '0' && field[i] <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            path.append(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            path.append(field[i]);
        }
    }
    return path;
}

// The mount points of this process's mount namespace that lie under `folder`.
QList<QByteArray> mountsUnder(const QByteArray& folder) {
    QFile mountinfo(QStringLiteral("/proc/self/mountinfo"));
    QList<QByteArray> found;
    if (!mountinfo.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : mountinfo.readAll().split('\n')) {
        const QByteArray point = unescaped(line.split(' ').value(4));
        if (point.startsWith(folder + '/'))
            found << point;
    }
    return found;
}

// Lazily unmounts each outermost mount under `folder` (open as `folderFd`; the mounts within one go
// with it), reached from the folder one name at a time, none of them a link. Mounts stacked on one
// point take a round each.
void unmountUnder(int folderFd, const QByteArray& folder) {
    for (int round = 0; round < 16; ++round) {
        const QList<QByteArray> mounts = mountsUnder(folder);
        if (mounts.isEmpty())
            return;
        for (const QByteArray& point : mounts) {
            const bool inner = std::any_of(mounts.begin(), mounts.end(), [&](const QByteArray& other) {
                return point.startsWith(other + '/');
            });
            if (inner)
                continue;
            const QList<QByteArray> names = point.mid(folder.size() + 1).split('/');
            FileDescriptor at(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
            for (qsizetype i = 0; i < names.size() && at.isOpen(); ++i) {
                const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC | (i + 1 < names.size() ? O_DIRECTORY : 0);
                at = FileDescriptor(::openat(at.get(), names[i].constData(), flags));
            }
            // The mount the walk ended on, named through this process's own descriptor of it.
            // A user may not unmount even their own FUSE mount themselves: fusermount does it for them.
            if (at.isOpen() && ::umount2(QByteArray("/proc/self/fd/" + QByteArray::number(at.get())).constData(), MNT_DETACH) != 0 &&
                errno == EPERM && ::geteuid() != 0)
                QProcess::execute(system_tools::found(QStringLiteral("fusermount3")),
                                  {QStringLiteral("-u"), QStringLiteral("-z"), QFile::decodeName(point)});
        }
    }
}

// Gives the user back a folder of theirs, `name` in the folder open as `dirFd` (as `st` shows it), that
// they may not read, enter or empty: an overlay's work folder is made with mode 000, and tests make
// read-only folders. Root too, which may run without the capabilities that pass over a folder's mode (a
// container that drops them). Reached through a descriptor of its own, so that no link put in its place
// is followed.
bool openedToItsUser(int dirFd, const QByteArray& name, const struct stat& st) {
    const FileDescriptor folder(::openat(dirFd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    return folder.isOpen() && ::fstat(folder.get(), &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
           ::chmod(QByteArray("/proc/self/fd/" + QByteArray::number(folder.get())).constData(), (st.st_mode & 07777) | S_IRWXU) == 0;
}

// Removes what the folder open as `dirFd` holds, on the device `device` only, but the entry `keep` (none
// where null); false where something stayed.
bool removeContents(int dirFd, dev_t device, const QString& path, QStringList* stayed, const char* keep = nullptr) {
    DIR* listing = ::fdopendir(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!listing) {
        *stayed << path + QStringLiteral(" (") + errorText(errno) + u')';
        return false;
    }
    bool all = true;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || (keep && name == keep))
            continue;
        const QString entryPath = path + u'/' + QFile::decodeName(name);
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                *stayed << entryPath + QStringLiteral(" (") + errorText(errno) + u')';
                all = false;
            }
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {
                *stayed << entryPath + QStringLiteral(" (still mounted)");
                all = false;
                continue;
            }
            const bool closedToItsUser = st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU;
            if (closedToItsUser && !openedToItsUser(dirFd, name, st)) {
                if (errno != ENOENT) {
                    *stayed << entryPath + QStringLiteral(" (its mode cannot be made the user's: ") + errorText(errno) + u')';
                    all = false;
                }
                continue;
            }
            const FileDescriptor child(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat opened {};
            if (!child.isOpen() || ::fstat(child.get(), &opened) != 0 || opened.st_dev != device || opened.st_ino != st.st_ino) {
                if (!child.isOpen() && errno != ENOENT) {
                    *stayed << entryPath + QStringLiteral(" (") + errorText(errno) + u')';
                    all = false;
                } else if (child.isOpen()) {
                    *stayed << entryPath + QStringLiteral(" (changed while it was removed)");
                    all = false;
                }
                continue;
            }
            if (!removeContents(child.get(), device, entryPath, stayed)) {
                all = false;
                continue;
            }
        }
        if (::unlinkat(dirFd, name.constData(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
            *stayed << entryPath + QStringLiteral(" (") + errorText(errno) + u')';
            all = false;
        }
    }
    ::closedir(listing);
    return all;
}

} // namespace

QString ownFolderTemplate(const QString& base) {
    return base + u'/' + QLatin1String(kPrefix) + QStringLiteral("XXXXXX");
}

void nameMaker(const QString& folder) {
    const QByteArray tag = qm::processNameTag(qm::thisProcess());
    const FileDescriptor file(::open(QFile::encodeName(folder + u'/' + QLatin1String(kMakerFile)).constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // A tag written in part names no maker, as none written does.
    if (!tag.isEmpty() && file.isOpen())
        static_cast<void>(::write(file.get(), tag.constData(), size_t(tag.size())));
}

Swept sweepGone(const QString& base) {
    Swept swept;
    const FileDescriptor baseFd(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = baseFd.isOpen() ? ::fdopendir(::fcntl(baseFd.get(), F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (!listing)
        return swept;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing))
        if (isFolderName(entry->d_name))
            names << QByteArray(entry->d_name);
    ::closedir(listing);

    for (const QByteArray& name : names) {
        const QString path = base + u'/' + QFile::decodeName(name);
        struct stat named {}, st {};
        const FileDescriptor folder(::openat(baseFd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        const std::optional<qm::ProcessIdentity> maker = makerOf(folder.get());
        if (!maker || !qm::isGone(*maker))
            continue;
        // Taken by this sweep alone (a lock that goes with the process), and still under its name.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstatat(baseFd.get(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != st.st_dev ||
            named.st_ino != st.st_ino)
            continue;
        char where[4096];
        const ssize_t length =
            ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(folder.get())).constData(), where, sizeof where);
        if (length <= 0 || size_t(length) == sizeof where) {
            swept.left << path + QStringLiteral(" (its path cannot be read)");
            continue;
        }
        const QByteArray canonical(where, length);
        unmountUnder(folder.get(), canonical);
        QStringList stayed;
        for (const QByteArray& point : mountsUnder(canonical))
            stayed << QFile::decodeName(point) + QStringLiteral(" (cannot be unmounted)");
        // The maker file goes last: a folder that could not be emptied still names its maker, so that the
        // next sweep takes it again, and says again what stays.
        if (stayed.isEmpty() && removeContents(folder.get(), st.st_dev, QFile::decodeName(canonical), &stayed, kMakerFile)) {
            if ((::unlinkat(folder.get(), kMakerFile, 0) == 0 || errno == ENOENT) &&
                (::unlinkat(baseFd.get(), name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT)) {
                swept.cleared << path;
                continue;
            }
            stayed << QStringLiteral("the folder itself (") + errorText(errno) + u')';
        }
        swept.left << path + QStringLiteral(": ") + stayed.join(QStringLiteral(", "));
    }
    return swept;
}

} // namespace test_folders
