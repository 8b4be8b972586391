// Saves into a folder shared by a group (group-writable, no sticky bit), while another member of the
// group swaps a link to the saver's private file over every new name that appears in the folder, as
// soon as it appears: the saver's private file is never opened, changed or copied, whichever way the
// program saves; a save that says it succeeded has put its own file in the target's place, and one
// that the colleague kept from its place says so.
#include "other_users.h"
#include "save_ways.h"
#include "saves/text_file.h"
#include "support/busy_machine.h"
#include "support/file_bytes.h"
#include "workbooks/sheet_cells.h"
#include "workbooks/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <iostream>

#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm::sheet;
using sheet_cells::holdsText;
using sheet_cells::oneCell;

namespace {

using others::encoded;
using others::kColleague;
using others::kGroup;

struct stat statusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(encoded(path).constData(), &status), 0) << path.toStdString();
    return status;
}

// What the colleague does: every name created in the folder is taken over at once: a file by a link to
// `victim` renamed over it, a folder moved aside and a link put in its place to a folder of the
// colleague's own, whose names (`decoyNames`) are links to `victim` too. The names in `spared` (the
// target the test lays out) are left alone, and so are the names of the saves' turns (something else in
// a turn's name makes a save refuse, naming it: SaveTurns.SomethingElseInTheTurnsNameIsNamedAndNothingIsSaved).
// Each name taken over is counted in `swapsSoFar`, which the saver reads while the colleague works.
others::Colleague::Body takeOverNewNames(const QString& folderPath, const QString& victimPath, const QStringList& decoyNames,
                                         const QStringList& spared, std::atomic<int>* swapsSoFar) {
    return [folder = encoded(folderPath), victim = encoded(victimPath), decoyNames, spared, swapsSoFar](int stop) {
        const QByteArray decoy = folder + "/.colleague-decoy";
        if (::mkdir(decoy.constData(), 0755) != 0)
            return -1;
        for (const QString& name : decoyNames)
            ::symlink(victim.constData(), (decoy + '/' + encoded(name)).constData());
        int swaps = 0;
        int serial = 0;
        const bool watched = others::watchMade(folder, stop, [&](const QByteArray& name, bool isFolder) {
            if (spared.contains(QFile::decodeName(name)) || name.contains(".quillmere-turn"))
                return;
            const QByteArray target = folder + '/' + name;
            const QByteArray link = folder + "/.colleague-link-" + QByteArray::number(++serial);
            if (isFolder) {
                const QByteArray aside = folder + "/.colleague-moved-" + QByteArray::number(serial);
                if (::rename(target.constData(), aside.constData()) != 0 || ::symlink(decoy.constData(), link.constData()) != 0)
                    return;
            } else if (::symlink(victim.constData(), link.constData()) != 0) {
                return;
            }
            if (::rename(link.constData(), target.constData()) == 0)
                swapsSoFar->store(++swaps);
            else
                ::unlink(link.constData());
        });
        return watched ? swaps : -1;
    };
}

} // namespace

