// The program's start after a save was killed while it wrote a file of two names in place: the old
// content is back, and a message box says that the save of that file did not complete. The start's work
// through the journal runs beside the windows: the main window shows while it is still at work, and
// the program ends as the user quits even while that work waits at a share that hangs. The folder a stick
// that never came back was mounted on takes a save once the user confirms it.
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/report_viewer.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/segment_input_window.h"
#include "saves/disk_gone.h"
#include "saves/file_replacement.h"
#include "saves/fuse_mount.h"
#include "saves/leftover_sweep.h"
#include "saves/save_notices.h"
#include "saves/text_file.h"
#include "shell/report_file.h"
#include "shell/unfinished_saves.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/started_program.h"
#include "support/stopped_save.h"
#include "support/window_test.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        sawTheWindow = waitUntil([&] { return windowShown.load(); });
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

namespace {

QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The count of requests that wait for the answer of the FUSE file system mounted on a folder, as the
// system gives it (the file `waiting` of the mount's connection in the FUSE control file system, named
// by the mount's device): while the file system's process is stopped, a request that reached it waits
// there. The control file system is read where the system has mounted it (systemd does at boot; its
// files are the mounting user's to read), else, as root, mounted in `own` (a folder of the test's) while
// this lives: only an administrator may mount it.
class FuseRequestsWaiting {
public:
    FuseRequestsWaiting(const QString& mounted, const QString& own) {
        struct stat st {};
        if (::stat(QFile::encodeName(mounted).constData(), &st) != 0)
            return;
        // The number the system names the connection by: its device, as the kernel numbers devices.
        const QString connection = QString::number((quint64(major(st.st_dev)) << 20) | minor(st.st_dev));
        const QString systems = QStringLiteral("/sys/fs/fuse/connections");
        if (QFileInfo::exists(systems + u'/' + connection)) {
            file_ = systems + u'/' + connection + QStringLiteral("/waiting");
        } else if (::geteuid() == 0 && QDir().mkpath(own) && ::mount("fusectl", QFile::encodeName(own).constData(), "fusectl", 0, nullptr) == 0) {
            mounted_ = own;
            file_ = own + u'/' + connection + QStringLiteral("/waiting");
        }
    }
    ~FuseRequestsWaiting() {
        if (!mounted_.isEmpty())
            ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
    }
    FuseRequestsWaiting(const FuseRequestsWaiting&) = delete;
    FuseRequestsWaiting& operator=(const FuseRequestsWaiting&) = delete;

    // Where the count is read; empty where it cannot be.
    const QString& file() const { return file_; }
    // The count now; -1 where it cannot be read.
    int now() const {
        QFile waiting(file_);
        bool read = false;
        const int count = waiting.open(QIODevice::ReadOnly) ? waiting.readAll().trimmed().toInt(&read) : -1;
        return read ? count : -1;
    }
    // Waits until no request waits: the share has answered what was asked of it so far (the files the
    // killed save had open are let go at the share after its end, while the share works on).
    bool noneWait() const {
        return waitUntil([this] { return now() == 0; });
    }
    // Waits until a request waits (bounded only against a hang).
    bool someWait() const {
        return waitUntil([this] { return now() > 0; });
    }

private:
    QString file_;
    QString mounted_;
};

// Runs `work` in a child process with the program's own journal under `dataHome` (as the program keeps
// it: not in the folders of Qt's test mode); whether it ended with 0.
bool withTheProgramsJournal(const QByteArray& dataHome, const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", dataHome.constData(), 1);
        QStandardPaths::setTestModeEnabled(false);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A save into a share was killed as it was about to put its file in place, and the share's server now
// hangs (the bindfs process stopped): the program starts, shows its main window and saves into a local
// folder while the start's work waits at the share, and ends at once as the user quits, the work still
// waiting; the journal keeps the entry, and the next start, the share going on again, removes what the
// killed save left there.
TEST_F(UnfinishedSaves, QuittingNeverWaitsForAShareThatHangs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"share", "mounted", "home", "data", "runtime", "local"})
        ASSERT_TRUE(QDir().mkdir(dir.filePath(QString::fromLatin1(name))));
    const QString share = dir.filePath(QStringLiteral("share"));
    const QString mounted = dir.filePath(QStringLiteral("mounted"));
    const QByteArray data = QFile::encodeName(dir.filePath(QStringLiteral("data")));
    const QString journal = dir.filePath(QStringLiteral("data/quillmere/unfinished-saves"));
    fuse_mount::HeldMount mount({QStringLiteral("bindfs"), share, mounted}, mounted);
    ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
    ASSERT_FALSE(withTheProgramsJournal(data, [&] {
        qm::FileReplacement::beforeRename = [] { std::raise(SIGKILL); };
        return qm::writeFileWhole(mounted + QStringLiteral("/报告.txt"), "新");
    })) << "the save into the share was not killed";
    const QStringList left = entriesOf(share);
    ASSERT_EQ(left.size(), 1) << "the killed save left nothing on the share";
    const QStringList entries = entriesOf(journal);
    ASSERT_EQ(entries.size(), 1) << "no journal entry names the share";

