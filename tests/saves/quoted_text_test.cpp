// Every sentence of the save layer that names a file or a folder (the target, a link, a turn file, a copy
// kept in the journal, what a killed save left) or a name a file system refuses: what it quotes stands
// exactly as it is, "%1" and "%2" among it, and its numbers and other names where they belong. The folders
// of the saves and the home holding the journal are named with "%1" and "%2"; each sentence is met as the
// user meets it, but for the reasons a folder or a name is refused for, which come from the system and are
// built in one function each. (The machine a turn file names is shown by its letters, digits, ".", "-" and
// "_" alone.)
#include "other_users.h"
#include "save_ways.h"
#include "saves/leftover_sweep.h"
#include "saves/save_notices.h"
#include "saves/save_reasons.h"
#include "saves/save_target.h"
#include "saves/share_turn.h"
#include "support/file_bytes.h"
#include "support/stopped_save.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using others::Outcome;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A message as it was shown, and as it should read.
struct Said {
    QString shown;
    QString expected;
};

// The system lets this process write no file past `bytes`, and a write past it fails (EFBIG).
void writesNoFilePast(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Asks for the turn at `name` of `folder` for a second, where a turn file stands already: why it was not
// given.
QString turnRefused(const QString& folder, const QString& name) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("<the folder could not be opened>");
    qm::ShareTurn turn;
    QString error;
    const bool taken = turn.take(fd, folder, encoded(name), 1000, &error);
    ::close(fd);
    return taken ? QStringLiteral("<the turn was given>") : error;
}

QString shownTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The tests' saves go into folders named "引%1号%2-N", their journal lies in a home named "家%2%1".
class QuotedPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        home_ = dir_.filePath(QStringLiteral("家%2%1"));
        ASSERT_EQ(::mkdir(encoded(home_).constData(), 0700), 0);
        formerHome_ = qgetenv("HOME");
        qputenv("HOME", encoded(home_));
        save_ways::emptyJournal();
        ASSERT_TRUE(journal().startsWith(home_ + u'/')) << journal().toStdString();
    }
    void TearDown() override {
        qm::takeSaveNotices();
        qputenv("HOME", formerHome_);
    }

    // A new folder of the saves, the `n`th.
    QString folder(int n) const {
        const QString path = dir_.filePath(QStringLiteral("引%1号%2-") + QString::number(n));
        EXPECT_TRUE(QDir().mkdir(path)) << path.toStdString();
        return path;
    }
    // Meets each case (its `what`, and `meet`, which is given a new folder and says what was shown and what
    // should have been) with an empty journal.
    template <typename Cases>
    void meetEach(const Cases& cases) const {
        int n = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            save_ways::emptyJournal();
            const Said said = c.meet(folder(++n));
            EXPECT_EQ(said.shown.toStdString(), said.expected.toStdString());
        }
    }
    static QString journal() { return qm::saveJournalFolder(); }
    // The one entry in the journal.
    static QString entry() {
        const QStringList entries = save_ways::entries(journal());
        EXPECT_EQ(entries.size(), 1) << entries.join(u' ').toStdString();
        return journal() + u'/' + entries.value(0);
    }

    QTemporaryDir dir_;
    QString home_;
    QByteArray formerHome_;
};

// A file of two names, "报告%1.txt" and "副本%2.txt", whose write in place a save was stopped half-way
// through (its entry and the copy of the old content left in the journal), and the folder the save made
// beside the file.
struct HalfWritten {
    explicit HalfWritten(const QString& folder) : folder(folder) {
        writeBytes(target(), QByteArray(100000, 'o'));
        EXPECT_EQ(::link(encoded(target()).constData(), encoded(folder + QStringLiteral("/副本%2.txt")).constData()), 0);
        EXPECT_TRUE(saveStoppedPartWay(target(), QByteArray(200000, 'n'), 50000)) << "the save was not stopped half-way";
        const QStringList beside = save_ways::entries(folder).filter(QStringLiteral(".quillmere-"));
        EXPECT_EQ(beside.size(), 1) << beside.join(u' ').toStdString();
        besideFolder = folder + u'/' + beside.value(0);
    }
    QString target() const { return folder + QStringLiteral("/报告%1.txt"); }

