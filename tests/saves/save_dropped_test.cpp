// Saves onto a USB stick pulled out or a network share dropped in the middle, stood for by a bindfs mount
// whose process is killed (every access through it then fails with ENOTCONN): every way of saving says,
// in words and once, that the disk or share is no longer there, and the old file stays as it was. What
// such a save could not remove on the share stays recorded in the journal until, with the share mounted
// again, the next save into the folder or the next start removes it (where the mount has its old device
// again, also on a share that numbers its nodes afresh) or names where it lies, once (under a new device,
// where nothing there is proved to be it). A folder the journal knows on a disk not mounted now is refused
// and looked into only by saves into it; the data folder is never made beneath its share's mount point.
#include "fuse_mount.h"
#include "gone_reasons.h"
#include "save_ways.h"
#include "saves/disk_gone.h"
#include "saves/file_descriptor.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/save_reasons.h"
#include "saves/text_file.h"
#include "common/app_paths.h"
#include "solar/energy_table.h"
#include "storm/storm_override.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/share_fs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using gone_reasons::Happened;
using gone_reasons::saysGone;
using save_ways::emptyJournal;
using save_ways::Way;

namespace {

// A share that shows owners and modes (a save works there through a folder of its own beside the
// target), and one that forces them (through a file of its own).
const struct MountKind {
    const char* what;
    QStringList options;
    bool fileBeside;
} kKinds[] = {
    {"bindfs", {}, false},
    {"bindfs forcing mode 0777", {QStringLiteral("--perms=0777")}, true},
};

// What the system keeps in memory of a share's names and statuses: nothing, so that every look after the
// share dropped meets it, as a network share's names go from memory after a while (or for as long as the
// test runs, where the save is to get as far as its folder's names after the drop).
const QString kNothingKept = QStringLiteral("entry_timeout=0,attr_timeout=0,negative_timeout=0");
const QString kNamesKept = QStringLiteral("entry_timeout=3600,attr_timeout=3600");

QStringList bindfs(const MountKind& kind, const QString& source, const QString& folder, const QString& kept = kNothingKept) {
    return QStringList{QStringLiteral("bindfs"), QStringLiteral("-o"), kept} + kind.options + fuse_mount::inOrder() + QStringList{source, folder};
}

// The hooks a test sets on the commit, taken away however the test ends.
struct CommitHooks {
    explicit CommitHooks(const std::function<void()>& hook, const std::function<void()>& afterMove = {}) {
        qm::FileReplacement::beforeRename = hook;
        qm::FileReplacement::beforeWriteInPlace = hook;
        qm::FileReplacement::afterMove = afterMove;
    }
    ~CommitHooks() {
        qm::FileReplacement::beforeRename = {};
        qm::FileReplacement::beforeWriteInPlace = {};
        qm::FileReplacement::afterMove = {};
    }
};

// The folders of one case's share, in a temporary folder: the share's own (`source`) and the one it is
// mounted on (`folder`).
struct ShareFolders {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source"));
    QString folder = dir.filePath(QStringLiteral("mounted"));
};

// A case begins with an empty journal and the share's folders made.
void begin(const ShareFolders& share) {
    emptyJournal();
    ASSERT_TRUE(share.dir.isValid());
    ASSERT_TRUE(QDir().mkdir(share.source) && QDir().mkdir(share.folder));
}

} // namespace

// Every error that a stick or share gone gives is said as what happened to the disk or share, of the file
// and, where the save names it, of its folder; and is taken for a disk or share gone, so that what a save
// left there stays recorded.
TEST(DroppedShare, EachErrorOfADiskOrShareGoneIsSaidAsWhatHappened) {
    const QString folder = QStringLiteral("/media/用户/U盘/项目");
    const struct {
        int errnum;
        const char* name;
        const char* meaning;
        const char* says; // what the message must say, in its words
    } cases[] = {
        {EIO, "EIO", "input/output error", "读写出错"},
        {EREMOTEIO, "EREMOTEIO", "remote input/output error", "读写出错"},
        {ENXIO, "ENXIO", "no such device or address", "设备已不在"},
        {ENODEV, "ENODEV", "no such device", "设备已不在"},
        {ENOMEDIUM, "ENOMEDIUM", "no medium found", "设备已不在"},
        {EMEDIUMTYPE, "EMEDIUMTYPE", "wrong medium type", "设备已不在"},
        {ENOTCONN, "ENOTCONN", "transport endpoint is not connected", "已断开"},
        {ESHUTDOWN, "ESHUTDOWN", "cannot send after transport endpoint shutdown", "已断开"},
        {ENOLINK, "ENOLINK", "link has been severed", "已断开"},
        {ECOMM, "ECOMM", "communication error on send", "已断开"},
        {ECONNABORTED, "ECONNABORTED", "software caused connection abort", "已断开"},
        {ECONNRESET, "ECONNRESET", "connection reset by peer", "已断开"},
        {ENETRESET, "ENETRESET", "network dropped connection on reset", "已断开"},
        {EPROTO, "EPROTO", "protocol error", "已断开"},
        {EREMCHG, "EREMCHG", "remote address changed", "已断开"},
        {EPIPE, "EPIPE", "broken pipe (the connection to a file's file system)", "已断开"},
        {ETIMEDOUT, "ETIMEDOUT", "connection timed out", "无法访问"},
        {ETIME, "ETIME", "timer expired", "无法访问"},
        {EHOSTDOWN, "EHOSTDOWN", "host is down", "无法访问"},
        {EHOSTUNREACH, "EHOSTUNREACH", "no route to host", "无法访问"},
        {ENETDOWN, "ENETDOWN", "network is down", "无法访问"},
        {ENETUNREACH, "ENETUNREACH", "network is unreachable", "无法访问"},
        {ECONNREFUSED, "ECONNREFUSED", "connection refused", "无法访问"},
        {ENONET, "ENONET", "machine is not on the network", "无法访问"},
        {ESTALE, "ESTALE", "stale file handle", "已失效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.meaning + ")");
        const QString words = QString::fromUtf8(c.says);
        const QString ofFile = qm::systemErrorText(c.errnum), ofFolder = qm::goneText(folder, c.errnum);
        EXPECT_TRUE(ofFile.contains(words) && ofFile.contains(QStringLiteral("文件所在的"))) << ofFile.toStdString();
        EXPECT_TRUE(ofFolder.contains(words) && ofFolder.count(QStringLiteral("文件夹“%1”所在的").arg(folder)) == 1)
            << ofFolder.toStdString();
        EXPECT_TRUE(qm::isDiskOrShareGone(c.errnum));
    }
}

