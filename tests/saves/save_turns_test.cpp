// Saves that take turns at their file (the energy table's 输  出, RFInt.ini's 保  存): instances of one
// user take turns wherever they were started from, with or without XDG_RUNTIME_DIR, so that saves at
// once lose no record, and leave no lock file behind; a turn folder that is not the user's own is never
// used, and without one the saves still take turns; a save that waited its ten seconds for another
// window's save says so. The saves that look for the turn folder as the program does get a /run and a
// home of their own (a mount namespace), so that the tests touch nothing of the machine's, nor the home
// of the user running them.
#include "fuse_mount.h"
#include "live_turn.h"
#include "other_users.h"
#include "save_ways.h"
#include "saves/file_descriptor.h"
#include "saves/file_replacement.h"
#include "saves/machine_identity.h"
#include "saves/save_reasons.h"
#include "saves/save_target.h"
#include "saves/share_turn.h"
#include "support/own_mount_namespace.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdarg>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace others;

namespace {

// Run as the program opens a name of a folder, before it is opened (for a test that changes what stands
// in that name at that moment, as another program may); empty otherwise.
std::function<void(int folder, const char* name, int flags)> beforeOpenAt;

} // namespace

// The program's openat, through the test's hook, then the C library's.
extern "C" int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (beforeOpenAt)
        beforeOpenAt(folder, name, flags);
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto library = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return library(folder, name, flags, mode);
}

