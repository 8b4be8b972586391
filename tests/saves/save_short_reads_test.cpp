// Saves and reads on a share that answers every read short and numbers its nodes by name (the tests' own
// FUSE share, as a FUSE passthrough without use_ino may be): every file is read whole, and each save
// writes what it says it saved, once; a save under a new name, whose file shows another node there than
// the one the save wrote, is told to have succeeded by the bytes it finds in that name.
#include "fuse_mount.h"
#include "save_ways.h"
#include "saves/file_reads.h"
#include "support/file_bytes.h"
#include "support/share_fs.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using save_ways::Cell;
using save_ways::Way;

namespace {

// `size` bytes that differ from one 4 KB block to the next, so that a part read twice or skipped shows.
QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i / 4096 + i) % 26);
    return bytes;
}

// The share mounted over a folder of the test's own, proved to answer short and to number nodes by name.
class ShortReadShare : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkdir(source()) && QDir().mkdir(share()));
        mount_ = std::make_unique<fuse_mount::Mount>(shareFsCommand(source(), share()), share());
        ASSERT_TRUE(mount_->mounted()) << mount_->why().toStdString();
        save_ways::emptyJournal();

        writeBytes(source() + QStringLiteral("/probe"), patterned(13306));
        const qm::FileDescriptor probe(::open(QFile::encodeName(share() + QStringLiteral("/probe")).constData(), O_RDONLY));
        char buffer[65536];
        const ssize_t got = ::pread(probe.get(), buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0);
        ASSERT_LT(got, 13306) << "the share answers a read whole";
        ASSERT_EQ(::link(QFile::encodeName(share() + QStringLiteral("/probe")).constData(),
                         QFile::encodeName(share() + QStringLiteral("/probe-2")).constData()),
                  0);
        struct stat first {}, second {};
        ASSERT_EQ(::stat(QFile::encodeName(share() + QStringLiteral("/probe")).constData(), &first), 0);
        ASSERT_EQ(::stat(QFile::encodeName(share() + QStringLiteral("/probe-2")).constData(), &second), 0);
        ASSERT_NE(first.st_ino, second.st_ino) << "the share shows a file's second name as the same node";
        ASSERT_TRUE(QFile::remove(source() + QStringLiteral("/probe")) && QFile::remove(source() + QStringLiteral("/probe-2")));
    }

    QString source() const { return dir_.filePath(QStringLiteral("source")); }
    QString share() const { return dir_.filePath(QStringLiteral("share")); }

    QTemporaryDir dir_;
    std::unique_ptr<fuse_mount::Mount> mount_;
};

// The rows of the energy table whose quota (column C) is `quota`.
int energyRowsOf(const QString& path, double quota) {
    qm::sheet::Worksheet back;
    if (qm::sheet::readWorksheet(path, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &back) != qm::sheet::SheetError::None)
        return -1;
    int rows = 0;
    for (int row = 3; row <= 5000; ++row)
        rows += back.cells.at(row, 3) == Cell::numberCell(quota);
    return rows;
}

} // namespace