// The stick pulled out before a save begins, as the save is about to put its new file in place (or to
// write a file of two names in place), or just after its new file went into the target's name: every way
// of saving fails saying that the disk or share is no longer there, once (never that the file was
// replaced meanwhile), and the file on the share is as it was, or (dropped after the move) what the save
// wrote.
TEST(DroppedShare, EveryWayOfSavingSaysTheDiskOrShareIsGone) {
    enum Moment { Before, AtTheCommit, AfterTheMove };
    for (const MountKind& kind : kKinds) {
        for (const Moment moment : {Before, AtTheCommit, AfterTheMove}) {
            for (const Way& way : save_ways::ways()) {
                SCOPED_TRACE(std::string(kind.what) +
                             (moment == Before ? ", dropped before, " : moment == AtTheCommit ? ", dropped at the commit, " : ", dropped after the move, ") +
                             way.what);
                ShareFolders share;
                ASSERT_NO_FATAL_FAILURE(begin(share));
                const QString &source = share.source, &folder = share.folder;
                way.seed(source + QStringLiteral("/table.xlsx"));
                const QByteArray old = bytesOf(source + QStringLiteral("/table.xlsx"));
                fuse_mount::HeldMount mount(bindfs(kind, source, folder), folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                if (moment == Before)
                    mount.kill();
                QString reason;
                {
                    const auto drop = [&](Moment at) {
                        return [&mount, moment, at] {
                            if (moment == at)
                                mount.kill();
                        };
                    };
                    const CommitHooks hooks(drop(AtTheCommit), drop(AfterTheMove));
                    EXPECT_FALSE(way.save(folder + QStringLiteral("/table.xlsx"), &reason, {}));
                }
                EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
                if (moment == AfterTheMove)
                    EXPECT_TRUE(way.wrote(source + QStringLiteral("/table.xlsx")));
                else
                    EXPECT_TRUE(bytesOf(source + QStringLiteral("/table.xlsx")) == old);
            }
        }
    }
    emptyJournal();
}

namespace {

using fuse_mount::deviceOf;

// Has the journal's entries name the device `now` wherever they name `was` (the folder written into, what the
// save made, a file written in place).
void journalNamesDevice(dev_t was, dev_t now) {
    const QString journal = qm::saveJournalFolder();
    const QByteArray from = QByteArray::number(quint64(was)), to = QByteArray::number(quint64(now));
    for (const QString& entry : save_ways::entries(journal)) {
        for (const char* name : {"place", "record", "made"}) {
            const QString file = journal + u'/' + entry + u'/' + QLatin1String(name);
            if (!QFileInfo::exists(file))
                continue;
            QList<QByteArray> lines = bytesOf(file).split('\n');
            for (QByteArray& line : lines) {
                QList<QByteArray> fields = line.split(' ');
                if (line == "dev=" + from)
                    line = "dev=" + to;
                else if (fields.size() >= 6 && fields[1] == from)
                    line = (fields[1] = to, fields.join(' '));
            }
            writeBytes(file, lines.join('\n'));
        }
    }
}

// Mounts the dropped share again on its folder, as a stick put back or a share connected again: under the
// device it had (`device`), or (`newDevice`) under another. The system gives a new mount the lowest number no
// other mount of the machine holds, and other programs take and give back numbers meanwhile: the test counts
// on no number coming back. Where the case is the old number, the journal is made to name the number the share
// came back under, which is all the program compares.
void mountAgain(fuse_mount::HeldMount& mount, const ShareFolders& share, dev_t device, bool newDevice, fuse_mount::HeldRoots* held) {
    ASSERT_TRUE(fuse_mount::mountAgain(mount, share.folder, newDevice, held)) << mount.why().toStdString();
    const dev_t now = deviceOf(share.folder);
    if (newDevice) {
        ASSERT_NE(now, device) << "the share came back under its old device, held all the while";
    } else {
        journalNamesDevice(device, now);
    }
}

} // namespace

// The share dropped as a save is about to put its new file in place: the save fails, and what it made on
// the share (its folder or file beside the target) stays there, recorded in the journal. The share is
// mounted again, and the next save into the folder, or the next start, comes: where the mount has its
// old device again, the folder and what the save made are the nodes recorded, and are removed; under a
// new device nothing there is proved to be them: the user is told where it lies, once, and it stays.
// Either way the entry goes, never before.
TEST(DroppedShare, WhatASaveLeftOnADroppedShareIsRemovedOrNamedWhenTheShareIsBack) {
    for (const MountKind& kind : kKinds) {
        for (const bool newDevice : {false, true}) {
            for (const bool bySave : {true, false}) {
                SCOPED_TRACE(std::string(kind.what) + (newDevice ? ", mounted again under a new device" : ", mounted again") +
                             (bySave ? ", then a save into the folder" : ", then a start"));
                ShareFolders share;
                ASSERT_NO_FATAL_FAILURE(begin(share));
                const QString &source = share.source, &folder = share.folder;
                writeBytes(source + QStringLiteral("/报告.txt"), "旧");
                fuse_mount::HeldMount mount(bindfs(kind, source, folder), folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                const dev_t device = deviceOf(folder);
                QString reason;
                {
                    const CommitHooks drop([&] { mount.kill(); });
                    EXPECT_FALSE(qm::writeFileWhole(folder + QStringLiteral("/报告.txt"), "新", &reason));
                }
                EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
                QStringList left = save_ways::entries(source);
                left.removeAll(QStringLiteral("报告.txt"));
                ASSERT_EQ(left.size(), 1) << "the save left nothing on the share";
                ASSERT_EQ(save_ways::entries(qm::saveJournalFolder()).size(), 1) << "the journal let go of what the save left";

                fuse_mount::HeldRoots held;
                ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, newDevice, &held));
                if (bySave) {
                    EXPECT_TRUE(qm::writeFileWhole(folder + QStringLiteral("/其他.txt"), "x", &reason)) << reason.toStdString();
                } else {
                    qm::finishUnfinishedSaves();
                }
                const QString kindText = kind.fileBeside ? QStringLiteral("文件") : QStringLiteral("文件夹");
                const QString told =
                    QStringLiteral("上次保存到文件夹“%1”时未能完成，留下的临时%2“%1/%3”未作删除：现在找不到它所在的文件夹，"
                                   "或那里的磁盘、网络共享此后重新连接过，无法确认那里同名的%2就是那次保存留下的。如果它还在，请自行删除。")
                        .arg(folder, kindText, left.front());
                EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), newDevice ? told.toStdString() : std::string());
                EXPECT_EQ(save_ways::entries(source).contains(left.front()), newDevice)
                    << (newDevice ? "removed what was not proved the save's" : "what the save made stays");
                EXPECT_EQ(bytesOf(source + QStringLiteral("/报告.txt")), "旧");
                EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
                qm::finishUnfinishedSaves();
                EXPECT_EQ(qm::takeSaveNotices(), QStringList{}) << "said again";
            }
        }
    }
}

// The share dropped after the new file was written, as the save walks the target's name again before it
// puts the file in place (a mount that keeps no names in memory, so that the walk asks the share): the
// save says the share is gone, not that the file was replaced meanwhile.
TEST(DroppedShare, ACommitThatCannotWalkTheNameAgainSaysTheShareIsGone) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    const QString &source = share.source, &folder = share.folder;
    writeBytes(source + QStringLiteral("/报告.txt"), "旧");
    fuse_mount::HeldMount mount({QStringLiteral("bindfs"), QStringLiteral("-o"), QStringLiteral("entry_timeout=0"), source, folder}, folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    QString reason;
    {
        qm::FileReplacement file(folder + QStringLiteral("/报告.txt"));
        ASSERT_TRUE(file.open(&reason)) << reason.toStdString();
        ASSERT_TRUE(file.write("新", &reason)) << reason.toStdString();
        mount.kill();
        EXPECT_FALSE(file.commit(&reason));
    }
    EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
    EXPECT_EQ(bytesOf(source + QStringLiteral("/报告.txt")), "旧");
    emptyJournal();
}