namespace {

// `instances` processes saving at once, each `saves` times, each started with its own environment by
// `prepare` (run in the child before it saves): how many saves succeeded, and the reasons of the others.
int saveAtOnce(int instances, int saves, const std::function<void(int instance)>& prepare,
               const std::function<bool(int instance, int save, QString* reason)>& save, QString* reasons) {
    int report[2];
    if (::pipe(report) != 0)
        return -1;
    std::vector<pid_t> children;
    for (int i = 0; i < instances; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            prepare(i);
            QByteArray out;
            for (int n = 0; n < saves; ++n) {
                QString reason;
                out += save(i, n, &reason) ? QByteArray("+\n") : "-" + reason.toUtf8() + '\n';
            }
            ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(report[1]);
    const QByteArray all = readToEnd(report[0]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    int saved = 0;
    for (const QByteArray& line : all.split('\n')) {
        if (line == "+")
            ++saved;
        else if (line.startsWith('-'))
            *reasons += QString::fromUtf8(line.mid(1)) + u'\n';
    }
    return saved;
}

qm::storm::OverrideRecord formula(int instance, int save) {
    return {QStringLiteral("城%1-%2").arg(instance).arg(save), 0, QStringLiteral("1000"), QStringLiteral("0.8"),
            QStringLiteral("10"), QStringLiteral("0.7")};
}

// The records of the instances missing from the file.
QString missingFormulas(const QString& path, int instances, int saves) {
    QString missing;
    for (int i = 0; i < instances; ++i)
        for (int n = 0; n < saves; ++n)
            if (!qm::storm::readOverride(path, formula(i, n).name))
                missing += formula(i, n).name + u' ';
    return missing;
}

// The home folder the user database gives the user.
QByteArray homeOf(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

// Gives this process a mount namespace of its own, with empty file systems of its own on /run and on the
// home folder the user database gives `saver`: nothing, or the step the system refused and why.
QByteArray layOutOwnRunAndHome(uid_t saver) {
    const QByteArray home = homeOf(saver);
    const auto refused = [](const QByteArray& step) { return step + ": " + ::strerror(errno); };
    if (const QByteArray step = own_mount_namespace::enter(); !step.isEmpty())
        return step;
    if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0 || ::mkdir("/run/user", 0755) != 0)
        return refused("a /run of its own");
    if (!home.isEmpty() && ::mount("tmpfs", home.constData(), "tmpfs", 0, "mode=0700") != 0)
        return refused("a home of its own on " + home);
    return {};
}

// Runs `work` in a child process whose mount namespace is its own, with empty file systems of its own on
// /run and on the home folder the user database gives `saver` (which the turn folder is looked for in,
// whatever the environment says), after `prepare` has laid out /run there: the saves of the instances
// `work` starts look for their turn folder as the program does, and nothing of the machine's is touched.
// Not run (`ran` false) where that cannot be laid out.
Outcome inOwnRunAndHome(uid_t saver, const std::function<bool()>& prepare, const std::function<bool(QString* wrong)>& work) {
    return runAs(::geteuid(), work, [&] {
        qm::FileReplacement::turnFolderBase.clear();
        return layOutOwnRunAndHome(saver).isEmpty() && prepare();
    });
}

// Whether this system lets a child lay out such a namespace for `saver` (and why not, where it does not).
bool ownRunAndHomeLaidOut(uid_t saver, QString* why) {
    int report[2];
    if (::pipe(report) != 0)
        return true; // not known: the test runs, and says what fails
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const QByteArray refused = layOutOwnRunAndHome(saver);
        ::_exit(::write(report[1], refused.constData(), size_t(refused.size())) == refused.size() ? 0 : 1);
    }
    ::close(report[1]);
    *why = QString::fromLocal8Bit(readToEnd(report[0]));
    ::waitpid(child, nullptr, 0);
    return why->isEmpty();
}

} // namespace

// Three instances, one without XDG_RUNTIME_DIR and two with runtime folders of their own, save 20
// formulas each into one RFInt.ini and 10 rows each into one energy table at once: every save is kept,
// whether the user's turn folder is in /run/user/UID or (where that is not there) in the cache folder of
// the home the user database gives; and no lock file is left in it. The user is the one running the test.
TEST(SaveTurns, InstancesTakeTurnsWhereverTheyWereStarted) {
    const uid_t user = ::geteuid();
    QString why;
    if (!ownRunAndHomeLaidOut(user, &why))
        GTEST_SKIP() << "this system cannot lay out a mount namespace of the test's own: " << why.toStdString();
    const QByteArray runtimeFolder = "/run/user/" + QByteArray::number(user);
    for (const bool runtime : {true, false}) {
        SCOPED_TRACE(runtime ? "in /run/user/UID" : "in the cache folder of the user's home");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString settings = dir.filePath(QStringLiteral("RFInt.ini"));
        const QString table = dir.filePath(QStringLiteral("建筑能耗表.xlsx"));
        auto environment = [&](int instance) {
            if (instance == 0) {
                ::unsetenv("XDG_RUNTIME_DIR");
                return;
            }
            const QByteArray own = QFile::encodeName(dir.filePath(QStringLiteral("runtime%1").arg(instance)));
            ::mkdir(own.constData(), 0700);
            ::setenv("XDG_RUNTIME_DIR", own.constData(), 1);
        };
        const QString turns = runtime ? QFile::decodeName(runtimeFolder) + QStringLiteral("/quillmere-turns")
                                      : QFile::decodeName(homeOf(user)) + QStringLiteral("/.cache/quillmere-turns");
        const Outcome outcome = inOwnRunAndHome(
            user, [&] { return !runtime || ::mkdir(runtimeFolder.constData(), 0700) == 0; },
            [&](QString* wrong) {
                QString reasons;
                const int formulas = saveAtOnce(
                    3, 20, environment, [&](int i, int n, QString* reason) { return qm::storm::appendOverride(settings, formula(i, n), reason); },
                    &reasons);
                if (formulas != 60)
                    *wrong += QStringLiteral("%1 of 60 formulas saved: %2\n").arg(formulas).arg(reasons);
                if (const QString missing = missingFormulas(settings, 3, 20); !missing.isEmpty())
                    *wrong += QStringLiteral("formulas missing: %1\n").arg(missing);
                const int rows = saveAtOnce(
                    3, 10, environment,
                    [&](int, int n, QString* reason) { return save_ways::saveEnergyRow(table, QString::number(1000 + n), reason, {}); },
                    &reasons);
                if (rows != 30)
                    *wrong += QStringLiteral("%1 of 30 rows saved: %2\n").arg(rows).arg(reasons);
                qm::sheet::Worksheet back;
                if (qm::sheet::readWorksheet(table, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back) !=
                    qm::sheet::SheetError::None)
                    *wrong += QStringLiteral("the table cannot be read\n");
                for (int row = 3; row < 33; ++row)
                    if (back.cells.at(row, 1).isEmpty())
                        *wrong += QStringLiteral("row %1 is empty\n").arg(row);
                if (!back.cells.at(33, 1).isEmpty())
                    *wrong += QStringLiteral("a row too many\n");
                if (!QFileInfo(turns).isDir())
                    *wrong += QStringLiteral("no turn folder in %1\n").arg(turns);
                else if (!QDir(turns).isEmpty())
                    *wrong += QStringLiteral("lock files left in the turn folder: %1\n").arg(save_ways::entries(turns).join(u' '));
                return wrong->isEmpty();
            });
        ASSERT_TRUE(outcome.ran) << "the saves did not run: their /run could not be prepared, or their process died";
        EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
    }
}

// The saver's runtime folder holds a turn folder another user made (open to all), or one of the
// saver's own open to others, or one another user made closed to all but them, which root would be let
// into: none is used (nothing is made or removed in it), and two instances saving at once still take
// turns (in another turn folder, or on the target's folder).
TEST(SaveTurns, ATurnFolderThatIsNotTheUsersOwnIsNeverUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    QString why;
    if (!ownRunAndHomeLaidOut(kSaver, &why) || !ownRunAndHomeLaidOut(0, &why))
        GTEST_SKIP() << "this system cannot lay out a mount namespace of the test's own: " << why.toStdString();
    const struct {
        const char* what;
        uid_t saver;
        uid_t plantedBy;
        mode_t mode;
    } planted[] = {
        {"made by a colleague, open to all", kSaver, kColleague, 0777},
        {"the saver's own, open to all", kSaver, kSaver, 0777},
        {"a colleague's, closed to others, met by root", 0, kColleague, 0700},
    };
    for (const auto& p : planted) {
        SCOPED_TRACE(p.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString settings = dir.filePath(QStringLiteral("RFInt.ini"));
        const QByteArray runtime = QStringLiteral("/run/user/%1").arg(p.saver).toUtf8();
        const QByteArray turns = runtime + "/quillmere-turns";
        struct stat laidOut {};
        const Outcome outcome = inOwnRunAndHome(
            p.saver,
            [&] {
                return ::mkdir(runtime.constData(), 0700) == 0 && ::chown(runtime.constData(), p.saver, p.saver) == 0 &&
                       ::mkdir(turns.constData(), p.mode) == 0 && ::chmod(turns.constData(), p.mode) == 0 &&
                       ::chown(turns.constData(), p.plantedBy, kGroup) == 0 && ::stat(turns.constData(), &laidOut) == 0;
            },
            [&](QString* wrong) {
                QString reasons;
                const int saved = saveAtOnce(
                    2, 15,
                    [&](int) {
                        ::unsetenv("XDG_RUNTIME_DIR");
                        if (!become(p.saver))
                            ::_exit(3);
                    },
                    [&](int i, int n, QString* reason) {
                        const bool ok = qm::storm::appendOverride(settings, formula(i, n), reason);
                        // Anything made or removed in the folder changes its time of change.
                        struct stat now {};
                        if (::stat(turns.constData(), &now) != 0 || now.st_mtim.tv_sec != laidOut.st_mtim.tv_sec ||
                            now.st_mtim.tv_nsec != laidOut.st_mtim.tv_nsec) {
                            *reason = QStringLiteral("something was made in the planted turn folder");
                            return false;
                        }
                        return ok;
                    },
                    &reasons);
                if (saved != 30)
                    *wrong += QStringLiteral("%1 of 30 saved: %2").arg(saved).arg(reasons);
                if (const QString missing = missingFormulas(settings, 2, 15); !missing.isEmpty())
                    *wrong += QStringLiteral("formulas missing: %1\n").arg(missing);
                return wrong->isEmpty();
            });
        ASSERT_TRUE(outcome.ran) << "the saves did not run: their /run could not be prepared, or their process died";
        EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
    }
}

// Another window's save holds the turn at the file all the ten seconds a save waits: the save gives up
// saying that another window is saving the file, and writes nothing.
TEST(SaveTurns, ASaveThatWaitedInVainSaysAnotherWindowIsSaving) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const save_ways::Way& way : save_ways::ways()) {
        if (!way.takesTurns)
            continue;
        const QString path = dir.filePath(QStringLiteral("file.xlsx"));
        way.seed(path);
        const QByteArray seeded = bytesOf(path);
        qm::FileReplacement holder(path);
        QString reason;
        ASSERT_TRUE(holder.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
        const int saved = saveAtOnce(1, 1, [](int) {}, [&](int, int, QString* why) { return way.save(path, why, {}); }, &reason);
        EXPECT_EQ(saved, 0) << way.what;
        EXPECT_EQ(reason, qm::kSaveInProgress + u'\n') << way.what;
        EXPECT_EQ(bytesOf(path), seeded) << way.what;
    }
}

// Another program that takes no turn puts a new copy of the file in its name every time a save that adds
// to what it read is about to put its own in place: the save reads the file again five times in all, then
// gives up saying the file was replaced, and leaves the other program's file as it was and nothing else.
// (The other program stops after many more rounds, so that a save with no bound ends all the same.)
TEST(SaveTurns, ASaveReadsAFileAnotherProgramKeepsReplacingFiveTimesAndThenGivesUp) {
    constexpr int kRounds = 5;
    constexpr int kOtherProgramStopsAfter = 50;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const save_ways::Way& way : save_ways::ways()) {
        if (!way.takesTurns)
            continue;
        SCOPED_TRACE(way.what);
        const QString path = dir.filePath(QStringLiteral("file.xlsx"));
        const QString theirs = dir.filePath(QStringLiteral("theirs.tmp"));
        way.seed(path);
        const QByteArray seeded = bytesOf(path);
        int rounds = 0;
        qm::FileReplacement::beforeRename = [&] {
            if (++rounds > kOtherProgramStopsAfter)
                return;
            writeBytes(theirs, seeded);
            ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()), 0);
        };
        QString reason;
        const bool saved = way.save(path, &reason, {});
        qm::FileReplacement::beforeRename = {};
        EXPECT_EQ(rounds, kRounds) << "the save read the file again " << rounds - 1 << " times";
        EXPECT_FALSE(saved);
        EXPECT_EQ(reason.toStdString(), "文件在保存时被替换。");
        EXPECT_TRUE(bytesOf(path) == seeded) << "the other program's file was not left as it was";
        EXPECT_EQ(save_ways::entries(dir.path()), QStringList{QStringLiteral("file.xlsx")});
        QFile::remove(path);
    }
}

