// Saves onto file systems that keep no owner and mode of their own for each file, mounted for real as
// a USB stick or a Windows share is: bindfs forcing an owner, group and mode 0755 over a folder,
// bindfs forcing mode 0777, and a FAT image made by mkfs.fat and mounted through fusefat as a desktop
// mounts a stick for its user. Every way the program saves works there as it does on ext4, making a new
// file and replacing an old one (and, where the file system keeps hard links, writing a file of two
// names in place), through a new file of its own beside the target (no folder, which protects nothing
// there), and leaves nothing beside the target. A name the file system does not take (fusefat takes no
// Chinese, exFAT no ":" "?" "*") is said to be the reason, once. With the user's data folder itself on
// FAT, the start removes what a killed save left. On a share that numbers its nodes by name, the save tells
// its file by its bytes.
#include "fuse_mount.h"
#include "save_ways.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/save_reasons.h"
#include "saves/text_file.h"
#include "shell/report_file.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using save_ways::Way;

namespace {

struct MountKind {
    const char* what;
    // The command that mounts `source` (a folder, or the image file) on `folder`.
    std::function<QStringList(const QString& source, const QString& folder)> command;
    bool image; // the source is a FAT image made for it
};

const MountKind kMounts[] = {
    {"bindfs forcing the owner and group a stick is mounted for, and mode 0755",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("bindfs"), QStringLiteral("--force-user=") + fuse_mount::stickOwner(),
                            QStringLiteral("--force-group=") + fuse_mount::stickGroup(), QStringLiteral("--perms=0755"), source, folder} +
                fuse_mount::inOrder();
     },
     false},
    {"bindfs forcing mode 0777",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("bindfs"), QStringLiteral("--perms=0777"), source, folder} + fuse_mount::inOrder();
     },
     false},
    {"a FAT image through fusefat",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+,uid=1000,gid=1000,umask=022"),
                            source, folder} + fuse_mount::inOrder();
     },
     true},
};

// A FAT image of 32 MB made by mkfs.fat.
bool makeFatImage(const QString& path, QString* output) {
    QFile image(path);
    if (!image.open(QIODevice::WriteOnly) || !image.resize(32 * 1024 * 1024))
        return false;
    image.close();
    return fuse_mount::run({QStringLiteral("mkfs.fat"), path}, output) == 0;
}

// What the save has made beside the target as it is about to put its file in place (or to write a file
// of two names in place): the names then in the folder that were not there before, nor expected.
class MadeBeside {
public:
    MadeBeside(const QString& folder, const QStringList& before) {
        // Looked at once: a save that goes in place where the file system replaces no name in use passes both.
        const auto look = [folder, before, this] {
            if (looked_)
                return;
            looked_ = true;
            for (const QString& name : save_ways::entries(folder))
                if (!before.contains(name))
                    made_ << name + (QFileInfo(folder + u'/' + name).isDir() ? QStringLiteral("/") : QString());
        };
        qm::FileReplacement::beforeRename = look;
        qm::FileReplacement::beforeWriteInPlace = look;
    }
    ~MadeBeside() {
        qm::FileReplacement::beforeRename = {};
        qm::FileReplacement::beforeWriteInPlace = {};
    }
    // Whether it was one hidden file of a save's own name, of the target's name or its short form (and,
    // for a save that adds to what it read, its turn at the file).
    bool oneFileOfItsOwn(const QString& target) const {
        QStringList made = made_;
        made.removeAll(u'.' + target + QStringLiteral(".quillmere-turn"));
        return made.size() == 1 && !made[0].endsWith(u'/') &&
               (made[0].startsWith(u'.' + target + QStringLiteral(".quillmere-")) || made[0].startsWith(QStringLiteral(".quillmere-")));
    }
    QString made() const { return made_.join(u' '); }

private:
    QStringList made_;
    bool looked_ = false;
};

} // namespace

