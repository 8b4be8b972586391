#include "support/window_test.h"

#include "common/app_paths.h"
#include "shell/register_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

void WindowTest::SetUp() {
    qm::forms().destroyAll();
    qm::setMessageInterceptor([this](const qm::MessageRequest& request) {
        messages_.push_back(request);
        if (!answers_.empty()) {
            const auto answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        if (request.buttons & QMessageBox::Ok)
            return QMessageBox::Ok;
        if (request.buttons & QMessageBox::Yes)
            return QMessageBox::Yes;
        return QMessageBox::NoButton;
    });
    qm::forms().setEndProgramHandler([this] { ++programEnds_; });
}

void WindowTest::TearDown() {
    qm::forms().destroyAll();
    settle();
    qm::setMessageInterceptor({});
    qm::forms().setEndProgramHandler({});
}

void UserDataWindowTest::SetUp() {
    WindowTest::SetUp();
    dataDir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dataDir_->isValid());
    qm::setUserDataDirForTests(dataDir_->path());
}

void UserDataWindowTest::TearDown() {
    WindowTest::TearDown();
    qm::setUserDataDirForTests({});
    dataDir_.reset();
}

FormBase* WindowTest::startProgram() {
    qm::forms().load(QStringLiteral("Logo1"));
    FormBase* main = qm::forms().load(QStringLiteral("Home"));
    main->Show();
    return main;
}

FormBase* WindowTest::open(const QString& name) {
    FormBase* main = startProgram();
    if (name == main->objectName()) { // shown already: hidden and shown at once, a window manager may lose it
        activate(main);
        return main;
    }
    const bool newWindow = main->findChild<QCheckBox*>(QStringLiteral("Check1")) &&
                           main->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked();
    if (newWindow)
        main->setWindowStateValue(1);
    else
        main->Hide();
    FormBase* window = qm::forms().load(name);
    EXPECT_NE(window, nullptr) << "no window " << name.toStdString();
    if (window) {
        window->Show();
        activate(window);
    }
    return window;
}

void WindowTest::activate(QWidget* window) {
    // Asked once the window is on the screen: a window manager drops a request for a window shown again
    // just after it was hidden that comes before it has mapped the window anew.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kStateWaitMs));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kStateWaitMs));
}

void WindowTest::type(QLineEdit* box, const QString& text, bool replace) {
    box->setFocus(Qt::TabFocusReason);
    if (replace)
        box->selectAll();
    QTest::keyClicks(box, text);
}

void WindowTest::click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList registeredWindowNames() {
    qm::registerAllWindows();
    QStringList names = qm::forms().factoryNames();
    names.sort();
    return names;
}

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
