// Saves into folders others may write (a sticky one like /tmp, and one a group shares) by a saver who is
// not root, while a colleague (another user of the group) has planted or keeps swapping links to the
// saver's private file: no save opens, changes or copies the private file; a link of another user's in
// such a folder is refused, naming its owner; the saver's own links and root's are followed. Without
// /proc (a mount namespace with an empty /proc) the same holds, also when the colleague puts a folder of
// their own in place of the save's private folder. A target mounted over and a folder mounted read-only
// are said as the reason a save fails.
#include "other_users.h"
#include "save_ways.h"
#include "saves/save_reasons.h"
#include "saves/save_target.h"
#include "saves/text_file.h"
#include "support/busy_machine.h"
#include "support/file_bytes.h"
#include "support/file_opens.h"
#include "support/own_mount_namespace.h"
#include "workbooks/sheet_cells.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace qm::sheet;
using sheet_cells::holdsText;
using sheet_cells::oneCell;
using namespace others;

namespace {

const QString kReplaced = QStringLiteral("文件在保存时被替换。");

using save_ways::Way;
const std::vector<Way>& kSaves = save_ways::ways();

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(encoded(path).constData(), &status), 0) << path.toStdString();
    return status;
}

bool sameStatus(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_nlink == b.st_nlink &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The folders of a test: a temporary folder everyone may enter, the saver's private workbook in a
// folder of the saver's own, with a second name there (so that a save through a link to it would
// write it in place), and the workbook the colleague's files start from.
class OtherUsers : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the test takes on other users, which only an administrator may";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(::chmod(encoded(dir_.path()).constData(), 0755), 0);
        workbook_ = bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/formula_results.xlsx"));
        makePrivate(path("own"), victim(), workbook_);
        ASSERT_EQ(::link(encoded(victim()).constData(), encoded(path("own/private-too.xlsx")).constData()), 0);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString victim() const { return path("own/private.xlsx"); }

    // The private file is as it was: its bytes and its status (a change of owner, permissions or links,
    // or a write, changes its status time).
    void expectVictimUntouched(const struct stat& before, const char* what) {
        EXPECT_EQ(bytesOf(victim()), workbook_) << what;
        EXPECT_TRUE(sameStatus(statusOf(victim()), before)) << what << ": the private file's status changed";
    }

    QTemporaryDir dir_;
    QByteArray workbook_;
};

// A link in a folder others may write that is not sticky: refused whoever made it.
QString unstickyLinkRefusal(const QString& link) {
    return QStringLiteral("“%1”是符号链接，它所在的文件夹其他用户也可以写入且未设粘滞位，任何人都可以换掉此链接，为安全起见不经此链接读写。")
        .arg(link);
}

QString linkRefusal(const QString& link) {
    return QStringLiteral("“%1”是另一个用户（%2）建立的符号链接，它所在的文件夹其他用户也可以写入，为安全起见不经此链接读写。")
        .arg(link, qm::userName(kColleague));
}

} // namespace

// A colleague's link to the saver's private workbook, in a sticky folder and in a group's folder: every
// save refuses it before opening anything through it, naming the colleague, and leaves the link and the
// private workbook as they were.
TEST_F(OtherUsers, ALinkAnotherUserPlantedInASharedFolderIsRefusedNamingItsOwner) {
    for (const mode_t mode : {mode_t(01777), mode_t(02775)}) {
        const QString shared = path(QStringLiteral("shared-%1").arg(mode, 0, 8));
        makeShared(shared, mode);
        const QString link = shared + QStringLiteral("/list.xlsx");
        ASSERT_TRUE(runAs(kColleague, [&](QString*) { return ::symlink(encoded(victim()).constData(), encoded(link).constData()) == 0; }).ok);
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + " in a folder of mode " + QString::number(mode, 8).toStdString());
            const struct stat before = statusOf(victim());
            Outcome outcome;
            EXPECT_EQ(opensDuring(victim(), [&] { outcome = runAs(kSaver, [&](QString* reason) { return s.save(link, reason, {}); }); }), 0);
            ASSERT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.reason, mode & S_ISVTX ? linkRefusal(link) : unstickyLinkRefusal(link));
            expectVictimUntouched(before, s.what);
            EXPECT_EQ(QFile::symLinkTarget(link), victim());
            EXPECT_EQ(entries(shared), QStringList{QStringLiteral("list.xlsx")});
        }
    }
}