TEST(SaveOnFileSystemsWithoutOwners, EveryWayOfSavingWorksAndLeavesNothingBeside) {
    // FUSE is there where the suite runs (/dev/fuse, fusermount): a mount that fails is a failure.
    for (const MountKind& kind : kMounts) {
        SCOPED_TRACE(kind.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("mounted"));
        ASSERT_TRUE(QDir().mkdir(folder));
        QString source = dir.filePath(QStringLiteral("source"));
        if (kind.image) {
            source = dir.filePath(QStringLiteral("stick.img"));
            QString output;
            ASSERT_TRUE(makeFatImage(source, &output)) << output.toStdString();
        } else {
            ASSERT_TRUE(QDir().mkdir(source));
        }
        fuse_mount::Mount mount(kind.command(source, folder), folder);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        int serial = 0;
        for (const Way& way : save_ways::ways()) {
            for (const int round : {0, 1, 2}) {
                // A new file, an old one replaced, and one of two names written in place.
                const QString name = QStringLiteral("file%1.xlsx").arg(++serial);
                const QString path = folder + u'/' + name;
                const QString second = folder + QStringLiteral("/second%1.xlsx").arg(serial);
                QStringList expected{name};
                if (round == 0 && way.intoExisting)
                    continue;
                if (round >= 1)
                    way.seed(path);
                if (round == 2) {
                    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) != 0)
                        continue; // the file system keeps one name a file (FAT)
                    expected << QFileInfo(second).fileName();
                }
                const QStringList before = save_ways::entries(folder);
                QString reason;
                {
                    const MadeBeside beside(folder, before + expected);
                    EXPECT_TRUE(way.save(path, &reason, {})) << way.what << ", round " << round << ": " << reason.toStdString();
                    EXPECT_TRUE(beside.oneFileOfItsOwn(name))
                        << way.what << ", round " << round << ": made beside the target: " << beside.made().toStdString();
                }
                EXPECT_TRUE(way.wrote(path)) << way.what << ", round " << round;
                // (Read from the folder under the mount: bindfs gives each name a node of its own, whose
                // cached pages the system keeps for a while after the other name was written.)
                if (round == 2) {
                    EXPECT_TRUE(way.wrote(source + QStringLiteral("/second%1.xlsx").arg(serial)))
                        << way.what << ": the second name sees the new content";
                }
                QStringList now = save_ways::entries(folder);
                for (const QString& e : expected)
                    if (!before.contains(e))
                        now.removeAll(e);
                QStringList was = before;
                was.sort();
                QStringList left = now;
                for (const QString& e : was)
                    left.removeAll(e);
                EXPECT_TRUE(left.isEmpty()) << way.what << ", round " << round << ": left beside the target: "
                                            << left.join(u' ').toStdString();
            }
        }
        mount.unmount();
        EXPECT_FALSE(fuse_mount::isMountPoint(folder));
    }
}

namespace {

// An exFAT image of 32 MB made by mkfs.exfat, on a loop device while it lives: exFAT's FUSE driver
// mounts only a block device (an image file it refuses), as a block device's FUSE mount, which fusermount
// makes for root alone; nor may a user make a loop device. Run as a user there is none, and
// refusedToUser() says so.
class ExfatDevice {
public:
    explicit ExfatDevice(const QString& image) {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("exFAT's FUSE driver mounts only a block device, which only an administrator may make of an image and "
                                  "mount through FUSE");
            refusedToUser_ = true;
            return;
        }
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024)) {
            why_ = QStringLiteral("the image could not be made");
            return;
        }
        file.close();
        QString output;
        if (fuse_mount::run({QStringLiteral("mkfs.exfat"), image}, &output) != 0) {
            why_ = QStringLiteral("mkfs.exfat: ") + output;
            return;
        }
        if (fuse_mount::run({QStringLiteral("losetup"), QStringLiteral("-f"), QStringLiteral("--show"), image}, &output) != 0) {
            why_ = QStringLiteral("losetup: ") + output;
            return;
        }
        device_ = output.trimmed();
    }
    ~ExfatDevice() {
        if (!device_.isEmpty())
            fuse_mount::run({QStringLiteral("losetup"), QStringLiteral("-d"), device_});
    }
    const QString& device() const { return device_; }
    const QString& why() const { return why_; }
    bool refusedToUser() const { return refusedToUser_; }

private:
    QString device_;
    QString why_;
    bool refusedToUser_ = false;
};

} // namespace

