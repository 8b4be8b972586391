#include "common/application.h"
#include "common/form_base.h"
#include "common/form_registry.h"
#include "shell/register_windows.h"
#include "shell/unfinished_saves.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmere"));
    qm::prepareApplication(app);
    // The program ends when the main window closes, not when the last window happens to go.
    QApplication::setQuitOnLastWindowClosed(false);
    qm::registerAllWindows();
    qm::finishUnfinishedSavesAtStart();
    qm::forms().load(QStringLiteral("Logo1"))->Show();
    const int rc = QApplication::exec();
    qm::forms().destroyAll();
    // The start's work through the journal may still be at a share that hangs, or waiting to show a
    // notice: the program ends without waiting for it or taking away what it uses.
    if (!qm::unfinishedSavesAtStartOver()) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