// A save that adds to what it read (RFInt.ini's 保  存, the energy table's 输  出) whose share drops as it is
// about to put its file in place is not begun again at a folder it cannot look into: it says the share is
// gone and nothing else, and keeps in the journal what it left there, its turn file among it. With the
// share back, the next save into the file takes its turn at once and succeeds: where the share has its
// old device again, what the first save left is removed; under a new device, where nothing there is proved
// to be it, the user is told where it lies, and the turn file, this program's own and held by none of its
// saves, is taken for a stale one and removed.
TEST(DroppedShare, ASaveThatTakesTurnsKeepsWhatItLeftForTheNextSaveOnceTheShareIsBack) {
    const QString turn = QStringLiteral(".table.xlsx.quillmere-turn");
    for (const MountKind& kind : kKinds) {
        for (const bool newDevice : {false, true}) {
            for (const Way& way : save_ways::ways()) {
                if (!way.takesTurns)
                    continue;
                SCOPED_TRACE(std::string(kind.what) + (newDevice ? ", mounted again under a new device, " : ", mounted again, ") + way.what);
                ShareFolders share;
                ASSERT_NO_FATAL_FAILURE(begin(share));
                const QString &source = share.source, &folder = share.folder;
                way.seed(source + QStringLiteral("/table.xlsx"));
                fuse_mount::HeldMount mount(bindfs(kind, source, folder), folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                const dev_t device = deviceOf(folder);
                QString reason;
                {
                    const CommitHooks drop([&] { mount.kill(); });
                    EXPECT_FALSE(way.save(folder + QStringLiteral("/table.xlsx"), &reason, {}));
                }
                EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
                EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "") << "told of what it left while the share is gone";
                QStringList left = save_ways::entries(source);
                left.removeAll(QStringLiteral("table.xlsx"));
                EXPECT_TRUE(left.contains(turn)) << left.join(u' ').toStdString();
                EXPECT_FALSE(save_ways::entries(qm::saveJournalFolder()).isEmpty()) << "the journal let go of what the save left";

                fuse_mount::HeldRoots held;
                ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, newDevice, &held));
                EXPECT_TRUE(way.save(folder + QStringLiteral("/table.xlsx"), &reason, {})) << reason.toStdString();
                EXPECT_TRUE(way.wrote(source + QStringLiteral("/table.xlsx")));
                const QString notices = qm::takeSaveNotices().join(u'\n');
                QStringList still = save_ways::entries(source);
                still.removeAll(QStringLiteral("table.xlsx"));
                EXPECT_FALSE(still.contains(turn)) << "the turn the first save left stays";
                if (newDevice) {
                    for (const QString& name : still)
                        EXPECT_TRUE(notices.contains(name)) << name.toStdString() << " stays, unnamed: " << notices.toStdString();
                } else {
                    EXPECT_EQ(still.join(u' ').toStdString(), "");
                    EXPECT_EQ(notices.toStdString(), "");
                }
                EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "");
            }
        }
    }
}

// A stick pulled out as a desktop does it (the mount taken away lazily: the folder's path leads at once to
// the folder beneath, while what the save holds open in it still works) at each step of a save: once the
// target is found and opened, once the new file is made, once it is written, as it is about to go into the
// target's place (every way of saving, on a share that shows owners), and just after it did. The save says
// that the folder's disk is disconnected, naming the folder, never that a file does not exist or was
// replaced; the file on the stick is as it was, or (where the save went on there) what the save wrote. A
// save into the folder after that, whose path now leads to the empty folder beneath, says that the disk is
// not mounted and writes nothing there. With the stick back, the next save goes through, saying nothing
// else, and the journal keeps nothing.
TEST(DroppedShare, AStickPulledAtEachStepOfASaveSaysItIsGoneAndLaterSavesThatItIsNotMounted) {
    const MountKind fat{"fusefat", {}, true};
    enum Moment { AfterOpeningTheTarget, AfterMakingTheNewFile, AfterWriting, AtTheCommit, AfterTheMove };
    const struct {
        Moment moment;
        const char* what;
    } moments[] = {
        {AfterOpeningTheTarget, "pulled once the target is opened"},
        {AfterMakingTheNewFile, "pulled once the new file is made"},
        {AfterWriting, "pulled once the new file is written"},
        {AtTheCommit, "pulled at the commit"},
        {AfterTheMove, "pulled after the move"},
    };
    for (const MountKind* kind : {&kKinds[0], &kKinds[1], &fat}) {
        for (const auto& m : moments) {
            for (const Way& way : save_ways::ways()) {
                // Every way of saving at the commit of a share that shows owners; the first alone otherwise.
                if (&way != &save_ways::ways().front() && (m.moment != AtTheCommit || kind != &kKinds[0]))
                    continue;
                SCOPED_TRACE(std::string(kind->what) + ", " + m.what + ", " + way.what);
                emptyJournal();
                ShareFolders share;
                ASSERT_NO_FATAL_FAILURE(begin(share));
                const QString image = share.dir.filePath(QStringLiteral("stick.img"));
                if (kind == &fat) {
                    QFile file(image);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(32 * 1024 * 1024));
                    file.close();
                    ASSERT_EQ(fuse_mount::run({QStringLiteral("mkfs.fat"), image}), 0);
                }
                fuse_mount::HeldMount mount(kind == &fat ? QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), image, share.folder} +
                                                             fuse_mount::inOrder()
                                                         : bindfs(*kind, share.source, share.folder),
                                            share.folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                const QString target = share.folder + QStringLiteral("/table.xlsx");
                way.seed(target);
                const QByteArray old = bytesOf(target);
                QString reason;
                if (m.moment < AtTheCommit) {
                    // The save's steps taken one by one, the stick pulled after the one the case is about.
                    qm::FileReplacement file(target);
                    const std::function<bool()> steps[] = {
                        [&] { return file.openTarget(&reason); },
                        [&] { return file.open(&reason); },
                        [&] { return file.write("新", &reason); },
                        [&] { return file.commit(&reason); },
                    };
                    bool saved = true;
                    for (int step = 0; saved && step < 4; ++step) {
                        saved = steps[step]();
                        if (step == int(m.moment))
                            mount.pull();
                    }
                    EXPECT_FALSE(saved);
                } else {
                    const auto pull = [&mount] { mount.pull(); };
                    const CommitHooks hooks(m.moment == AtTheCommit ? pull : std::function<void()>{},
                                            m.moment == AfterTheMove ? pull : std::function<void()>{});
                    EXPECT_FALSE(way.save(target, &reason, {}));
                }
                EXPECT_TRUE(saysGone(reason, share.folder, Happened::Disconnected));
                ASSERT_FALSE(fuse_mount::isMountPoint(share.folder)) << "the stick was not pulled";
                // Pulled before the commit, nothing went onto the stick; at it, the save went on through what it
                // held open there, and its file took the target's place.
                if (kind != &fat) {
                    const QString onStick = share.source + QStringLiteral("/table.xlsx");
                    if (m.moment < AtTheCommit) {
                        EXPECT_TRUE(bytesOf(onStick) == old) << "the file on the stick changed before the commit";
                    } else {
                        EXPECT_TRUE(way.wrote(onStick)) << "the file on the stick is not as saved";
                    }
                }

                EXPECT_FALSE(way.save(target, &reason, {}));
                EXPECT_TRUE(saysGone(reason, share.folder, Happened::NotMounted));
                EXPECT_EQ(save_ways::entries(share.folder), QStringList{}) << "written beneath the stick";

                mount.unmount();
                ASSERT_TRUE(mount.mount()) << mount.why().toStdString();
                EXPECT_TRUE(way.save(target, &reason, {})) << reason.toStdString();
                EXPECT_TRUE(way.wrote(target));
                EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
                EXPECT_EQ(save_ways::entries(share.folder), QStringList{QStringLiteral("table.xlsx")});
                EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
            }
        }
    }
    emptyJournal();
}