TEST(SaveInASharedFolder, AColleagueSwappingLinksOverNewNamesNeverReachesTheSaversPrivateFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test takes on another user for the colleague, which only an administrator may";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(encoded(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(own));
    ASSERT_EQ(::chown(encoded(shared).constData(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(encoded(shared).constData(), 0770), 0);
    ASSERT_EQ(::chmod(encoded(own).constData(), 0700), 0);
    const QString victim = own + QStringLiteral("/private.txt");
    const QByteArray secret("the saver's own\r\n");
    writeBytes(victim, secret);
    ASSERT_EQ(::chmod(encoded(victim).constData(), 0600), 0);
    const struct stat victimBefore = statusOf(victim);

    auto giveToColleague = [](const QString& path) {
        ASSERT_EQ(::chown(encoded(path).constData(), kColleague, kGroup), 0);
        ASSERT_EQ(::chmod(encoded(path).constData(), 0664), 0);
    };
    // Every way of saving, over a file of one name and over one of two names (written in place).
    struct Save {
        const save_ways::Way& way;
        bool inPlace;
    };
    std::vector<Save> saves;
    for (const save_ways::Way& way : save_ways::ways())
        for (const bool inPlace : {false, true})
            saves.push_back({way, inPlace});
    // Runs until a few saves got through the colleague's doings and the colleague has taken a name over
    // at least once (on a loaded machine it may be scheduled late), so that every step of a save meets
    // them; the time is bounded only against a hang.
    constexpr int kSavesWanted = 4;
    // The count the colleague keeps, in memory both processes share.
    void* sharedMemory = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(sharedMemory, MAP_FAILED);
    auto* swapsSoFar = new (sharedMemory) std::atomic<int>(0);
    for (const Save& s : saves) {
        const QString target = shared + QStringLiteral("/table.xlsx");
        const QString other = shared + QStringLiteral("/table-too.xlsx");
        const std::string what = std::string(s.way.what) + (s.inPlace ? ", in place" : "");
        swapsSoFar->store(0);
        others::Colleague colleague(takeOverNewNames(shared, victim, {QStringLiteral("new"), QStringLiteral("table.xlsx")},
                                                     {QStringLiteral("table.xlsx"), QStringLiteral("table-too.xlsx")}, swapsSoFar));
        ASSERT_TRUE(colleague.ready()) << what;
        int succeeded = 0;
        int run = 0;
        QElapsedTimer time;
        time.start();
        for (; (succeeded < kSavesWanted || swapsSoFar->load() == 0) && time.elapsed() < kStateWaitMs; ++run) {
            QFile::remove(target);
            QFile::remove(other);
            s.way.seed(target);
            giveToColleague(target);
            if (s.inPlace) {
                ASSERT_EQ(::link(encoded(target).constData(), encoded(other).constData()), 0);
            }
            QString reason;
            if (s.way.save(target, &reason, {})) {
                ++succeeded;
                EXPECT_FALSE(S_ISLNK(statusOf(target).st_mode)) << what << ", run " << run;
                EXPECT_TRUE(s.way.wrote(target)) << what << ", run " << run;
                if (s.inPlace) {
                    EXPECT_TRUE(s.way.wrote(other)) << what << ", run " << run;
                }
                EXPECT_EQ(statusOf(target).st_uid, kColleague) << what << ", run " << run;
            } else {
                EXPECT_EQ(reason.toStdString(), "文件在保存时被替换。") << what << ", run " << run;
            }
            const struct stat victimNow = statusOf(victim);
            EXPECT_EQ(bytesOf(victim), secret) << what << ", run " << run;
            EXPECT_EQ(victimNow.st_mode, victimBefore.st_mode) << what << ", run " << run;
            EXPECT_EQ(victimNow.st_uid, victimBefore.st_uid) << what << ", run " << run;
            EXPECT_EQ(victimNow.st_gid, victimBefore.st_gid) << what << ", run " << run;
            EXPECT_TRUE(victimNow.st_ctim.tv_sec == victimBefore.st_ctim.tv_sec &&
                        victimNow.st_ctim.tv_nsec == victimBefore.st_ctim.tv_nsec)
                << what << ", run " << run << ": the private file's status was changed";
        }
        // The loop ended by its aim, never by the bound against a hang: saves got through, and the
        // colleague took names over. A save whose place the colleague took gives up and says so: only
        // those that got through are written.
        const int swaps = swapsSoFar->load();
        EXPECT_GT(colleague.stop(), 0) << what << ": the colleague failed";
        EXPECT_GE(succeeded, kSavesWanted) << what << ": " << succeeded << " of " << run << " saves got through";
        EXPECT_GT(swaps, 0) << what << ": no save met the colleague";
        std::cout << what << ": " << succeeded << " of " << run << " saved\n";
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chown(encoded(shared).constData(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(encoded(shared).constData(), 0770), 0);
    }
    ::munmap(sharedMemory, sizeof(std::atomic<int>));
}