// The saver's own link and root's are followed in the same folders: the file they lead to is written.
TEST_F(OtherUsers, TheSaversOwnLinksAndRootsAreFollowed) {
    const QString shared = path("shared");
    makeShared(shared, 01777);
    const QString own = path("own/own.xlsx");
    for (const uid_t owner : {kSaver, uid_t(0)}) {
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + ", a link of uid " + std::to_string(owner));
            QFile::remove(own);
            s.seed(own);
            ASSERT_EQ(::chown(encoded(own).constData(), kSaver, kSaver), 0);
            const QString link = shared + QStringLiteral("/book.xlsx");
            QFile::remove(link);
            ASSERT_EQ(::symlink(encoded(own).constData(), encoded(link).constData()), 0);
            ASSERT_EQ(::lchown(encoded(link).constData(), owner, owner), 0);
            const Outcome outcome = runAs(kSaver, [&](QString* reason) { return s.save(link, reason, {}); });
            EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
            EXPECT_TRUE(s.wrote(own));
            EXPECT_EQ(QFile::symLinkTarget(link), own);
        }
    }
}

// In a group's folder without the sticky bit any member may put any link in a name: even the saver's
// own link, and root's, is refused there before anything is opened through it, naming the link, and
// the file it leads to stays as it was.
TEST_F(OtherUsers, InAGroupFolderWithoutTheStickyBitNoLinkIsFollowed) {
    const QString shared = path("shared");
    makeShared(shared, 02775);
    const QString link = shared + QStringLiteral("/book.xlsx");
    for (const uid_t owner : {kSaver, uid_t(0)}) {
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + ", a link of uid " + std::to_string(owner));
            QFile::remove(link);
            ASSERT_EQ(::symlink(encoded(victim()).constData(), encoded(link).constData()), 0);
            ASSERT_EQ(::lchown(encoded(link).constData(), owner, owner), 0);
            const struct stat before = statusOf(victim());
            Outcome outcome;
            EXPECT_EQ(opensDuring(victim(), [&] { outcome = runAs(kSaver, [&](QString* reason) { return s.save(link, reason, {}); }); }), 0);
            EXPECT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.reason, unstickyLinkRefusal(link));
            expectVictimUntouched(before, s.what);
            EXPECT_EQ(QFile::symLinkTarget(link), victim());
            EXPECT_EQ(entries(shared), QStringList{QStringLiteral("book.xlsx")});
        }
    }
}

// In a group's folder a colleague keeps swapping the target between a file of their own and a link to
// the saver's private workbook while the saver saves 30 times each way: the private workbook is never
// opened, and a save that fails says the target was replaced or names the link's owner.
TEST_F(OtherUsers, ATargetSwappedBetweenAFileAndALinkNeverLeadsASaveToThePrivateFile) {
    const QString shared = path("shared");
    makeShared(shared, 02775);
    const QString target = shared + QStringLiteral("/report.xlsx");
    const struct stat before = statusOf(victim());
    constexpr int kRuns = 30;
    for (const Way& s : kSaves) {
        // The colleague's own file is of the kind the save writes into; the previous way's target goes, so that
        // this way's saves start once the colleague has put one in its place.
        const QByteArray theirs = save_ways::seedBytes(s);
        ::unlink(encoded(target).constData());
        Colleague colleague([&](int stop) {
            const QByteArray file = encoded(shared + QStringLiteral("/.file")), link = encoded(shared + QStringLiteral("/.link"));
            int swaps = 0;
            while (!Colleague::stopped(stop)) {
                ::unlink(file.constData());
                ::unlink(link.constData());
                // A file of the colleague's own that the saver's group may write, and the link.
                const int made = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                const bool written = made >= 0 && ::fchmod(made, 0666) == 0 &&
                                     ::write(made, theirs.constData(), size_t(theirs.size())) == theirs.size();
                if (made >= 0)
                    ::close(made);
                if (!written || ::symlink(encoded(victim()).constData(), link.constData()) != 0)
                    return -1;
                // A file for a while, then a link, each for up to 8 ms, so that the saves meet either at
                // every step of theirs.
                swaps += ::rename(file.constData(), encoded(target).constData()) == 0;
                ::usleep(useconds_t(std::rand() % 8000));
                swaps += ::rename(link.constData(), encoded(target).constData()) == 0;
                ::usleep(useconds_t(std::rand() % 8000));
            }
            return swaps;
        });
        ASSERT_TRUE(colleague.ready());
        struct stat swapped {};
        ASSERT_TRUE(waitUntil([&] { return ::lstat(encoded(target).constData(), &swapped) == 0; })) << s.what << ": the colleague never swapped";
        Outcome outcome;
        EXPECT_EQ(opensDuring(victim(), [&] {
                      outcome = runAs(kSaver, [&](QString* unexpected) {
                          int saved = 0;
                          for (int run = 0; run < kRuns; ++run) {
                              QString reason;
                              if (s.save(target, &reason, {}))
                                  ++saved;
                              else if (reason != kReplaced && reason != unstickyLinkRefusal(target) &&
                                       reason != qm::kLockedByAnother)
                                  *unexpected += reason + u'\n';
                          }
                          std::cout << s.what << ": " << saved << " of " << kRuns << " saved" << std::endl;
                          return unexpected->isEmpty();
                      });
                  }),
                  0)
            << s.what;
        EXPECT_TRUE(outcome.ok) << s.what << ": " << outcome.reason.toStdString();
        expectVictimUntouched(before, s.what);
        EXPECT_GT(colleague.stop(), 0);
    }
}

