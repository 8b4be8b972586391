#include "shell/unfinished_saves.h"

#include "common/message_box.h"
#include "saves/leftover_sweep.h"
#include "saves/save_notices.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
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

// The latest run of the start's work, if any.
std::shared_ptr<StartRun> currentRun() {
    StartWork& work = startWork();
    const std::lock_guard lock(work.mutex);
    return work.run;
}

void waitFor(const std::shared_ptr<StartRun>& run) {
    if (!run)
        return;
    std::unique_lock lock(run->mutex);
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        run->ended.wait(lock, [&] { return run->done; });
        return;
    }
    // On the windows' thread the work may be waiting for a notice to be shown there.
    while (!run->done) {
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lock.lock();
        run->ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return run->done; });
    }
}

// Shows a notice in a message box; false once the program is ending. A save says so in the middle of its
// work, on the windows' thread: the box waits until the program is back in its event loop. The start's
// work, on its own thread, waits until the box has been shown, so that a notice counts as said only
// once the user has seen it: where the program ends first, the box never comes, and what it is about
// stays in the journal for the next start.
bool showNotice(const QString& text) {
    StartWork& work = startWork();
    {
        const std::lock_guard lock(work.notices);
        if (work.quitting || !qApp)
            return false;
    }
    const auto show = [text] { TitledMessageBox(QApplication::activeWindow(), text, QMessageBox::Warning); };
    if (QThread::currentThread() == qApp->thread()) {
        QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
        return true;
    }
    bool shown = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            {
                const std::lock_guard lock(work.notices);
                if (work.quitting)
                    return;
            }
            show();
            shown = true;
        },
        Qt::BlockingQueuedConnection);
    return shown;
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
    waitFor(currentRun());
}

bool unfinishedSavesAtStartOver() {
    const std::shared_ptr<StartRun> run = currentRun();
    if (!run)
        return true;
    const std::lock_guard lock(run->mutex);
    return run->done;
}

void setUnfinishedSavesHook(std::function<void()> hook) {
    startWork().hook = std::move(hook);
}

} // namespace qm