    QString folder;
    QString besideFolder;
};

// A report saved over "报告%2.txt" killed as the new file was about to take its place, and the folder
// it left beside the file.
struct KilledReplacement {
    explicit KilledReplacement(const QString& folder) : folder(folder) {
        const save_ways::Way& way = save_ways::way("report 保存");
        way.seed(target());
        EXPECT_TRUE(save_ways::killAtTheCommit(way, target())) << "the save was not killed at its commit";
        const QStringList beside = save_ways::entries(folder).filter(QStringLiteral(".quillmere-"));
        EXPECT_EQ(beside.size(), 1) << beside.join(u' ').toStdString();
        besideFolder = folder + u'/' + beside.value(0);
    }
    QString target() const { return folder + QStringLiteral("/报告%2.txt"); }

    QString folder;
    QString besideFolder;
};

} // namespace

// What a save that fails says, naming its turn file, a link, or the copy of the old content it keeps.
TEST_F(QuotedPaths, ASaveThatFailsQuotesThePathsItNames) {
    const struct {
        const char* what;
        std::function<Said(const QString& folder)> meet;
    } cases[] = {
        {"something else in the turn's name",
         [](const QString& f) {
             const save_ways::Way& way = save_ways::way("RFInt.ini 保  存");
             const QString path = f + QStringLiteral("/RFInt.ini");
             const QString turn = f + QStringLiteral("/.RFInt.ini.quillmere-turn");
             way.seed(path);
             EXPECT_TRUE(QFile::link(f + QStringLiteral("/别处"), turn));
             QString reason;
             EXPECT_FALSE(way.save(path, &reason, {}));
             return Said{reason, QStringLiteral("“") + turn +
                                     QStringLiteral("”是本程序在几台计算机同时保存此文件时轮流使用的名称，现在那里却是一个符号链接，"
                                                    "可能是有权写入此文件夹的人放在那里的。为免同时保存时丢失记录，本次未保存。请查看并移走它后再试。")};
         }},
        {"a link in a folder others may write",
         [](const QString& f) {
             EXPECT_EQ(::chmod(encoded(f).constData(), 0777), 0);
             const QString link = f + QStringLiteral("/报告%2.txt");
             writeBytes(f + QStringLiteral("/真的.txt"), "旧");
             EXPECT_TRUE(QFile::link(f + QStringLiteral("/真的.txt"), link));
             QString reason;
             EXPECT_FALSE(qm::writeFileWhole(link, "新", &reason));
             return Said{reason, QStringLiteral("“") + link +
                                     QStringLiteral("”是符号链接，它所在的文件夹其他用户也可以写入且未设粘滞位，任何人都可以换掉此链接，"
                                                    "为安全起见不经此链接读写。")};
         }},
        {"a file open in another program, where the save asks nothing",
         [](const QString& f) {
             const QString path = f + QStringLiteral("/报告%1.txt");
             writeBytes(path, "旧");
             writeBytes(f + QStringLiteral("/.~lock.报告%1.txt#"), QStringLiteral("用户%2%1,user,机器%1,13.12.2026 19:23,file:///x;").toUtf8());
             QString reason;
             EXPECT_FALSE(qm::writeFileWhole(path, "新", &reason));
             return Said{reason, QStringLiteral("“报告%1.txt”已在 LibreOffice 中打开。\r\n用户：用户%2%1\r\n计算机：机器%1\r\n"
                                                "打开时间：2026-12-13 19:23\r\n文件未写入。")};
         }},
        {"a turn another machine holds",
         [](const QString& f) {
             const QString turn = f + QStringLiteral("/.报告%1.txt.quillmere-turn");
             writeBytes(turn, "quillmere turn\nhost=工作站-2\nmachine=0123\nboot=4567\nspace=89\npid=4242\nstart=1\n"
                              "time=1700000000\nsave=1\n");
             return Said{turnRefused(f, QStringLiteral("报告%1.txt")),
                         QStringLiteral("计算机“工作站-2”自 ") + shownTime(1700000000) +
                             QStringLiteral(" 起正在保存此文件，等了 1 秒仍未保存完，本次未保存，请稍后再试。"
                                            "若那台计算机上已没有程序在保存此文件（如保存时断电或程序被强行关闭），可删除它留下的“") +
                             turn + QStringLiteral("”后再试。")};
         }},
        {"a turn someone unknown holds",
         [](const QString& f) {
             const QString turn = f + QStringLiteral("/.报告%2.txt.quillmere-turn");
             writeBytes(turn, {});
             struct stat status {};
             EXPECT_EQ(::stat(encoded(turn).constData(), &status), 0);
             return Said{turnRefused(f, QStringLiteral("报告%2.txt")),
                         QStringLiteral("另一台计算机或另一个程序自 ") + shownTime(status.st_mtim.tv_sec) + QStringLiteral(" 起正在保存此文件（见“") +
                             turn + QStringLiteral("”），等了 1 秒仍未保存完，本次未保存，请稍后再试。若已没有程序在保存此文件，可删除“") + turn +
                             QStringLiteral("”后再试。")};
         }},
        {"a write in place that fails and cannot put the old content back",
         [](const QString& f) {
             const QString target = f + QStringLiteral("/报告%1.txt");
             writeBytes(target, QByteArray(100000, 'o'));
             EXPECT_EQ(::link(encoded(target).constData(), encoded(f + QStringLiteral("/副本%2.txt")).constData()), 0);
             const Outcome outcome = others::runAs(::geteuid(), [&](QString* reason) {
                 qm::FileReplacement::beforeWriteInPlace = [] { writesNoFilePast(50000); };
                 return qm::writeFileWhole(target, QByteArray(200000, 'n'), reason);
             });
             EXPECT_TRUE(outcome.ran && !outcome.ok);
             return Said{outcome.reason, QStringLiteral("文件超出系统允许的大小。原来的内容未能恢复，保存在“") + entry() +
                                             QStringLiteral("/old”中。")};
         }},
        {"a copy of the old content the journal does not take",
         [](const QString& f) {
             const QString target = f + QStringLiteral("/报告%2.txt");
             writeBytes(target, QByteArray(100000, 'o'));
             EXPECT_EQ(::link(encoded(target).constData(), encoded(f + QStringLiteral("/副本%1.txt")).constData()), 0);
             const Outcome outcome = others::runAs(::geteuid(), [&](QString* reason) {
                 writesNoFilePast(50000);
                 return qm::writeFileWhole(target, "新", reason);
             });
             EXPECT_TRUE(outcome.ran && !outcome.ok);
             // The failed save removed its entry: its name is any the journal gives one.
             const QString entry =
                 QRegularExpression(QRegularExpression::escape(journal() + u'/') + QStringLiteral("quillmere-[^/”]+")).match(outcome.reason).captured();
             return Said{outcome.reason, QStringLiteral("保存前的内容的副本未能存入“") + entry + QStringLiteral("”：文件超出系统允许的大小。")};
         }},
    };
    meetEach(cases);
}

