#include "common/background_work.h"

#include "common/message_box.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <thread>

namespace qm {

namespace {

// A quick import shows no dialog: the progress shows once the work has taken this long.
constexpr int kShowProgressAfterMs = 300;
constexpr int kProgressUpdateMs = 50;

std::function<void(double)>& progressHook() {
    static std::function<void(double)> hook;
    return hook;
}

} // namespace

void WorkProgress::report(double share) {
    permille_.store(share < 0 ? -1 : int(std::min(share, 1.0) * 1000));
    if (const std::function<void(double)>& hook = progressHook())
        hook(share);
}

void setWorkProgressHook(std::function<void(double share)> hook) {
    progressHook() = std::move(hook);
}

bool runWithProgress(QWidget* window, const QString& label, const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        if (!progress.stopped())
            work(progress);
        done.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // A moment first without a dialog; the windows are drawn, input waits.
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    showTimer.start(kShowProgressAfterMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    bool stopped = false;
    if (!done.load() && showTimer.remainingTime() <= 0) {
        QProgressDialog dialog(label, QStringLiteral("取消"), 0, 0, window);
        dialog.setObjectName(QStringLiteral("ProgressDialog"));
        dialog.setWindowTitle(kProductTitle);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setAutoReset(false);
        dialog.setAutoClose(false);
        // Shown here, never by the dialog's own timer.
        dialog.setMinimumDuration(std::numeric_limits<int>::max());
        const auto stop = [&] {
            stopped = true;
            loop.quit();
        };
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, stop);
        QObject::connect(&dialog, &QDialog::rejected, &loop, stop);
        QTimer update;
        QObject::connect(&update, &QTimer::timeout, &dialog, [&] {
            const int permille = progress.permille();
            if (permille < 0)
                return;
            if (dialog.maximum() == 0)
                dialog.setRange(0, 1000);
            dialog.setValue(permille);
        });
        update.start(kProgressUpdateMs);
        dialog.show();
        if (!done.load() && !stopped)
            loop.exec();
        update.stop();
        dialog.hide();
    }
    // Stopped by the user, or the program ending (every event loop returns at once then): the worker
    // is told to give up, and waited for while the windows are drawn.
    if (!done.load()) {
        progress.stop();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    return !stopped && !progress.stopped();
}

} // namespace qm
