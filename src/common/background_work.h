#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace qm {

// How far a piece of work running on a worker thread has come, and whether the user stopped it: the
// worker reports and asks, the window shows and stops.
class WorkProgress {
public:
    // The share done, 0 to 1; a share below 0 says only that the work goes on.
    void report(double share);
    // Whether the user asked the work to stop: the worker then gives up as soon as it can.
    bool stopped() const { return stopped_.load(); }

    // The share last reported, in thousandths (-1: none).
    int permille() const { return permille_.load(); }
    void stop() { stopped_.store(true); }

private:
    std::atomic<int> permille_{-1};
    std::atomic<bool> stopped_{false};
};

// Runs `work` on a worker thread while the window goes on answering: it is drawn, and when the work
// takes longer than a moment a modal progress dialog titled as the message boxes are shows `label`
// ("正在导入…"), how far the work has come and a 取消 button; 取消 and Esc stop the work. Input meant
// for the program's windows before the dialog shows waits until the work is over. Returns true when
// the work ran to its end, false when the user stopped it (or the program is ending); it returns only
// once the worker has ended, so that what `work` writes may be read as soon as it returns true.
bool runWithProgress(QWidget* window, const QString& label, const std::function<void(WorkProgress&)>& work);

// Tests stand in for a slow file: while set, the hook runs on the worker thread each time the work
// reports how far it has come (inside the work, a read under way), with the share reported.
void setWorkProgressHook(std::function<void(double share)> hook);

} // namespace qm
