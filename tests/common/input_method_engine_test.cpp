#include "common/flex_grid.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "shell/report_window.h"
#include "support/resource_use.h"
#include "support/window_test.h"

#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSet>

// Typing as a designer in China types: keys from the X server (xdotool) through a Chinese input method,
// fcitx5 or ibus, with pinyin active, into the program's windows on that X server. Run by
// with_input_method.sh, which starts the X server, the session bus and the input method for this
// program alone.
namespace {

// What the input method has sent the program: the texts it committed, in order.
class InputMethodLog : public QObject {
public:
    QStringList commits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
            if (!commit.isEmpty())
                commits << commit;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Every wait is for a state and ends as soon as it comes; its bound is only against a hang.
class PinyinTyping : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test types through a real X server";
        const bool fcitx = qgetenv("QT_IM_MODULE") == "fcitx";
        ASSERT_TRUE(fcitx || qgetenv("QT_IM_MODULE") == "ibus");
        // scripts/deps.sh installs Qt's plugin of either input method.
        const QString plugin = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                                   .filePath(fcitx ? QStringLiteral("platforminputcontexts/libfcitx5platforminputcontextplugin.so")
                                                   : QStringLiteral("platforminputcontexts/libibusplatforminputcontextplugin.so"));
        ASSERT_TRUE(QFile::exists(plugin)) << "Qt's plugin for the input method is not installed (" << plugin.toStdString() << ")";
        // The key with_input_method.sh gives each input method to switch full-width forms on and off.
        fullWidthKey_ = fcitx ? QStringLiteral("ctrl+shift+F12") : QStringLiteral("shift+space");
        qApp->installEventFilter(&log_);
        // The main window shown and asking for the focus before any window the test types into does.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(startProgram(), kStateWaitMs));
    }
    void TearDown() override {
        qApp->removeEventFilter(&log_);
        UserDataWindowTest::TearDown();
    }

    // xdotool with `args`, while the program goes on taking events (keys, the input method's answers).
    static void xdotool(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(process.waitForStarted(kStateWaitMs)) << "xdotool does not start";
        ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kStateWaitMs));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // Keys typed one after the other, as a designer types them.
    static void typeKeys(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    static void pressKey(const QString& key) { xdotool({QStringLiteral("key"), key}); }

    // The window in front with the focus in `control`, the pointer away from where candidates open.
    // The first time a window's box that composes has the focus, the input method makes an input context
    // for it over a bus, and keys typed before that stands pass the input method by: the focus counts
    // once the input method has it there too. A request for the focus that is lost on the way (a
    // window shown earlier coming in front after it, the input method told before its context stood)
    // is made again, as a user clicks again; nothing is typed until the focus is there.
    void focusOn(QWidget* control) {
        FormBase* window = qobject_cast<FormBase*>(control->window());
        const bool firstComposing = composes(control) && !composedIn_.contains(window);
        const QString contextBefore = firstComposing ? focusedInputContext() : QString();
        if (window != typedInto_) {
            typedInto_ = window;
            window->Show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kStateWaitMs));
        }
        QString context;
        const auto focusIsThere = [&] {
            if (!window->isActiveWindow()) {
                // With no window manager the X server takes a focus request at the time of the last
                // event the program saw, and drops it where the focus moved later; xdotool asks for it
                // at the server's own time, as a window manager would.
                window->activateWindow();
                xdotool({QStringLiteral("windowfocus"), QString::number(window->winId())});
                return false;
            }
            if (!control->hasFocus()) {
                control->setFocus(Qt::OtherFocusReason);
                return false;
            }
            if (!firstComposing)
                return true;
            context = focusedInputContext();
            if (!context.isEmpty() && context != contextBefore)
                return true;
            control->clearFocus(); // given again at the next look
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(focusIsThere, kStateWaitMs))
            << "the focus is not in " << control->objectName().toStdString() << " (window active: " << window->isActiveWindow()
            << ", input context in focus: \"" << context.toStdString() << "\")";
        if (firstComposing)
            composedIn_ << window;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("1590"), QStringLiteral("990")});
    }

    // Whether `control` takes compositions, as the input method plugins ask it (an event, which the
    // number boxes' behaviours answer).
    static bool composes(QWidget* control) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(control, &query);
        return query.value(Qt::ImEnabled).toBool();
    }

    // The name of the input context that the input method has the focus in, or nothing: with_input_method.sh
    // gives the command that asks.
    static QString focusedInputContext() {
        QProcess process;
        process.start(qEnvironmentVariable("INPUT_METHOD_FOCUS"), {});
        EXPECT_TRUE(process.waitForStarted(kStateWaitMs)) << "INPUT_METHOD_FOCUS does not start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kStateWaitMs));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // What `read` gives once it gives `expected`, or once the wait has given up on it (kStateWaitMs): the
    // callers assert on it, so that a test that fails ends at its first such wait.
    template <class Read>
    static QString once(Read read, const QString& expected) {
        static_cast<void>(QTest::qWaitFor([&] { return read() == expected; }, kStateWaitMs));
        return read();
    }

    QString fullWidthKey_;
    InputMethodLog log_;

private:
    QPointer<QWidget> typedInto_;   // the window the keys went to last
    QSet<const QWidget*> composedIn_; // the windows whose input context stands
};

