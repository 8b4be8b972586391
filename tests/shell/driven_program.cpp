// The program itself, its own main linked in beside this file, driven by a test through its standard
// input, one command a line: "save PATH" saves a short text at PATH as the program's windows save, and
// answers "saved" or "failed: REASON"; "quit" closes the main window as the user does. It says "home"
// once the main window shows.
#include "saves/text_file.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QWidget>

#include <unistd.h>

namespace {

void tell(const QByteArray& line) {
    const QByteArray out = line + '\n';
    if (::write(1, out.constData(), size_t(out.size())) != out.size())
        ::_exit(3);
}

class MainWindowShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == QStringLiteral("Home"))
            tell("home");
        return false;
    }
};

void obey(const QByteArray& line) {
    if (line == "quit") {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("Home"))
                window->close();
    } else if (line.startsWith("save ")) {
        QString reason;
        tell(qm::writeFileWhole(QFile::decodeName(line.mid(5)), "x", &reason) ? QByteArray("saved") : "failed: " + reason.toUtf8());
    }
}

void drive() {
    qApp->installEventFilter(new MainWindowShown(qApp));
    auto* input = new QSocketNotifier(0, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
        static QByteArray pending;
        char buffer[4096];
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got <= 0) {
            input->setEnabled(false);
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            obey(line);
        }
    });
}

// Run as the application is made, before the program's main goes on: the driving starts with its event
// loop.
void atStart() {
    QMetaObject::invokeMethod(qApp, drive, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(atStart)
