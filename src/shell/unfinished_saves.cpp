#include "shell/unfinished_saves.h"

#include "common/message_box.h"
#include "files/save_leftovers.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qm {

namespace {

// One run of the start's work through the journal, shared with its thread, which may outlive the
// program's end (stuck at a share that hangs) and so never loses it.
struct StartRun {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// What the program keeps of the start's work. Never destroyed: nothing at the program's end waits for
// the work or takes away what it uses.
struct StartWork {
    std::mutex mutex;
    std::shared_ptr<StartRun> run;
    std::function<void()> hook;
    // Whether notices may still be shown: not once the program is ending. Set and read under `notices`,
    // so that no notice is handed to the application while it goes.
    std::mutex notices;
    bool quitting = false;
};

StartWork& startWork() {
    static StartWork* const work = new StartWork;
    return *work;
}

void waitFor(const std::shared_ptr<StartRun>& run) {
    if (!run)
        return;
    std::unique_lock lock(run->mutex);
    run->ended.wait(lock, [&] { return run->done; });
}

// Shows a notice in a message box once the program is back in its event loop (a save says so in the
// middle of its work, and the start's work from its own thread); false once the program is ending.
bool showNotice(const QString& text) {
    StartWork& work = startWork();
    const std::lock_guard lock(work.notices);
    if (work.quitting || !qApp)
        return false;
    QMetaObject::invokeMethod(
        qApp, [text] { TitledMessageBox(QApplication::activeWindow(), text, QMessageBox::Warning); }, Qt::QueuedConnection);
    return true;
}

// As the program ends: the work is asked to stop and is not waited for, wherever it is (at a share that
// hangs, it may never come back); what it has not reached is left for the next start. A thread still
// in a system call then ends with the process.
void leaveAtQuit() {
    StartWork& work = startWork();
    {
        const std::lock_guard lock(work.notices);
        work.quitting = true;
    }
    const std::lock_guard lock(work.mutex);
    if (work.run)
        work.run->stop.store(true);
}

} // namespace

void finishUnfinishedSavesAtStart() {
    setSaveNoticeHandler(showNotice);
    StartWork& work = startWork();
    waitForUnfinishedSavesAtStart();
    auto run = std::make_shared<StartRun>();
    {
        const std::lock_guard lock(work.mutex);
        work.run = run;
    }
    std::thread([run, hook = work.hook] {
        if (hook)
            hook();
        finishUnfinishedSaves(&run->stop);
        const std::lock_guard lock(run->mutex);
        run->done = true;
        run->ended.notify_all();
    }).detach();
    static const bool connected = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, leaveAtQuit);
    Q_UNUSED(connected);
}

void waitForUnfinishedSavesAtStart() {
    StartWork& work = startWork();
    std::shared_ptr<StartRun> run;
    {
        const std::lock_guard lock(work.mutex);
        run = work.run;
    }
    waitFor(run);
}

void setUnfinishedSavesHook(std::function<void()> hook) {
    startWork().hook = std::move(hook);
}

} // namespace qm