// What the next start says of a save killed part-way: the file whose old content it put back or could
// not, the copy kept, what the save left beside the file, and a damaged entry of the journal.
TEST_F(QuotedPaths, TheNoticesOfKilledSavesQuoteThePathsTheyName) {
    const auto damagedIn = [](const QString& entry) { return journal() + QStringLiteral("/damaged-") + QFileInfo(entry).fileName(); };
    const struct {
        const char* what;
        std::function<Said(const QString& folder)> meet;
    } cases[] = {
        {"old content put back",
         [](const QString& f) {
             const HalfWritten h(f);
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("上次保存“") + h.target() + QStringLiteral("”时未能完成，已恢复保存前的内容。")};
         }},
        {"a file changed since",
         [](const QString& f) {
             const HalfWritten h(f);
             const QString copy = entry() + QStringLiteral("/old");
             writeBytes(h.target(), "改过");
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'), QStringLiteral("上次保存“") + h.target() +
                                                                 QStringLiteral("”时未能完成；此文件此后已被修改，未作恢复。保存前的内容保存在“") + copy +
                                                                 QStringLiteral("”中。")};
         }},
        {"a file renamed since",
         [](const QString& f) {
             const HalfWritten h(f);
             const QString copy = entry() + QStringLiteral("/old");
             EXPECT_TRUE(QFile::rename(h.target(), f + QStringLiteral("/改名%1.txt")));
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("上次保存“") + h.target() +
                             QStringLiteral("”时未能完成；此后这个名称已被改名、删除或换成了别的文件，未作恢复，"
                                            "此文件的其他名称（硬链接）下可能仍是写到一半的内容。保存前的内容保存在“") +
                             copy + QStringLiteral("”中。")};
         }},
        {"a file whose folder was moved",
         [](const QString& f) {
             const HalfWritten h(f);
             const QString copy = entry() + QStringLiteral("/old");
             EXPECT_TRUE(QDir().rename(f, f + QStringLiteral("-移走")));
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("上次保存“") + h.target() + QStringLiteral("”时未能完成，现在找不到它所在的文件夹，未作恢复。保存前的内容保存在“") +
                             copy + QStringLiteral("”中。那次保存留下的临时文件夹“") + h.besideFolder +
                             QStringLiteral("”也未作删除，如果它还在，请自行删除。")};
         }},
        {"old content that cannot be written back",
         [](const QString& f) {
             const HalfWritten h(f);
             const QString copy = entry() + QStringLiteral("/old");
             const Outcome outcome = others::runAs(::geteuid(), [](QString* said) {
                 writesNoFilePast(4096);
                 qm::finishUnfinishedSaves();
                 *said = qm::takeSaveNotices().join(u'\n');
                 return true;
             });
             EXPECT_TRUE(outcome.ran);
             return Said{outcome.reason, QStringLiteral("上次保存“") + h.target() +
                                             QStringLiteral("”时未能完成，保存前的内容未能恢复（文件超出系统允许的大小。），保存在“") + copy +
                                             QStringLiteral("”中。")};
         }},
        {"a damaged entry naming its folder",
         [&](const QString& f) {
             const HalfWritten h(f);
             const QString e = entry();
             writeBytes(e + QStringLiteral("/record"), "\x01\x02garbage");
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'), QStringLiteral("上次保存到文件夹“") + f +
                                                                 QStringLiteral("”时留下的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，原样保留在“") +
                                                                 damagedIn(e) + QStringLiteral("”中，请查看后自行删除。")};
         }},
        {"a damaged entry naming its file",
         [&](const QString& f) {
             const HalfWritten h(f);
             const QString e = entry();
             EXPECT_TRUE(QFile::remove(e + QStringLiteral("/old")));
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'), QStringLiteral("上次保存“") + h.target() +
                                                                 QStringLiteral("”时留下的记录已损坏，未作恢复或清理，原样保留在“") + damagedIn(e) +
                                                                 QStringLiteral("”中，请查看后自行删除。")};
         }},
        {"something else in the journal",
         [&](const QString&) {
             writeBytes(journal() + QStringLiteral("/记录%1.txt"), "mine");
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("数据文件夹中有一条未完成保存的记录已损坏，无法判断它属于哪个文件，未作恢复或清理，原样保留在“") +
                             damagedIn(QStringLiteral("记录%1.txt")) + QStringLiteral("”中，请查看后自行删除。")};
         }},
        {"a folder left beside the file, holding another file",
         [](const QString& f) {
             const KilledReplacement k(f);
             writeBytes(k.besideFolder + QStringLiteral("/别的%2.txt"), "别的");
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'), QStringLiteral("上次保存到文件夹“") + f + QStringLiteral("”时未能完成，留下的临时文件夹“") +
                                                                 k.besideFolder + QStringLiteral("”未能删除：其中还有别的文件。请查看后自行删除。")};
         }},
        {"a folder left beside the file, replaced since",
         [](const QString& f) {
             const KilledReplacement k(f);
             EXPECT_TRUE(QDir().rename(k.besideFolder, f + QStringLiteral("/移走的")));
             EXPECT_TRUE(QDir().mkdir(k.besideFolder));
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("上次保存到文件夹“") + f + QStringLiteral("”时未能完成，留下的临时文件夹“") + k.besideFolder +
                             QStringLiteral("”未作删除：这个名称下现在已不是那次保存建立的文件夹（它可能已被移走或替换）。请查看后自行处理。")};
         }},
        {"a folder left beside the file, whose folder was moved",
         [](const QString& f) {
             const KilledReplacement k(f);
             EXPECT_TRUE(QDir().rename(f, f + QStringLiteral("-移走")));
             qm::finishUnfinishedSaves();
             return Said{qm::takeSaveNotices().join(u'\n'),
                         QStringLiteral("上次保存到文件夹“") + f + QStringLiteral("”时未能完成，留下的临时文件夹“") + k.besideFolder +
                             QStringLiteral("”未作删除：现在找不到它所在的文件夹，或那里的磁盘、网络共享此后重新连接过，"
                                            "无法确认那里同名的文件夹就是那次保存留下的。如果它还在，请自行删除。")};
         }},
    };
    meetEach(cases);
}

