// Saves onto a share reached over SSH (sshfs of a folder through OpenSSH's own SFTP server) whose connection
// is killed at each step of a save: the SFTP server killed once the target is found and opened, once the
// new file is made, once it is written, as it is about to go into the target's place (every way of saving),
// and just after it did. Without `-o reconnect` sshfs then ends and takes its mount away: the save says
// that the folder's share is disconnected, naming the folder, and a save after that, whose path now leads
// to the empty folder beneath, that the share is not mounted, writing nothing there. With `-o reconnect`
// sshfs connects again at once, and every file the save held open on the share is dropped: a save that
// needed such a file says that reading or writing the folder's share failed, naming the folder; one that
// did not goes through. None says that a file does not exist or was replaced.
#include "fuse_mount.h"
#include "gone_reasons.h"
#include "other_users.h"
#include "save_ways.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/machine_identity.h"
#include "support/file_bytes.h"
#include "support/own_mount_namespace.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using gone_reasons::Happened;
using gone_reasons::saysGone;
using save_ways::Way;

namespace {

// The SFTP server serving the share whose stand-in for ssh wrote into `scratch`: the process its
// stand-in last started, while it runs. None where no such process runs.
std::optional<pid_t> serverOf(const QString& scratch) {
    bool number = false;
    const pid_t pid = pid_t(bytesOf(fuse_mount::sshfsServerFile(scratch)).trimmed().toInt(&number));
    if (!number || pid <= 0 || bytesOf(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() != "sftp-server")
        return std::nullopt;
    return pid;
}

// The folders of a case's share: what the server serves (`source`) and where it is mounted (`folder`).
struct SshShare {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("served"));
    QString folder = dir.filePath(QStringLiteral("mounted"));
};

// Whether the folder is the folder beneath a mount taken away: looked at, it shows its parent's device (a
// mount still there, if dead, is no such folder).
bool isBeneath(const QString& folder) {
    struct stat self {}, parent {};
    return ::stat(QFile::encodeName(folder).constData(), &self) == 0 &&
           ::stat(QFile::encodeName(folder + QStringLiteral("/..")).constData(), &parent) == 0 && self.st_dev == parent.st_dev;
}

// The connection killed: the server killed, and (without reconnect) sshfs gone with its mount; with
// reconnect, sshfs connected again to a new server, as the share is looked at. False where that state does
// not come, `why` saying what was seen.
bool killConnection(const SshShare& share, bool reconnect, std::string* why) {
    const std::optional<pid_t> server = serverOf(share.dir.path());
    if (!server) {
        *why = "no SFTP server serves the share";
        return false;
    }
    ::kill(*server, SIGKILL);
    QElapsedTimer waited;
    waited.start();
    for (int look = 0; waited.elapsed() < kStateWaitMs; ++look) {
        if (!reconnect && isBeneath(share.folder))
            return true;
        if (reconnect) {
            // A look at the share sends sshfs a request, on which it connects again.
            struct stat status {};
            ::stat(QFile::encodeName(share.folder + QStringLiteral("/.look%1").arg(look)).constData(), &status);
            const std::optional<pid_t> now = serverOf(share.dir.path());
            if (now && *now != *server)
                return true;
        }
        ::usleep(10000);
    }
    *why = reconnect ? "sshfs did not connect again" : "sshfs did not end and take its mount away";
    return false;
}

// The hooks a case sets on the commit, taken away however it ends.
struct CommitHooks {
    CommitHooks(const std::function<void()>& atTheCommit, const std::function<void()>& afterTheMove) {
        qm::FileReplacement::beforeRename = atTheCommit;
        qm::FileReplacement::beforeWriteInPlace = atTheCommit;
        qm::FileReplacement::afterMove = afterTheMove;
    }
    ~CommitHooks() {
        qm::FileReplacement::beforeRename = {};
        qm::FileReplacement::beforeWriteInPlace = {};
        qm::FileReplacement::afterMove = {};
    }
};

enum Moment { AfterOpeningTheTarget, AfterMakingTheNewFile, AfterWriting, AtTheCommit, AfterTheMove };

// With reconnect, whether the save goes through: it does where it needs no file it held open before.
const struct {
    Moment moment;
    const char* what;
    bool savedAfterReconnecting;
} kMoments[] = {
    {AfterOpeningTheTarget, "killed once the target is opened", true},
    {AfterMakingTheNewFile, "killed once the new file is made", false},
    {AfterWriting, "killed once the new file is written", false},
    {AtTheCommit, "killed at the commit", true},
    {AfterTheMove, "killed after the move", true},
};

// Saves `target` the way `way` does, the connection killed at `moment` (the steps taken one by one before
// the commit, the first way alone there). Whether it saved; `reason` says why not.
bool saveKilledAt(const Way& way, const QString& target, Moment moment, const std::function<void()>& kill, QString* reason) {
    if (moment >= AtTheCommit) {
        const CommitHooks hooks(moment == AtTheCommit ? kill : std::function<void()>{}, moment == AfterTheMove ? kill : std::function<void()>{});
        return way.save(target, reason, {});
    }
    qm::FileReplacement file(target);
    const std::function<bool()> steps[] = {
        [&] { return file.openTarget(reason); },
        [&] { return file.open(reason); },
        [&] { return file.write(qm::reportFileBytes(QStringLiteral("新报告")), reason); },
        [&] { return file.commit(reason); },
    };
    for (int step = 0; step < 4; ++step) {
        if (!steps[step]())
            return false;
        if (step == int(moment))
            kill();
    }
    return true;
}

} // namespace

