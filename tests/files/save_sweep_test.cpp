// The sweep after killed saves removes only what this user's saves recorded making, each name only while
// it is still the node recorded: never the user's own folders and files whatever their names (a folder a
// colleague renamed into a save's form of name, a file the user named so, a folder of 5,000 files),
// never what other users made (also on a mount that shows one owner for all), never what a save at work
// still holds; what a killed save made is removed, on ext4 and on such a mount. Where no journal can be
// had, nothing is swept.
#include "files/file_replacement.h"
#include "files/save_leftovers.h"
#include "files/text_file.h"
#include "fuse_mount.h"
#include "other_users.h"
#include "save_ways.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include <sys/stat.h>
#include <unistd.h>

using namespace others;
using save_ways::Way;

namespace {

// What lies in a folder, for comparing before and after: each name under it (to any depth), a folder
// marked "/", a file with its bytes' size and owner; one line each. (A FUSE mount's own ".fuse_hidden…"
// files, which stand for a file still open as it was replaced until the mount hears it closed, are the
// mount's, and left out.)
QString tree(const QString& folder) {
    QStringList all;
    const std::function<void(const QString&, const QString&)> walk = [&](const QString& path, const QString& shown) {
        for (const QString& name : save_ways::entries(path)) {
            if (name.startsWith(QStringLiteral(".fuse_hidden")))
                continue;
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
// for all (bindfs forcing root, the saver's own owner, or another user with 0777, as a Windows share
// mounted without owners shows them): never removed by the saves there or by the start; what a killed
// save of the saver's made there is removed.
TEST(SaveSweep, OnAMountThatShowsOneOwnerOnlyWhatTheSaverMadeIsSwept) {
    ASSERT_EQ(::geteuid(), 0u) << "the mounts are made as root";
    const struct {
        const char* what;
        QStringList options;
    } mounts[] = {
        {"bindfs forcing root", {QStringLiteral("--force-user=root"), QStringLiteral("--force-group=root")}},
        {"bindfs forcing 1000", {QStringLiteral("--force-user=1000"), QStringLiteral("--force-group=1000"), QStringLiteral("--perms=0755")}},
        {"bindfs forcing another user and 0777",
         {QStringLiteral("--force-user=%1").arg(kColleague), QStringLiteral("--force-group=%1").arg(kGroup), QStringLiteral("--perms=0777")}},
    };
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
        makeFiles(source + QStringLiteral("/.quillmere-Xyz789"), 3, kColleague);
        ASSERT_EQ(::chown(encoded(source + QStringLiteral("/.report.xlsx.quillmere-Abc123")).constData(), kColleague, kGroup), 0);
        const QString before = tree(source);
        fuse_mount::Mount mount(QStringList{QStringLiteral("bindfs")} + m.options + QStringList{source, folder}, folder);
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

// A killed save's folder beside its target is moved away, and a folder of the user's own, with files in
// it (some of the names the save made in its own), is put in its name: the name is the one the journal recorded, the node is not, and the start leaves
// both the folder moved away and the one now in its name as they are.
TEST(SaveSweep, ARecordedNameNowHoldingAnotherFolderIsNotSwept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("list.txt"));
    writeBytes(target, "old");
    ASSERT_TRUE(save_ways::killAtTheCommit(save_ways::ways().front(), target));
    QStringList made = save_ways::entries(dir.path());
    made.removeAll(QStringLiteral("list.txt"));
    ASSERT_EQ(made.size(), 1) << "the killed save left its folder beside";
    const QString recorded = dir.filePath(made.front());
    const QStringList inside = save_ways::entries(recorded);
    ASSERT_FALSE(inside.isEmpty()) << "the killed save left its new file in its folder";
    ASSERT_EQ(::rename(encoded(recorded).constData(), encoded(dir.filePath(QStringLiteral("moved"))).constData()), 0);
    // The user's folder holds files of the names the save made in its own too.
    makeFiles(recorded, 2, ::geteuid());
    for (const QString& name : inside)
        writeBytes(recorded + u'/' + name, "the user's");
    const QString before = tree(dir.path());
    qm::finishUnfinishedSaves();
    EXPECT_EQ(tree(dir.path()).toStdString(), before.toStdString());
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