namespace {

// Makes a mount namespace of this process's own in which /proc is an empty folder (as in a container
// that has none): false when the system refuses.
bool withoutProc() {
    return own_mount_namespace::enter().isEmpty() && ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) == 0 &&
           !QFile::exists(QStringLiteral("/proc/self"));
}

// Whether this system lets a child make such a namespace (and the reason when it does not).
bool mountNamespacesAllowed(QString* why) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(withoutProc() ? 0 : errno);
    int status = 0;
    ::waitpid(child, &status, 0);
    *why = QString::fromLocal8Bit(::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EINVAL));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Without /proc, in a group's folder: the colleague moves each folder the save makes aside and puts a
// folder of their own in its place, whose "new" is a link to the saver's private workbook. The saves go
// on through what they opened; the private workbook is never opened or changed, and every save that
// says it succeeded has its content in the target.
TEST_F(OtherUsers, WithoutProcAFolderPutInPlaceOfTheSavesOwnLeadsNowhere) {
    QString why;
    if (!mountNamespacesAllowed(&why))
        GTEST_SKIP() << "this system refuses a mount namespace with a /proc of its own: " << why.toStdString();
    const QString shared = path("shared");
    makeShared(shared, 02775);
    Colleague colleague([&](int stop) {
        const QByteArray folder = encoded(shared);
        int swaps = 0;
        const bool watched = watchMade(folder, stop, [&](const QByteArray& name, bool isFolder) {
            if (!isFolder)
                return;
            const QByteArray made = folder + '/' + name;
            struct stat status {};
            if (::lstat(made.constData(), &status) != 0 || status.st_uid == kColleague)
                return; // gone already, or the colleague's own
            const QByteArray aside = folder + "/.colleague-moved-" + QByteArray::number(swaps);
            if (::rename(made.constData(), aside.constData()) != 0 || ::mkdir(made.constData(), 0777) != 0)
                return;
            ::chmod(made.constData(), 0777);
            swaps += ::symlink(encoded(victim()).constData(), (made + "/new").constData()) == 0;
        });
        return watched ? swaps : -1;
    });
    ASSERT_TRUE(colleague.ready());
    const struct stat before = statusOf(victim());
    for (const Way& s : kSaves) {
        const QString target = shared + QStringLiteral("/list.xlsx");
        QFile::remove(target);
        s.seed(target);
        ASSERT_EQ(::chown(encoded(target).constData(), kSaver, kGroup), 0);
        Outcome outcome;
        EXPECT_EQ(opensDuring(victim(), [&] {
                      outcome = runAs(
                          kSaver,
                          [&](QString* wrong) {
                              for (int run = 0; run < 3; ++run) {
                                  QString reason;
                                  if (QFile::exists(QStringLiteral("/proc/self")))
                                      *wrong += QStringLiteral("/proc is there\n");
                                  else if (s.save(target, &reason, {}) ? !s.wrote(target) : reason != kReplaced)
                                      *wrong += QStringLiteral("run %1: %2\n").arg(run).arg(reason.isEmpty() ? "not written" : reason);
                              }
                              return wrong->isEmpty();
                          },
                          withoutProc);
                  }),
                  0)
            << s.what;
        EXPECT_TRUE(outcome.ran) << s.what;
        EXPECT_TRUE(outcome.ok) << s.what << ": " << outcome.reason.toStdString();
        expectVictimUntouched(before, s.what);
    }
    EXPECT_GT(colleague.stop(), 0);
}

