#include "common/flex_grid.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "shell/report_window.h"
#include "support/resource_use.h"
#include "support/window_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStyle>

#include <iterator>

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
        // The desktop with_input_method.sh shows, whose theme Qt took: GNOME's lays a dialog's buttons out
        // as GNOME does (and gives Return and Enter to the focused control); an X server alone's, not so.
        const QString desktop = qEnvironmentVariable("INPUT_METHOD_DESKTOP");
        ASSERT_TRUE(desktop == QStringLiteral("none") || desktop == QStringLiteral("GNOME"))
            << "the run names no desktop this test knows: \"" << desktop.toStdString() << '"';
        const int layout = QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout);
        const char* const layouts[] = {"on Windows", "on macOS", "on KDE", "on GNOME", "on Android"};
        ASSERT_EQ(layout == QDialogButtonBox::GnomeLayout, desktop == QStringLiteral("GNOME"))
            << "on " << desktop.toStdString() << " (XDG_CURRENT_DESKTOP \"" << qgetenv("XDG_CURRENT_DESKTOP").constData()
            << "\") Qt took a theme that lays a dialog's buttons out as "
            << (layout >= 0 && layout < int(std::size(layouts)) ? layouts[layout] : "on no desktop known");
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(startProgram(), kStateWaitMs))
            << "the main window was not shown within " << kStateWaitMs / 1000 << " s";
    }
    void TearDown() override {
        qApp->removeEventFilter(&log_);
        UserDataWindowTest::TearDown();
    }

    // A command with `args` run to its end, while the program goes on taking events (keys, the input
    // method's answers); fails saying how it did not.
    [[nodiscard]] static ::testing::AssertionResult run(const QString& command, const QStringList& args,
                                                        QString* output = nullptr) {
        const std::string named = (command + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString();
        QProcess process;
        process.start(command, args);
        if (!process.waitForStarted(kStateWaitMs))
            return ::testing::AssertionFailure() << named << " does not start: " << process.errorString().toStdString();
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kStateWaitMs))
            return ::testing::AssertionFailure() << named << " did not end within " << kStateWaitMs / 1000 << " s";
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return ::testing::AssertionFailure() << named << " failed (exit code " << process.exitCode() << "): "
                                                 << process.readAllStandardError().toStdString();
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return ::testing::AssertionSuccess();
    }
    [[nodiscard]] static ::testing::AssertionResult xdotool(const QStringList& args) {
        return run(QStringLiteral("xdotool"), args);
    }
    // Keys typed one after the other, as a designer types them.
    [[nodiscard]] static ::testing::AssertionResult typeKeys(const QString& text) {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    [[nodiscard]] static ::testing::AssertionResult pressKey(const QString& key) {
        return xdotool({QStringLiteral("key"), key});
    }

    // The window in front with the focus in `control`, the pointer away from where candidates open.
    // The first time a window's box that composes has the focus, the input method makes an input context
    // for it over a bus, and keys typed before that stands pass the input method by: the focus counts
    // once the input method has it there too. A request for the focus that is lost on the way (a
    // window shown earlier coming in front after it, the input method told before its context stood)
    // is made again, as a user clicks again; nothing is typed until the focus is there. Fails at once
    // when a tool it runs fails, and when the focus is not there within kStateWaitMs.
    [[nodiscard]] ::testing::AssertionResult focusOn(QWidget* control) {
        FormBase* window = qobject_cast<FormBase*>(control->window());
        const bool firstComposing = composes(control) && !composedIn_.contains(window);
        QString contextBefore;
        if (firstComposing) {
            if (::testing::AssertionResult asked = focusedInputContext(&contextBefore); !asked)
                return asked;
        }
        if (window != typedInto_) {
            typedInto_ = window;
            window->Show();
            if (!QTest::qWaitForWindowExposed(window, kStateWaitMs))
                return ::testing::AssertionFailure() << window->objectName().toStdString() << " was not shown within "
                                                     << kStateWaitMs / 1000 << " s";
        }
        QString context;
        ::testing::AssertionResult toolsRan = ::testing::AssertionSuccess();
        const auto focusIsThere = [&]() -> bool {
            if (!window->isActiveWindow()) {
                // With no window manager the X server takes a focus request at the time of the last
                // event the program saw, and drops it where the focus moved later; xdotool asks for it
                // at the server's own time, as a window manager would.
                window->activateWindow();
                toolsRan = xdotool({QStringLiteral("windowfocus"), QString::number(window->winId())});
                return !toolsRan;
            }
            if (!control->hasFocus()) {
                control->setFocus(Qt::OtherFocusReason);
                return false;
            }
            if (!firstComposing)
                return true;
            toolsRan = focusedInputContext(&context);
            if (!toolsRan)
                return true;
            if (!context.isEmpty() && context != contextBefore)
                return true;
            control->clearFocus(); // given again at the next look
            return false;
        };
        const bool came = QTest::qWaitFor(focusIsThere, kStateWaitMs);
        if (!toolsRan)
            return toolsRan;
        if (!came)
            return ::testing::AssertionFailure()
                   << "the focus is not in " << control->objectName().toStdString() << " within " << kStateWaitMs / 1000
                   << " s (window active: " << window->isActiveWindow() << ", input context in focus: \""
                   << context.toStdString() << "\")";
        if (firstComposing)
            composedIn_ << window;
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("1590"), QStringLiteral("990")});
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
    [[nodiscard]] static ::testing::AssertionResult focusedInputContext(QString* context) {
        return run(qEnvironmentVariable("INPUT_METHOD_FOCUS"), {}, context);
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
// not composed, the keys that give "。" and full-width digits in the report window give "." and ASCII
// digits, and Tab, Return and Esc do what they do: Return runs 计算 from a box inside a frame, a list,
// a check box and the other button alike, on a desktop's theme too.
TEST_F(PinyinTyping, ComposesInTextBoxesAndNotInNumberBoxesOrCells) {
    // The report window composes: "shi" and space commit 是, typed once; "." gives "。".
    auto* report = form<Form9>();
    ASSERT_TRUE(focusOn(report->Text1));
    ASSERT_TRUE(typeKeys(QStringLiteral("shi ")));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是")), QStringLiteral("是"))
        << "pinyin does not compose; the input method committed " << log_.commits.join(u'|').toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral(".")));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是。")), QStringLiteral("是。"));

    FormBase* pipe = open(QStringLiteral("Form0"));
    ASSERT_NE(pipe, nullptr);
    auto* flow = control<QLineEdit>(pipe, QStringLiteral("Text8"));
    auto* length = control<QLineEdit>(pipe, QStringLiteral("Text3"));
    // Read through a guard: a Return that closed the window fails the test, and reads nothing freed.
    const QPointer<QLineEdit> flowTph = control<QLineEdit>(pipe, QStringLiteral("Text2"));
    const auto tph = [&] { return flowTph ? flowTph->text() : QStringLiteral("(Form0 closed)"); };
    const auto whereFocusIs = [&] {
        const QWidget* focus = QApplication::focusWidget();
        const QWidget* active = QApplication::activeWindow();
        return (focus ? focus->objectName() : QStringLiteral("nothing")) + QStringLiteral(" of ") +
               (active ? active->objectName() : QStringLiteral("no window"));
    };

    // The filtered box: the "a" starts no hidden composition, so the "2" is a digit and not a
    // candidate, and 8 and 9 are not swallowed by one.
    ASSERT_TRUE(focusOn(length));
    length->selectAll();
    ASSERT_TRUE(typeKeys(QStringLiteral("1a289")));
    ASSERT_EQ(once([&] { return length->text(); }, QStringLiteral("1289")), QStringLiteral("1289"));
    // A letter, then Tab: the focus moves on.
    ASSERT_TRUE(typeKeys(QStringLiteral("x")));
    ASSERT_TRUE(pressKey(QStringLiteral("Tab")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !length->hasFocus(); }, kStateWaitMs)) << "Tab was eaten";
    EXPECT_EQ(length->text(), QStringLiteral("1289"));

    // Full-width forms on in the report window: a digit comes as "３".
    ASSERT_TRUE(focusOn(report->Text1));
    report->Text1->moveCursor(QTextCursor::End);
    ASSERT_TRUE(pressKey(fullWidthKey_));
    ASSERT_TRUE(typeKeys(QStringLiteral("3")));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是。３")), QStringLiteral("是。３"));

    // The unfiltered number box: the keys that give "２。５" in the report window come as ASCII keys.
    ASSERT_TRUE(focusOn(flow));
    flow->selectAll();
    ASSERT_TRUE(typeKeys(QStringLiteral("2.5")));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5")), QStringLiteral("2.5"));
    // Letters as without an input method; Backspace takes them back; Return runs 计算.
    ASSERT_TRUE(typeKeys(QStringLiteral("shi")));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5shi")), QStringLiteral("2.5shi"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pressKey(QStringLiteral("BackSpace")));
    ASSERT_EQ(once([&] { return flow->text(); }, QStringLiteral("2.5")), QStringLiteral("2.5"));
    ASSERT_TRUE(pressKey(QStringLiteral("Return")));
    // 2.5 L/s is 9 T/h.
    ASSERT_EQ(once(tph, QStringLiteral("9.0")), QStringLiteral("9.0"))
        << "Return did not run 计算: the focus is in " << whereFocusIs().toStdString() << ", 流量 is \""
        << flow->text().toStdString() << "\", the last message \"" << lastMessage().toStdString() << '"';
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();

    // Return with the focus on a list, a check box or 返  回 runs 计算 as well: the list does not open,
    // the box is not ticked, the window stays. T/h is 3.6 times L/s.
    auto* temperature = control<QComboBox>(pipe, QStringLiteral("Combo4"));
    auto* innerDiameter = control<QCheckBox>(pipe, QStringLiteral("Check1"));
    const bool ticked = innerDiameter->isChecked();
    const struct {
        QWidget* control;
        QString flow;
        QString tph;
    } enters[] = {{temperature, QStringLiteral("1"), QStringLiteral("3.6")},
                  {innerDiameter, QStringLiteral("4"), QStringLiteral("14.4")},
                  {control<QPushButton>(pipe, QStringLiteral("Command2")), QStringLiteral("0.5"), QStringLiteral("1.8")}};
    for (const auto& enter : enters) {
        flow->setText(enter.flow);
        ASSERT_TRUE(focusOn(enter.control));
        ASSERT_TRUE(pressKey(QStringLiteral("Return")));
        ASSERT_EQ(once(tph, enter.tph), enter.tph) << "Return did not run 计算: the focus is in " << whereFocusIs().toStdString();
        EXPECT_FALSE(temperature->view()->isVisible()) << "Return opened 水温's list";
        EXPECT_EQ(innerDiameter->isChecked(), ticked) << "Return ticked 计算内径";
    }

    // A cell of the segment grid, entered with a click: digits as ASCII, letters as keys; the cell left
    // for the next keeps its text.
    form<Form13b>()->Show();
    auto* segments = form<Form13c>();
    segments->Show();
    const auto clickCell = [&](int row, int col) {
        ASSERT_TRUE(focusOn(segments->Grid1));
        const QRect cell = segments->Grid1->cellRect(row, col);
        const QPoint at = segments->Grid1->viewport()->mapToGlobal(cell.center());
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                             QStringLiteral("1590"), QStringLiteral("990")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return segments->Grid1->currentRow() == row; }, kStateWaitMs))
            << "the click did not make row " << row << " the current one within " << kStateWaitMs / 1000
            << " s: the current row is " << segments->Grid1->currentRow();
    };
    const auto cell = [&](int row, int col) { return qm::TextMatrix(segments->Grid1, row, col); };
    ASSERT_NO_FATAL_FAILURE(clickCell(1, 1));
    ASSERT_TRUE(typeKeys(QStringLiteral("60")));
    ASSERT_EQ(once([&] { return cell(1, 1); }, QStringLiteral("60")), QStringLiteral("60"));
    ASSERT_NO_FATAL_FAILURE(clickCell(1, 2));
    ASSERT_TRUE(typeKeys(QStringLiteral("5a0")));
    ASSERT_EQ(once([&] { return cell(1, 2); }, QStringLiteral("5a0")), QStringLiteral("5a0"));
    ASSERT_NO_FATAL_FAILURE(clickCell(2, 1));
    ASSERT_TRUE(typeKeys(QStringLiteral("30")));
    ASSERT_EQ(once([&] { return cell(2, 1); }, QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("60"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("5a0"));

    // Back in the report window, pinyin and full-width forms are still on.
    ASSERT_TRUE(focusOn(report->Text1));
    report->Text1->moveCursor(QTextCursor::End);
    ASSERT_TRUE(typeKeys(QStringLiteral("4")));
    ASSERT_EQ(once([&] { return report->Text1->toPlainText(); }, QStringLiteral("是。３４")), QStringLiteral("是。３４"));

    // Esc after a letter in a number box closes the window, as its 返  回 button does.
    ASSERT_TRUE(focusOn(flow));
    ASSERT_TRUE(typeKeys(QStringLiteral("a")));
    ASSERT_TRUE(pressKey(QStringLiteral("Escape")));
    EXPECT_TRUE(QTest::qWaitFor([] { return !qm::forms().isLoaded(QStringLiteral("Form0")); }, kStateWaitMs))
        << "Esc was eaten";
}

} // namespace