// Just as a save opens the turn file in the turn's name (another machine's turn it found there, or its own
// just linked into the name), someone who may write the folder puts in its place a link to a file
// elsewhere: the save never opens what the link leads to, refuses naming the turn's name, writes nothing,
// and leaves the link as it is.
TEST(SaveTurns, ALinkPutInTheTurnsNameAsTheSaveOpensItIsNeverFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray anotherMachinesTurn = "quillmere turn\nhost=elsewhere\nmachine=" + QByteArray(32, '1') + "\nboot=" +
                                           QByteArray(32, 'b') + "\nspace=4026531836\npid=1\nstart=1\ntime=" +
                                           QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "\nsave=1\n";
    for (const bool anotherMachines : {true, false}) {
        for (const save_ways::Way& way : save_ways::ways()) {
            if (!way.takesTurns)
                continue;
            SCOPED_TRACE(std::string(anotherMachines ? "another machine's turn file, " : "the save's own turn file, ") + way.what);
            const QString folder = dir.filePath(QStringLiteral("%1 %2").arg(anotherMachines).arg(QString::fromUtf8(way.what)));
            ASSERT_TRUE(QDir().mkdir(folder));
            const QString path = folder + QStringLiteral("/RFInt.ini"), elsewhere = dir.filePath(QStringLiteral("elsewhere"));
            const QByteArray turn = QFile::encodeName(folder + QStringLiteral("/.RFInt.ini.quillmere-turn"));
            way.seed(path);
            const QByteArray seeded = bytesOf(path);
            if (anotherMachines)
                writeBytes(QFile::decodeName(turn), anotherMachinesTurn);
            writeBytes(elsewhere, anotherMachinesTurn);
            const qm::FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
            ASSERT_GE(::inotify_add_watch(watch.get(), QFile::encodeName(elsewhere).constData(), IN_OPEN), 0) << std::strerror(errno);
            bool swapped = false;
            beforeOpenAt = [&](int, const char* name, int flags) {
                if (swapped || !QByteArray(name).endsWith(".quillmere-turn") || (flags & (O_PATH | O_CREAT)))
                    return;
                swapped = true;
                const QByteArray link = turn + ".link";
                ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), link.constData()), 0);
                ASSERT_EQ(::rename(link.constData(), turn.constData()), 0);
            };
            QString reason;
            const bool saved = way.save(path, &reason, {});
            beforeOpenAt = {};
            ASSERT_TRUE(swapped) << "the save never opened the turn file";
            char event[sizeof(inotify_event) + NAME_MAX + 1];
            const ssize_t opened = ::read(watch.get(), event, sizeof event);
            const int readError = opened < 0 ? errno : 0;
            EXPECT_TRUE(opened < 0 && readError == EAGAIN)
                << "the save opened the file the link leads to (read " << opened << ", " << std::strerror(readError) << ", event "
                << std::hex << (opened >= ssize_t(sizeof(inotify_event)) ? reinterpret_cast<const inotify_event*>(event)->mask : 0u) << ')';
            EXPECT_FALSE(saved);
            EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(QFile::decodeName(turn)))) << reason.toStdString();
            EXPECT_EQ(bytesOf(path), seeded);
            struct stat left {};
            EXPECT_TRUE(::lstat(turn.constData(), &left) == 0 && S_ISLNK(left.st_mode)) << "the link was not left as it was";
            EXPECT_EQ(save_ways::entries(folder), (QStringList{QStringLiteral(".RFInt.ini.quillmere-turn"), QStringLiteral("RFInt.ini")}));
        }
    }
}