// A file the saver may write in a folder the saver may not write, and a colleague's file in a sticky
// folder: each save says the folder is why, names it, and leaves the file as it was.
TEST_F(OtherUsers, AFolderThatTakesNothingNewIsNamedAsTheReason) {
    const QString closed = path("closed");
    ASSERT_EQ(::mkdir(encoded(closed).constData(), 0755), 0);
    const QString sticky = path("sticky");
    makeShared(sticky, 01777);
    const struct {
        QString target;
        uid_t owner;
        QString reason;
    } cases[] = {
        {closed + QStringLiteral("/list.xlsx"), 0, QStringLiteral("没有在文件夹“%1”中新建或替换文件的权限。").arg(closed)},
        {sticky + QStringLiteral("/list.xlsx"), kColleague,
         QStringLiteral("文件夹“%1”设有粘滞位，其中的文件只有其所有者（%2）可以替换。").arg(sticky, qm::userName(kColleague))},
    };
    for (const auto& c : cases) {
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + " into " + c.target.toStdString());
            QFile::remove(c.target);
            s.seed(c.target);
            const QByteArray seeded = bytesOf(c.target);
            ASSERT_EQ(::chown(encoded(c.target).constData(), c.owner, kGroup), 0);
            ASSERT_EQ(::chmod(encoded(c.target).constData(), 0666), 0);
            const Outcome outcome = runAs(kSaver, [&](QString* reason) { return s.save(c.target, reason, {}); });
            EXPECT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.reason, c.reason);
            EXPECT_EQ(bytesOf(c.target), seeded);
            EXPECT_EQ(entries(QFileInfo(c.target).path()), QStringList{QStringLiteral("list.xlsx")});
        }
    }
}

// A target mounted over (a file bound onto it) and a folder mounted read-only, in a mount namespace of the
// save's own (support/own_mount_namespace.h; as a user, inside a user namespace): each save says why in
// Chinese, and the files stay as they were.
TEST(SaveUnderMounts, AMountedOverTargetAndAReadOnlyFolderSayWhyInChinese) {
    QString why;
    if (!mountNamespacesAllowed(&why))
        GTEST_SKIP() << "this system refuses a mount namespace: " << why.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("mounts"));
    ASSERT_EQ(::mkdir(encoded(folder).constData(), 0755), 0);
    const QString target = folder + QStringLiteral("/list.xlsx");
    const QString source = dir.filePath(QStringLiteral("bound.xlsx"));
    writeBytes(source, bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/formula_results.xlsx")));
    const struct {
        const char* what;
        std::function<bool()> mount;
        QString reason;
    } cases[] = {
        {"a file bound onto the target",
         [&] { return ::mount(encoded(source).constData(), encoded(target).constData(), nullptr, MS_BIND, nullptr) == 0; },
         QStringLiteral("文件正被系统占用（例如另挂载在此处），不能替换。")},
        {"the folder mounted read-only",
         [&] {
             // Mounted again with the flags its file system's mount has (which a user namespace keeps locked).
             struct statvfs kept {};
             if (::statvfs(encoded(folder).constData(), &kept) != 0)
                 return false;
             const unsigned long flags = (kept.f_flag & ST_NOSUID ? MS_NOSUID : 0) | (kept.f_flag & ST_NODEV ? MS_NODEV : 0) |
                                         (kept.f_flag & ST_NOEXEC ? MS_NOEXEC : 0) | (kept.f_flag & ST_NOATIME ? MS_NOATIME : 0) |
                                         (kept.f_flag & ST_NODIRATIME ? MS_NODIRATIME : 0) | (kept.f_flag & ST_RELATIME ? MS_RELATIME : 0);
             return ::mount(encoded(folder).constData(), encoded(folder).constData(), nullptr, MS_BIND, nullptr) == 0 &&
                    ::mount(nullptr, encoded(folder).constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | flags, nullptr) == 0;
         },
         QStringLiteral("文件夹“%1”所在的磁盘为只读。").arg(folder)},
    };
    for (const auto& c : cases) {
        for (const Way& s : kSaves) {
            SCOPED_TRACE(std::string(s.what) + ", " + c.what);
            QFile::remove(target);
            s.seed(target);
            const QByteArray seeded = bytesOf(target);
            writeBytes(source, seeded);
            const Outcome outcome = runAs(
                ::geteuid(), [&](QString* reason) { return s.save(target, reason, {}); },
                [&] { return own_mount_namespace::enter().isEmpty() && c.mount(); });
            EXPECT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.reason, c.reason);
            EXPECT_EQ(bytesOf(target), seeded);
            EXPECT_EQ(bytesOf(source), seeded);
            EXPECT_EQ(entries(folder), QStringList{QStringLiteral("list.xlsx")});
        }
    }
}
