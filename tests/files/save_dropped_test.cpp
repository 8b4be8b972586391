// Saves onto a USB stick pulled out or a network share dropped in the middle, stood for by a bindfs mount
// whose process is killed (every access through it then fails with ENOTCONN): every way of saving says,
// in words and once, that the disk or share is no longer there, and the old file stays as it was.
#include "files/file_checks.h"
#include "files/file_replacement.h"
#include "files/save_leftovers.h"
#include "files/text_file.h"
#include "fuse_mount.h"
#include "save_ways.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

#include <unistd.h>

using save_ways::Way;

namespace {

const QString kGone = QStringLiteral("文件所在的磁盘或网络共享已断开（U 盘可能已拔出，或网络连接已中断）。");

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

QStringList bindfs(const MountKind& kind, const QString& source, const QString& folder) {
    return QStringList{QStringLiteral("bindfs")} + kind.options + QStringList{source, folder};
}

// The hooks a test sets on the commit, taken away however the test ends.
struct CommitHooks {
    explicit CommitHooks(const std::function<void()>& hook) {
        qm::FileReplacement::beforeRename = hook;
        qm::FileReplacement::beforeWriteInPlace = hook;
    }
    ~CommitHooks() {
        qm::FileReplacement::beforeRename = {};
        qm::FileReplacement::beforeWriteInPlace = {};
    }
};

void emptyJournal() {
    QDir(qm::saveJournalFolder()).removeRecursively();
    qm::takeSaveNotices();
}

} // namespace

// Every error that a stick or share gone gives, and their kin, is said in words: never a bare code.
TEST(DroppedShare, EveryErrorOfADiskOrShareGoneIsSaidInWords) {
    for (const int errnum : {ENOTCONN, EIO, ESTALE, ETIMEDOUT, EHOSTDOWN, EHOSTUNREACH, ECONNABORTED, ECONNRESET, ENODEV, ENXIO,
                             ENOMEDIUM, ESHUTDOWN, EREMOTEIO, ENOLINK, ECOMM, ENETRESET, EPIPE, ENETDOWN, ENETUNREACH,
                             ECONNREFUSED, ETIME, ENONET, EMEDIUMTYPE, EPROTO, EUCLEAN, EKEYEXPIRED}) {
        const QString text = qm::systemErrorText(errnum);
        EXPECT_FALSE(text.contains(QStringLiteral("代码"))) << errnum << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("磁盘")) || text.contains(QStringLiteral("网络共享")) ||
                    text.contains(QStringLiteral("网络上")))
            << errnum << ": " << text.toStdString();
    }
}

// The stick pulled out before a save begins, or as the save is about to put its new file in place (or
// to write a file of two names in place): every way of saving fails saying that the disk or share is no
// longer there, once, and the file on the share is as it was.
TEST(DroppedShare, EveryWayOfSavingSaysTheDiskOrShareIsGone) {
    ASSERT_EQ(::geteuid(), 0u) << "the mounts are made as root";
    for (const MountKind& kind : kKinds) {
        for (const bool midway : {false, true}) {
            for (const Way& way : save_ways::ways()) {
                SCOPED_TRACE(std::string(kind.what) + (midway ? ", dropped at the commit, " : ", dropped before, ") + way.what);
                emptyJournal();
                QTemporaryDir dir;
                ASSERT_TRUE(dir.isValid());
                const QString source = dir.filePath(QStringLiteral("source"));
                const QString folder = dir.filePath(QStringLiteral("mounted"));
                ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(folder));
                way.seed(source + QStringLiteral("/table.xlsx"));
                const QByteArray old = bytesOf(source + QStringLiteral("/table.xlsx"));
                fuse_mount::HeldMount mount(bindfs(kind, source, folder), folder);
                ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
                if (!midway)
                    mount.kill();
                QString reason;
                {
                    const CommitHooks drop([&] { mount.kill(); });
                    EXPECT_FALSE(way.save(folder + QStringLiteral("/table.xlsx"), &reason, {}));
                }
                EXPECT_EQ(reason.count(kGone), 1) << reason.toStdString();
                EXPECT_FALSE(reason.contains(QStringLiteral("代码"))) << reason.toStdString();
                EXPECT_TRUE(bytesOf(source + QStringLiteral("/table.xlsx")) == old);
            }
        }
    }
    emptyJournal();
}