// Pinyin composes in the report window, as a text box should; full-width forms switched on there stay
// on. Number boxes, with a key filter (管段长度) or without (流量), and the segment grid's cells still
// take every key as typed without an input method: "1a289" in a filtered box is "1289", letters are
// not composed, full-width switched on gives ASCII digits and ".", and Tab, Return and Esc do what
// they do.
TEST_F(PinyinTyping, ComposesInTextBoxesAndNotInNumberBoxesOrCells) {
    // The report window composes: "shi" and space commit 是, typed once.
    auto* report = form<Form9>();
    focusOn(report->Text1);
    typeKeys(QStringLiteral("shi "));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是")), QStringLiteral("是"))
        << "pinyin does not compose; the input method committed " << log_.commits.join(u'|').toStdString();

    FormBase* pipe = open(QStringLiteral("Form0"));
    auto* flow = control<QLineEdit>(pipe, QStringLiteral("Text8"));
    auto* length = control<QLineEdit>(pipe, QStringLiteral("Text3"));
    auto* flowTph = control<QLineEdit>(pipe, QStringLiteral("Text2"));

    // The filtered box: the "a" starts no hidden composition, so the "2" is a digit and not a
    // candidate, and 8 and 9 are not swallowed by one.
    focusOn(length);
    length->selectAll();
    typeKeys(QStringLiteral("1a289"));
    ASSERT_EQ(once([&] { return length->text(); }, QStringLiteral("1289")), QStringLiteral("1289"));
    // A letter, then Tab: the focus moves on.
    typeKeys(QStringLiteral("x"));
    pressKey(QStringLiteral("Tab"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !length->hasFocus(); }, kStateWaitMs)) << "Tab was eaten";
    EXPECT_EQ(length->text(), QStringLiteral("1289"));

    // Full-width forms on in the report window: a digit comes as "３".
    focusOn(report->Text1);
    report->Text1->moveCursor(QTextCursor::End);
    pressKey(fullWidthKey_);
    typeKeys(QStringLiteral("3"));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是３")), QStringLiteral("是３"));

    // The unfiltered number box: with full-width forms on, "2.5" still comes as ASCII keys.
    focusOn(flow);
    flow->selectAll();
    typeKeys(QStringLiteral("2.5"));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5")), QStringLiteral("2.5"));
    // Letters as without an input method; Backspace takes them back; Return runs 计算.
    typeKeys(QStringLiteral("shi"));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5shi")), QStringLiteral("2.5shi"));
    for (int i = 0; i < 3; ++i)
        pressKey(QStringLiteral("BackSpace"));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5")), QStringLiteral("2.5"));
    pressKey(QStringLiteral("Return"));
    // 2.5 L/s is 9 T/h.
    ASSERT_EQ(once([&] { return flowTph->text(); }, QStringLiteral("9.0")), QStringLiteral("9.0"));
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();

    // A cell of the segment grid, entered with a click: digits as ASCII, letters as keys; the cell left
    // for the next keeps its text.
    form<Form13b>()->Show();
    auto* segments = form<Form13c>();
    segments->Show();
    const auto clickCell = [&](int row, int col) {
        focusOn(segments->Grid1);
        const QRect cell = segments->Grid1->cellRect(row, col);
        const QPoint at = segments->Grid1->viewport()->mapToGlobal(cell.center());
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("1590"),
                 QStringLiteral("990")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return segments->Grid1->currentRow() == row; }, kStateWaitMs));
    };
    const auto cell = [&](int row, int col) { return qm::TextMatrix(segments->Grid1, row, col); };
    clickCell(1, 1);
    typeKeys(QStringLiteral("60"));
    ASSERT_EQ(once([&] { return cell(1, 1); }, QStringLiteral("60")), QStringLiteral("60"));
    clickCell(1, 2);
    typeKeys(QStringLiteral("5a0"));
    ASSERT_EQ(once([&] { return cell(1, 2); }, QStringLiteral("5a0")), QStringLiteral("5a0"));
    clickCell(2, 1);
    typeKeys(QStringLiteral("30"));
    ASSERT_EQ(once([&] { return cell(2, 1); }, QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("60"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("5a0"));

    // Back in the report window, pinyin and full-width forms are still on.
    focusOn(report->Text1);
    report->Text1->moveCursor(QTextCursor::End);
    typeKeys(QStringLiteral("4"));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是３４")), QStringLiteral("是３４"));

    // Esc after a letter in a number box closes the window, as its 返  回 button does.
    focusOn(flow);
    typeKeys(QStringLiteral("a"));
    pressKey(QStringLiteral("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !qm::forms().isLoaded(QStringLiteral("Form0")); }, kStateWaitMs))
        << "Esc was eaten";
}

} // namespace