// The tests' saves take their turns in the turn folder the tests give them (a temporary folder of the
// test program's own), never in the runtime folder or the home of the user running them: as a save that
// takes turns is about to put its file in place, its lock file lies there, and in neither of the user's.
TEST(SaveTurns, TheTestsTakeTheirTurnsInAFolderOfTheirOwn) {
    ASSERT_FALSE(qm::FileReplacement::turnFolderBase.isEmpty()) << "the tests give the saves no turn folder of their own";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = qm::FileReplacement::turnFolderBase + QStringLiteral("/quillmere-turns");
    const QStringList usersOwn{QStringLiteral("/run/user/%1/quillmere-turns").arg(::geteuid()),
                               QFile::decodeName(homeOf(::geteuid())) + QStringLiteral("/.cache/quillmere-turns")};
    QStringList inOwn, inUsers;
    qm::FileReplacement::beforeRename = [&] {
        inOwn = save_ways::entries(own);
        for (const QString& folder : usersOwn)
            inUsers += save_ways::entries(folder);
    };
    QString reason;
    const bool saved = qm::storm::appendOverride(dir.filePath(QStringLiteral("RFInt.ini")), save_ways::kNewFormula, &reason);
    qm::FileReplacement::beforeRename = {};
    ASSERT_TRUE(saved) << reason.toStdString();
    ASSERT_EQ(inOwn.size(), 1) << "the save's lock file is not in the tests' turn folder";
    EXPECT_FALSE(inUsers.contains(inOwn.front())) << "the save took its turn in the user's own turn folder";
}