TEST(SshShare, AConnectionKilledDuringASaveIsSaidAsTheShareGoneOrReconnected) {
    for (const bool reconnect : {false, true}) {
        for (const auto& m : kMoments) {
            for (const Way& way : save_ways::ways()) {
                // Every way of saving at the commit; the first alone, by its steps, otherwise.
                if (&way != &save_ways::ways().front() && m.moment != AtTheCommit)
                    continue;
                SCOPED_TRACE(std::string(reconnect ? "with reconnect, " : "") + m.what + ", " + way.what);
                save_ways::emptyJournal();
                SshShare share;
                ASSERT_TRUE(share.dir.isValid() && QDir().mkdir(share.source) && QDir().mkdir(share.folder));
                way.seed(share.source + QStringLiteral("/table.xlsx"));
                const QByteArray old = bytesOf(share.source + QStringLiteral("/table.xlsx"));
                QStringList command = fuse_mount::sshfsCommand(share.source, share.folder, share.dir.path()) + fuse_mount::inOrder();
                if (reconnect)
                    command << QStringLiteral("-o") << QStringLiteral("reconnect");
                fuse_mount::HeldMount mount(command, share.folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                const QString target = share.folder + QStringLiteral("/table.xlsx");

                std::string why;
                bool killed = false;
                const auto kill = [&] { killed = killConnection(share, reconnect, &why); };
                QString reason;
                const bool saved = saveKilledAt(way, target, m.moment, kill, &reason);
                ASSERT_TRUE(killed) << why;
                const QString onServer = share.source + QStringLiteral("/table.xlsx");
                if (reconnect && m.savedAfterReconnecting) {
                    EXPECT_TRUE(saved) << reason.toStdString();
                    EXPECT_TRUE(way.wrote(onServer) || bytesOf(onServer) == qm::reportFileBytes(QStringLiteral("新报告")));
                } else {
                    EXPECT_FALSE(saved);
                    EXPECT_TRUE(saysGone(reason, share.folder, reconnect ? Happened::ReadFailing : Happened::Disconnected));
                    if (m.moment != AfterTheMove) {
                        EXPECT_EQ(bytesOf(onServer), old) << "the file on the server changed";
                    }
                }
                if (reconnect) {
                    // Nothing left beside the target, nor in the journal.
                    EXPECT_EQ(save_ways::entries(share.source), QStringList{QStringLiteral("table.xlsx")});
                    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
                    continue;
                }
                EXPECT_FALSE(way.save(target, &reason, {}));
                EXPECT_TRUE(saysGone(reason, share.folder, Happened::NotMounted));
                EXPECT_EQ(save_ways::entries(share.folder), QStringList{}) << "written beneath the share";
            }
        }
    }
    save_ways::emptyJournal();
}

namespace {

// A child process of the test's own, run as root in a mount namespace of its own: `work` gives what went wrong
// (nothing where all went well), "ran" false where the namespace could not be had.
others::Outcome inOwnNamespace(const std::function<QString()>& work) {
    return others::runAs(
        0,
        [&](QString* wrong) {
            *wrong = work();
            return wrong->isEmpty();
        },
        [] { return own_mount_namespace::enter().isEmpty(); });
}

// What the process `become` makes wrote back from `work`, run in a child of it.
QByteArray asUser(const std::function<bool()>& become, const std::function<QByteArray()>& work) {
    int report[2];
    if (::pipe(report) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const QByteArray out = become() ? work() : QByteArray("<the user could not be become>");
        ::_exit(::write(report[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 1);
    }
    ::close(report[1]);
    const QByteArray out = others::readToEnd(report[0]);
    ::waitpid(child, nullptr, 0);
    return out;
}

} // namespace

// A share reached over SSH on which each designer logs in as themselves (sshfs of one folder twice, each
// mount's SFTP server running as its user): a colleague's save of RFInt.ini, on a machine of their own, is
// killed as it is about to put its file in place, its new file in a folder of its own (0700) that the saver
// may not enter. The saver's save, 22 s later by the turn file's date, waits its ten seconds and names the
// colleague's machine; 145 s later it takes the turn over, moving the colleague's whole folder aside, and adds
// its record to the file. The colleague's next start removes that folder where it now lies, or, where the
// share numbers nodes by name (sshfs), names it; the saver is told nothing and keeps nothing in its journal.
TEST(SshShare, AColleaguesKilledSaveInAFolderTheSaverMayNotEnterIsTakenOverOnceStale) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString source = dir.filePath(QStringLiteral("served"));
    const QString target = QStringLiteral("RFInt.ini");
    const struct Login {
        uid_t uid;
        const char* name;
        QString home, mount;
        qm::MachineIdentity machine;
    } colleague{others::kColleague, "colleague", dir.filePath(QStringLiteral("home-colleague")), dir.filePath(QStringLiteral("colleague")),
                {QStringLiteral("同事的计算机"), QByteArray(32, '1'), QByteArray(32, 'b')}},
      saver{others::kSaver, "saver", dir.filePath(QStringLiteral("home-saver")), dir.filePath(QStringLiteral("saver")),
            {QStringLiteral("设计师的计算机"), QByteArray(32, '2'), QByteArray(32, 'c')}};
    const others::Outcome outcome = inOwnNamespace([&]() -> QString {
        // The two logins, known to the system in this namespace alone.
        QByteArray passwd = bytesOf(QStringLiteral("/etc/passwd"));
        for (const Login* login : {&colleague, &saver}) {
            passwd += QByteArray(login->name) + ":x:" + QByteArray::number(login->uid) + ':' + QByteArray::number(others::kGroup) +
                      "::" + QFile::encodeName(login->home) + ":/bin/sh\n";
            if (::mkdir(QFile::encodeName(login->home).constData(), 0700) != 0 ||
                ::chown(QFile::encodeName(login->home).constData(), login->uid, others::kGroup) != 0 || !QDir().mkdir(login->mount))
                return QStringLiteral("the home and mount folder of %1 could not be made").arg(login->name);
        }
        writeBytes(dir.filePath(QStringLiteral("passwd")), passwd);
        if (::mount(QFile::encodeName(dir.filePath(QStringLiteral("passwd"))).constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
            return QStringLiteral("passwd could not be bound");
        if (::mkdir(QFile::encodeName(source).constData(), 0700) != 0 || ::chown(QFile::encodeName(source).constData(), 0, others::kGroup) != 0 ||
            ::chmod(QFile::encodeName(source).constData(), 0775) != 0)
            return QStringLiteral("the shared folder could not be made");
        writeBytes(source + u'/' + target, "旧城\r\n0\r\n1\r\n2\r\n3\r\n4\r\n");
        ::chmod(QFile::encodeName(source + u'/' + target).constData(), 0664);
        ::chown(QFile::encodeName(source + u'/' + target).constData(), 0, others::kGroup);
        // Each login's mount, its SFTP server started as that user in the shared folder.
        std::vector<std::unique_ptr<fuse_mount::Mount>> mounts;
        for (const Login* login : {&colleague, &saver}) {
            const QString server = dir.filePath(QStringLiteral("sftp-%1").arg(login->name));
            writeBytes(server, QStringLiteral("#!/bin/sh\ncd '%1' && umask 002 && exec setpriv --reuid=%2 --regid=%3 --groups=%3 /usr/lib/openssh/sftp-server\n")
                                   .arg(source)
                                   .arg(login->uid)
                                   .arg(others::kGroup)
                                   .toUtf8());
            ::chmod(QFile::encodeName(server).constData(), 0755);
            mounts.push_back(std::make_unique<fuse_mount::Mount>(
                QStringList{QStringLiteral("sshfs"), QStringLiteral("-o"), QStringLiteral("ssh_command=") + server, QStringLiteral("-o"),
                            QStringLiteral("allow_other"), QStringLiteral("localhost:") + source, login->mount} +
                    fuse_mount::inOrder(),
                login->mount));
            if (!mounts.back()->mounted())
                return mounts.back()->why();
        }
        const auto as = [](const Login& login) {
            return [&login] {
                qputenv("HOME", QFile::encodeName(login.home));
                qunsetenv("XDG_RUNTIME_DIR");
                qm::FileReplacement::turnFolderBase.clear();
                qm::machineForTests = login.machine;
                return others::become(login.uid);
            };
        };
        const Way& formulas = save_ways::way("RFInt.ini 保  存");
        QString wrong;
        // The colleague's save, killed at its commit.
        const QByteArray killed = asUser(as(colleague), [&] {
            return save_ways::killAtTheCommit(formulas, colleague.mount + u'/' + target) ? QByteArray() : QByteArray("not killed");
        });
        if (!killed.isEmpty())
            return QStringLiteral("the colleague's save: ") + QString::fromUtf8(killed);
        QStringList left = save_ways::entries(source).filter(QRegularExpression(QStringLiteral("^\\.RFInt\\.ini\\.quillmere-[A-Za-z0-9]{6}$")));
        struct stat folder {};
        if (left.size() != 1 || ::stat(QFile::encodeName(source + u'/' + left.front()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
            (folder.st_mode & 07777) != 0700 || folder.st_uid != colleague.uid)
            return QStringLiteral("the killed save left no folder of the colleague's own: ") + save_ways::entries(source).join(u' ');
        const QString turn = source + QStringLiteral("/.RFInt.ini.quillmere-turn");
        const auto saverSaves = [&](qint64 age) {
            const timespec times[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() - age, 0}};
            if (::utimensat(AT_FDCWD, QFile::encodeName(turn).constData(), times, 0) != 0)
                return QStringLiteral("<the turn file could not be dated>");
            return QString::fromUtf8(asUser(as(saver), [&] {
                QString reason;
                return formulas.save(saver.mount + u'/' + target, &reason, {}) ? QByteArray("+") : reason.toUtf8();
            }));
        };
        if (const QString said = saverSaves(22); !said.startsWith(QStringLiteral("计算机“同事的计算机”自 ")))
            wrong += QStringLiteral("22 s later the saver was told: %1\n").arg(said);
        if (const QString said = saverSaves(145); said != QStringLiteral("+"))
            wrong += QStringLiteral("145 s later the saver was told: %1\n").arg(said);
        if (!formulas.wrote(source + u'/' + target) || !qm::storm::readOverride(source + u'/' + target, QStringLiteral("旧城")))
            wrong += QStringLiteral("the file does not hold the old record and the saver's\n");
        if (QFileInfo::exists(source + u'/' + left.front()))
            wrong += QStringLiteral("the colleague's folder was not moved aside\n");
        const QStringList aside = save_ways::entries(source).filter(QStringLiteral(".RFInt.ini.quillmere-"));
        const QByteArray saversJournal =
            asUser(as(saver), [] { return (save_ways::entries(qm::saveJournalFolder()) + qm::takeSaveNotices()).join(u' ').toUtf8(); });
        if (!saversJournal.isEmpty())
            wrong += QStringLiteral("the saver kept or was told: %1\n").arg(QString::fromUtf8(saversJournal));
        // The colleague's next start: the folder goes, or is named where it lies.
        const QString told = QString::fromUtf8(asUser(as(colleague), [] {
            qm::finishUnfinishedSaves();
            return qm::takeSaveNotices().join(u'\n').toUtf8();
        }));
        for (const QString& name : aside)
            if (QFileInfo::exists(source + u'/' + name) && !told.contains(name))
                wrong += QStringLiteral("%1 stays, unnamed to the colleague: %2\n").arg(name, told);
        for (auto& mount : mounts)
            mount->unmount();
        return wrong;
    });
    ASSERT_TRUE(outcome.ran) << "the test's namespace could not be had";
    EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
}

// A share reached over SSH mounted twice, as two machines mount it (sshfs answers a look at a name from what it
// last saw of it for twenty seconds, even one asked afresh): as a save of RFInt.ini through one mount is about
// to put its file in place, a program that takes no turn writes the file anew through the other, adding a
// record of its own. The save finds the file changed since it read it, reads it again and adds its record to
// what the file holds now.
TEST(SshShare, AFileChangedThroughAnotherMountMeanwhileIsReadAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("served")), mine = dir.filePath(QStringLiteral("mine")),
                  theirs = dir.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(mine) && QDir().mkdir(theirs));
    fuse_mount::Mount mineMounted(fuse_mount::sshfsCommand(source, mine, dir.path()) + fuse_mount::inOrder(), mine),
        theirsMounted(fuse_mount::sshfsCommand(source, theirs, dir.path()) + fuse_mount::inOrder(), theirs);
    ASSERT_TRUE(mineMounted.mounted() && theirsMounted.mounted()) << mineMounted.why().toStdString() << theirsMounted.why().toStdString();
    const Way& formulas = save_ways::way("RFInt.ini 保  存");
    formulas.seed(source + QStringLiteral("/RFInt.ini"));
    ASSERT_TRUE(bytesOf(mine + QStringLiteral("/RFInt.ini")).startsWith("旧城")); // seen through the save's mount first
    bool written = false;
    qm::FileReplacement::beforeRename = [&] {
        if (std::exchange(written, true))
            return;
        const qm::storm::OverrideRecord other{QStringLiteral("其他"), 0, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        writeBytes(theirs + QStringLiteral("/编辑器.tmp"), bytesOf(theirs + QStringLiteral("/RFInt.ini")));
        ASSERT_TRUE(qm::storm::appendOverride(theirs + QStringLiteral("/编辑器.tmp"), other, nullptr));
        ASSERT_EQ(::rename(QFile::encodeName(theirs + QStringLiteral("/编辑器.tmp")).constData(),
                           QFile::encodeName(theirs + QStringLiteral("/RFInt.ini")).constData()),
                  0);
    };
    QString reason;
    const bool saved = formulas.save(mine + QStringLiteral("/RFInt.ini"), &reason, {});
    qm::FileReplacement::beforeRename = {};
    ASSERT_TRUE(written) << "the save did not come to its commit";
    EXPECT_TRUE(saved) << reason.toStdString();
    for (const QString& record : {QStringLiteral("旧城"), QStringLiteral("其他"), QStringLiteral("新城")})
        EXPECT_TRUE(qm::storm::readOverride(source + QStringLiteral("/RFInt.ini"), record)) << record.toStdString() << " is not in the file";
}