    const FuseRequestsWaiting requests(mounted, dir.filePath(QStringLiteral("fuse-connections")));
    if (requests.file().isEmpty() && ::geteuid() != 0)
        GTEST_SKIP() << "the system has not mounted the FUSE control file system on /sys/fs/fuse/connections, and only an "
                        "administrator may mount it: the test cannot tell when the program's start reached the share";
    ASSERT_FALSE(requests.file().isEmpty()) << "the FUSE control file system cannot be read or mounted";
    ASSERT_TRUE(requests.noneWait()) << "the share never answered what the killed save asked of it (" << requests.file().toStdString() << ')';
    mount.stop();
    ASSERT_EQ(requests.now(), 0) << "a request waits at the share before the program started (" << requests.file().toStdString() << ')';
    // The program itself (driven_program: its main, and a way in for the test), headless.
    StartedProgram program({DRIVEN_PROGRAM}, {{"QT_QPA_PLATFORM", "offscreen"},
                            {"HOME", QFile::encodeName(dir.filePath(QStringLiteral("home")))},
                            {"XDG_DATA_HOME", data},
                            {"XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.config")))},
                            {"XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home/.cache")))},
                            {"XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("runtime")))}});
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitFor("home")) << "the main window did not show";
    ASSERT_TRUE(requests.someWait()) << "the start's work never reached the share (" << requests.file().toStdString() << ')';
    QByteArray saved;
    program.send("save " + QFile::encodeName(dir.filePath(QStringLiteral("local/报告.txt"))));
    ASSERT_TRUE(program.waitFor("", &saved)) << "the local save did not end";
    EXPECT_EQ(saved.toStdString(), "saved");
    program.send("quit");
    int status = -1;
    ASSERT_TRUE(program.waitForEnd(&status)) << "the program did not end as the user quit, its start's work waiting at the share";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

    mount.resume();
    EXPECT_EQ(entriesOf(journal), entries) << "the entry the work did not finish is kept for the next start";
    EXPECT_EQ(entriesOf(share), left);
    EXPECT_TRUE(withTheProgramsJournal(data, [] {
        qm::finishUnfinishedSaves();
        return qm::takeSaveNotices().isEmpty();
    })) << "the next start said something";
    EXPECT_EQ(entriesOf(share), QStringList{});
    EXPECT_EQ(entriesOf(journal), QStringList{});
}

