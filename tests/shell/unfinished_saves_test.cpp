// The program's start after a save was killed while it wrote a file of two names in place: the old
// content is back, and a message box says that the save of that file did not complete. The start's work
// through the journal runs beside the windows: the main window shows while it is still at work.
#include "files/file_replacement.h"
#include "files/text_file.h"
#include "shell/unfinished_saves.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/stopped_save.h"
#include "support/window_test.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class UnfinishedSaves : public WindowTest {};

} // namespace

TEST_F(UnfinishedSaves, TheStartPutsTheOldContentBackAndSaysSo) {
    // A journal of the test's own, under a home of its own.
    QTemporaryDir home;
    const ScopedEnvironment ownHome("HOME", QFile::encodeName(home.path()));
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("报告.txt"));
    const QByteArray old(100000, 'o');
    writeBytes(report, old);
    ASSERT_EQ(::link(QFile::encodeName(report).constData(), QFile::encodeName(folder.filePath(QStringLiteral("副本.txt"))).constData()), 0);
    // A program killed in the middle of the write in place: by the system, as the file passes the size
    // its process may write.
    ASSERT_TRUE(saveStoppedPartWay(report, QByteArray(200000, 'n'), 50000)) << "the save was not stopped half-way";
    ASSERT_EQ(bytesOf(report), QByteArray(50000, 'n') + QByteArray(50000, 'o'));

    qm::finishUnfinishedSavesAtStart();
    qm::waitForUnfinishedSavesAtStart();
    settle();
    EXPECT_EQ(bytesOf(report), old);
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("副本.txt"))), old);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("上次保存“%1”时未能完成，已恢复保存前的内容。").arg(report));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("副本.txt"), QStringLiteral("报告.txt")}));
}

// The start's work through the journal is held back until the main window is shown: the window shows
// all the same, and the work then runs to its end on a thread of its own.
TEST_F(UnfinishedSaves, TheMainWindowShowsWhileTheJournalIsAtWork) {
    QTemporaryDir home;
    const ScopedEnvironment ownHome("HOME", QFile::encodeName(home.path()));
    const std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> windowShown{false};
    std::atomic<bool> offTheWindowThread{false};
    std::atomic<bool> sawTheWindow{false};
    qm::setUnfinishedSavesHook([&] {
        if (std::this_thread::get_id() == windowThread)
            return; // the work holds up the windows: the test fails below, at once
        offTheWindowThread = true;
        // Waits for the test to show the main window (bounded only against a hang).
        for (int waited = 0; !windowShown.load() && waited < kStateWaitMs; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawTheWindow = windowShown.load();
    });
    qm::finishUnfinishedSavesAtStart();
    FormBase* main = startProgram();
    EXPECT_TRUE(main->isVisible());
    windowShown = true;
    qm::waitForUnfinishedSavesAtStart();
    qm::setUnfinishedSavesHook({});
    EXPECT_TRUE(offTheWindowThread) << "the journal's work ran on the windows' thread before the main window showed";
    EXPECT_TRUE(sawTheWindow);
}
