#include "common/flex_grid.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/rain_system_window.h"
#include "rain/segment_input_window.h"
#include "rain/segment_override_window.h"
#include "support/window_test.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>

// The windows of the detailed storm sewer as they reach a real X server's screen (run under Xvfb):
// where they lie and what the screen shows of them, read back from the screen itself.
namespace {

class DetailedOnScreen : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test looks at a real X server";
    }

    // The detailed face as the user first reaches it: the rain system window, then 室外详算.
    Form13b* firstDetailedFace() {
        startProgram();
        FormBase* a = qm::forms().load(QStringLiteral("Form13a"));
        a->Show();
        if (const ::testing::AssertionResult active = activate(a); !active)
            return failed(active);
        a->findChild<QRadioButton*>(QStringLiteral("Option4"))->click();
        auto* b = qobject_cast<Form13b*>(qm::forms().find(QStringLiteral("Form13b")));
        if (!b)
            return failed(::testing::AssertionFailure() << "室外详算 opened no detailed face");
        if (!QTest::qWaitForWindowExposed(b, kStateWaitMs))
            return failed(::testing::AssertionFailure()
                          << "the detailed face was not shown within " << kStateWaitMs / 1000 << " s");
        return b;
    }

    // What the screen shows at `area` (global coordinates) now.
    static QImage screenAt(const QRect& area) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    // Whether the screen shows nearly all the pixels of `widget` as the widget draws itself (the X
    // server draws a moment after the program): waited for, and when it does not come, the share it
    // showed last.
    static ::testing::AssertionResult shownWhole(QWidget* widget) {
        double share = 0;
        if (QTest::qWaitFor([&] { return (share = shownShareNow(widget)) > 0.98; }, kStateWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << widget->objectName().toStdString() << ": the screen showed "
                                             << share * 100 << " % of it as drawn, waited " << kStateWaitMs / 1000 << " s";
    }
    static double shownShareNow(QWidget* widget) {
        const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = screenAt(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
        if (drawn.size() != shown.size())
            return 0;
        qint64 same = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                same += drawn.pixel(x, y) == shown.pixel(x, y);
        return double(same) / (double(drawn.width()) * drawn.height());
    }

    static bool uniform(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }
};

} // namespace

// At the first 室外详算 the face and the segment window lie side by side, wholly on the screen, and
// the screen shows both of them whole; 输  入 brings the segment window forward and leaves the face's
// 计 算 button in sight.
TEST_F(DetailedOnScreen, FaceAndSegmentWindowSideBySide) {
    Form13b* b = firstDetailedFace();
    ASSERT_NE(b, nullptr);
    Form13c* c = form<Form13c>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c, kStateWaitMs));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(b->frameGeometry())) << "face off the screen";
    EXPECT_TRUE(screen.contains(c->frameGeometry())) << "segment window off the screen";
    EXPECT_FALSE(b->frameGeometry().intersects(c->frameGeometry()));
    ASSERT_TRUE(shownWhole(b));
    ASSERT_TRUE(shownWhole(c));

    b->Command3->click();
    ASSERT_TRUE(shownWhole(c->Grid1));
    ASSERT_TRUE(shownWhole(b->Command1)) << "计 算 covered";
}

// A press on a size cell of the table opens the override dialog: the screen shows its lists and
// buttons as the dialog draws them, and the dialog leaves the rows it changes in sight.
TEST_F(DetailedOnScreen, TheOverrideDialogIsDrawnBesideThePressedRow) {
    Form13b* b = firstDetailedFace();
    ASSERT_NE(b, nullptr);
    Form13c* c = form<Form13c>();
    for (int r = 1; r <= 6; ++r) {
        qm::setTextMatrix(c->Grid1, r, 1, QStringLiteral("100"));
        qm::setTextMatrix(c->Grid1, r, 2, QStringLiteral("5000"));
        qm::setTextMatrix(c->Grid1, r, 3, QStringLiteral("0.6"));
    }
    ASSERT_TRUE(activate(b));
    b->Command1->click();
    auto* d = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kStateWaitMs));

    for (const int row : {2, 5}) {
        SCOPED_TRACE(row);
        QWidget* viewport = d->Grid1->viewport();
        const QRect cell = d->Grid1->cellRect(row, 12);
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
        auto* e = qobject_cast<Form13e*>(qm::forms().find(QStringLiteral("Form13e")));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e, kStateWaitMs));

        ASSERT_TRUE(QTest::qWaitFor([&] { return !uniform(screenAt(e->geometry())); }, kStateWaitMs))
            << "the dialog's area shows one colour";
        ASSERT_TRUE(shownWhole(e));
        ASSERT_TRUE(shownWhole(e->Combo1));
        ASSERT_TRUE(shownWhole(e->Command1));

        const QRect pressed(viewport->mapToGlobal(cell.topLeft()), cell.size());
        const QRect lastRow = d->Grid1->cellRect(6, 0);
        const QRect changed(QPoint(viewport->mapToGlobal(QPoint(0, 0)).x(), pressed.top()),
                            QPoint(viewport->mapToGlobal(QPoint(viewport->width() - 1, 0)).x(),
                                   viewport->mapToGlobal(lastRow.bottomLeft()).y()));
        EXPECT_FALSE(e->frameGeometry().intersects(changed)) << "the dialog covers the rows it changes";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(e->frameGeometry()));
        EXPECT_LT(std::abs(e->frameGeometry().bottom() - pressed.top()), 40) << "beside the pressed row";
    }
}