// A stick mounted on a folder of the user's own, pulled out between two saves (none at work as it went), and a new
// run of the program, which knows the stick's mount only from what it recorded. Each window that saves into a
// folder the user chose (the report window's 保存, the hydraulic table's 保存数据 as a workbook, the segment list's
// 导出数据 as a workbook) asks, saving there, whether to save into that folder all the same, saying what to do while
// the stick is still used and that it may be saved there once it is not, 否 the default: 否 writes nothing and says
// nothing more; 是 saves there. A later save into that folder asks nothing, in that run or the next.
TEST_F(UnfinishedSaves, TheFolderAStickWasMountedOnTakesASaveTheUserConfirms) {
    QTemporaryDir home, dir;
    ASSERT_TRUE(home.isValid() && dir.isValid());
    const ScopedEnvironment ownHome("HOME", QFile::encodeName(home.path()));
    startProgram();
    std::optional<qm::ChosenFile> chosen;
    qm::setFileDialogHook([&](const qm::FileDialogRequest&) { return chosen; });
    const auto unhook = qScopeGuard([] { qm::setFileDialogHook({}); });
    Form13d* table = nullptr;
    const struct {
        const char* what;
        QString first, second; // the names saved into the folder
        int filter;            // the workbook's entry of the dialog's filter list
        std::function<void()> save;
    } windows[] = {
        {"the report window's 保存", QStringLiteral("报告.txt"), QStringLiteral("另一份.txt"), -1,
         [] {
             qm::showReport(QStringLiteral("新的计算书"));
             qm::forms().find(QStringLiteral("Form9"))->findChild<QAction*>(QStringLiteral("保存"))->trigger();
         }},
        {"the hydraulic table's 保存数据 as a workbook", QStringLiteral("水力.xlsx"), QStringLiteral("水力2.xlsx"), 1,
         [&] {
             if (!table) {
                 auto* face = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
                 ASSERT_NE(face, nullptr);
                 qm::setTextMatrix(form<Form13c>()->Grid1, 1, 1, QStringLiteral("100"));
                 qm::setTextMatrix(form<Form13c>()->Grid1, 1, 2, QStringLiteral("3801"));
                 qm::setTextMatrix(form<Form13c>()->Grid1, 1, 3, QStringLiteral("0.9"));
                 click(face->Command1);
                 table = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
                 ASSERT_NE(table, nullptr) << lastMessage().toStdString();
             }
             table->SaveResultsMenu->trigger();
         }},
        {"the segment list's 导出数据 as a workbook", QStringLiteral("管段.xlsx"), QStringLiteral("管段2.xlsx"), 0,
         [] { form<Form13c>()->findChild<QAction*>(QStringLiteral("导出"))->trigger(); }},
    };
    int n = 0;
    for (const auto& window : windows) {
        SCOPED_TRACE(window.what);
        const QString source = dir.filePath(QStringLiteral("source%1").arg(++n)), stick = dir.filePath(QStringLiteral("U盘%1").arg(n));
        ASSERT_TRUE(QDir().mkdir(source) && QDir().mkdir(stick));
        fuse_mount::HeldMount mount({QStringLiteral("bindfs"), source, stick}, stick);
        ASSERT_TRUE(mount.mounted()) << mount.why().toStdString();
        ASSERT_TRUE(qm::writeFileWhole(stick + QStringLiteral("/旧报告.txt"), "旧"));
        mount.pull();
        ASSERT_FALSE(fuse_mount::isMountPoint(stick)) << "the stick was not taken away";
        ASSERT_EQ(entriesOf(stick), QStringList{});
        qm::forgetLearnedMountsForTests();
        const QString question =
            QStringLiteral("文件夹“%1”所在的 U 盘或网络共享没有挂载（U 盘可能已拔出，或网络共享已断开），这里只是原来挂载它的空文件夹。\r\n"
                           "若还要使用那个 U 盘或网络共享，请选“否”，插回 U 盘或重新连接网络共享后再保存；若已不再使用它，可以仍保存到此文件夹。\r\n"
                           "是否仍要保存到此文件夹？")
                .arg(stick);
        chosen = qm::ChosenFile(stick + u'/' + window.first, window.filter);

        clearMessages();
        answerNext(QMessageBox::No);
        ASSERT_NO_FATAL_FAILURE(window.save());
        ASSERT_EQ(messages().size(), 1u) << lastMessage().toStdString();
        EXPECT_EQ(messages()[0].text, question);
        EXPECT_EQ(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(messages()[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(entriesOf(stick), QStringList{});

        clearMessages();
        answerNext(QMessageBox::Yes);
        window.save();
        ASSERT_GE(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, question);
        EXPECT_EQ(entriesOf(stick), QStringList{window.first});

        for (const bool nextRun : {false, true}) {
            if (nextRun)
                qm::forgetLearnedMountsForTests();
            clearMessages();
            chosen = qm::ChosenFile(stick + u'/' + (nextRun ? QStringLiteral("再") : QString()) + window.second, window.filter);
            window.save();
            for (const auto& message : messages())
                EXPECT_NE(message.text, question) << (nextRun ? "asked again in the next run" : "asked again");
        }
        EXPECT_EQ(entriesOf(stick).size(), 3) << entriesOf(stick).join(u' ').toStdString();
    }
}
