#include "shell/unfinished_saves.h"

#include "common/message_box.h"
#include "files/save_leftovers.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include <atomic>
#include <thread>

namespace qm {

namespace {

// The start's work through the journal, on its own thread.
struct StartWork {
    std::atomic<bool> stop{false};
    std::thread thread;
    std::function<void()> hook;

    ~StartWork() { finish(false); }
    // Waits for the work, asking it to stop first when `early`.
    void finish(bool early) {
        if (early)
            stop.store(true);
        if (thread.joinable())
            thread.join();
    }
};

StartWork& startWork() {
    static StartWork work;
    return work;
}

} // namespace

void finishUnfinishedSavesAtStart() {
    // A save says so in the middle of its work, and the start's work from its own thread: the message
    // waits until the program is back in its event loop.
    setSaveNoticeHandler([](const QString& text) {
        QMetaObject::invokeMethod(
            qApp, [text] { TitledMessageBox(QApplication::activeWindow(), text, QMessageBox::Warning); }, Qt::QueuedConnection);
        return true;
    });
    StartWork& work = startWork();
    work.finish(false);
    work.stop.store(false);
    work.thread = std::thread([&work, hook = work.hook] {
        if (hook)
            hook();
        finishUnfinishedSaves(&work.stop);
    });
    // What the work has not reached as the program ends is left for the next start.
    static const bool connected = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { startWork().finish(true); });
    Q_UNUSED(connected);
}

void waitForUnfinishedSavesAtStart() {
    startWork().finish(false);
}

void setUnfinishedSavesHook(std::function<void()> hook) {
    startWork().hook = std::move(hook);
}

} // namespace qm
