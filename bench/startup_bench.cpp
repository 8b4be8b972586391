// Start-up measure: time from process start to the main window shown, the time the main window
// takes after the splash's fourth tick, and the peak resident memory at that point.
#include "common/application.h"
#include "common/form_base.h"
#include "common/form_registry.h"
#include "shell/register_windows.h"
#include "shell/splash_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Seconds since boot at which this process started, from /proc/self/stat.
double processStartSinceBoot() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // Field 22 (starttime) counts after the command name, which ends with ")".
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        rest >> field;
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double nowSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class HomeShownWatcher : public QObject {
public:
    QElapsedTimer sinceFourthTick;
    double shownAt = 0;
    double afterTickMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("Home") && afterTickMs < 0) {
            shownAt = nowSinceBoot();
            afterTickMs = static_cast<double>(sinceFourthTick.nsecsElapsed()) / 1e6;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qm::prepareApplication(app);
    qm::registerAllWindows();

    HomeShownWatcher watcher;
    app.installEventFilter(&watcher);
    auto* splash = static_cast<Logo1*>(qm::forms().load(QStringLiteral("Logo1")));
    // The fourth tick starts when the timer fires with "3" in the tick box.
    splash->Timer1->disconnect(splash);
    QObject::connect(splash->Timer1, &QTimer::timeout, splash, [&] {
        if (splash->Text1->text() == QStringLiteral("3"))
            watcher.sinceFourthTick.start();
        splash->Timer1_Timer();
    });
    splash->Show();
    QApplication::exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double totalMs = (watcher.shownAt - processStartSinceBoot()) * 1000.0;
    std::printf("process start to Home shown: %.0f ms (the splash takes 400 ms by design)\n", totalMs);
    std::printf("fourth tick to Home shown:   %.1f ms (target 60 ms)\n", watcher.afterTickMs);
    std::printf("peak resident memory:        %.1f MB (target 60 MB)\n", peakMb);
    qm::forms().destroyAll();
    return 0;
}
