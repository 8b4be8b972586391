#include "support/layout_check.h"
#include "support/window_test.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

// Every registered window, after load and after its default calculation, reads right: no caption
// wider than its control, no control cut by its parent's edge, lying on a sibling or drawn over its
// frame's lines, no label's text cut, and every box the program wrote shows its text from the first
// character.
namespace {

class WindowLayout : public WindowTest, public ::testing::WithParamInterface<QString> {
protected:
    void look(FormBase* window, const char* moment) {
        settle();
        const QString shots = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(window->objectName() + QLatin1Char('_') +
                                                     QLatin1String(moment) + QStringLiteral(".png")));
        const QStringList faults = layoutFaults(window->client());
        EXPECT_TRUE(faults.isEmpty()) << window->objectName().toStdString() << " " << moment << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
};

TEST_P(WindowLayout, ReadsRightAfterLoadAndAfterItsCalculation) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    look(window, "load");
    QPushButton* compute = window->defaultButton();
    if (!compute || !compute->isEnabled())
        return;
    click(compute);
    settle();
    ASSERT_TRUE(qm::forms().isLoaded(GetParam()));
    look(window, "calculated");
}

// The program's longest messages, shown over their window as the user sees them, fit every screen
// the window may stand on: a plain message box where its text fits, else a box whose text
// scrolls. Headless there is one screen of 800 × 800; the test run with screens.json has screens from
// 800 × 600 to 1920 × 1080.
class MessageBoxOnScreen : public WindowTest {};

TEST_F(MessageBoxOnScreen, LongestTextsFitEveryScreen) {
    struct Case {
        const char* window;
        const char* command;
    };
    const Case cases[] = {
        {"Form32", "饮用"}, {"Form32", "洗消"}, {"Form32", "防护时间"}, {"Form23", "参考"},
        {"Form8", "提示"},  {"Form6", "提示"},  {"Home", "免责声明"},   {"Home", "编制依据"},
    };
    for (const Case& c : cases) {
        FormBase* window = open(QString::fromUtf8(c.window));
        ASSERT_NE(window, nullptr);
        auto* command = window->findChild<QAction*>(QString::fromUtf8(c.command));
        ASSERT_NE(command, nullptr);
        clearMessages();
        command->trigger();
        ASSERT_EQ(messages().size(), 1u);
        const qm::MessageRequest request = messages().front();
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->availableGeometry();
            SCOPED_TRACE(std::string(c.window) + " " + c.command + " on " + std::to_string(area.width()) + "×" +
                         std::to_string(area.height()));
            window->move(area.topLeft() + QPoint(20, 20));
            settle();
            ASSERT_EQ(window->screen(), screen);
            const auto box = qm::makeMessageBox(window, request);
            box->show();
            settle();
            // Where on its screen a box opens is the window manager's to say.
            EXPECT_EQ(box->screen(), screen);
            EXPECT_LE(box->frameGeometry().width(), area.width());
            EXPECT_LE(box->frameGeometry().height(), area.height())
                << (qobject_cast<QMessageBox*>(box.get()) ? "message box" : "scrolling box");
            box->close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(registeredWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

} // namespace
