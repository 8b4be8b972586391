#include "support/window_test.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <memory>

// A middle click pastes the X server's primary selection, the text last selected in any program, into
// a number box as its keys typed would give it (through the box's key filter, full-width forms as their
// ASCII keys), as one step that Ctrl+Z takes back whole. Run on an X server with a window manager
// (with_window_manager.sh): another program (xclip) holds the selection, and the click and the keys come
// through the X server (xdotool), as a designer's do.
namespace {

class PrimarySelection : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test pastes through a real X server";
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(startProgram(), kStateWaitMs))
            << "the main window was not shown within " << kStateWaitMs / 1000 << " s";
    }
    void TearDown() override {
        endSelectionOwner();
        UserDataWindowTest::TearDown();
    }

    // A tool with `args` run to its end, while the program goes on taking events; fails saying how it
    // did not.
    [[nodiscard]] static ::testing::AssertionResult run(const QString& tool, const QStringList& args) {
        const std::string command = (tool + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString();
        QProcess process;
        process.start(tool, args);
        if (!process.waitForStarted(kStateWaitMs))
            return ::testing::AssertionFailure() << command << " does not start: " << process.errorString().toStdString();
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kStateWaitMs))
            return ::testing::AssertionFailure() << command << " did not end within " << kStateWaitMs / 1000 << " s";
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return ::testing::AssertionFailure() << command << " failed (exit code " << process.exitCode() << "): "
                                                 << process.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

    // `text` selected in another program (xclip, which holds it until it is ended), once the program
    // reads it as the selection.
    [[nodiscard]] ::testing::AssertionResult selectInAnotherProgram(const QString& text) {
        endSelectionOwner();
        owner_ = std::make_unique<QProcess>();
        owner_->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                QStringLiteral("primary"), QStringLiteral("-in")});
        if (!owner_->waitForStarted(kStateWaitMs))
            return ::testing::AssertionFailure() << "xclip does not start: " << owner_->errorString().toStdString();
        owner_->write(text.toUtf8());
        owner_->closeWriteChannel();
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!QTest::qWaitFor(
                [&] { return !clipboard->ownsSelection() && clipboard->text(QClipboard::Selection) == text; }, kStateWaitMs))
            return ::testing::AssertionFailure()
                   << "the selection is not xclip's \"" << text.toStdString() << "\" within " << kStateWaitMs / 1000
                   << " s: \"" << clipboard->text(QClipboard::Selection).toStdString() << "\" "
                   << owner_->readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }

    void endSelectionOwner() {
        if (!owner_)
            return;
        owner_->kill();
        owner_->waitForFinished(kStateWaitMs);
        owner_.reset();
    }

    // Where `local` of `widget` lies on the X server's screen, in its pixels.
    static QPoint onDevice(const QWidget* widget, const QPoint& local) {
        const QScreen* screen = widget->window()->windowHandle()->screen();
        const QPoint origin = screen->geometry().topLeft();
        return origin + (widget->mapToGlobal(local) - origin) * screen->devicePixelRatio();
    }

    std::unique_ptr<QProcess> owner_;
};

// Each box holds a typed "3" with the cursor after it, and the middle button clicks after the text: what
// the selection's keys give comes after the "3". Expected values are the keys of "1a2。5" each box's filter
// lets through, "。" typed as ".".
TEST_F(PrimarySelection, MiddleClickPastesAsTheKeysWouldTypeAndCtrlZTakesItBack) {
    struct Case {
        const char* window;
        const char* box;
        const char* shown;
        const char* enabledBy = nullptr; // a check box that enables the box
    };
    const Case cases[] = {
        {"Form0a", "Text1", "3125", "Check1"}, // 管件数量: digits only
        {"Form21", "Text1", "312.5"},           // digits and "."
        {"Form26a", "Text4", "312.5"},          // digits, "." and "-"
        {"Form0", "Text8", "31a2.5"},           // 流量: no key filter
        {"Form23", "Combo9", "31a2.5"},         // 使用时间: an editable list's line
    };
    const QString selected = QStringLiteral("1a2。5");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box);
        FormBase* window = open(QString::fromUtf8(c.window));
        ASSERT_NE(window, nullptr);
        if (c.enabledBy)
            control<QCheckBox>(window, QString::fromUtf8(c.enabledBy))->setChecked(true);
        QWidget* target = control<QWidget>(window, QString::fromUtf8(c.box));
        auto* list = qobject_cast<QComboBox*>(target);
        QLineEdit* line = list ? list->lineEdit() : qobject_cast<QLineEdit*>(target);
        ASSERT_NE(line, nullptr);
        // The focus in the box first: a box that selects its text on getting the focus has done so (and
        // made it the selection) before another program selects.
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, kStateWaitMs))
            << "the focus is not in the box within " << kStateWaitMs / 1000 << " s";
        // "3" typed: a paste that is no step of its own would be undone with it.
        line->clear();
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("3")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->text() == QStringLiteral("3"); }, kStateWaitMs))
            << "the typed 3 is not in the box within " << kStateWaitMs / 1000 << " s: it holds " << line->text().toStdString();
        ASSERT_TRUE(selectInAnotherProgram(selected));

        const QPoint end = onDevice(line, QPoint(line->width() - 3, line->height() / 2));
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(end.x()),
                                                     QString::number(end.y()), QStringLiteral("click"), QStringLiteral("2")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->text() != QStringLiteral("3"); }, kStateWaitMs))
            << "the middle click pasted nothing within " << kStateWaitMs / 1000 << " s";
        EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));

        ASSERT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+z")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return line->text() == QStringLiteral("3"); }, kStateWaitMs))
            << "Ctrl+Z did not take the whole paste back within " << kStateWaitMs / 1000 << " s: the box holds "
            << line->text().toStdString();
        window->Unload();
        settle();
    }
}

} // namespace