// Someone who may write the folder has put something other than the program's turn file in a turn's
// name: a symbolic link, a folder, a named pipe, another user's file that is no turn file (full or empty,
// where the file system keeps owners), or, on a share that forces one owner on every file, a file that is
// no turn file. Both saves that take turns refuse, naming the name and what stands there, write nothing,
// and leave it as it is. Run as a user, the test leaves out another user's files, which only an
// administrator may give to another owner, and then skips saying so.
TEST(SaveTurns, SomethingElseInTheTurnsNameIsNamedAndNothingIsSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString share = dir.filePath(QStringLiteral("share")), forced = dir.filePath(QStringLiteral("forced"));
    ASSERT_TRUE(QDir().mkdir(share) && QDir().mkdir(forced));
    fuse_mount::Mount mount({QStringLiteral("bindfs"), QStringLiteral("--force-user=1000"), QStringLiteral("--perms=0777"), share, forced},
                            forced);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const QString colleague = qm::userName(kColleague);
    const struct {
        const char* what;
        bool onForcedShare;
        std::function<bool(const QByteArray& turn)> plant;
        QString standing;           // what the save says stands there
        bool anotherOwners = false; // given to another owner
    } cases[] = {
        {"a symbolic link", false, [](const QByteArray& turn) { return ::symlink("/etc/elsewhere", turn.constData()) == 0; },
         QStringLiteral("一个符号链接")},
        {"a folder", false, [](const QByteArray& turn) { return ::mkdir(turn.constData(), 0755) == 0; }, QStringLiteral("一个文件夹")},
        {"a named pipe", false, [](const QByteArray& turn) { return ::mkfifo(turn.constData(), 0644) == 0; }, QStringLiteral("一个命名管道")},
        {"a colleague's file", false,
         [](const QByteArray& turn) {
             QFile file(QFile::decodeName(turn));
             return file.open(QIODevice::WriteOnly) && file.write("mine\n") == 5 && ::chown(turn.constData(), kColleague, kGroup) == 0;
         },
         QStringLiteral("另一个用户（%1）的一个不是本程序建立的文件").arg(colleague), true},
        {"a colleague's empty file", false,
         [](const QByteArray& turn) {
             QFile file(QFile::decodeName(turn));
             return file.open(QIODevice::WriteOnly) && ::chown(turn.constData(), kColleague, kGroup) == 0;
         },
         QStringLiteral("另一个用户（%1）的一个不是本程序建立的文件").arg(colleague), true},
        {"a file on a share that forces its owner", true,
         [](const QByteArray& turn) {
             QFile file(QFile::decodeName(turn));
             return file.open(QIODevice::WriteOnly) && file.write("mine\n") == 5;
         },
         QStringLiteral("一个不是本程序建立的文件")},
    };
    QStringList leftOut;
    for (const auto& c : cases) {
        if (c.anotherOwners && ::geteuid() != 0) {
            leftOut << QString::fromUtf8(c.what);
            continue;
        }
        for (const save_ways::Way& way : save_ways::ways()) {
            if (!way.takesTurns)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + way.what);
            const QString folder = c.onForcedShare ? forced : dir.filePath(QStringLiteral("plain"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/RFInt.ini");
            const QString turn = folder + QStringLiteral("/.RFInt.ini.quillmere-turn");
            way.seed(path);
            const QByteArray seeded = bytesOf(path);
            ASSERT_TRUE(c.plant(QFile::encodeName(turn)));
            struct stat planted {};
            ASSERT_EQ(::lstat(QFile::encodeName(turn).constData(), &planted), 0);
            QString reason;
            EXPECT_FALSE(way.save(path, &reason, {}));
            EXPECT_EQ(reason.toStdString(),
                      QStringLiteral("“%1”是本程序在几台计算机同时保存此文件时轮流使用的名称，现在那里却是%2，可能是有权写入此文件夹的人放在那里的。"
                                     "为免同时保存时丢失记录，本次未保存。请查看并移走它后再试。")
                          .arg(turn, c.standing)
                          .toStdString());
            EXPECT_EQ(bytesOf(path), seeded);
            struct stat after {};
            EXPECT_TRUE(::lstat(QFile::encodeName(turn).constData(), &after) == 0 && after.st_ino == planted.st_ino &&
                        (after.st_mode & S_IFMT) == (planted.st_mode & S_IFMT))
                << "what stood in the turn's name was not left as it was";
            EXPECT_EQ(save_ways::entries(folder), (QStringList{QStringLiteral(".RFInt.ini.quillmere-turn"), QStringLiteral("RFInt.ini")}));
            QFile::remove(turn);
            QDir(turn).removeRecursively();
            QFile::remove(path);
        }
    }
    if (!leftOut.isEmpty())
        GTEST_SKIP() << "left out, as only an administrator may give a file to another owner: " << leftOut.join(QStringLiteral(", ")).toStdString();
}

// A turn file names this machine and a process that runs, but runs another program (a turn file left or
// forged, its process number since given to another program; here `sleep`): each save that takes turns
// waits its ten seconds, writes nothing, and names the turn file and that process, its number and its
// program, not another window of its own.
TEST(SaveTurns, ATurnNamingAProcessOfAnotherProgramSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pid_t other = ::fork();
    if (other == 0) {
        ::execlp("sleep", "sleep", "600", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(other, 0);
    const auto ended = qScopeGuard([&] {
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    });
    // Its start, once it runs the other program.
    const QString comm = QStringLiteral("/proc/%1/comm").arg(other);
    ASSERT_TRUE(waitUntil([&] { return bytesOf(comm).trimmed() == "sleep"; })) << "the other program did not start";
    const QByteArray stat = bytesOf(QStringLiteral("/proc/%1/stat").arg(other));
    const QByteArray start = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    const qm::ProcessIdentity self = qm::thisProcess();
    const qint64 since = QDateTime::currentSecsSinceEpoch() - 60;
    for (const save_ways::Way& way : save_ways::ways()) {
        if (!way.takesTurns)
            continue;
        SCOPED_TRACE(way.what);
        const QString path = dir.filePath(QStringLiteral("RFInt.ini"));
        const QString turn = dir.filePath(QStringLiteral(".RFInt.ini.quillmere-turn"));
        way.seed(path);
        const QByteArray seeded = bytesOf(path);
        writeBytes(turn, "quillmere turn\nhost=" + self.host.toUtf8() + "\nmachine=" + self.machine + "\nboot=" + self.boot +
                             "\nspace=" + self.space + "\npid=" + QByteArray::number(other) + "\nstart=" + start +
                             "\ntime=" + QByteArray::number(since) + "\nsave=1\n");
        QString reason;
        {
            const LiveTurn live(turn);
            EXPECT_FALSE(way.save(path, &reason, {}));
        }
        EXPECT_EQ(reason.toStdString(),
                  QStringLiteral("“%1”写明本机的进程 %2（sleep）自 %3 起正在保存此文件，但这个进程运行的不是本程序。等了 10 秒它仍未让出，"
                                 "本次未保存，请稍后再试。若本机上没有本程序的窗口在保存此文件，可删除“%1”后再试。")
                      .arg(turn)
                      .arg(other)
                      .arg(QDateTime::fromSecsSinceEpoch(since).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                      .toStdString());
        EXPECT_EQ(bytesOf(path), seeded);
        EXPECT_EQ(save_ways::entries(dir.path()), (QStringList{QStringLiteral(".RFInt.ini.quillmere-turn"), QStringLiteral("RFInt.ini")}));
        QFile::remove(turn);
    }
}

// A save of RFInt.ini killed as it was about to put its file in place leaves its turn file on a FAT stick
// (fusefat) and on a share over SSH (sshfs), on a machine whose host name has 2 characters or, as most
// desktops', 20: the file holds the turn's text once, then the line naming the new file the save made, which
// lies there; the machine's next save takes that turn as its own machine's left and goes through.
TEST(SaveTurns, ATurnFileHoldsWhatItsSaveWroteWhateverTheHostName) {
    for (const bool fat : {true, false}) {
        for (const char* host : {"vm", "designer-workstation"}) {
            SCOPED_TRACE(std::string(fat ? "a FAT stick through fusefat, " : "sshfs, ") + host);
            save_ways::emptyJournal();
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString folder = dir.filePath(QStringLiteral("mounted")), source = dir.filePath(fat ? QStringLiteral("stick.img") : QStringLiteral("source"));
            ASSERT_TRUE(QDir().mkdir(folder));
            if (fat) {
                QFile image(source);
                ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.resize(32 * 1024 * 1024));
                image.close();
                QString output;
                ASSERT_EQ(fuse_mount::run({QStringLiteral("mkfs.fat"), source}, &output), 0) << output.toStdString();
            } else {
                ASSERT_TRUE(QDir().mkdir(source));
            }
            fuse_mount::Mount mount((fat ? QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), source, folder}
                                         : fuse_mount::sshfsCommand(source, folder, dir.path())) +
                                        fuse_mount::inOrder(),
                                    folder);
            ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
            qm::MachineIdentity machine = qm::thisMachine();
            machine.host = QString::fromLatin1(host);
            const auto onThisMachine = [&] { qm::machineForTests = machine; };
            const save_ways::Way& formulas = save_ways::way("RFInt.ini 保  存");
            const QString target = folder + QStringLiteral("/RFInt.ini");
            formulas.seed(target);
            ASSERT_TRUE(save_ways::killAtTheCommit(formulas, target, onThisMachine)) << "the save was not killed";
            const QStringList left = save_ways::entries(folder).filter(QStringLiteral("quillmere-turn"));
            ASSERT_EQ(left.size(), 1) << save_ways::entries(folder).join(u' ').toStdString();
            const QList<QByteArray> lines = bytesOf(folder + u'/' + left.front()).split('\n');
            EXPECT_EQ(lines.count("quillmere turn"), 1) << "the turn's text is not there once";
            EXPECT_EQ(lines.value(1).toStdString(), std::string("host=") + host);
            const QByteArray work = lines.value(lines.size() - 2);
            ASSERT_TRUE(work.startsWith("work=") && lines.last().isEmpty()) << "the last line does not name the new file: " << work.toStdString();
            const QString made = QFile::decodeName(QByteArray::fromHex(work.mid(5)));
            EXPECT_TRUE(QFileInfo::exists(folder + u'/' + made)) << "the new file it names is not there: " << made.toStdString();
            const Outcome next = runAs(::geteuid(), [&](QString* reason) {
                onThisMachine();
                return formulas.save(target, reason, {});
            });
            ASSERT_TRUE(next.ran);
            EXPECT_TRUE(next.ok) << next.reason.toStdString();
            EXPECT_TRUE(formulas.wrote(target));
            EXPECT_FALSE(QFileInfo::exists(folder + u'/' + left.front())) << "the turn stays";
        }
    }
    save_ways::emptyJournal();
}

// A colleague who may write the saver's folder forges a turn file of another machine, dated more than two
// minutes back, so that the saver's save takes it for stale: one naming as its save's new file what the saver's
// own save made there (a folder of its own with its new file in it, or a file beside the target), or, in a sticky
// folder where nobody but its owner may remove it, one naming nothing. The saver's save takes the turn over and
// goes through, and leaves the saver's own folder and file as they were. In the sticky folder the forged turn file
// stays as it was, and the save, which takes no turn without it, writes nothing, naming the turn file and who may
// remove it.
TEST(SaveTurns, AForgedTurnNeitherRemovesTheSaversFilesNorLetsASaveGoWithoutATurn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const struct {
        const char* what;
        mode_t folderMode;
        QByteArray work; // what the forged turn names
    } cases[] = {
        {"naming the saver's own folder", 02775, ".RFInt.ini.quillmere-Mine01/new"},
        {"naming the saver's own file", 02775, ".RFInt.ini.quillmere-Mine02"},
        {"in a sticky folder, naming nothing", 01777, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("share%1").arg(++n));
        ASSERT_NO_FATAL_FAILURE(makeShared(folder, c.folderMode));
        const QString target = folder + QStringLiteral("/RFInt.ini"), turn = folder + QStringLiteral("/.RFInt.ini.quillmere-turn");
        const save_ways::Way& formulas = save_ways::way("RFInt.ini 保  存");
        formulas.seed(target);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kSaver, kGroup), 0);
        // The saver's own: a folder (0700) with its new file in it, or a file beside the target.
        QString mine;
        if (!c.work.isEmpty()) {
            const QString named = folder + u'/' + QFile::decodeName(c.work);
            if (c.work.contains('/')) {
                ASSERT_NO_FATAL_FAILURE(makePrivate(QFileInfo(named).path(), named, "the saver's"));
            } else {
                writeBytes(named, "the saver's");
                ASSERT_EQ(::chown(QFile::encodeName(named).constData(), kSaver, kGroup), 0);
            }
            mine = named;
        }
        const QByteArray forged = "quillmere turn\nhost=elsewhere\nmachine=" + QByteArray(32, '9') + "\nboot=" + QByteArray(32, 'b') +
                                  "\nspace=4026531836\npid=1\nstart=1\ntime=1\nsave=9\n" +
                                  (c.work.isEmpty() ? QByteArray() : "work=" + c.work.toHex() + '\n');
        const Outcome forging = runAs(kColleague, [&](QString* reason) {
            QFile file(turn);
            const timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 130, 0}};
            if (!file.open(QIODevice::WriteOnly) || file.write(forged) != forged.size() || (file.close(), false) ||
                ::utimensat(AT_FDCWD, QFile::encodeName(turn).constData(), times, 0) != 0)
                *reason = QStringLiteral("the turn could not be forged");
            return reason->isEmpty();
        });
        ASSERT_TRUE(forging.ran && forging.ok) << forging.reason.toStdString();
        const QByteArray seeded = bytesOf(target);
        const Outcome saved = runAs(kSaver, [&](QString* reason) { return formulas.save(target, reason, {}); });
        ASSERT_TRUE(saved.ran);
        if (c.folderMode == 01777) {
            EXPECT_EQ(saved.reason.toStdString(),
                      QStringLiteral("“%1”是本程序在几台计算机同时保存此文件时轮流使用的文件，留下它的保存已不在进行，但本用户无权删除它"
                                     "（它属于“%2”，所在的文件夹设有粘滞位，只有它的所有者可以删除它）。为免同时保存时丢失记录，本次未保存。"
                                     "请让“%2”或管理员删除“%1”后再试。")
                          .arg(turn, qm::userName(kColleague))
                          .toStdString());
            EXPECT_EQ(bytesOf(target), seeded);
        } else {
            EXPECT_TRUE(saved.ok) << saved.reason.toStdString();
            EXPECT_TRUE(formulas.wrote(target));
        }
        if (!mine.isEmpty()) {
            EXPECT_EQ(bytesOf(mine), "the saver's") << "the saver's own file was moved or removed";
        }
        EXPECT_EQ(QFileInfo::exists(turn), c.folderMode == 01777) << "the forged turn file";
    }
}

