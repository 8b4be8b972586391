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

namespace {

// A window as a failure names it: its name, or its class where it has none.
std::string nameOf(const QWidget* window) {
    if (!window)
        return "none";
    return window->objectName().isEmpty() ? window->metaObject()->className() : window->objectName().toStdString();
}

} // namespace

FormBase* WindowTest::open(const QString& name) {
    FormBase* main = startProgram();
    if (name == main->objectName()) { // shown already: hidden and shown at once, a window manager may lose it
        if (const ::testing::AssertionResult active = activate(main); !active)
            return failed(active);
        return main;
    }
    const bool newWindow = main->findChild<QCheckBox*>(QStringLiteral("Check1")) &&
                           main->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked();
    if (newWindow)
        main->setWindowStateValue(1);
    else
        main->Hide();
    FormBase* window = qm::forms().load(name);
    if (!window)
        return failed(::testing::AssertionFailure() << "no window " << name.toStdString());
    window->Show();
    if (const ::testing::AssertionResult active = activate(window); !active)
        return failed(active);
    return window;
}

std::nullptr_t WindowTest::failed(const ::testing::AssertionResult& wait) {
    // A fatal failure, as ASSERT records it (ASSERT itself only ends a function that returns nothing).
    [&] { GTEST_FATAL_FAILURE_(wait.message()); }();
    return nullptr;
}

namespace {

// Ends the run once the test is over: GoogleTest puts its flags back as a test's fixture goes, and reads
// fail_fast after it told the test's end, skipping every test after a failed one.
class EndTheRunAfterThisTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { GTEST_FLAG_SET(fail_fast, true); }
};

} // namespace

::testing::AssertionResult waited(::testing::AssertionResult outcome) {
    static bool ending = false;
    if (!outcome && !ending) {
        ending = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndTheRunAfterThisTest); // owned by GoogleTest
    }
    return outcome;
}

::testing::AssertionResult WindowTest::activate(QWidget* window) {
    // Asked once the window is on the screen: a window manager drops a request for a window shown again
    // just after it was hidden that comes before it has mapped the window anew.
    if (!QTest::qWaitForWindowExposed(window, kStateWaitMs))
        return waited(::testing::AssertionFailure() << nameOf(window) << " was not shown on the screen within "
                                                    << kStateWaitMs / 1000 << " s (visible: " << window->isVisible()
                                                    << ", minimised: " << window->isMinimized() << ")");
    window->activateWindow();
    // The offscreen platform of Qt 6.4 does not make a window active on its request alone; the call that
    // does is deprecated from Qt 6.5 on, where it does the same.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
    if (!QTest::qWaitForWindowActive(window, kStateWaitMs))
        return waited(::testing::AssertionFailure() << nameOf(window) << " did not become the active window within "
                                                    << kStateWaitMs / 1000 << " s: the active window is "
                                                    << nameOf(QApplication::activeWindow()));
    return ::testing::AssertionSuccess();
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
