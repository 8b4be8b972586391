// A mount namespace of a test's own (support/own_mount_namespace.h) is laid out as it says: the system's
// root seen whole (each entry the system's own, each link again a link to the same place), the test's
// temporary folder and the user's home the very folders the system has, reached through folders of the
// user's own (as a user), and nothing mounted in it reaching the system; with a host name of its own where
// asked. The tests that save in such namespaces skip where the system refuses one: so a layout that
// fails would only have them skip, and this test fails instead.
#include "support/own_mount_namespace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one entry of a folder is: its device and node, type, owner, and a link's target.
struct Seen {
    dev_t device = 0;
    ino_t node = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    QByteArray target;
};

Seen seen(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.isEmpty() ? "/" : path.constData(), &st) != 0)
        return {};
    Seen s{st.st_dev, st.st_ino, st.st_mode, st.st_uid, {}};
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        s.target = size > 0 ? QByteArray(target, size) : QByteArray();
    }
    return s;
}

// The folders the namespace keeps as they are, found here apart from the code under test: the temporary
// folder, the runtime folder and the home the user database gives the user, canonical.
QList<QByteArray> keptFolders() {
    QList<QByteArray> kept;
    const struct passwd* entry = ::getpwuid(::geteuid());
    for (const QString& path : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                entry ? QFile::decodeName(entry->pw_dir) : QString()})
        if (const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
            kept << QFile::encodeName(canonical);
    return kept;
}

// Each folder from / down to each kept folder ("" for /), and each entry in those folders, by path.
using Way = std::map<QByteArray, Seen>;

Way wayTo(const QList<QByteArray>& kept) {
    Way way;
    for (const QByteArray& folder : kept) {
        for (qsizetype slash = 0; slash >= 0 && slash < folder.size(); slash = folder.indexOf('/', slash + 1)) {
            const QByteArray onTheWay = folder.left(slash);
            way[onTheWay] = seen(onTheWay);
            if (DIR* listing = ::opendir(onTheWay.isEmpty() ? "/" : onTheWay.constData())) {
                while (const dirent* entry = ::readdir(listing))
                    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                        way[onTheWay + '/' + entry->d_name] = seen(onTheWay + '/' + entry->d_name);
                ::closedir(listing);
            }
        }
    }
    return way;
}

// A way as lines of "PATH DEVICE NODE MODE OWNER TARGET", tab-separated, and back: so a child hands
// what it sees in its namespace to the test.
QByteArray written(const Way& way) {
    QByteArray lines;
    for (const auto& [path, s] : way)
        lines += path + '\t' + QByteArray::number(quint64(s.device)) + '\t' + QByteArray::number(quint64(s.node)) + '\t' +
                 QByteArray::number(s.mode) + '\t' + QByteArray::number(s.owner) + '\t' + s.target + '\n';
    return lines;
}

Way read(const QByteArray& lines) {
    Way way;
    for (const QByteArray& line : lines.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 6)
            way[fields[0]] = {dev_t(fields[1].toULongLong()), ino_t(fields[2].toULongLong()), mode_t(fields[3].toUInt()),
                              uid_t(fields[4].toUInt()), fields[5]};
    }
    return way;
}

// Where the way `inside` a namespace differs from the system's, as the system showed it `before` and
// `after` the namespace was made (an entry that came, went or changed between, as other runs make and
// remove theirs in /tmp, is not judged); empty where the layout is as it should be.
QByteArray layoutFaults(const Way& before, const Way& after, const Way& inside, const QList<QByteArray>& kept) {
    QByteArray faults;
    const auto fault = [&faults](const QByteArray& path, const char* what) {
        faults += (path.isEmpty() ? QByteArray("/") : path) + ": " + what + '\n';
    };
    for (const auto& [path, system] : before) {
        const auto still = after.find(path);
        if (still == after.end() || still->second.node != system.node || still->second.mode != system.mode)
            continue;
        const auto found = inside.find(path);
        if (found == inside.end()) {
            fault(path, "missing");
            continue;
        }
        const Seen& here = found->second;
        // A folder on the way to a kept one (the entries of none but those are listed).
        const bool onTheWay = std::any_of(kept.begin(), kept.end(),
                                          [&](const QByteArray& k) { return path.isEmpty() || k.startsWith(path + '/'); });
        if (S_ISLNK(system.mode)) {
            if (!S_ISLNK(here.mode) || here.target != system.target)
                fault(path, "not the link the system has");
        } else if (onTheWay) {
            if (!S_ISDIR(here.mode) || (here.mode & 07777) != (system.mode & 07777))
                fault(path, "a folder on the way to the test's folders without the system folder's mode");
            else if (::geteuid() != 0 && here.owner != ::geteuid())
                fault(path, "a folder on the way to the test's folders that is not the user's");
        } else if (here.device != system.device || here.node != system.node) {
            fault(path, "not the system's own");
        }
    }
    return faults;
}