// A share that shows every file as the saver's (bindfs forcing one owner, as a Windows share mounted with uid=):
// someone who may write the folder forges a turn file dated more than two minutes back, naming as its save's new
// file one of the saver's own of a save's name form (a file beside the target, in either form, or a folder with a
// file in it). The saver's save takes the stale turn over and goes through, leaving that file as it was.
TEST(SaveTurns, AForgedTurnOnAShareOfOneOwnerRemovesNoneOfTheSaversFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source")), share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(share));
    fuse_mount::Mount mount({QStringLiteral("bindfs"), QStringLiteral("--force-user=%1").arg(::geteuid()), QStringLiteral("--perms=0777"), source, share},
                            share);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const save_ways::Way& formulas = save_ways::way("RFInt.ini 保  存");
    for (const QByteArray& work : {QByteArray(".RFInt.ini.quillmere-Mine01"), QByteArray(".quillmere-Mine02"), QByteArray(".RFInt.ini.quillmere-Mine03/new")}) {
        SCOPED_TRACE(work.toStdString());
        const QString mine = source + u'/' + QFile::decodeName(work);
        if (work.contains('/')) {
            ASSERT_TRUE(QDir().mkdir(QFileInfo(mine).path()));
        }
        writeBytes(mine, "the saver's");
        const QString turn = source + QStringLiteral("/.RFInt.ini.quillmere-turn");
        writeBytes(turn, "quillmere turn\nhost=elsewhere\nmachine=" + QByteArray(32, '9') + "\nboot=" + QByteArray(32, 'b') +
                             "\nspace=4026531836\npid=1\nstart=1\ntime=1\nsave=9\nwork=" + work.toHex() + '\n');
        const timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - 130, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(turn).constData(), times, 0), 0);
        formulas.seed(share + QStringLiteral("/RFInt.ini"));
        QString reason;
        EXPECT_TRUE(formulas.save(share + QStringLiteral("/RFInt.ini"), &reason, {})) << reason.toStdString();
        EXPECT_EQ(bytesOf(mine), "the saver's") << "the saver's own file was moved or removed";
        EXPECT_FALSE(QFileInfo::exists(turn)) << "the forged turn was not taken over";
    }
}

