// Saves onto file systems that keep no owner and mode of their own for each file, mounted for real as
// a USB stick or a Windows share is: bindfs forcing another owner, group and mode 0755 over a folder,
// bindfs forcing mode 0777, and a FAT image made by mkfs.fat and mounted through fusefat. Every way the
// program saves works there as it does on ext4, making a new file and replacing an old one (and, where
// the file system keeps hard links, writing a file of two names in place), and leaves nothing beside
// the target.
#include "fuse_mount.h"
#include "save_ways.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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
    {"bindfs forcing owner 1000, group 1000 and mode 0755",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("bindfs"), QStringLiteral("--force-user=1000"), QStringLiteral("--force-group=1000"),
                            QStringLiteral("--perms=0755"), source, folder};
     },
     false},
    {"bindfs forcing mode 0777",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("bindfs"), QStringLiteral("--perms=0777"), source, folder};
     },
     false},
    {"a FAT image through fusefat",
     [](const QString& source, const QString& folder) {
         return QStringList{QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), source, folder};
     },
     true},
};

} // namespace

TEST(SaveOnFileSystemsWithoutOwners, EveryWayOfSavingWorksAndLeavesNothingBeside) {
    // FUSE is there where the suite runs (as root, with /dev/fuse): a mount that fails is a failure.
    ASSERT_EQ(::geteuid(), 0u) << "the mounts are made as root";
    for (const MountKind& kind : kMounts) {
        SCOPED_TRACE(kind.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("mounted"));
        ASSERT_TRUE(QDir().mkdir(folder));
        QString source = dir.filePath(QStringLiteral("source"));
        if (kind.image) {
            source = dir.filePath(QStringLiteral("stick.img"));
            QFile image(source);
            ASSERT_TRUE(image.open(QIODevice::WriteOnly) && image.resize(32 * 1024 * 1024));
            image.close();
            QString output;
            ASSERT_EQ(fuse_mount::run({QStringLiteral("mkfs.fat"), source}, &output), 0) << output.toStdString();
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
                EXPECT_TRUE(way.save(path, &reason, {})) << way.what << ", round " << round << ": " << reason.toStdString();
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
