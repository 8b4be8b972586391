// The sweep after killed saves removes only what this user's saves recorded making, each name only while
// it is still the node recorded (by its device, node and birth time, or by its device and birth holding what
// the save last recorded, opened without following a link, a folder only once empty, a name of which only
// the intent was recorded only while empty and made after it): never the user's own folders and files
// whatever their names (a folder a colleague renamed into a save's form of name, a file the user named so,
// a folder of 5,000 files), never what other users made (also on a mount that shows one owner for all),
// never what a save at work still holds, nor what another program of this machine still running keeps;
// what a killed save made is removed, on ext4 and on such a mount. Where no journal can be had, nothing is
// swept.
#include "fuse_mount.h"
#include "other_users.h"
#include "save_ways.h"
#include "saves/file_descriptor.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/machine_identity.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/text_file.h"
#include "support/child_at_work.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace others;
using save_ways::Way;

namespace {

// What lies in a folder, for comparing before and after: each name under it (to any depth), a folder
// marked "/", a file with its bytes' size and owner; one line each.
QString tree(const QString& folder) {
    QStringList all;
    const std::function<void(const QString&, const QString&)> walk = [&](const QString& path, const QString& shown) {
        for (const QString& name : save_ways::entries(path)) {
            const QString full = path + u'/' + name;
            struct stat status {};
            ::lstat(encoded(full).constData(), &status);
            if (S_ISDIR(status.st_mode)) {
                all << shown + name + u'/';
                walk(full, shown + name + u'/');
            } else {
                all << QStringLiteral("%1%2 %3 bytes, uid %4").arg(shown, name).arg(status.st_size).arg(status.st_uid);
            }
        }
    };
    walk(folder, {});
    return all.join(u'\n');
}

// The tree without the target, which the saves write.
QString treeBeside(const QString& folder, const QString& target) {
    QStringList lines = tree(folder).split(u'\n');
    lines.removeIf([&](const QString& line) { return line.startsWith(target + u' '); });
    return lines.join(u'\n');
}

void makeFiles(const QString& folder, int count, uid_t owner) {
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < count; ++i) {
        const QString file = folder + QStringLiteral("/f%1.txt").arg(i);
        writeBytes(file, "mine");
        ASSERT_EQ(::chown(encoded(file).constData(), owner, owner), 0);
    }
    ASSERT_EQ(::chown(encoded(folder).constData(), owner, owner), 0);
}

} // namespace