// Files of every size read through the share come back whole: a file read whole, and the start of one.
TEST_F(ShortReadShare, EveryFileIsReadWhole) {
    for (const qsizetype size : {0, 1, 4095, 8193, 13306, 65536 + 17, 3 * 1024 * 1024 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = patterned(size);
        writeBytes(source() + QStringLiteral("/file"), bytes);
        const QString path = share() + QStringLiteral("/file");
        QString error;
        const std::optional<QByteArray> whole = qm::readRegularFile(path, qm::kMaxTextFileBytes, &error);
        ASSERT_TRUE(whole) << error.toStdString();
        EXPECT_TRUE(*whole == bytes) << "read " << whole->size() << " bytes";
        const qm::FileDescriptor opened = qm::openForReading(path);
        EXPECT_EQ(qm::readFileStart(opened.get(), 10000), bytes.left(10000));
    }
}

// Each save over the share writes once what it says it saved: each 保  存 of a storm formula adds one
// record to RFInt.ini, each 输  出 one row to the energy table (the first making the file, the second
// adding to it), and a report (or a text of more than one part of a comparison) saved under a new name
// succeeds, saying so, with its bytes in the file.
TEST_F(ShortReadShare, EachSaveWritesWhatItSaysOnce) {
    struct Adding {
        const char* way;
        const char* file;
        std::function<int(const QString& path)> count; // of what the save adds
    };
    const Adding adding[] = {
        {"RFInt.ini 保  存", "RFInt.ini",
         [](const QString& path) { return int(qm::readTextFile(path).value_or(QString()).count(save_ways::kNewFormula.name)); }},
        {"energy table 输  出", "建筑能耗表.xlsx", [](const QString& path) { return energyRowsOf(path, 123); }},
    };
    for (const Adding& each : adding) {
        const Way& way = save_ways::way(each.way);
        const QString path = share() + u'/' + QString::fromUtf8(each.file);
        int saidSaved = 0;
        for (const char* save : {"making the file", "adding to it"}) {
            QString reason;
            saidSaved += way.save(path, &reason, {}) ? 1 : 0;
            EXPECT_TRUE(reason.isEmpty()) << each.way << ", " << save << ": " << reason.toStdString();
            EXPECT_EQ(each.count(path), saidSaved) << each.way << ", " << save << ": what the saves said saved, in the file";
        }
        EXPECT_EQ(saidSaved, 2) << each.way;
    }
    {
        const Way& report = save_ways::way("report 保存");
        const QString path = share() + QStringLiteral("/报告.txt");
        QString reason;
        EXPECT_TRUE(report.save(path, &reason, {})) << reason.toStdString();
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
        EXPECT_TRUE(report.wrote(path));
    }
    {
        const QString path = share() + QStringLiteral("/长报告.txt");
        const QByteArray bytes = patterned(200000);
        QString reason;
        EXPECT_TRUE(qm::writeFileWhole(path, bytes, &reason)) << reason.toStdString();
        EXPECT_TRUE(bytesOf(path) == bytes);
    }
    EXPECT_EQ(save_ways::entries(share()), (QStringList{QStringLiteral("RFInt.ini"), QStringLiteral("建筑能耗表.xlsx"),
                                                        QStringLiteral("报告.txt"), QStringLiteral("长报告.txt")}));
    EXPECT_EQ(save_ways::entries(qm::saveJournalFolder()), QStringList{});
}

// With a clock of its own, the share dates what it writes by that clock: the times of last write and
// change it shows for a file written through it, and "now" set through utimensat.
TEST(ShareOfItsOwnClock, DatesWhatItWritesByItsClock) {
    constexpr qint64 kOffset = -7200;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(share));
    fuse_mount::Mount mount(shareFsCommand(source, share, kOffset), share);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    const QByteArray path = QFile::encodeName(share + QStringLiteral("/file"));
    auto expectShareTime = [&](const char* when) {
        struct stat status {};
        ASSERT_EQ(::stat(path.constData(), &status), 0) << when;
        const qint64 shareNow = QDateTime::currentSecsSinceEpoch() + kOffset;
        // Within a minute of the share's clock, and so two hours from this machine's.
        EXPECT_LE(std::abs(qint64(status.st_mtim.tv_sec) - shareNow), 60) << when << ": time of last write";
        EXPECT_LE(std::abs(qint64(status.st_ctim.tv_sec) - shareNow), 60) << when << ": time of last change";
    };
    writeBytes(share + QStringLiteral("/file"), "written");
    expectShareTime("written");
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), nullptr, 0), 0);
    expectShareTime("touched");
}

// sshfs, and the tests' own share keeping what it saw, which stands for it: a file changed through the folder
// shared (as by another machine) shows as it was to a look, even one asked afresh, and as it is once its name is
// opened (and asked afresh); a file of two names shows one, as SFTP tells no link counts.
TEST(ShareKeepingWhatItSaw, KeepsWhatItSawAsSshfsDoes) {
    for (const bool sshfs : {true, false}) {
        SCOPED_TRACE(sshfs ? "sshfs" : "the tests' own share keeping what it saw");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("source")), share = dir.filePath(QStringLiteral("share"));
        ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(share));
        writeBytes(source + QStringLiteral("/file"), "old");
        ASSERT_EQ(::link(QFile::encodeName(source + QStringLiteral("/file")).constData(),
                         QFile::encodeName(source + QStringLiteral("/second")).constData()),
                  0);
        fuse_mount::Mount mount((sshfs ? fuse_mount::sshfsCommand(source, share, dir.path())
                                       : shareFsCommand(source, share) + QStringList{QStringLiteral("-o"), QStringLiteral("cache_timeout=20")}) +
                                    fuse_mount::inOrder(),
                                share);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        const QByteArray path = QFile::encodeName(share + QStringLiteral("/file"));
        struct stat seen {};
        ASSERT_EQ(::stat(path.constData(), &seen), 0);
        EXPECT_EQ(seen.st_nlink, 1u) << "a file of two names";
        writeBytes(source + QStringLiteral("/file"), "changed elsewhere");
        struct statx afresh {};
        ASSERT_EQ(::statx(AT_FDCWD, path.constData(), AT_STATX_FORCE_SYNC, STATX_SIZE, &afresh), 0);
        EXPECT_EQ(afresh.stx_size, 3u) << "a look asked afresh saw what another machine did";
        const qm::FileDescriptor opened(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(opened.isOpen());
        ASSERT_EQ(::statx(opened.get(), "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &afresh), 0);
        EXPECT_EQ(afresh.stx_size, 17u) << "the name opened anew shows what it holds, asked afresh";
    }
}
