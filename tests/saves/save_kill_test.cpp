// Saves killed for real (SIGKILL at random moments of a helper that saves in a loop): the next run —
// the program's next start, or the next save into the folder — leaves nothing of the killed save
// behind (beside the target, in the folder for libraries, in the journal), and the target is wholly
// old or wholly new; a file of two names that the kill left half written gets its old content back, and
// a notice says so. A workbook's save killed while the library's own temporary file has its name leaves
// that file only in the save's folder for libraries, and the next start removes both.
#include "save_ways.h"
#include "saves/file_descriptor.h"
#include "saves/file_replacement.h"
#include "saves/leftover_sweep.h"
#include "saves/save_journal.h"
#include "saves/save_notices.h"
#include "saves/text_file.h"
#include "support/busy_machine.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using save_ways::Way;

// libxlsxwriter names each temporary file it makes only for a moment: it removes the name (unlink) as
// soon as the file is open. Where `stopAtLibraryFile` is set (in a child process that saves), that
// removal is held: the path is written to the descriptor, and the process waits there to be killed, as
// a save killed in that moment. Every other removal goes on as the system's.
namespace {
int stopAtLibraryFile = -1;
}

extern "C" int unlink(const char* path) {
    const char* name = std::strrchr(path, '/');
    if (stopAtLibraryFile >= 0 && std::strncmp(name ? name + 1 : path, "tmp.", 4) == 0) {
        const std::string line = std::string(path) + '\n';
        if (::write(stopAtLibraryFile, line.data(), line.size()) == ssize_t(line.size()))
            for (;;)
                ::pause();
        ::_exit(3);
    }
    return ::unlinkat(AT_FDCWD, path, 0);
}

namespace {

// The helper saving in a loop, its lines read as they come.
class SaveLoop {
public:
    SaveLoop(const QByteArray& way, const QString& target) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const QByteArray path = QFile::encodeName(target);
            // The helper takes its turns in the test's own turn folder.
            const QByteArray turns = QFile::encodeName(qm::FileReplacement::turnFolderBase);
            ::execl(SAVE_LOOP, SAVE_LOOP, way.constData(), path.constData(), turns.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~SaveLoop() {
        kill();
        if (out_ >= 0)
            ::close(out_);
    }

    // Waits for a line that holds `what` (true), or for the helper's end or the bound against a hang.
    bool waitFor(const QByteArray& what) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kStateWaitMs) {
            const qsizetype at = lines_.indexOf(what + '\n');
            if (at >= 0) {
                lines_.remove(0, at + what.size() + 1);
                return true;
            }
            pollfd fd{out_, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(out_, buffer, sizeof buffer);
                if (got <= 0)
                    return false;
                lines_.append(buffer, got);
            }
        }
        return false;
    }

    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray lines_;
};

class KilledSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid() && folder_.isValid());
        runtimeEnvironment_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qm::takeSaveNotices();
    }
    QString target() const { return folder_.filePath(QStringLiteral("table.xlsx")); }
    QString second() const { return folder_.filePath(QStringLiteral("second.xlsx")); }

    // Nothing of a save is left: beside the target, in the folder for libraries, in the journal.
    void expectNothingLeft(const QStringList& names, const std::string& what) {
        EXPECT_EQ(save_ways::entries(folder_.path()), names) << what;
        EXPECT_TRUE(save_ways::entries(runtime_.path()).filter(QStringLiteral("quillmere-save")).isEmpty())
            << what << ": " << save_ways::entries(runtime_.path()).join(u' ').toStdString();
        EXPECT_TRUE(save_ways::entries(qm::saveJournalFolder()).isEmpty())
            << what << ": " << save_ways::entries(qm::saveJournalFolder()).join(u' ').toStdString();
    }

    QTemporaryDir runtime_;
    QTemporaryDir folder_;
    std::unique_ptr<ScopedEnvironment> runtimeEnvironment_;
};

