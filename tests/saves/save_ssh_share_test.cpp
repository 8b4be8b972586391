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
#include "save_ways.h"
#include "saves/file_replacement.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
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
