#include "common/message_box.h"
#include "common/window_frame.h"
#include "support/window_test.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

// Every window opens with its frame, title bar included, on the free area of its screen; a window
// larger than that area has its frame's top left corner at the area's. The suite runs on headless
// screens of 800 × 600, 1024 × 768 and 1366 × 768 at a scale of 150 % (911 × 512). A headless screen
// has no window manager: it frames each window with a thin border and no title bar, so what is
// checked here is the frame that screen gives; the title bar of a real window manager is checked on
// an X server with one (twm on Xvfb), where this test runs as well.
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

bool framed(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

// Whether shown windows get a frame: a headless screen's border, or a window manager's on an X server.
// Asked once, of the first window shown.
bool windowsGetFrames() {
    static const bool frames = [] {
        const QList<QWidget*> shown = shownWindows();
        return !shown.isEmpty() && QTest::qWaitFor([&] { return framed(shown.first()); }, 5000);
    }();
    return frames;
}

// Waits until every shown window is framed and in sight (at once headless; on an X server, once the
// window manager has framed the windows and they have been put in place), then says which are not.
void expectShownWindowsInSight(const char* moment) {
    const auto allInSight = [] {
        for (QWidget* w : shownWindows())
            if ((windowsGetFrames() && !framed(w)) || !inSight(w->frameGeometry(), qm::availableScreenArea(w)))
                return false;
        return true;
    };
    QCoreApplication::processEvents();
    (void)QTest::qWaitFor(allInSight, 5000); // the wall time only bounds a hang
    for (QWidget* w : shownWindows()) {
        const QRect area = qm::availableScreenArea(w);
        EXPECT_TRUE(inSight(w->frameGeometry(), area))
            << w->objectName().toStdString() << " " << moment << ": frame " << describe(w->frameGeometry())
            << ", free area " << describe(area);
    }
}

class WindowsInSight : public WindowTest, public ::testing::WithParamInterface<QString> {};

TEST_P(WindowsInSight, FrameOnTheScreenAfterLoadAndAfterItsCalculation) {
    FormBase* window = open(GetParam());
    ASSERT_NE(window, nullptr);
    expectShownWindowsInSight("after load");
    QPushButton* compute = window->defaultButton();
    if (!compute || !compute->isEnabled())
        return;
    click(compute);
    expectShownWindowsInSight("after its calculation");
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowsInSight, ::testing::ValuesIn(registeredWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

class CornerAndDialogsInSight : public WindowTest {};

// The elevation calculator opens in the bottom right corner of the free area, its frame ending there.
TEST_F(CornerAndDialogsInSight, ElevationCalculatorInTheBottomRightCorner) {
    FormBase* window = open(QStringLiteral("Form24"));
    ASSERT_NE(window, nullptr);
    const QRect area = qm::availableScreenArea(window);
    settle();
    (void)QTest::qWaitFor([&] { return window->frameGeometry().bottomRight() == area.bottomRight(); }, 5000);
    EXPECT_EQ(window->frameGeometry().bottomRight(), area.bottomRight()) << describe(window->frameGeometry());
    EXPECT_TRUE(area.contains(window->frameGeometry()));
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

} // namespace
