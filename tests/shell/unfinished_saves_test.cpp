// The program's start after a save was killed while it wrote a file of two names in place: the old
// content is back, and a message box says that the save of that file did not complete.
#include "files/file_replacement.h"
#include "files/text_file.h"
#include "shell/unfinished_saves.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/window_test.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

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
    const pid_t child = ::fork();
    if (child == 0) {
        qm::FileReplacement::beforeWriteInPlace = [] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{50000, 50000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        qm::writeFileWhole(report, QByteArray(200000, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not stopped half-way";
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
