// A test program as ctest's time limit finds it, for the test of the sweep (test_folders_test.cpp): it
// makes in its temporary folder what tests make there — folders and files, a Qt temporary folder, a
// link to a folder outside (named in OUTSIDE), and FUSE mounts of bindfs, one whose process goes on in
// the background, one whose process was killed (a share dropped) and one whose process is stopped (a
// share that hangs) — prints "ready" and the stopped process's number, and waits to be killed. Where
// its standard input ends first, it ends as any test does, removing what it made.
#include "saves/fuse_mount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

TEST(LeftoverMaker, MakesWhatTestsMakeAndWaitsToBeKilled) {
    const QDir tmp(QDir::tempPath());
    ASSERT_TRUE(tmp.mkpath(QStringLiteral("a/b/c")) && tmp.mkpath(QStringLiteral("share/inside")));
    QFile file(tmp.filePath(QStringLiteral("a/b/c/file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("made") == 4);
    file.close();
    QTemporaryDir qtFolder;
    ASSERT_TRUE(qtFolder.isValid());
    ASSERT_EQ(::symlink(std::getenv("OUTSIDE"), QFile::encodeName(tmp.filePath(QStringLiteral("outside"))).constData()), 0);

    const QString share = tmp.filePath(QStringLiteral("share"));
    for (const char* name : {"a/b/goes-on", "a/dropped", "hangs"})
        ASSERT_TRUE(tmp.mkpath(QString::fromLatin1(name)));
    fuse_mount::Mount goesOn({QStringLiteral("bindfs"), share, tmp.filePath(QStringLiteral("a/b/goes-on"))},
                             tmp.filePath(QStringLiteral("a/b/goes-on")));
    ASSERT_TRUE(goesOn.mounted()) << goesOn.why().toStdString();
    fuse_mount::HeldMount dropped({QStringLiteral("bindfs"), share, tmp.filePath(QStringLiteral("a/dropped"))},
                                  tmp.filePath(QStringLiteral("a/dropped")));
    ASSERT_TRUE(dropped.mounted()) << dropped.why().toStdString();
    dropped.kill();
    fuse_mount::HeldMount hangs({QStringLiteral("bindfs"), share, tmp.filePath(QStringLiteral("hangs"))},
                                tmp.filePath(QStringLiteral("hangs")));
    ASSERT_TRUE(hangs.mounted()) << hangs.why().toStdString();
    // The one process of this program's own left: the bindfs of the share that hangs.
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const QByteArray hangingProcess = children.readAll().trimmed();
    ASSERT_FALSE(hangingProcess.isEmpty() || hangingProcess.contains(' ')) << "children: " << hangingProcess.toStdString();
    hangs.stop();

    std::printf("ready %s\n", hangingProcess.constData());
    std::fflush(stdout);
    char end;
    while (::read(0, &end, 1) > 0) {
    }
}