// Whether this system gives a process a mount namespace (inside a user namespace, as a user); why not.
bool systemGivesNamespaces(QByteArray* why) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWNS | (::geteuid() == 0 ? 0 : CLONE_NEWUSER)) == 0 ? 0 : errno);
    int status = 0;
    ::waitpid(child, &status, 0);
    *why = std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EINVAL);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray readToEnd(int fd) {
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    return bytes;
}

QByteArray hostName() {
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? QByteArray(name) : QByteArray();
}

} // namespace

TEST(OwnMountNamespace, IsLaidOutAsTheSystemsRootWithTheTestsFoldersAndKeepsItsMountsToItself) {
    QByteArray why;
    if (!systemGivesNamespaces(&why))
        GTEST_SKIP() << "this system gives no mount namespace" << (::geteuid() == 0 ? "" : " inside a user namespace") << ": "
                     << why.constData();
    const QList<QByteArray> kept = keptFolders();
    ASSERT_FALSE(kept.isEmpty());
    const QByteArray temporary = kept.front(), mountedInside = temporary + "/mounted-inside";
    ASSERT_EQ(::mkdir(mountedInside.constData(), 0700), 0);
    const QByteArray host = hostName(), ownHost = "designer-workstation";
    const Way before = wayTo(kept);

    // The child reports what it found on `report`, then keeps its namespace until `hold` closes.
    int report[2], hold[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(hold[1]);
        QByteArray found;
        if (const QByteArray refused = own_mount_namespace::enter(CLONE_NEWUTS); !refused.isEmpty()) {
            found = "refused\t" + refused;
        } else {
            found = written(wayTo(kept));
            if (::sethostname(ownHost.constData(), size_t(ownHost.size())) != 0 || hostName() != ownHost)
                found += "fault\tno host name of its own: " + QByteArray(std::strerror(errno)) + '\n';
            QFile file(QFile::decodeName(temporary + "/written-inside"));
            if (!file.open(QIODevice::WriteOnly) || file.write("inside") != 6)
                found += "fault\tthe temporary folder cannot be written\n";
            file.close();
            if (::mount("tmpfs", mountedInside.constData(), "tmpfs", 0, "mode=0700") != 0 ||
                !QFile(QFile::decodeName(mountedInside + "/on-the-mount")).open(QIODevice::WriteOnly))
                found += "fault\tnothing can be mounted in it: " + QByteArray(std::strerror(errno)) + '\n';
        }
        const bool sent = ::write(report[1], found.constData(), size_t(found.size())) == found.size();
        ::close(report[1]);
        char byte = 0;
        (void)::read(hold[0], &byte, 1);
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    ::close(hold[0]);
    const QByteArray found = readToEnd(report[0]);
    ::close(report[0]);
    const Way after = wayTo(kept);
    // Looked at while the child keeps its namespace: what it wrote in the temporary folder is here, and
    // what it mounted is not.
    const bool writtenSeen = QFile::exists(QFile::decodeName(temporary + "/written-inside"));
    const bool mountSeen = QFile::exists(QFile::decodeName(mountedInside + "/on-the-mount"));
    const QByteArray hostOutside = hostName();
    ::close(hold[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(found.startsWith("refused\t"))
        << "the system gave a namespace, which was not laid out: " << found.mid(8).constData();
    QByteArray faults;
    for (const QByteArray& line : found.split('\n'))
        if (line.startsWith("fault\t"))
            faults += line.mid(6) + '\n';
    EXPECT_EQ((faults + layoutFaults(before, after, read(found), kept)).toStdString(), "");
    EXPECT_TRUE(writtenSeen) << "what was written in the temporary folder inside is not in the system's";
    EXPECT_FALSE(mountSeen) << "a mount made inside reached the system's namespace";
    EXPECT_EQ(hostOutside, host) << "the host name set inside changed the system's";
}