// What a save killed at its commit left on a share stays recorded while the share is gone: a save into
// the folder meanwhile, and a start, leave the journal's entry and say nothing of it, whether the share was
// dropped (its names still known to the system for a while, so that the save gets as far as clearing the
// folder: it says the share is disconnected) or unmounted as a desktop does with a stick pulled (the
// folder's path leading to the folder beneath: the save says the share is not mounted, and writes nothing
// there). With the share back under its old device, the next save into the folder removes what was left.
TEST(DroppedShare, ASaveIntoAFolderWhoseShareIsStillGoneKeepsWhatAnEarlierSaveLeft) {
    for (const MountKind& kind : kKinds) {
        for (const bool pulled : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (pulled ? ", unmounted as a stick is pulled" : ", dropped"));
            ShareFolders share;
            ASSERT_NO_FATAL_FAILURE(begin(share));
            const QString &source = share.source, &folder = share.folder;
            writeBytes(source + QStringLiteral("/报告.txt"), "旧");
            fuse_mount::HeldMount mount(bindfs(kind, source, folder, kNamesKept), folder);
            ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
            const dev_t device = deviceOf(folder);
            const Way& report = save_ways::way("report 保存");
            if (pulled) {
                ASSERT_TRUE(save_ways::killAtTheCommit(report, folder + QStringLiteral("/报告.txt")));
                mount.pull();
            } else {
                // Dropped as the folder was last looked at, so that the system knows its status.
                QString reason;
                const CommitHooks drop([&] {
                    struct stat status {};
                    ::stat(QFile::encodeName(folder).constData(), &status);
                    mount.kill();
                });
                EXPECT_FALSE(report.save(folder + QStringLiteral("/报告.txt"), &reason, {}));
                EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
            }
            QStringList left = save_ways::entries(source);
            left.removeAll(QStringLiteral("报告.txt"));
            ASSERT_EQ(left.size(), 1) << "the save left nothing on the share";
            const QStringList journal = save_ways::entries(qm::saveJournalFolder());
            ASSERT_EQ(journal.size(), 1);

            QString reason;
            EXPECT_FALSE(report.save(folder + QStringLiteral("/报告.txt"), &reason, {}));
            EXPECT_TRUE(saysGone(reason, folder, pulled ? Happened::NotMounted : Happened::Disconnected));
            if (pulled) {
                EXPECT_EQ(save_ways::entries(folder), QStringList{}) << "written beneath the share";
            }
            qm::finishUnfinishedSaves();
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
            EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), journal) << "the journal let go of what the save left";

            fuse_mount::HeldRoots held;
            ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, false, &held));
            EXPECT_TRUE(report.save(folder + QStringLiteral("/其他.txt"), &reason, {})) << reason.toStdString();
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
            EXPECT_FALSE(save_ways::entries(source).contains(left.front())) << "what the save left stays";
            EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
        }
    }
}

// What a killed save left on a share, proved the save's by the next save into the folder or the next start,
// as the share drops just before the sweep removes it (the system still knowing the share's names): the
// removal that fails is the share gone, so what was left stays recorded and nothing is said of it (never
// that it could not be removed, the entry let go); the save says the share is disconnected. With the share
// back under its old device, the next save removes what was left, and the journal keeps nothing.
TEST(DroppedShare, WhatTheSweepCannotRemoveAsTheShareDropsStaysRecorded) {
    for (const bool bySave : {true, false}) {
        SCOPED_TRACE(bySave ? "a save into the folder" : "a start");
        emptyJournal();
        ShareFolders share;
        ASSERT_NO_FATAL_FAILURE(begin(share));
        writeBytes(share.source + QStringLiteral("/报告.txt"), "旧");
        fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder, kNamesKept), share.folder);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        const dev_t device = deviceOf(share.folder);
        const Way& report = save_ways::way("report 保存");
        ASSERT_TRUE(save_ways::killAtTheCommit(report, share.folder + QStringLiteral("/报告.txt")));
        QStringList left = save_ways::entries(share.source);
        left.removeAll(QStringLiteral("报告.txt"));
        ASSERT_EQ(left.size(), 1) << "the killed save left nothing on the share";
        const QStringList killed = save_ways::entries(qm::saveJournalFolder());
        ASSERT_EQ(killed.size(), 1);
        {
            qm::beforeRemovingLeftover = [&] {
                // Dropped as what was left was last looked at, so that the system knows its status.
                struct stat status {};
                ::stat(QFile::encodeName(share.folder + u'/' + left.front()).constData(), &status);
                mount.kill();
            };
            const auto unset = qScopeGuard([] { qm::beforeRemovingLeftover = {}; });
            if (bySave) {
                QString reason;
                EXPECT_FALSE(report.save(share.folder + QStringLiteral("/其他.txt"), &reason, {}));
                EXPECT_TRUE(saysGone(reason, share.folder, Happened::Disconnected));
            } else {
                qm::finishUnfinishedSaves();
            }
        }
        EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
        EXPECT_TRUE(save_ways::entries(qm::saveJournalFolder()).contains(killed.front())) << "the journal let go of what the save left";
        EXPECT_TRUE(save_ways::entries(share.source).contains(left.front()));

        fuse_mount::HeldRoots held;
        ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, false, &held));
        QString reason;
        EXPECT_TRUE(report.save(share.folder + QStringLiteral("/其他.txt"), &reason, {})) << reason.toStdString();
        EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
        EXPECT_FALSE(save_ways::entries(share.source).contains(left.front())) << "what the killed save left stays";
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
}