// In a folder a group shares (2775, not sticky) a colleague renames the saver's folder "mywork" (0755,
// two files the colleague may not remove) to ".mywork.quillmere-Abc126"; the saver has a file named
// ".notes.quillmere-abcdef" and a folder ".big.quillmere-Abc123" of 5,000 files, and the colleague a
// file of such a name too. The saver saves every way into the folder, and starts the program: all of
// it stays as it was.
TEST(SaveSweep, NoNameOfTheUsersOwnOrAnotherUsersIsEverSwept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(encoded(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    makeShared(shared, 02775);
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkdir(home));
    ASSERT_EQ(::chown(encoded(home).constData(), kSaver, kSaver), 0);
    makeFiles(shared + QStringLiteral("/mywork"), 2, kSaver);
    ASSERT_EQ(::chmod(encoded(shared + QStringLiteral("/mywork")).constData(), 0755), 0);
    ASSERT_TRUE(runAs(kColleague, [&](QString*) {
                    return ::rename(encoded(shared + QStringLiteral("/mywork")).constData(),
                                    encoded(shared + QStringLiteral("/.mywork.quillmere-Abc126")).constData()) == 0;
                }).ok);
    writeBytes(shared + QStringLiteral("/.notes.quillmere-abcdef"), "notes");
    ASSERT_EQ(::chown(encoded(shared + QStringLiteral("/.notes.quillmere-abcdef")).constData(), kSaver, kSaver), 0);
    makeFiles(shared + QStringLiteral("/.big.quillmere-Abc123"), 5000, kSaver);
    writeBytes(shared + QStringLiteral("/.report.xlsx.quillmere-Xyz789"), "theirs");
    ASSERT_EQ(::chown(encoded(shared + QStringLiteral("/.report.xlsx.quillmere-Xyz789")).constData(), kColleague, kGroup), 0);
    const QString before = tree(shared);

    const QString target = shared + QStringLiteral("/report.xlsx");
    for (const Way& way : save_ways::ways()) {
        SCOPED_TRACE(way.what);
        QFile::remove(target);
        way.seed(target);
        ASSERT_EQ(::chown(encoded(target).constData(), kSaver, kGroup), 0);
        const Outcome saved = runAs(kSaver, [&](QString* reason) {
            qputenv("HOME", encoded(home));
            const bool ok = way.save(target, reason, {});
            qm::finishUnfinishedSaves();
            return ok;
        });
        EXPECT_TRUE(saved.ran && saved.ok) << saved.reason.toStdString();
        EXPECT_EQ(treeBeside(shared, QStringLiteral("report.xlsx")).toStdString(), before.toStdString());
    }
}

// Folders and files of a save's form of name that other users made in a folder mounted to show one owner
// for all (bindfs forcing the saver's own owner, the owner a stick is mounted for with 0755, or another
// user with 0777, as a Windows share mounted without owners shows them): never removed by the saves there
// or by the start; what a killed save of the saver's made there is removed. Run as a user, the test makes
// the others' files itself, as only an administrator may give a file to another owner: through the
// mount, nothing tells them from another user's.
TEST(SaveSweep, OnAMountThatShowsOneOwnerOnlyWhatTheSaverMadeIsSwept) {
    const QString saver = QString::number(::geteuid()), saversGroup = QString::number(::getegid());
    const struct {
        const char* what;
        QStringList options;
    } mounts[] = {
        {"bindfs forcing the saver", {QStringLiteral("--force-user=") + saver, QStringLiteral("--force-group=") + saversGroup}},
        {"bindfs forcing the owner a stick is mounted for, and 0755",
         {QStringLiteral("--force-user=") + fuse_mount::stickOwner(), QStringLiteral("--force-group=") + fuse_mount::stickGroup(),
          QStringLiteral("--perms=0755")}},
        {"bindfs forcing another user and 0777",
         {QStringLiteral("--force-user=%1").arg(kColleague), QStringLiteral("--force-group=%1").arg(kGroup), QStringLiteral("--perms=0777")}},
    };
    const bool asRoot = ::geteuid() == 0;
    for (const auto& m : mounts) {
        SCOPED_TRACE(m.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("source"));
        const QString folder = dir.filePath(QStringLiteral("mounted"));
        ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(folder));
        ASSERT_EQ(::chmod(encoded(source).constData(), 0777), 0);
        // What other users made, beside where the saver saves.
        writeBytes(source + QStringLiteral("/.report.xlsx.quillmere-Abc123"), "a colleague's");
        makeFiles(source + QStringLiteral("/.quillmere-Xyz789"), 3, asRoot ? kColleague : ::geteuid());
        if (asRoot) {
            ASSERT_EQ(::chown(encoded(source + QStringLiteral("/.report.xlsx.quillmere-Abc123")).constData(), kColleague, kGroup), 0);
        }
        const QString before = tree(source);
        fuse_mount::Mount mount(QStringList{QStringLiteral("bindfs")} + m.options + fuse_mount::inOrder() + QStringList{source, folder}, folder);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        const QString target = folder + QStringLiteral("/report.xlsx");
        for (const Way& way : save_ways::ways()) {
            QFile::remove(target);
            way.seed(target);
            QString reason;
            EXPECT_TRUE(way.save(target, &reason, {})) << way.what << ": " << reason.toStdString();
            qm::finishUnfinishedSaves();
            EXPECT_EQ(treeBeside(source, QStringLiteral("report.xlsx")).toStdString(), before.toStdString()) << way.what;
        }
        // A save of the saver's killed there: its file beside is the saver's, and the start removes it.
        ASSERT_TRUE(save_ways::killAtTheCommit(save_ways::way("hydraulic table 保存数据 as a workbook"), target));
        ASSERT_NE(treeBeside(source, QStringLiteral("report.xlsx")), before) << "the killed save left nothing to sweep";
        qm::finishUnfinishedSaves();
        EXPECT_EQ(treeBeside(source, QStringLiteral("report.xlsx")).toStdString(), before.toStdString());
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
}

namespace {

// A save of a text killed as it was about to put its new file in place: its folder beside the target,
// holding its new file, both recorded in the journal.
struct KilledSave {
    QTemporaryDir dir;
    QString target;
    QString folder; // the folder beside the target, as recorded
    QString file;   // the new file in it
    QString entry;  // the journal's entry
    bool made = false;

    KilledSave() {
        save_ways::emptyJournal();
        target = dir.filePath(QStringLiteral("list.txt"));
        writeBytes(target, "old");
        if (!save_ways::killAtTheCommit(save_ways::ways().front(), target))
            return;
        QStringList beside = save_ways::entries(dir.path());
        beside.removeAll(QStringLiteral("list.txt"));
        const QStringList entries = save_ways::entries(qm::saveJournalFolder());
        if (beside.size() != 1 || entries.size() != 1)
            return;
        folder = dir.filePath(beside.front());
        const QStringList inside = save_ways::entries(folder);
        file = folder + u'/' + inside.value(0);
        entry = qm::saveJournalFolder() + u'/' + entries.front();
        made = inside.size() == 1;
    }
};

// Rewrites the journal's record of what a save made (each line "KIND DEVICE NODE BIRTH [HELD] NAME BASE"),
// `field` of each line telling another value: 1 the device, 2 the node, 3 the birth time.
bool alterMadeRecord(const QString& entry, int field) {
    const QString made = entry + QStringLiteral("/made");
    QList<QByteArray> lines = bytesOf(made).trimmed().split('\n');
    for (QByteArray& line : lines) {
        QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 6 && fields.size() != 7)
            return false;
        if (field == 3) {
            const QList<QByteArray> born = fields[3].split('.');
            if (born.size() != 2)
                return false; // no birth time kept
            fields[3] = born[0] + '.' + QByteArray::number((born[1].toLongLong() + 1) % 1000000000);
        } else {
            fields[field] = QByteArray::number(fields[field].toULongLong() + 1);
        }
        line = fields.join(' ');
    }
    writeBytes(made, lines.join('\n') + '\n');
    return true;
}

} // namespace

