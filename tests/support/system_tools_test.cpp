// The programs the tests run are found where Debian installs them under the PATH a user's login shell
// has (no /usr/sbin or /sbin in it), and one that is not installed is named in the failure it causes.
#include "saves/fuse_mount.h"
#include "support/scoped_environment.h"
#include "support/system_tools.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SystemTools, FoundUnderAUsersPathAndNamedWhereMissing) {
    const ScopedEnvironment userPath("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/games");
    for (const char* tool : {"mkfs.fat", "mkfs.exfat", "losetup", "mount.exfat-fuse", "fusermount", "bindfs", "fusefat"}) {
        const QString found = system_tools::found(QString::fromLatin1(tool));
        EXPECT_TRUE(found.startsWith(u'/')) << tool << " was not found: '" << found.toStdString() << "'";
    }
    QString output;
    EXPECT_EQ(fuse_mount::run({QStringLiteral("mkfs.fat"), QStringLiteral("--help")}, &output), 0) << output.toStdString();

    const QString missing = QStringLiteral("quillmere-no-such-tool");
    EXPECT_EQ(fuse_mount::run({missing, QStringLiteral("--help")}, &output), 127);
    EXPECT_TRUE(output.startsWith(missing + QStringLiteral(" is not installed"))) << output.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fuse_mount::Mount mount({missing, dir.path(), dir.path()}, dir.path());
    EXPECT_FALSE(mount.mounted());
    EXPECT_TRUE(mount.why().contains(missing + QStringLiteral(" is not installed"))) << mount.why().toStdString();
    const fuse_mount::HeldMount held({missing, dir.path(), dir.path()}, dir.path());
    EXPECT_FALSE(held.mounted());
    EXPECT_TRUE(held.why().contains(missing + QStringLiteral(" is not installed"))) << held.why().toStdString();
}
