#include "common/message_box.h"
#include "common/window_frame.h"
#include "support/window_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <functional>

// Every window opens with its frame, title bar included, on the free area of its screen; a window
// larger than that area has its frame's top left corner at the area's. The suite runs on headless
// screens of 800 × 600, 1024 × 768 and 1366 × 768 at a scale of 150 % (911 × 512), and on two headless
// screens side by side, the primary one on the right, whose free area starts at x = 1366. A headless
// screen has no window manager: it frames each window with a thin border and no title bar. The title
// bar of a real window manager is checked on an X server with one: twm on Xvfb, 1366 × 768 at 150 %
// (tests/common/with_window_manager.sh, which sets QUILLMERE_WINDOW_MANAGER).
namespace {

// The top-level windows the user sees.
QList<QWidget*> shownWindows() {
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            shown << w;
    return shown;
}

// Along each side the frame lies within the area, or, larger than the area, starts at its edge.
bool inSight(const QRect& frame, const QRect& area) {
    const auto along = [](int low, int size, int areaLow, int areaSize) {
        return size > areaSize ? low == areaLow : low >= areaLow && low + size <= areaLow + areaSize;
    };
    return along(frame.left(), frame.width(), area.left(), area.width()) &&
           along(frame.top(), frame.height(), area.top(), area.height());
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "×" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// The window's frame as the window system has it now (the widget's own copy of it is updated only on
// the window's next move or resize).
QRect frameOf(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : window->frameGeometry();
}

bool framed(const QWidget* window) {
    return frameOf(window) != window->geometry();
}

// Whether shown windows get a frame: the headless screen's border at once, a window manager's once it
// has framed the window; an X server without a window manager gives none.
bool windowsGetFrames() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           qEnvironmentVariableIsSet("QUILLMERE_WINDOW_MANAGER");
}

// Waits until every shown window is framed and in sight (at once headless; on an X server, once the
// window manager has framed the windows and they have been put in place), then says which are not.
void expectShownWindowsInSight(const char* moment) {
    const bool frames = windowsGetFrames();
    const auto allInSight = [frames] {
        for (QWidget* w : shownWindows())
            if ((frames && !framed(w)) || !inSight(frameOf(w), qm::availableScreenArea(w)))
                return false;
        return true;
    };
    QCoreApplication::processEvents();
    (void)QTest::qWaitFor(allInSight, kStateWaitMs); // the wall time only bounds a hang
    for (QWidget* w : shownWindows()) {
        const QRect area = qm::availableScreenArea(w);
        EXPECT_TRUE(!frames || framed(w)) << w->objectName().toStdString() << " " << moment << ": no frame";
        EXPECT_TRUE(inSight(frameOf(w), area))
            << w->objectName().toStdString() << " " << moment << ": frame " << describe(frameOf(w))
            << ", free area " << describe(area);
    }
}

// Waits until the window's frame is where `placed` says (it may move once the window manager has
// framed it), and gives the frame.
QRect settledFrame(QWidget* window, const std::function<bool(const QRect&)>& placed) {
    const bool frames = windowsGetFrames();
    (void)QTest::qWaitFor([&] { return (!frames || framed(window)) && placed(frameOf(window)); },
                          kStateWaitMs);
    return frameOf(window);
}

// The screen a frame lies on: the one holding its centre.
QScreen* screenOf(const QRect& frame) {
    return QGuiApplication::screenAt(frame.center());
}

class WindowsInSight : public WindowTest, public ::testing::WithParamInterface<QString> {};

TEST_P(WindowsInSight, FrameOnTheScreenAfterLoadAndAfterItsCalculation) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    expectShownWindowsInSight("after load");
    // Nothing else on the screen is active: the window opens on the primary screen.
    EXPECT_EQ(screenOf(window->frameGeometry()), QGuiApplication::primaryScreen())
        << describe(window->frameGeometry());
    QPushButton* compute = window->defaultButton();
    if (!compute || !compute->isEnabled())
        return;
    click(compute);
    expectShownWindowsInSight("after its calculation");
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsInSight, ::testing::ValuesIn(registeredWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

class CornerAndDialogsInSight : public WindowTest {};

// The elevation calculator opens in the bottom right corner of the free area, its frame ending there;
// its 返回 hides it, and opened again from the menu it comes back to the same place.
TEST_F(CornerAndDialogsInSight, ElevationCalculatorInTheBottomRightCornerAtEachOpening) {
    FormBase* window = open(QStringLiteral("Form24"));
    ASSERT_NE(window, nullptr);
    const QRect area = qm::availableScreenArea(window);
    const auto inCorner = [&](const QRect& frame) { return frame.bottomRight() == area.bottomRight(); };
    QRect frame = settledFrame(window, inCorner);
    EXPECT_EQ(frame.bottomRight(), area.bottomRight()) << describe(frame);
    EXPECT_TRUE(area.contains(frame));

    // With 新窗口运行子版块 on, the main window stays minimised beside it; off, it is hidden, and no
    // other window on the screen tells what frame the window will get.
    for (const bool newWindow : {true, false}) {
        SCOPED_TRACE(newWindow ? "新窗口运行子版块 on" : "新窗口运行子版块 off");
        click(control<QPushButton>(window, QStringLiteral("Command7")));
        ASSERT_FALSE(window->isVisible());
        FormBase* main = qm::home();
        ASSERT_TRUE(main->isVisible());
        control<QCheckBox>(main, QStringLiteral("Check1"))->setChecked(newWindow);
        main->findChild<QAction*>(QStringLiteral("高程计算器"))->trigger();
        ASSERT_TRUE(window->isVisible());
        frame = settledFrame(window, inCorner);
        EXPECT_EQ(frame.bottomRight(), area.bottomRight()) << "shown again: " << describe(frame);
    }
}

// A message box over a window in the screen's corner, one whose text is taller than the screen, and
// the file dialog: each framed in sight.
TEST_F(CornerAndDialogsInSight, MessageBoxesAndTheFileDialog) {
    FormBase* window = open(QStringLiteral("Form24"));
    ASSERT_NE(window, nullptr);
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("%1. 取值参照表的第 %1 行").arg(i);
    const QString texts[] = {QStringLiteral("清除起、终点标高及管长？"), lines.join(QLatin1Char('\n'))};
    for (const QString& text : texts) {
        const auto box = qm::makeMessageBox(window, {qm::kProductTitle, text, QMessageBox::Question,
                                                     QMessageBox::Yes | QMessageBox::No});
        box->show();
        expectShownWindowsInSight(text.size() > 100 ? "tall message" : "message");
        box->close();
    }
    QFileDialog dialog(window, QStringLiteral("保存文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    expectShownWindowsInSight("file dialog");
}

// Where a frame goes: inside the area as near the wanted place as it can, at the area's top left along a
// side where it is larger, or in a corner.
TEST(FramePlacement, InsideTheAreaOrAtItsTopLeft) {
    const QRect area(0, 24, 911, 488);
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint placed;
    };
    const Case cases[] = {
        {{100, 100}, {300, 200}, {100, 100}},            // inside already
        {{-5, -30}, {300, 200}, {0, 24}},                 // above and left of the area
        {{800, 400}, {300, 200}, {911 - 300, 512 - 200}}, // beyond the right and the bottom
        {{50, -30}, {600, 560}, {50, 24}},                // taller than the area: at its top
        {{-10, 100}, {1000, 300}, {0, 100}},              // wider than the area: at its left
        {{0, 24}, {911, 488}, {0, 24}},                   // as large as the area
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::placedInside(c.wanted, c.size, area), c.placed) << describe(QRect(c.wanted, c.size));
    EXPECT_EQ(qm::placedInCorner(Qt::BottomRightCorner, {300, 200}, area), QPoint(611, 312));
    EXPECT_EQ(qm::placedInCorner(Qt::BottomRightCorner, {300, 600}, area), QPoint(611, 24));
    EXPECT_EQ(qm::placedInCorner(Qt::TopLeftCorner, {300, 200}, area), QPoint(0, 24));
}

// Two screens side by side: the primary one on the right (its free area starting at x = 1366), another
// on the left.
class TwoScreens : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "run with tests/data/screens_side_by_side.json";
        primary_ = QGuiApplication::primaryScreen();
        other_ = screens.at(0) == primary_ ? screens.at(1) : screens.at(0);
        ASSERT_EQ(primary_->geometry().left(), other_->geometry().right() + 1) << "the primary screen on the right";
    }

    // The main window shown and active on `screen`.
    FormBase* mainWindowOn(QScreen* screen) {
        FormBase* main = startProgram();
        main->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
        activate(main);
        EXPECT_EQ(screenOf(main->frameGeometry()), screen);
        return main;
    }

    QScreen* primary_ = nullptr;
    QScreen* other_ = nullptr;
};

// A window opened from the menu opens on the screen of the active window, the main window, whichever
// screen that is: centred there, or in its corner.
TEST_F(TwoScreens, NewWindowsOpenOnTheActiveWindowsScreen) {
    for (QScreen* screen : {other_, primary_}) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        FormBase* main = mainWindowOn(screen);
        main->findChild<QAction*>(QStringLiteral("压力流量计算器"))->trigger();
        FormBase* centred = qm::forms().find(QStringLiteral("Form21"));
        ASSERT_NE(centred, nullptr);
        const QRect frame = settledFrame(centred, [&](const QRect& f) { return area.contains(f); });
        EXPECT_TRUE(area.contains(frame)) << describe(frame) << " in " << describe(area);
        EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << describe(frame);

        mainWindowOn(screen)->findChild<QAction*>(QStringLiteral("高程计算器"))->trigger();
        FormBase* corner = qm::forms().find(QStringLiteral("Form24"));
        ASSERT_NE(corner, nullptr);
        const QRect cornerFrame =
            settledFrame(corner, [&](const QRect& f) { return f.bottomRight() == area.bottomRight(); });
        EXPECT_EQ(cornerFrame.bottomRight(), area.bottomRight()) << describe(cornerFrame);
        qm::forms().destroyAll();
        settle();
    }
}

// A window the user left across both screens, wholly in sight, is shown again where it was; one left
// partly beyond the outer edge of a screen comes back inside that screen.
TEST_F(TwoScreens, AWindowShownAgainKeepsItsPlaceWhileInSight) {
    FormBase* window = open(QStringLiteral("Form21"));
    ASSERT_NE(window, nullptr);
    const QRect right = primary_->availableGeometry();
    const auto showAgainAt = [&](const QPoint& topLeft) {
        window->move(topLeft);
        settle();
        window->Hide();
        settle();
        window->Show();
        return settledFrame(window, [](const QRect&) { return true; });
    };
    const QPoint across(right.left() - window->frameGeometry().width() / 2, 100);
    QRect frame = showAgainAt(across);
    EXPECT_EQ(frame.topLeft(), across) << describe(frame);

    const QPoint beyond(right.right() - window->frameGeometry().width() / 2, 100);
    frame = showAgainAt(beyond);
    EXPECT_TRUE(right.contains(frame)) << describe(frame) << " in " << describe(right);
    EXPECT_EQ(frame.right(), right.right()) << describe(frame);
}

} // namespace