// What a killed save made is removed only while each name, opened without following a link, leads to
// the node recorded, by its device, its node and its birth time, or to a node of its device and birth that
// holds what the save last recorded (a share mounted again numbers its nodes afresh), and a folder only once
// empty. The record tells another device or another birth time than the folder and file there (each alone:
// a stick mounted under another device, a folder put in the name within the same tick), or another node
// where a file of the user's was put into the folder since (which then holds other names); the recorded
// folder moved away and another folder of the user's own put in its name (holding files of the names the
// save made in its own), or a link to it; the new file moved away and a link to it put in its name; a file
// of the user's own put into the folder. Each time nothing of the user's is touched, what is not proved
// stays (the save's own file in its folder goes, where it is still that), and the user is told of the
// folder, once. Where the record tells another node alone, the folder and file still hold what the save
// recorded, and go, with nothing said.
TEST(SaveSweep, OnlyTheNodeRecordedIsSwept) {
    enum Goes { Nothing, TheFile, Both };
    const struct {
        const char* what;
        std::function<void(KilledSave&)> change;
        Goes goes; // the new file in the folder is still the one recorded, and goes; or the folder too
    } cases[] = {
        {"the record tells another device", [](KilledSave& k) { ASSERT_TRUE(alterMadeRecord(k.entry, 1)); }, Nothing},
        {"the record tells another node", [](KilledSave& k) { ASSERT_TRUE(alterMadeRecord(k.entry, 2)); }, Both},
        {"the record tells another node, and a file of the user's is put into the folder",
         [](KilledSave& k) {
             ASSERT_TRUE(alterMadeRecord(k.entry, 2));
             writeBytes(k.folder + QStringLiteral("/notes.txt"), "mine");
         },
         Nothing},
        {"the record tells another birth time",
         [](KilledSave& k) { ASSERT_TRUE(alterMadeRecord(k.entry, 3)) << "the file system keeps no birth time"; }, Nothing},
        {"another folder of the user's in its name",
         [](KilledSave& k) {
             ASSERT_EQ(::rename(encoded(k.folder).constData(), encoded(k.dir.filePath(QStringLiteral("moved"))).constData()), 0);
             makeFiles(k.folder, 2, ::geteuid());
             writeBytes(k.file, "the user's");
         },
         Nothing},
        {"a link in its name to the folder moved away",
         [](KilledSave& k) {
             ASSERT_EQ(::rename(encoded(k.folder).constData(), encoded(k.dir.filePath(QStringLiteral("moved"))).constData()), 0);
             ASSERT_EQ(::symlink("moved", encoded(k.folder).constData()), 0);
         },
         Nothing},
        {"a link in the name of its file to the file moved away",
         [](KilledSave& k) {
             ASSERT_EQ(::rename(encoded(k.file).constData(), encoded(k.dir.filePath(QStringLiteral("moved"))).constData()), 0);
             ASSERT_EQ(::symlink(encoded(k.dir.filePath(QStringLiteral("moved"))).constData(), encoded(k.file).constData()), 0);
         },
         Nothing},
        {"a file of the user's put into the folder", [](KilledSave& k) { writeBytes(k.folder + QStringLiteral("/notes.txt"), "mine"); },
         TheFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KilledSave k;
        ASSERT_TRUE(k.made) << "the killed save left no folder with its file beside the target";
        c.change(k);
        QStringList expected = tree(k.dir.path()).split(u'\n');
        const QString folderLine = QFileInfo(k.folder).fileName() + u'/';
        const QString fileLine = folderLine + QFileInfo(k.file).fileName() + u' ';
        expected.removeIf([&](const QString& line) {
            return (c.goes != Nothing && line.startsWith(fileLine)) || (c.goes == Both && line == folderLine);
        });
        qm::finishUnfinishedSaves();
        EXPECT_EQ(tree(k.dir.path()).toStdString(), expected.join(u'\n').toStdString());
        const QStringList notices = qm::takeSaveNotices();
        EXPECT_EQ(notices.size(), c.goes == Both ? 0 : 1) << notices.join(u'\n').toStdString();
        if (c.goes != Both) {
            EXPECT_TRUE(notices.value(0).contains(u'“' + k.folder + u'”')) << notices.join(u'\n').toStdString();
        }
        qm::finishUnfinishedSaves();
        EXPECT_EQ(qm::takeSaveNotices(), QStringList{}) << "said again";
    }
}

// A save killed after recording only the intent to make a folder or a file beside its target, before
// recording what it made: the sweep removes in that name only what the save may have left, an empty
// folder or an empty file of one name, made after the intent; never a folder with something in it, a
// file with bytes or a second name, or anything made before the intent. Nothing is said of a name the
// save may never have made.
TEST(SaveSweep, ANameRecordedBeforeItsNodeIsRemovedOnlyEmptyAndMadeAfterTheIntent) {
    const struct {
        const char* what;
        bool folder;
        std::function<void(const QString& path)> make;
        bool before; // made before the intent, as the record dates it
        bool removed;
    } cases[] = {
        {"an empty folder", true, [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, false, true},
        {"an empty file", false, [](const QString& path) { writeBytes(path, {}); }, false, true},
        {"a folder with a file in it", true,
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkdir(path));
             writeBytes(path + QStringLiteral("/notes.txt"), "mine");
         },
         false, false},
        {"a file with bytes", false, [](const QString& path) { writeBytes(path, "mine"); }, false, false},
        {"an empty file of two names", false,
         [](const QString& path) {
             writeBytes(path, {});
             ASSERT_EQ(::link(encoded(path).constData(), encoded(path + QStringLiteral(".second")).constData()), 0);
         },
         false, false},
        {"an empty folder made before the intent", true, [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, true, false},
        {"an empty file made before the intent", false, [](const QString& path) { writeBytes(path, {}); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        save_ways::emptyJournal();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray name = ".list.txt.quillmere-Abc123";
        {
            const qm::FileDescriptor folder(::open(encoded(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            qm::SaveJournalEntry entry;
            ASSERT_TRUE(entry.open(folder.get(), dir.path()));
            ASSERT_TRUE(entry.recordIntent(name, c.folder));
            entry.keep(); // killed
        }
        const QString entry = qm::saveJournalFolder() + u'/' + save_ways::entries(qm::saveJournalFolder()).value(0);
        if (c.before) {
            // The intent dated an hour after what is in its name was made.
            QByteArray made = bytesOf(entry + QStringLiteral("/made"));
            QList<QByteArray> fields = made.split(' ');
            ASSERT_EQ(fields.size(), 6);
            const QList<QByteArray> time = fields[3].split('.');
            fields[3] = QByteArray::number(time[0].toLongLong() + 3600) + '.' + time.value(1);
            writeBytes(entry + QStringLiteral("/made"), fields.join(' '));
        }
        const QString path = dir.filePath(QFile::decodeName(name));
        c.make(path);
        const QString before = tree(dir.path());
        qm::finishUnfinishedSaves();
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_EQ(tree(dir.path()).toStdString(), before.toStdString());
        }
        EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
}

// A save at work (opened and written, not yet committed) in one window while another window saves into
// the same folder and the program starts again: what the first save made stays, and its commit succeeds.
TEST(SaveSweep, WhatASaveAtWorkHoldsIsNeverSwept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("list.txt"));
    writeBytes(target, "old");
    qm::FileReplacement atWork(target);
    QString reason;
    ASSERT_TRUE(atWork.open(&reason)) << reason.toStdString();
    ASSERT_TRUE(atWork.write("新", &reason)) << reason.toStdString();
    const QStringList before = save_ways::entries(dir.path());
    ASSERT_EQ(before.size(), 2) << "the save at work made its folder beside";
    EXPECT_TRUE(qm::writeFileWhole(dir.filePath(QStringLiteral("other.txt")), "x", &reason)) << reason.toStdString();
    qm::finishUnfinishedSaves();
    QStringList now = save_ways::entries(dir.path());
    now.removeAll(QStringLiteral("other.txt"));
    EXPECT_EQ(now.join(u' ').toStdString(), before.join(u' ').toStdString());
    EXPECT_TRUE(atWork.commit(&reason)) << reason.toStdString();
    EXPECT_EQ(bytesOf(target), QByteArray("新"));
}

namespace {

// A save of another process of this machine whose entry stays in the journal, no longer held (what it
// made beside its target could not be removed), while its program goes on running until the test lets
// it end.
class KeptByARunningProgram : public ChildAtWork {
public:
    explicit KeptByARunningProgram(const QString& folder)
        : ChildAtWork(
              [&] {
                  const qm::FileDescriptor place(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                  qm::SaveJournalEntry entry;
                  if (!entry.open(place.get(), folder) || !entry.recordIntent(kLeft, false))
                      return false;
                  const qm::FileDescriptor made(::openat(place.get(), kLeft, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
                  if (!made.isOpen() || !entry.recordMade(kLeft, made.get()))
                      return false;
                  entry.keep();
                  return true;
              },
              &ChildAtWork::waitForStop) {}
    static constexpr char kLeft[] = ".报告.txt.quillmere-Kept12";
};

// While alive, this process is the machine `identity`.
struct MachineForTests {
    explicit MachineForTests(const qm::MachineIdentity& identity) { qm::machineForTests = identity; }
    ~MachineForTests() { qm::machineForTests.reset(); }
};

} // namespace

// An entry of this machine's that no save holds is finished only once the program that made it is gone,
// or the machine has started again since: while that program runs, this program's start and saves
// leave what it made (its own next save into the folder, or the start after it ended, finishes it).
TEST(SaveSweep, AnEntryOfThisMachineIsFinishedOnceItsProgramIsGoneOrTheMachineStartedAgain) {
    const qm::MachineIdentity self{QStringLiteral("本机"), QByteArray(32, 'm'), QByteArray(32, 'b')};
    const MachineForTests machine(self);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString left = dir.filePath(QString::fromUtf8(KeptByARunningProgram::kLeft));
    {
        KeptByARunningProgram running(dir.path());
        ASSERT_TRUE(running.ready()) << "the other program kept no entry";
        ASSERT_TRUE(QFileInfo::exists(left));
        QString reason;
        EXPECT_TRUE(qm::writeFileWhole(dir.filePath(QStringLiteral("其他.txt")), "x", &reason)) << reason.toStdString();
        qm::finishUnfinishedSaves();
        EXPECT_TRUE(QFileInfo::exists(left)) << "removed what a running program's entry records";
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()).size(), 1);
        running.stop(); // the program ends
        qm::finishUnfinishedSaves();
        EXPECT_FALSE(QFileInfo::exists(left)) << "left what the entry of a program that ended records";
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
    {
        KeptByARunningProgram running(dir.path());
        ASSERT_TRUE(running.ready()) << "the other program kept no entry";
        const MachineForTests startedAgain({self.host, self.machine, QByteArray(32, 'c'), QDateTime::currentSecsSinceEpoch() + 1});
        qm::finishUnfinishedSaves();
        EXPECT_FALSE(QFileInfo::exists(left)) << "left what an entry made before the machine started again records";
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
    EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
}

// A folder of the user's own in the runtime folder named as the saves' folders for libraries are
// ("quillmere-save.XXXXXX"): a save that uses such a folder, and the start, leave it as it is.
TEST(SaveSweep, AFolderNamedAsTheLibrariesFoldersIsTheUsersOwn) {
    QTemporaryDir runtime, dir;
    ASSERT_TRUE(runtime.isValid() && dir.isValid());
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", encoded(runtime.path()));
    makeFiles(runtime.filePath(QStringLiteral("quillmere-save.Abc123")), 2, ::geteuid());
    const QString before = tree(runtime.path());
    QString reason;
    EXPECT_TRUE(save_ways::way("hydraulic table 保存数据 as a workbook").save(dir.filePath(QStringLiteral("table.xlsx")), &reason, {})) << reason.toStdString();
    qm::finishUnfinishedSaves();
    EXPECT_EQ(tree(runtime.path()).toStdString(), before.toStdString());
}

// A killed save of a workbook left its folder for the library in the runtime folder, which others may
// change since (mode 0777, not sticky): the start does not open it, leaves what is in it, tells the user
// where it lies, once, and keeps the entry, while what the save left beside its target goes. Once the
// runtime folder is the user's own again, the next start removes what was left, saying nothing more, and
// the journal keeps nothing.
TEST(SaveSweep, ALeftoverWhoseFolderCannotBeOpenedKeepsItsEntryAndIsSaidOnce) {
    QTemporaryDir runtime, dir;
    ASSERT_TRUE(runtime.isValid() && dir.isValid());
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", encoded(runtime.path()));
    save_ways::emptyJournal();
    const Way& workbook = save_ways::way("hydraulic table 保存数据 as a workbook");
    const QString target = dir.filePath(QStringLiteral("table.xlsx"));
    workbook.seed(target);
    ASSERT_TRUE(save_ways::killAtTheCommit(workbook, target)) << "the save was not killed";
    const QStringList left = save_ways::entries(runtime.path());
    ASSERT_EQ(left.size(), 1) << "the killed save left no folder for the library";
    const QStringList entry = save_ways::entries(qm::saveJournalFolder());
    ASSERT_EQ(entry.size(), 1);

    ASSERT_EQ(::chmod(encoded(runtime.path()).constData(), 0777), 0);
    qm::finishUnfinishedSaves();
    const QStringList notices = qm::takeSaveNotices();
    EXPECT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices.value(0).contains(u'“' + runtime.path() + u'/' + left.front() + u'”')) << notices.join(u'\n').toStdString();
    EXPECT_EQ(save_ways::entries(runtime.path()), left);
    EXPECT_EQ(save_ways::entries(dir.path()), QStringList{QStringLiteral("table.xlsx")});
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), entry) << "the journal let go of what it could not remove";
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices(), QStringList{}) << "said again";
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), entry) << "the journal let go of what it could not remove";

    ASSERT_EQ(::chmod(encoded(runtime.path()).constData(), 0700), 0);
    qm::finishUnfinishedSaves();
    EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
    EXPECT_EQ(save_ways::entries(runtime.path()), QStringList{});
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
}

// Where the user has no journal (the data folder is one others may change), a save works all the same,
// and what a killed save left beside its target stays after the next save and start: nothing is swept.
TEST(SaveSweep, WithoutAJournalNothingIsSwept) {
    QTemporaryDir home, dir;
    ASSERT_TRUE(home.isValid() && dir.isValid());
    ASSERT_EQ(::chmod(encoded(home.path()).constData(), 0777), 0);
    const ScopedEnvironment ownHome("HOME", encoded(home.path()));
    ASSERT_EQ(qm::saveJournalFolder(), QString()) << "a journal in a folder others may change";
    const QString target = dir.filePath(QStringLiteral("list.txt"));
    writeBytes(target, "old");
    ASSERT_TRUE(save_ways::killAtTheCommit(save_ways::ways().front(), target));
    const QStringList left = save_ways::entries(dir.path());
    ASSERT_EQ(left.size(), 2) << "the killed save left its folder beside";
    QString reason;
    EXPECT_TRUE(save_ways::ways().front().save(target, &reason, {})) << reason.toStdString();
    EXPECT_TRUE(save_ways::ways().front().wrote(target));
    qm::finishUnfinishedSaves();
    EXPECT_EQ(save_ways::entries(dir.path()).join(u' ').toStdString(), left.join(u' ').toStdString());
}

// A killed save's turn file beside its target (a name every save of every machine shares): removed only
// while it holds what that save wrote in it. The same node holding another save's turn (as when a node
// number freed by the killed save's turn file is used again for the next one, on a file system that
// keeps no birth time), and an empty turn file where only the intent was recorded (another machine's,
// just made), stay, and nothing is said of them.
TEST(SaveSweep, ATurnFileIsSweptOnlyWhileItHoldsWhatItsSaveWrote) {
    const QByteArray written = "quillmere turn\nhost=one\nsave=1\n";
    const struct {
        const char* what;
        bool recordedMade;
        QByteArray nowHolds;
        bool removed;
    } cases[] = {
        {"as its save wrote it", true, written, true},
        {"holding another save's turn", true, "quillmere turn\nhost=two\nsave=2\n", false},
        {"empty, only its intent recorded", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        save_ways::emptyJournal();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray name = ".RFInt.ini.quillmere-turn";
        const QString path = dir.filePath(QFile::decodeName(name));
        {
            const qm::FileDescriptor folder(::open(encoded(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            qm::SaveJournalEntry entry;
            ASSERT_TRUE(entry.open(folder.get(), dir.path()));
            ASSERT_TRUE(entry.recordTurnIntent(name));
            const qm::FileDescriptor turn(::openat(folder.get(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            ASSERT_TRUE(turn.isOpen());
            if (c.recordedMade) {
                ASSERT_EQ(::pwrite(turn.get(), written.constData(), size_t(written.size()), 0), written.size());
                ASSERT_TRUE(entry.recordTurn(name, turn.get(), written));
            }
            entry.keep(); // killed
        }
        // What the name holds now, in the same node.
        const qm::FileDescriptor same(::open(encoded(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        ASSERT_TRUE(same.isOpen());
        ASSERT_EQ(::pwrite(same.get(), c.nowHolds.constData(), size_t(c.nowHolds.size()), 0), c.nowHolds.size());
        qm::finishUnfinishedSaves();
        EXPECT_EQ(QFileInfo::exists(path), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(bytesOf(path), c.nowHolds);
        }
        EXPECT_EQ(qm::takeSaveNotices(), QStringList{});
        EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
    }
}