// A turn file the share dates past any clock (a damaged share, a clock gone wild): a date ahead of the share's
// clock is no sign of a save at work, so the turn is taken over at once, whatever date the file shows. A file
// system of the test's own (tmpfs, in a mount namespace of its own) keeps such a time.
TEST(SaveTurns, ATurnDatedPastAnyClockIsTakenOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray turn = QFile::encodeName(folder + QStringLiteral("/.报告.txt.quillmere-turn"));
    constexpr qint64 kPastAnyClock = qint64(1) << 62;
    const Outcome outcome = runAs(
        ::geteuid(),
        [&](QString* said) {
            QFile file(QFile::decodeName(turn));
            const timespec times[2] = {{kPastAnyClock, 0}, {kPastAnyClock, 0}};
            struct stat status {};
            if (!file.open(QIODevice::WriteOnly) || ::utimensat(AT_FDCWD, turn.constData(), times, 0) != 0 ||
                ::stat(turn.constData(), &status) != 0 || status.st_mtim.tv_sec != kPastAnyClock) {
                *said = QStringLiteral("the turn file was not dated so");
                return false;
            }
            const qm::FileDescriptor opened(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            qm::ShareTurn shareTurn;
            if (!shareTurn.take(opened.get(), folder, "报告.txt", 1000, said))
                return false;
            *said = QStringLiteral("<the turn was given>");
            return true;
        },
        [&] { return own_mount_namespace::enter().isEmpty() && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "mode=0700") == 0; });
    if (!outcome.ran)
        GTEST_SKIP() << "the system gives the test no mount namespace of its own with a tmpfs on its folder";
    EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
    EXPECT_EQ(outcome.reason.toStdString(), "<the turn was given>");
}