// A name the file system does not take: "?" "*" on FAT through fusefat, ":" "?" "*" on exFAT, also where
// the name holds one of them several times. Every way of
// saving says so, naming the folder, the name and (where it has them) the characters, each once; nothing
// is left beside. Run as a user, on FAT alone, and the test then skips saying that exFAT was left out.
TEST(SaveOnFileSystemsWithoutOwners, ANameTheFileSystemDoesNotTakeIsTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fat = dir.filePath(QStringLiteral("fat")), exfat = dir.filePath(QStringLiteral("exfat"));
    ASSERT_TRUE(QDir().mkdir(fat) && QDir().mkdir(exfat));
    QString output;
    ASSERT_TRUE(makeFatImage(dir.filePath(QStringLiteral("fat.img")), &output)) << output.toStdString();
    fuse_mount::Mount fatMount({QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), dir.filePath(QStringLiteral("fat.img")), fat}, fat);
    ASSERT_TRUE(fatMount.mounted()) << fatMount.why().toStdString();
    struct Case {
        QString folder;
        QString name;
        QString refused; // the characters of the name the file system does not take
    };
    // FAT keeps "?" and "*" out of names, through either version of fusefat (before 0.3 it takes no Chinese either).
    std::vector<Case> cases{{fat, QStringLiteral("a?b*c.xlsx"), QStringLiteral("?*")}};
    // What exFAT keeps out of names, as its documentation gives it.
    const QString exfatRefuses = QStringLiteral("\"*:<>?\\|");
    const ExfatDevice device(dir.filePath(QStringLiteral("exfat.img")));
    ASSERT_TRUE(!device.device().isEmpty() || device.refusedToUser()) << device.why().toStdString();
    std::optional<fuse_mount::Mount> exfatMount;
    if (!device.device().isEmpty()) {
        exfatMount.emplace(QStringList{QStringLiteral("mount.exfat-fuse"), device.device(), exfat}, exfat);
        ASSERT_TRUE(exfatMount->mounted()) << exfatMount->why().toStdString();
        cases.push_back({exfat, QStringLiteral("a:b?c*d.xlsx"), QStringLiteral(":?*")});
        cases.push_back({exfat, QStringLiteral("报告:1:2.xlsx"), QStringLiteral(":")});
        cases.push_back({exfat, QStringLiteral("a?b?*c*.xlsx"), QStringLiteral("?*")});
    }
    for (const auto& c : cases) {
        for (const Way& way : save_ways::ways()) {
            SCOPED_TRACE(std::string(way.what) + ", " + c.name.toStdString());
            QString reason;
            EXPECT_FALSE(way.save(c.folder + u'/' + c.name, &reason, {}));
            // The folder, the name, that the file system does not take it, and each character it refuses, once.
            EXPECT_TRUE(reason.contains(u'“' + c.folder + u'”') && reason.contains(u'“' + c.name + u'”') &&
                        reason.contains(QStringLiteral("不接受")))
                << reason.toStdString();
            for (const QChar character : exfatRefuses) {
                const QString quoted = u'“' + character + u'”';
                EXPECT_EQ(reason.count(quoted), c.refused.contains(character) ? 1 : 0) << quoted.toStdString() << ": " << reason.toStdString();
            }
            EXPECT_EQ(save_ways::entries(c.folder), QStringList{});
        }
    }
    if (device.refusedToUser())
        GTEST_SKIP() << "checked on FAT only, not on exFAT: " << device.why().toStdString();
}

// The user's data folder, and so the journal, on a FAT stick mounted for the user alone, as a desktop
// mounts one (through fusefat, which shows it as the user's own, its folders 0700): a save of a workbook killed as it was about to put its file in place leaves its file
// beside the target and its folder for the library; the next start removes both, and the journal entry.
TEST(SaveOnFileSystemsWithoutOwners, WithTheDataFolderOnFatTheStartRemovesWhatAKilledSaveLeft) {
    QTemporaryDir dir, runtime;
    ASSERT_TRUE(dir.isValid() && runtime.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkdir(home) && QDir().mkdir(work));
    QString output;
    ASSERT_TRUE(makeFatImage(dir.filePath(QStringLiteral("home.img")), &output)) << output.toStdString();
    fuse_mount::Mount mount(QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+,umask=077"), dir.filePath(QStringLiteral("home.img")), home} +
                                fuse_mount::inOrder(),
                            home);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const ScopedEnvironment ownHome("HOME", QFile::encodeName(home));
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    ASSERT_FALSE(qm::saveJournalFolder().isEmpty()) << "no journal on the FAT stick";
    const Way& workbook = save_ways::way("hydraulic table 保存数据 as a workbook");
    const QString target = work + QStringLiteral("/table.xlsx");
    workbook.seed(target);
    ASSERT_TRUE(save_ways::killAtTheCommit(workbook, target)) << "the save was not killed";
    ASSERT_EQ(save_ways::entries(work).size(), 2) << "the killed save left nothing beside";
    ASSERT_EQ(save_ways::entries(runtime.path()).size(), 1) << "the killed save left no folder for the library";
    ASSERT_EQ(save_ways::entries(qm::saveJournalFolder()).size(), 1);
    qm::finishUnfinishedSaves();
    EXPECT_EQ(save_ways::entries(work), QStringList{QStringLiteral("table.xlsx")});
    EXPECT_EQ(save_ways::entries(runtime.path()), QStringList{});
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    EXPECT_TRUE(qm::takeSaveNotices().isEmpty());
}

namespace {

// A share that numbers its nodes by the name they were looked up by (a FUSE file system without stable
// numbers): a second name made for a file shows another node than its first. sshfs with its default
// options over SFTP (which keeps hard links but tells no link counts), and a FAT image through fusefat.
struct NumberedByName {
    const char* what;
    bool image;
};
const NumberedByName kNumberedByName[] = {{"sshfs", false}, {"a FAT image through fusefat", true}};

} // namespace