// The reasons a folder does not take a new file, and a file system a name, built from the system's error.
TEST(QuotedReasons, TheFolderAndTheNameStandAsTheyAre) {
    const QString folder = QStringLiteral("/媒体/U盘%1/引%2");
    EXPECT_EQ(qm::folderRefusal(EACCES, folder).toStdString(), "没有在文件夹“/媒体/U盘%1/引%2”中新建或替换文件的权限。");
    EXPECT_EQ(qm::folderRefusal(EROFS, folder).toStdString(), "文件夹“/媒体/U盘%1/引%2”所在的磁盘为只读。");
    EXPECT_EQ(qm::folderRefusal(ENOSPC, folder).toStdString(), "不能在文件夹“/媒体/U盘%1/引%2”中新建文件：磁盘空间不足。");
    EXPECT_EQ(qm::nameRefusal(QFile::encodeName(QStringLiteral("报告%2?%1*.txt")), folder).toStdString(),
              "文件夹“/媒体/U盘%1/引%2”所在的文件系统不接受文件名“报告%2?%1*.txt”：字符“?”“*”不能用在这种文件系统（如 U 盘常用的 FAT、exFAT）"
              "的文件名中，请换一个文件名。");
    EXPECT_EQ(qm::nameRefusal(QFile::encodeName(QStringLiteral("报告%2%1.txt")), folder).toStdString(),
              "文件夹“/媒体/U盘%1/引%2”所在的文件系统不接受文件名“报告%2%1.txt”，请换一个文件名（有的文件系统只接受英文字母、数字等少数字符）。");
}

