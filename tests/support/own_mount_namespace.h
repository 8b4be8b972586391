#pragma once

// A mount namespace of a test's own, for mounts that no other process sees (a /run and a home laid over,
// a file bound onto another, a machine of its own): made directly as root. As a user, it is made inside a
// user namespace of the process's own, in which the user stays who they are and holds the privileges over
// what is made there (until the process runs another program), as Debian allows every user. There the
// system's folders show an owner nobody is (root is no one in that namespace), and a save trusts no
// folder whose way from / leads through one: so the process gets a root of its own, as a container from
// an image has, holding everything of the system's root, with / and the folders down to its temporary and
// runtime folders and the user's home the user's own.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace own_mount_namespace {

namespace detail {

inline bool put(const char* file, const QByteArray& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

// A folder kept as it is in the new root, and the descriptor it was opened by before anything was
// mounted over it.
struct Kept {
    QByteArray path;
    int fd = -1;
};

// Lays out in the new root (at `base`) the folder `real` of the system's root: each entry in it is bound
// from the system's, a link made again; a folder on the way to a kept one is made anew, of the user's
// own, with the system folder's mode, and laid out the same way; a kept one is bound from its descriptor.
// Nothing, or the entry that could not be laid out and why (an entry gone meanwhile is left out).
inline QByteArray layOut(const QByteArray& base, const QByteArray& real, const QList<Kept>& kept) {
    DIR* folder = ::opendir(real.isEmpty() ? "/" : real.constData());
    if (!folder)
        return (real.isEmpty() ? QByteArray("/") : real) + ": " + std::strerror(errno);
    QByteArray failed;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray from = real + '/' + name, to = base + from;
        const Kept* keptHere = nullptr;
        bool onTheWay = false;
        for (const Kept& k : kept) {
            if (k.path == from)
                keptHere = &k;
            else if (k.path.startsWith(from + '/'))
                onTheWay = true;
        }
        unsigned char type = entry->d_type;
        struct stat status {};
        if (type == DT_UNKNOWN || onTheWay) {
            if (::lstat(from.constData(), &status) != 0) {
                if (errno == ENOENT)
                    continue;
                failed = from + ": " + std::strerror(errno);
                break;
            }
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
        bool done = true;
        if (keptHere) {
            const QByteArray source = "/proc/self/fd/" + QByteArray::number(keptHere->fd);
            done = ::mkdir(to.constData(), 0700) == 0 && ::mount(source.constData(), to.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        } else if (onTheWay && type == DT_DIR) {
            if (::mkdir(to.constData(), 0700) != 0 || ::chmod(to.constData(), status.st_mode & 07777) != 0) {
                done = false;
            } else if (const QByteArray within = layOut(base, from, kept); !within.isEmpty()) {
                failed = within;
                break;
            }
        } else if (type == DT_LNK) {
            char target[PATH_MAX];
            const ssize_t size = ::readlink(from.constData(), target, sizeof target - 1);
            done = (size < 0 && errno == ENOENT) || (size > 0 && ::symlink(QByteArray(target, int(size)).constData(), to.constData()) == 0);
        } else {
            const bool isFolder = type == DT_DIR;
            const int made = isFolder ? ::mkdir(to.constData(), 0700) : ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (!isFolder && made >= 0)
                ::close(made);
            done = made >= 0 && (::mount(from.constData(), to.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0 || errno == ENOENT);
        }
        if (!done) {
            failed = from + ": " + std::strerror(errno);
            break;
        }
    }
    ::closedir(folder);
    return failed;
}

// Makes this process's root one of its own (see above) in which `keep` (canonical folders, none inside
// another) are reached through folders of the user's own: nothing, or the step refused and why.
inline QByteArray ownRoot(const QList<QByteArray>& keep) {
    const auto refused = [](const QByteArray& step) { return step + ": " + std::strerror(errno); };
    QList<Kept> kept;
    const auto closeAll = [&kept] {
        for (const Kept& k : kept)
            ::close(k.fd);
    };
    for (const QByteArray& path : keep) {
        const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const QByteArray step = refused("the folder " + path);
            closeAll();
            return step;
        }
        kept.append({path, fd});
    }
    char cwd[PATH_MAX];
    const bool hadCwd = ::getcwd(cwd, sizeof cwd) != nullptr;
    // The new root is a file system mounted over the first kept folder, which is bound into it again from
    // its descriptor: nothing is made in the system's folders.
    const QByteArray root = kept.front().path, oldRoot = root + "/.old-root";
    QByteArray step;
    if (::mount("tmpfs", root.constData(), "tmpfs", 0, "mode=0755") != 0) {
        step = refused("a root of its own");
    } else if (const QByteArray entry = layOut(root, {}, kept); !entry.isEmpty()) {
        step = "the system's root bound into the root of its own, at " + entry;
    } else if (::mkdir(oldRoot.constData(), 0700) != 0 || ::syscall(SYS_pivot_root, root.constData(), oldRoot.constData()) != 0 ||
               ::chdir("/") != 0 || ::umount2("/.old-root", MNT_DETACH) != 0 || ::rmdir("/.old-root") != 0) {
        step = refused("the root of its own made the process's root");
    } else if (::umount2(root.constData(), MNT_DETACH) != 0) {
        // (The first kept folder was bound with what was mounted on it, the new root too: that copy goes.)
        step = refused("the root of its own taken off " + root);
    }
    closeAll();
    if (step.isEmpty() && hadCwd && ::chdir(cwd) != 0)
        ::chdir("/");
    return step;
}

// The folders a test keeps its files in (its temporary folder first, and its runtime folder), and the home
// the user database gives the user (where the saves look for their turn folder): canonical, and none
// inside another.
inline QList<QByteArray> keptFolders() {
    QString home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        home = QFile::decodeName(found->pw_dir);
    QList<QByteArray> all;
    for (const QString& path : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"), home}) {
        const QByteArray canonical = QFile::encodeName(path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath());
        if (!canonical.isEmpty() && canonical != "/")
            all << canonical;
    }
    QList<QByteArray> folders;
    for (const QByteArray& folder : all) {
        QByteArray outermost = folder;
        for (const QByteArray& other : all)
            if (outermost.startsWith(other + '/'))
                outermost = other;
        if (!folders.contains(outermost))
            folders << outermost;
    }
    return folders;
}

} // namespace detail

// Gives this process (one of a single thread: a child just forked) a mount namespace of its own, and the
// namespaces `more` asks for too (CLONE_NEWUTS: a host name of its own), with / made private so that
// nothing mounted there reaches the system's. Nothing, or the step the system refused and why.
inline QByteArray enter(int more = 0) {
    const auto refused = [](const QByteArray& step) { return step + ": " + std::strerror(errno); };
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS | more) != 0)
            return refused("a mount namespace");
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return refused("/ made private (in a chroot / is no mount point)");
        return {};
    }
    const QList<QByteArray> kept = detail::keptFolders();
    const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | more) != 0)
        return refused("a user namespace with a mount namespace (the system may allow users none)");
    if (!detail::put("/proc/self/uid_map", uid + ' ' + uid + " 1") || !detail::put("/proc/self/setgroups", "deny") ||
        !detail::put("/proc/self/gid_map", gid + ' ' + gid + " 1"))
        return refused("the user as themselves in the user namespace");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused("/ made private (in a chroot / is no mount point)");
    if (kept.isEmpty())
        return "no temporary folder of the test's own to keep";
    return detail::ownRoot(kept);
}

} // namespace own_mount_namespace