// A turn file a killed save left on a share, recorded in the journal by what the save wrote in it, while
// the share is gone and the system still knows its names: a save into the folder meanwhile finds the turn
// file's name but can no longer read it, and a start cannot reach the folder. Neither takes it for another
// save's turn, lets go of the entry, or says anything, and the save says the share is gone. With the share
// back, the next save into the folder removes the turn file, and goes through.
TEST(DroppedShare, ATurnFileThatCannotBeReadOnAShareStillGoneStaysRecorded) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    const Way& way = save_ways::way("RFInt.ini 保  存");
    way.seed(share.source + QStringLiteral("/RFInt.ini"));
    fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder, kNamesKept), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const dev_t device = deviceOf(share.folder);
    const QString target = share.folder + QStringLiteral("/RFInt.ini");
    const QByteArray turn = ".RFInt.ini.quillmere-turn";
    {
        const QByteArray written = "quillmere turn\nhost=killed\nsave=1\n";
        const qm::FileDescriptor folder(::open(QFile::encodeName(share.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        qm::SaveJournalEntry entry;
        ASSERT_TRUE(entry.open(folder.get(), share.folder));
        ASSERT_TRUE(entry.recordTurnIntent(turn));
        const qm::FileDescriptor made(::openat(folder.get(), turn.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        ASSERT_TRUE(made.isOpen());
        ASSERT_EQ(::pwrite(made.get(), written.constData(), size_t(written.size()), 0), written.size());
        ASSERT_TRUE(entry.recordTurn(turn, made.get(), written));
        entry.keep(); // killed
    }
    const QStringList journal = save_ways::entries(qm::saveJournalFolder());
    ASSERT_EQ(journal.size(), 1);
    // The folder looked at as a file manager shows it: the system knows its names and their statuses.
    for (const QString& path : {share.folder, target, share.folder + u'/' + QFile::decodeName(turn)}) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    }

    mount.kill();
    QString reason;
    EXPECT_FALSE(way.save(target, &reason, {}));
    EXPECT_TRUE(saysGone(reason, share.folder, Happened::Disconnected));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    ASSERT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), journal.join(u' ').toStdString())
        << "the journal let go of the turn file it cannot read";

    fuse_mount::HeldRoots held;
    ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, false, &held));
    EXPECT_TRUE(way.save(target, &reason, {})) << reason.toStdString();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    EXPECT_EQ(save_ways::entries(share.source).join(u' ').toStdString(), "RFInt.ini");
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "");
}

// A stick pulled out from under its running driver, which keeps the names and statuses it saw in memory (as
// fusefat does): the tests' own share keeping what it saw, cut off from its folder as a save is about to put its
// file in place, so that it answers from memory and fails everything else with a read or write error, and
// answers a sync as done (as fusefat, which has none). The save, and a second save into the folder (which still
// finds the file by its name), each say that the folder's disk fails to read or write; what the first left
// stays recorded: neither the second save nor a start lets go of the journal's entry, or says anything.
TEST(DroppedShare, WhatASaveLeftOnAStickPulledFromUnderItsDriverStaysRecorded) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    fuse_mount::HeldMount stick(shareFsCommand(share.source, share.folder) << QStringLiteral("-o") << QStringLiteral("cache_timeout=3600"),
                                share.folder);
    ASSERT_TRUE(stick.mounted()) << stick.why().toStdString();
    const QString target = share.folder + QStringLiteral("/report.txt");
    writeBytes(target, "old");
    const Way& report = save_ways::way("report 保存");
    QString reason;
    {
        const CommitHooks pull([&] { ASSERT_TRUE(stick.cutOffBeneath()) << "the share answers as before"; });
        EXPECT_FALSE(report.save(target, &reason, {}));
    }
    EXPECT_TRUE(saysGone(reason, share.folder, Happened::ReadFailing));
    const QStringList journal = save_ways::entries(qm::saveJournalFolder());
    ASSERT_EQ(journal.size(), 1) << "the journal let go of what the save left: " << reason.toStdString();
    EXPECT_FALSE(report.save(target, &reason, {}));
    EXPECT_TRUE(saysGone(reason, share.folder, Happened::ReadFailing));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), journal) << "the journal let go of what the save left";
    stick.unmount();
    emptyJournal();
}

// A stick once saved onto, pulled out since (the folder it was mounted on left empty). A save into another folder
// never looks into that one: each mount remembered is looked at only where the save's own path runs through it, so
// that a share that hangs elsewhere never holds a save up. A save into a folder on the stick looks there, and says
// the stick is not mounted. The folder is watched for being opened as the saves go on.
TEST(DroppedShare, ASaveLooksIntoNoFolderOffItsOwnPath) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    const QString mine = share.dir.filePath(QStringLiteral("项目")), gone = share.folder + QStringLiteral("/资料");
    ASSERT_TRUE(QDir().mkdir(mine) && QDir().mkdir(share.source + QStringLiteral("/资料")));
    fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    QString reason;
    ASSERT_TRUE(qm::writeFileWhole(gone + QStringLiteral("/报告.txt"), "旧", &reason)) << reason.toStdString();
    mount.pull();
    ASSERT_FALSE(fuse_mount::isMountPoint(share.folder)) << "the stick was not taken away";
    const qm::FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.isOpen());
    ASSERT_GE(::inotify_add_watch(watch.get(), QFile::encodeName(share.folder).constData(), IN_OPEN), 0);
    const auto opened = [&] {
        char events[4096];
        bool any = false;
        while (::read(watch.get(), events, sizeof events) > 0)
            any = true;
        return any;
    };

    EXPECT_TRUE(qm::writeFileWhole(mine + QStringLiteral("/报告.txt"), "新", &reason)) << reason.toStdString();
    EXPECT_FALSE(opened()) << "the save into another folder looked into the folder the stick was mounted on";
    EXPECT_FALSE(qm::writeFileWhole(gone + QStringLiteral("/报告.txt"), "新", &reason));
    EXPECT_TRUE(saysGone(reason, gone, Happened::NotMounted));
    EXPECT_TRUE(opened()) << "the watch saw nothing of the save that had to look there";
    emptyJournal();
}

namespace {

// A share that numbers its nodes itself, afresh each time it is mounted: sshfs with its default options, the
// tests' own share, and a FAT stick through fusefat (which takes only plain names).
const struct Renumbering {
    const char* what;
    enum Kind { Sshfs, ShareFs, Fat } kind;
} kRenumbering[] = {{"sshfs", Renumbering::Sshfs}, {"the tests' own share", Renumbering::ShareFs}, {"a FAT stick", Renumbering::Fat}};

QStringList renumberingCommand(const Renumbering& kind, const ShareFolders& share) {
    switch (kind.kind) {
    case Renumbering::Sshfs:
        return fuse_mount::sshfsCommand(share.source, share.folder, share.dir.path()) + fuse_mount::inOrder();
    case Renumbering::ShareFs:
        return shareFsCommand(share.source, share.folder) + fuse_mount::inOrder();
    case Renumbering::Fat:
        break;
    }
    const QString image = share.dir.filePath(QStringLiteral("stick.img"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024) || (file.close(), fuse_mount::run({QStringLiteral("mkfs.fat"), image})) != 0)
        return {};
    return QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), image, share.folder} + fuse_mount::inOrder();
}