// Whether the file is whole as the way writes it: its seed, or what a save of it wrote; a settings file
// and an energy table read whole with every record complete.
bool isWhole(const Way& way, const QByteArray& seeded, const QString& path) {
    if (bytesOf(path) == seeded || way.wrote(path))
        return true;
    return false;
}

} // namespace

// Each way of saving, killed at a random moment of its loop four times, once over a file of one name
// and once over a file of two names; the next run is the program's start or the next save, in turn.
TEST_F(KilledSave, TheNextRunLeavesNothingBehindAndTheTargetWhole) {
    int killed = 0;
    for (size_t w = 0; w < save_ways::ways().size(); ++w) {
        const Way& way = save_ways::ways()[w];
        for (int round = 0; round < 4; ++round) {
            const bool inPlace = round % 2 == 1;
            const bool atStart = round / 2 == 0;
            const std::string what = std::string(way.what) + (inPlace ? ", in place" : "") + (atStart ? ", then a start" : ", then a save");
            QFile::remove(target());
            QFile::remove(second());
            way.seed(target());
            const QByteArray seeded = bytesOf(target());
            QStringList names{QStringLiteral("table.xlsx")};
            if (inPlace) {
                ASSERT_EQ(::link(QFile::encodeName(target()).constData(), QFile::encodeName(second()).constData()), 0);
                names = QStringList{QStringLiteral("second.xlsx"), QStringLiteral("table.xlsx")};
            }
            {
                SaveLoop loop(QByteArray::number(qulonglong(w)), target());
                ASSERT_TRUE(loop.waitFor("saved")) << what;
                // A random moment of a save (a save takes a few milliseconds).
                ::usleep(useconds_t(QRandomGenerator::global()->bounded(20000)));
                loop.kill();
                ++killed;
            }
            if (atStart) {
                qm::finishUnfinishedSaves();
            } else {
                QString reason;
                EXPECT_TRUE(way.save(target(), &reason, {})) << what << ": " << reason.toStdString();
            }
            expectNothingLeft(names, what);
            EXPECT_TRUE(isWhole(way, seeded, target())) << what;
            if (inPlace) {
                EXPECT_EQ(bytesOf(second()), bytesOf(target())) << what;
            }
            for (const QString& notice : qm::takeSaveNotices())
                EXPECT_TRUE(notice.contains(QStringLiteral("已恢复保存前的内容"))) << notice.toStdString();
        }
    }
    EXPECT_GT(killed, 0);
}

// A file of two names (8 MB, so that its write in place takes a while) killed as its write in place
// has begun: the next run finds it half written and puts the old content back, saying so; or finds
// it whole, old or new. Runs until a kill has met a write in the middle at least once.
TEST_F(KilledSave, AFileWrittenInPlaceAndKilledHalfWayGetsItsOldContentBackWithANotice) {
    int restored = 0;
    QElapsedTimer time;
    time.start();
    for (int round = 0; restored == 0 && time.elapsed() < kStateWaitMs; ++round) {
        const QByteArray old(8 * 1024 * 1024 + 5, 'o');
        QFile::remove(target());
        QFile::remove(second());
        writeBytes(target(), old);
        ASSERT_EQ(::link(QFile::encodeName(target()).constData(), QFile::encodeName(second()).constData()), 0);
        {
            const qm::FileDescriptor watched(::open(QFile::encodeName(target()).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(watched.isOpen());
            SaveLoop loop("big", target());
            ASSERT_TRUE(loop.waitFor("in place"));
            // Killed once the write has begun over the first bytes (however slow the build), at a moment
            // a little later, at random.
            char first = 'o';
            const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStateWaitMs);
            while (first == 'o' && ::pread(watched.get(), &first, 1, 0) == 1 && std::chrono::steady_clock::now() < bound) {
            }
            ASSERT_NE(first, 'o') << "round " << round << ": the save never began writing in place";
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(500)));
            loop.kill();
        }
        const QByteArray killedAt = bytesOf(target());
        ASSERT_FALSE(killedAt.isEmpty()) << "round " << round << ": the kill left the target empty";
        const bool whole = killedAt == old || (killedAt.size() == 8 * 1024 * 1024 && killedAt.count(killedAt.at(0)) == killedAt.size());
        if (round % 2 == 0) {
            qm::finishUnfinishedSaves();
        } else {
            // The next save into the folder, of another file there.
            ASSERT_TRUE(qm::writeFileWhole(folder_.filePath(QStringLiteral("other.txt")), "x"));
            QFile::remove(folder_.filePath(QStringLiteral("other.txt")));
        }
        const QStringList notices = qm::takeSaveNotices();
        if (whole) {
            EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
            EXPECT_EQ(bytesOf(target()), killedAt);
        } else {
            ++restored;
            EXPECT_EQ(bytesOf(target()), old) << "a file left half written gets its old content back";
            EXPECT_EQ(notices, QStringList{QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(target())});
        }
        EXPECT_EQ(bytesOf(second()), bytesOf(target()));
        expectNothingLeft({QStringLiteral("second.xlsx"), QStringLiteral("table.xlsx")}, "round " + std::to_string(round));
    }
    EXPECT_GT(restored, 0) << "no kill met a write in place in the middle";
}