// On such a share every way of saving makes a new file and replaces an old one (twice: a save that adds
// to what it read adds to what the first save wrote), each at once (never after waiting for a turn that
// nobody holds), with what it wrote in the file and nothing left beside it or in the journal. A save
// killed as it was about to put its file in place leaves its turn and what it made: the next save goes
// through, and what the killed save made is removed, or named where its node is no longer proved.
TEST(SaveOnSharesNumberedByName, EveryWayOfSavingWorks) {
    for (const NumberedByName& kind : kNumberedByName) {
        SCOPED_TRACE(kind.what);
        save_ways::emptyJournal();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("mounted"));
        const QString source = dir.filePath(kind.image ? QStringLiteral("stick.img") : QStringLiteral("source"));
        ASSERT_TRUE(QDir().mkdir(folder));
        QString output;
        if (kind.image) {
            ASSERT_TRUE(makeFatImage(source, &output)) << output.toStdString();
        } else {
            ASSERT_TRUE(QDir().mkdir(source));
        }
        fuse_mount::Mount mount((kind.image ? QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), source, folder}
                                            : fuse_mount::sshfsCommand(source, folder, dir.path())) +
                                    fuse_mount::inOrder(),
                                folder);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        struct stat root {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &root), 0);
        ASSERT_EQ(root.st_ino, 1u) << "the share numbers its nodes itself: its root is node 1";
        int serial = 0;
        QStringList saved;
        for (const Way& way : save_ways::ways()) {
            const QString name = QStringLiteral("file%1.xlsx").arg(++serial);
            const QString path = folder + u'/' + name;
            if (way.intoExisting)
                way.seed(path);
            for (const int round : {1, 2}) {
                QString reason;
                EXPECT_TRUE(way.save(path, &reason, {})) << way.what << ", save " << round << ": " << reason.toStdString();
                EXPECT_TRUE(way.wrote(path)) << way.what << ", save " << round;
            }
            saved << name;
            saved.sort();
            EXPECT_EQ(save_ways::entries(folder), saved) << way.what << ": left beside the target";
        }
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});

        const Way& formulas = save_ways::way("RFInt.ini 保  存");
        const QString target = folder + QStringLiteral("/RFInt.ini");
        formulas.seed(target);
        ASSERT_TRUE(save_ways::killAtTheCommit(formulas, target)) << "the save was not killed";
        const QStringList left = save_ways::entries(folder);
        ASSERT_FALSE(left.filter(QStringLiteral("quillmere-turn")).isEmpty()) << "no turn left: " << left.join(u' ').toStdString();
        QString reason;
        EXPECT_TRUE(formulas.save(target, &reason, {})) << reason.toStdString();
        EXPECT_TRUE(formulas.wrote(target));
        const QString notices = qm::takeSaveNotices().join(u'\n');
        for (const QString& name : save_ways::entries(folder))
            EXPECT_TRUE(name == QStringLiteral("RFInt.ini") || saved.contains(name) || notices.contains(name))
                << name.toStdString() << " stays, unnamed: " << notices.toStdString();
        save_ways::emptyJournal();
    }
}

// sshfs knows no rename that replaces nothing, so a new file's place is made by a second name, and no exchange,
// so an old file's by a plain rename; a name looked up anew then shows another node than the file written,
// and the save tells its file by its bytes. Another machine's save puts a file of the same size, other bytes,
// in the target's name just after the save put its own there: the save says the file was replaced, never that
// it saved, and leaves the other file as it is.
TEST(SaveOnSharesNumberedByName, AFileOfTheSameSizeInTheTargetsNameIsNotTakenForTheSaves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("mounted")), source = dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(QDir().mkdir(folder) && QDir().mkdir(source));
    fuse_mount::Mount mount(fuse_mount::sshfsCommand(source, folder, dir.path()) + fuse_mount::inOrder(), folder);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const QByteArray saved = qm::reportFileBytes(QStringLiteral("新报告"));
    const QByteArray theirs(saved.size(), 'x');
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an old file replaced" : "a new file");
        const QString target = folder + (existing ? QStringLiteral("/old.txt") : QStringLiteral("/new.txt"));
        if (existing)
            writeBytes(target, "旧\r\n");
        qm::FileReplacement::afterMove = [&] {
            writeBytes(folder + QStringLiteral("/theirs.tmp"), theirs);
            ::rename(QFile::encodeName(folder + QStringLiteral("/theirs.tmp")).constData(), QFile::encodeName(target).constData());
        };
        QString reason;
        const bool written = qm::writeFileWhole(target, saved, &reason);
        qm::FileReplacement::afterMove = {};
        EXPECT_FALSE(written);
        EXPECT_EQ(reason.toStdString(), qm::kReplaced.toStdString());
        EXPECT_TRUE(bytesOf(target) == theirs);
    }
    EXPECT_EQ(save_ways::entries(folder), (QStringList{QStringLiteral("new.txt"), QStringLiteral("old.txt")}));
}
