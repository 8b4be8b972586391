#include "common/application.h"
#include "shell/register_windows.h"
#include "support/gtest_exit.h"
#include "support/leak_suppressions.h"
#include "support/own_home.h"
#include "support/own_temporary_folder.h"
#include "support/own_turn_folder.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// The headless platform warns about what it cannot do (raising a window); that is not a test failure.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("This plugin does not support")))
        return;
    standardHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv) {
    standardHandler = qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's input method is no test's (its plugin would talk to the user's session, or abort where the
    // machine has no machine id): only a run on an input method of the tests' own (with_input_method.sh, which
    // names its focus script) types through one.
    if (qEnvironmentVariableIsEmpty("INPUT_METHOD_FOCUS"))
        qunsetenv("QT_IM_MODULE");
    // Tests never touch the user's own settings files, and leave nothing outside their own folders.
    const OwnTemporaryFolder temporary;
    const OwnHome home;
    QStandardPaths::setTestModeEnabled(true);
    const OwnTurnFolder turns;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qm::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    qm::registerAllWindows();
    return exitCodeOf(RUN_ALL_TESTS());
}