ino_t nodeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A report saved over `name` in the folder `place` killed as it is about to put its file in place: the one name it
// left there.
void killedReportLeaves(const QString& place, const QString& name, QString* left) {
    writeBytes(place + u'/' + name, "old");
    ASSERT_TRUE(save_ways::killAtTheCommit(save_ways::way("report 保存"), place + u'/' + name));
    QStringList names = save_ways::entries(place);
    names.removeAll(name);
    names.removeAll(QStringLiteral("work"));
    ASSERT_EQ(names.size(), 1) << "the killed save left nothing: " << names.join(u' ').toStdString();
    *left = names.front();
}

// Mounts the renumbering share again as it was (device and all, as the journal sees it), then makes files until
// its numbering runs past the node it gave `leftover`, so that the node recorded no longer leads to it. A share
// dropped tells neither: `device` and `node` are what it showed before.
void mountAgainNumberedAfresh(fuse_mount::HeldMount& mount, const ShareFolders& share, const QString& leftover,
                              fuse_mount::HeldRoots* held, dev_t device = 0, ino_t node = 0) {
    const ino_t before = node != 0 ? node : nodeOf(leftover);
    ASSERT_LT(before, 1000u);
    ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device != 0 ? device : deviceOf(share.folder), false, held));
    for (ino_t i = 0; i <= before; ++i)
        writeBytes(share.folder + QStringLiteral("/n%1").arg(i), {});
    ASSERT_NE(nodeOf(leftover), before) << "the share numbered what was left as before";
}

} // namespace

// A save killed on a share as it was about to put its file in place, the share then mounted again under its
// device. Such a share numbers its nodes afresh once mounted anew, so what the save made shows other nodes than
// the journal recorded; but it still holds what the journal last recorded of it (its size, time of last write
// and bytes, or a folder's names). The next save into the folder, or the next start, removes it and says
// nothing, where the folder written into is the share's top (whose node number stays) and where it is a folder
// in it (numbered afresh too); the journal keeps nothing.
TEST(DroppedShare, WhatAKilledSaveLeftOnAShareNumberingItsNodesAfreshIsRemovedOnceItIsBack) {
    for (const Renumbering& kind : kRenumbering) {
        for (const bool inAFolder : {false, true}) {
            const bool bySave = inAFolder != (kind.kind == Renumbering::ShareFs);
            SCOPED_TRACE(std::string(kind.what) + (inAFolder ? ", into a folder of the share" : ", into the share's top") +
                         (bySave ? ", then a save into the folder" : ", then a start"));
            ShareFolders share;
            ASSERT_NO_FATAL_FAILURE(begin(share));
            const QStringList command = renumberingCommand(kind, share);
            ASSERT_FALSE(command.isEmpty()) << "no FAT image could be made";
            fuse_mount::HeldMount mount(command, share.folder);
            ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
            const QString place = inAFolder ? share.folder + QStringLiteral("/work") : share.folder;
            ASSERT_TRUE(QDir().mkpath(place));
            QString left;
            ASSERT_NO_FATAL_FAILURE(killedReportLeaves(place, QStringLiteral("report.txt"), &left));
            const QString leftover = place + u'/' + left;
            fuse_mount::HeldRoots held;
            ASSERT_NO_FATAL_FAILURE(mountAgainNumberedAfresh(mount, share, leftover, &held));
            if (bySave) {
                QString reason;
                EXPECT_TRUE(qm::writeFileWhole(place + QStringLiteral("/other.txt"), "x", &reason)) << reason.toStdString();
            } else {
                qm::finishUnfinishedSaves();
            }
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
            EXPECT_FALSE(save_ways::entries(place).contains(left)) << "what the killed save left stays";
            EXPECT_EQ(bytesOf(place + QStringLiteral("/report.txt")), "old");
            EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "");
        }
    }
}

// A save on sshfs whose process ended as it wrote (before its work was complete), the share then mounted again
// under its device: what it left shows another node than the journal recorded and holds other than the journal
// last knew, so nothing proves it the save's. The next start leaves it, and says where it lies and that the share
// may have been connected again since (never that it was replaced), once.
TEST(DroppedShare, WhatASaveLeftBeforeItsWorkWasCompleteOnAShareNumberingItsNodesAfreshIsNamed) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    fuse_mount::HeldMount mount(renumberingCommand(kRenumbering[0], share), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const QString target = share.folder + QStringLiteral("/report.txt");
    writeBytes(target, "old");
    const pid_t child = ::fork();
    if (child == 0) {
        qm::FileReplacement file(target);
        QString reason;
        ::_exit(file.open(&reason) && file.write("新", &reason) ? 0 : 1); // ends there, as a killed save
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not get as far as writing";
    QStringList left = save_ways::entries(share.folder);
    left.removeAll(QStringLiteral("report.txt"));
    ASSERT_EQ(left.size(), 1) << "the save left nothing on the share";
    const QString leftover = share.folder + u'/' + left.front();
    fuse_mount::HeldRoots held;
    ASSERT_NO_FATAL_FAILURE(mountAgainNumberedAfresh(mount, share, leftover, &held));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(),
              QStringLiteral("上次保存到文件夹“%1”时未能完成，留下的临时文件夹“%2”未作删除：现在找不到它所在的文件夹，或那里的磁盘、"
                             "网络共享此后重新连接过，无法确认那里同名的文件夹就是那次保存留下的。如果它还在，请自行删除。")
                  .arg(share.folder, leftover)
                  .toStdString());
    EXPECT_TRUE(save_ways::entries(share.folder).contains(left.front())) << "removed what was not proved the save's";
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "");
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices(), QStringList{}) << "said again";
}

// The user's data folder, and so the journal, on a share the user mounted, which then drops and is unmounted
// as a desktop does it: the data folder's path now leads to the empty folder the share was mounted on. The storm
// formulas' 保  存 and the energy table's 输  出 say that the share is not mounted, naming the data folder; neither
// they nor a start make the data folder or the journal beneath the mount point. With the share back, 保  存 goes
// through, into the file the first one wrote.
TEST(DroppedShare, TheDataFolderIsNeverMadeBeneathTheMountPointOfItsShareGone) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    // The home on the share: the journal lies in its data folder, and so does the program's own.
    const ScopedEnvironment home("HOME", QFile::encodeName(share.folder));
    const QString data = share.folder + QStringLiteral("/.qttest/share/quillmere");
    qm::setUserDataDirForTests(data);
    const auto unset = qScopeGuard([] { qm::setUserDataDirForTests({}); });
    const Way& formulas = save_ways::way("RFInt.ini 保  存");
    const Way& energy = save_ways::way("energy table 输  出");
    QString reason;
    ASSERT_TRUE(formulas.save(qm::storm::overrideFilePath(), &reason, {})) << reason.toStdString();
    ASSERT_EQ(qm::saveJournalFolder(), data + QStringLiteral("/unfinished-saves"));

    mount.pull();
    ASSERT_FALSE(fuse_mount::isMountPoint(share.folder)) << "the share was not taken away";
    EXPECT_FALSE(formulas.save(qm::storm::overrideFilePath(), &reason, {}));
    EXPECT_TRUE(saysGone(reason, data, Happened::NotMounted));
    EXPECT_FALSE(energy.save(qm::userDataFile(qm::solar::kEnergyTableFileName), &reason, {}));
    EXPECT_TRUE(saysGone(reason, data, Happened::NotMounted));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::saveJournalFolder(), QString());
    EXPECT_EQ(save_ways::entries(share.folder).join(u' ').toStdString(), "") << "made beneath the share's mount point";

    fuse_mount::HeldRoots held;
    ASSERT_TRUE(fuse_mount::mountAgain(mount, share.folder, false, &held)) << mount.why().toStdString();
    EXPECT_TRUE(formulas.save(qm::storm::overrideFilePath(), &reason, {})) << reason.toStdString();
    EXPECT_EQ(bytesOf(share.source + QStringLiteral("/.qttest/share/quillmere/RFInt.ini")).count(qm::storm::encodeOverrideRecord(save_ways::kNewFormula)), 2);
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    emptyJournal();
}