// A workbook's save killed while libxlsxwriter's temporary file has its name: the file lies in the
// save's own folder for libraries (never in the temporary folder), and the next start leaves neither it
// nor that folder, nor anything else of the save, and says nothing. Where that folder was opened to its
// group since (another could have put a file there), its files are left, and the user is told where.
TEST_F(KilledSave, ALibrarysTemporaryFileIsRemovedWithTheFolderItLiesIn) {
    const Way& way = save_ways::way("hydraulic table 保存数据 as a workbook");
    for (const bool openedToItsGroup : {false, true}) {
        SCOPED_TRACE(openedToItsGroup ? "the folder opened to its group since" : "the folder as the save made it");
        way.seed(target());
        const QByteArray seeded = bytesOf(target());
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            stopAtLibraryFile = report[1];
            QString reason;
            way.save(target(), &reason, {});
            ::_exit(2); // saved without a temporary file of the library's
        }
        ::close(report[1]);
        QByteArray line;
        char byte = 0;
        while (::read(report[0], &byte, 1) == 1 && byte != '\n')
            line += byte;
        ::close(report[0]);
        const QString libraryFile = QFile::decodeName(line);
        const bool there = QFileInfo(libraryFile).isFile();
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save did not stop at the library's temporary file";
        EXPECT_TRUE(there) << libraryFile.toStdString();
        const QString folder = QFileInfo(libraryFile).path();
        EXPECT_EQ(QFileInfo(folder).path().toStdString(), runtime_.path().toStdString()) << libraryFile.toStdString();
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("quillmere-save."))) << libraryFile.toStdString();
        if (openedToItsGroup) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0770), 0);
        }

        qm::finishUnfinishedSaves();
        EXPECT_TRUE(save_ways::entries(QDir::tempPath()).filter(QRegularExpression(QStringLiteral("^tmp\\."))).isEmpty());
        EXPECT_EQ(bytesOf(target()), seeded);
        if (openedToItsGroup) {
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(),
                      QStringLiteral("上次保存到文件夹“%1”时未能完成，留下的临时文件夹“%2”未能删除：其中还有别的文件。请查看后自行删除。")
                          .arg(folder_.path(), folder)
                          .toStdString());
            EXPECT_EQ(save_ways::entries(folder).join(u' ').toStdString(), QFileInfo(libraryFile).fileName().toStdString());
            ASSERT_TRUE(QDir(folder).removeRecursively());
        } else {
            EXPECT_EQ(qm::takeSaveNotices().join(u'\n').toStdString(), "");
        }
        EXPECT_EQ(save_ways::entries(runtime_.path()).join(u' ').toStdString(), "");
        expectNothingLeft({QStringLiteral("table.xlsx")}, "after the start");
    }
}