// A colleague's file in a sticky folder, and a colleague's link there: the saver's save names the
// folder or the link as they stand, and the colleague. Only an administrator may give a file to another.
TEST_F(QuotedPaths, WhatAnotherUserMadeIsNamedAsItStands) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on other users, which only an administrator may";
    ASSERT_EQ(::chmod(encoded(dir_.path()).constData(), 0755), 0);
    const QString sticky = dir_.filePath(QStringLiteral("引%1号%2"));
    others::makeShared(sticky, 01777);
    const QString colleague = qm::userName(others::kColleague);
    const QString file = sticky + QStringLiteral("/报告%2.txt");
    writeBytes(file, "同事的");
    ASSERT_EQ(::chown(encoded(file).constData(), others::kColleague, others::kGroup), 0);
    ASSERT_EQ(::chmod(encoded(file).constData(), 0666), 0);
    const QString link = sticky + QStringLiteral("/链接%1.txt");
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_EQ(::lchown(encoded(link).constData(), others::kColleague, others::kGroup), 0);
    const struct {
        QString target;
        QString said;
    } cases[] = {
        {file, QStringLiteral("文件夹“") + sticky + QStringLiteral("”设有粘滞位，其中的文件只有其所有者（") + colleague + QStringLiteral("）可以替换。")},
        {link, QStringLiteral("“") + link + QStringLiteral("”是另一个用户（") + colleague +
                   QStringLiteral("）建立的符号链接，它所在的文件夹其他用户也可以写入，为安全起见不经此链接读写。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const Outcome outcome = others::runAs(others::kSaver, [&](QString* reason) { return qm::writeFileWhole(c.target, "新", reason); });
        EXPECT_TRUE(outcome.ran && !outcome.ok);
        EXPECT_EQ(outcome.reason.toStdString(), c.said.toStdString());
        EXPECT_EQ(bytesOf(file), "同事的");
    }
}