namespace {

// A FAT image of 32 MB made by mkfs.fat at `image`; its mount command on `folder`, as a stick in a folder of the user's own.
QStringList fatStick(const QString& image, const QString& folder) {
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024) || (file.close(), fuse_mount::run({QStringLiteral("mkfs.fat"), image})) != 0)
        return {};
    return QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), image, folder} + fuse_mount::inOrder();
}

} // namespace

// Mounts on folders of the user's own taken away while no save was at work there (the program idle, or closed,
// as over a laptop's suspend): sshfs at ~/nas, where the data folder lies, and a FAT stick reports go onto. A new
// run, which knows those mounts only from what the program recorded, finds their folders empty: 保  存 of a storm
// formula and 输  出 of the energy table say that the data folder's share is not mounted, a report onto the stick
// that the stick is not mounted (and the report window would ask), and nothing is written beneath either. Once they
// are back, each save goes through.
TEST(DroppedShare, AMountGoneWhileNoSaveWasAtWorkIsKnownToTheNextRun) {
    emptyJournal();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nas = dir.filePath(QStringLiteral("nas")), served = dir.filePath(QStringLiteral("served")),
                  stick = dir.filePath(QStringLiteral("U盘"));
    ASSERT_TRUE(QDir().mkdir(nas) && QDir().mkdir(served) && QDir().mkdir(stick));
    fuse_mount::HeldMount share(fuse_mount::sshfsCommand(served, nas, dir.path()) + fuse_mount::inOrder(), nas);
    const QStringList stickCommand = fatStick(dir.filePath(QStringLiteral("stick.img")), stick);
    ASSERT_FALSE(stickCommand.isEmpty()) << "no FAT image could be made";
    fuse_mount::HeldMount usb(stickCommand, stick);
    ASSERT_TRUE(share.mounted() && usb.mounted()) << share.why().toStdString() << usb.why().toStdString();
    const QString data = nas + QStringLiteral("/quillmere");
    qm::setUserDataDirForTests(data);
    const auto unset = qScopeGuard([] { qm::setUserDataDirForTests({}); });
    const Way& formulas = save_ways::way("RFInt.ini 保  存");
    const Way& energy = save_ways::way("energy table 输  出");
    const Way& report = save_ways::way("report 保存");
    const auto saveAll = [&](const char* when) {
        QString reason;
        EXPECT_TRUE(formulas.save(qm::storm::overrideFilePath(), &reason, {})) << when << ": " << reason.toStdString();
        EXPECT_TRUE(energy.save(qm::userDataFile(qm::solar::kEnergyTableFileName), &reason, {})) << when << ": " << reason.toStdString();
        EXPECT_TRUE(report.save(stick + QStringLiteral("/report.txt"), &reason, {})) << when << ": " << reason.toStdString();
    };
    saveAll("mounted");

    share.pull();
    usb.pull();
    ASSERT_FALSE(fuse_mount::isMountPoint(nas) || fuse_mount::isMountPoint(stick)) << "not taken away";
    qm::forgetLearnedMountsForTests();
    QString reason;
    EXPECT_FALSE(formulas.save(qm::storm::overrideFilePath(), &reason, {}));
    EXPECT_TRUE(saysGone(reason, data, Happened::NotMounted));
    EXPECT_FALSE(energy.save(qm::userDataFile(qm::solar::kEnergyTableFileName), &reason, {}));
    EXPECT_TRUE(saysGone(reason, data, Happened::NotMounted));
    EXPECT_FALSE(report.save(stick + QStringLiteral("/report.txt"), &reason, {}));
    EXPECT_TRUE(saysGone(reason, stick, Happened::NotMounted));
    EXPECT_EQ(qm::folderShownNotMounted(stick + QStringLiteral("/report.txt")).toStdString(), stick.toStdString());
    EXPECT_EQ(save_ways::entries(nas).join(u' ').toStdString(), "") << "written beneath the share";
    EXPECT_EQ(save_ways::entries(stick).join(u' ').toStdString(), "") << "written beneath the stick";

    share.unmount();
    usb.unmount();
    ASSERT_TRUE(share.mount() && usb.mount()) << share.why().toStdString() << usb.why().toStdString();
    saveAll("mounted again");
    EXPECT_EQ(qm::storm::readOverride(served + QStringLiteral("/quillmere/RFInt.ini"), save_ways::kNewFormula.name).has_value(), true);
    emptyJournal();
}

// A stick mounted on a folder of the user's own, a folder on it that saves go into. A save into that folder dropped at
// its move (the stick pulled out) leaves its entry in the journal; the stick comes back under a new device number and
// the user empties the folder: the next save into it goes through, never saying the stick is not mounted, and the
// report window would ask nothing. The stick then taken away while no save is at work, a save into the empty folder
// it was mounted on (above the one saved into) says that it is not mounted, and writes nothing there.
TEST(DroppedShare, ASticksMountPointIsSaidNotMountedOnlyWhileItIsGone) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    const QString folder = share.folder + QStringLiteral("/项目");
    ASSERT_TRUE(QDir().mkdir(share.source + QStringLiteral("/项目")));
    fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const dev_t device = deviceOf(share.folder);
    const Way& report = save_ways::way("report 保存");
    QString reason;
    {
        const CommitHooks drop([&] { mount.kill(); });
        EXPECT_FALSE(report.save(folder + QStringLiteral("/报告.txt"), &reason, {}));
    }
    EXPECT_TRUE(saysGone(reason, folder, Happened::Disconnected));
    ASSERT_FALSE(save_ways::entries(qm::saveJournalFolder()).isEmpty()) << "the dropped save kept no entry";

    fuse_mount::HeldRoots held;
    ASSERT_NO_FATAL_FAILURE(mountAgain(mount, share, device, true, &held));
    ASSERT_TRUE(QDir(share.source + QStringLiteral("/项目")).removeRecursively() && QDir().mkdir(share.source + QStringLiteral("/项目")));
    ASSERT_EQ(save_ways::entries(folder), QStringList{});
    EXPECT_EQ(qm::folderShownNotMounted(folder + QStringLiteral("/报告.txt")).toStdString(), "");
    EXPECT_TRUE(report.save(folder + QStringLiteral("/报告.txt"), &reason, {})) << reason.toStdString();
    EXPECT_TRUE(report.wrote(share.source + QStringLiteral("/项目/报告.txt")));
    qm::takeSaveNotices();

    mount.pull();
    ASSERT_FALSE(fuse_mount::isMountPoint(share.folder)) << "the stick was not taken away";
    EXPECT_FALSE(report.save(share.folder + QStringLiteral("/报告.txt"), &reason, {}));
    EXPECT_TRUE(saysGone(reason, share.folder, Happened::NotMounted));
    EXPECT_EQ(save_ways::entries(share.folder).join(u' ').toStdString(), "") << "written beneath the stick";
    emptyJournal();
}

// A save killed on a share that numbers its nodes afresh once mounted anew, then the share mounted again under its
// device: another machine has meanwhile put other bytes in what the save left, of the same size and time of last
// write. Nothing proves it the save's: the next start leaves it and says where it lies.
TEST(DroppedShare, ALeftoverOfTheSameSizeAndTimeHoldingOtherBytesIsLeftAndNamed) {
    for (const Renumbering& kind : {kRenumbering[0], kRenumbering[1]}) {
        SCOPED_TRACE(kind.what);
        ShareFolders share;
        ASSERT_NO_FATAL_FAILURE(begin(share));
        fuse_mount::HeldMount mount(renumberingCommand(kind, share), share.folder);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        QString left;
        ASSERT_NO_FATAL_FAILURE(killedReportLeaves(share.folder, QStringLiteral("report.txt"), &left));
        const QString leftover = share.folder + u'/' + left;
        fuse_mount::HeldRoots held;
        ASSERT_NO_FATAL_FAILURE(mountAgainNumberedAfresh(mount, share, leftover, &held));
        // What the save wrote, a file of its own or in a folder of its own, changed in place and dated back.
        const QString written = QFileInfo(share.source + u'/' + left).isDir() ? share.source + u'/' + left + QStringLiteral("/new")
                                                                                       : share.source + u'/' + left;
        const QByteArray bytes = bytesOf(written);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(written).constData(), &before), 0);
        QByteArray other = bytes;
        other[0] = char(other[0] ^ 1);
        writeBytes(written, other);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0), 0);
        qm::finishUnfinishedSaves();
        EXPECT_TRUE(qm::takeSaveNotices().join(u'\n').contains(leftover)) << "not named";
        EXPECT_TRUE(bytesOf(written) == other) << "what another machine wrote there was removed";
        emptyJournal();
    }
}

namespace {

// Run once as the program looks at an open node whose path ends in `lookedAtName` (statx through its descriptor).
QByteArray lookedAtName;
std::function<void()> beforeLookingAt;

} // namespace

extern "C" int statx(int folder, const char* name, int flags, unsigned int mask, struct statx* status) noexcept {
    if (beforeLookingAt && (flags & AT_EMPTY_PATH) && !*name) {
        char path[PATH_MAX + 1] = {};
        const ssize_t got = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(folder)).constData(), path, PATH_MAX);
        if (got > 0 && QByteArray(path, got).endsWith('/' + lookedAtName))
            std::exchange(beforeLookingAt, nullptr)();
    }
    static const auto call = reinterpret_cast<int (*)(int, const char*, int, unsigned int, struct statx*)>(::dlsym(RTLD_NEXT, "statx"));
    return call(folder, name, flags, mask, status);
}

// What a killed save left on a share that keeps nothing in memory, moved away by another machine just as the start's
// sweep has opened its name and before it looks at it: the look through what was opened answers "no such file", the
// name is looked at again, nothing is there, and the entry goes, nothing said.
TEST(DroppedShare, ANameWhoseNodeWentAsItWasOpenedIsLookedAtAgain) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    fuse_mount::HeldMount mount(bindfs(kKinds[0], share.source, share.folder), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    QString left;
    ASSERT_NO_FATAL_FAILURE(killedReportLeaves(share.folder, QStringLiteral("报告.txt"), &left));
    lookedAtName = QFile::encodeName(left);
    beforeLookingAt = [&] {
        ASSERT_EQ(::rename(QFile::encodeName(share.source + u'/' + left).constData(),
                           QFile::encodeName(share.source + QStringLiteral("/elsewhere")).constData()),
                  0);
    };
    const auto unhook = qScopeGuard([] { beforeLookingAt = {}; });
    qm::finishUnfinishedSaves();
    EXPECT_FALSE(beforeLookingAt) << "the sweep never looked at what the save left";
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "") << "the entry stays";
    emptyJournal();
}

namespace {

// Run once as the program links a file (the name `from` of the open folder `fromFolder`) into a name ending in
// `linkedInto`, before the link reaches the file system.
QByteArray linkedInto;
std::function<void(int fromFolder, const char* from)> beforeLinking;

} // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (beforeLinking && QByteArray(to).endsWith(linkedInto))
        std::exchange(beforeLinking, nullptr)(fromFolder, from);
    static const auto call = reinterpret_cast<int (*)(int, const char*, int, const char*, int)>(::dlsym(RTLD_NEXT, "linkat"));
    return call(fromFolder, from, toFolder, to, flags);
}

// A save that takes turns on sshfs, which numbers its nodes afresh once mounted anew, dropped as its turn file,
// written whole under a name of its own, is about to take the turn's name: the save says the share is gone, and
// once the share is mounted again under its device, the next start removes that file (known by what it holds),
// saying nothing.
TEST(DroppedShare, ATurnFileMadeAsTheShareDroppedIsRemovedOnceItIsBack) {
    ShareFolders share;
    ASSERT_NO_FATAL_FAILURE(begin(share));
    fuse_mount::HeldMount mount(renumberingCommand(kRenumbering[0], share), share.folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const Way& energy = save_ways::way("energy table 输  出");
    const QString target = share.folder + QStringLiteral("/建筑能耗表.xlsx");
    energy.seed(target);
    const dev_t device = deviceOf(share.folder);
    ino_t node = 0;
    QString reason;
    {
        linkedInto = ".建筑能耗表.xlsx.quillmere-turn";
        beforeLinking = [&](int folder, const char* name) {
            struct stat status {};
            node = ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? status.st_ino : 0;
            mount.kill();
        };
        const auto unhook = qScopeGuard([] { beforeLinking = {}; });
        EXPECT_FALSE(energy.save(target, &reason, {}));
    }
    EXPECT_TRUE(saysGone(reason, share.folder, Happened::Disconnected));
    QStringList left = save_ways::entries(share.source);
    left.removeAll(QStringLiteral("建筑能耗表.xlsx"));
    ASSERT_EQ(left.size(), 1) << "the dropped save left no turn file";
    fuse_mount::HeldRoots held;
    ASSERT_NE(node, 0u);
    ASSERT_NO_FATAL_FAILURE(mountAgainNumberedAfresh(mount, share, share.folder + u'/' + left.front(), &held, device, node));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
    EXPECT_FALSE(save_ways::entries(share.source).contains(left.front())) << "the turn file stays";
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString(), "");
}
