/*
 * Tests the window that interpolates Kh from a design user count, opened by an action in the
 * all-day window. The fixture's openFrom sets the all-day window's reference row and user count
 * before it fires that action, so the interpolation window opens with that count and the row's
 * range. The tests check four things: the preset range boxes and which of them are locked, the
 * computed Kh for counts inside and outside a range, that returning writes Kh into the all-day
 * window while cancelling or closing does not, and the messages for an empty or non-numeric count.
 */
#include "hotwater/all_day_window.h"
#include "hotwater/kh_interpolation_window.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class KhInterpolationWindow : public WindowTest {
protected:
    // The all-day window with the Kh reference row and user count given, and the interpolation opened from it.
    Form3* openFrom(Form23* allDay, int referenceRow, const QString& users) {
        // The row and count have to be set before the action fires; the assertions below expect
        // the count to appear in Text5 as soon as the window opens.
        qm::setListIndex(allDay->Combo4, referenceRow);
        allDay->Text1->setText(users);
        allDay->findChild<QAction*>(QStringLiteral("内插值"))->trigger();
        // The action returns nothing, so the window is looked up by name in the registry.
        // qobject_cast gives null if no Form3 is loaded, and the callers assert against that.
        return qobject_cast<Form3*>(qm::forms().find(QStringLiteral("Form3")));
    }
    Form23* allDay() { return static_cast<Form23*>(open(QStringLiteral("Form23"))); }
};

} // namespace

TEST_F(KhInterpolationWindow, OpensBesideTheAllDayWindowWithItsRange) {
    Form23* a = allDay();
    ASSERT_NE(a, nullptr);
    Form3* w = openFrom(a, 3, QStringLiteral("400"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(w->windowTitle(), "内插值计算器_4.5.10");
    EXPECT_EQ(w->Text5->text(), "400");
    EXPECT_EQ(w->Text1->text(), "150");
    EXPECT_EQ(w->Text2->text(), "1200");
    EXPECT_EQ(w->Text3->text(), "2.6");
    EXPECT_EQ(w->Text4->text(), "3.33");
    EXPECT_EQ(w->Text6->text(), "0");
    for (QLineEdit* locked : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text6})
        EXPECT_TRUE(locked->isReadOnly()) << locked->objectName().toStdString();
    EXPECT_FALSE(w->Text5->isReadOnly());
    EXPECT_EQ(w->Command1->text(), "内插值计算");
    EXPECT_EQ(w->Command2->text(), "返回结果");
    EXPECT_EQ(w->Command3->text(), "取消计算");

    // The office row has no range: the boxes keep the earlier preset.
    openFrom(a, 9, QStringLiteral("20"));
    EXPECT_EQ(w->Text5->text(), "20");
    EXPECT_EQ(w->Text1->text(), "150");
    EXPECT_EQ(w->Text4->text(), "3.33");
}

// Kh = K2 − (K2 − K1)(N − N1)/(N2 − N1) with "0.00", then held within the range's texts as texts.
TEST_F(KhInterpolationWindow, InterpolatesAndHoldsTheResultWithinTheRangeTexts) {
    // Pairs of cases show where the result is held. A count inside a range gets the value
    // formatted as "0.00" (row 4 at 1200 shows "3.20"). A count past a range end gets that end's
    // Kh text exactly as written (row 4 at 1300 shows "3.2"; row 0 shows "2.75" at both 6000 and
    // 8000, and "4.8" at both 50 and 100).
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "1000", "4.49"}, {0, "200", "4.77"}, {0, "6000", "2.75"}, {0, "8000", "2.75"},
        {0, "50", "4.8"},    {0, "100", "4.8"},  {6, "500", "4.04"},  {2, "150", "4.00"},
        {4, "1300", "3.2"},  {4, "1200", "3.20"},
    };
    Form23* a = allDay();
    ASSERT_NE(a, nullptr);
    // The same all-day window serves every case; each openFrom presets it again and reopens the
    // interpolation window.
    for (const auto& [row, users, kh] : cases) {
        SCOPED_TRACE(std::to_string(row) + " " + users);
        Form3* w = openFrom(a, row, users);
        w->Command1->click();
        EXPECT_EQ(w->Text6->text(), kh);
    }
    // A held count is not refused: no case raises a message.
    EXPECT_TRUE(messages().empty());
}

TEST_F(KhInterpolationWindow, ReturnResultWritesKhAndCancelDoesNot) {
    Form23* a = allDay();
    ASSERT_NE(a, nullptr);
    FormBase* main = qm::home();
    Form3* w = openFrom(a, 0, QStringLiteral("1000"));
    w->Command1->click();
    // Command2 must come after Command1 so that there is a computed Kh to return; settle lets the
    // deferred unload finish before the registry is queried.
    w->Command2->click();
    settle();
    EXPECT_EQ(a->Text2->text(), "4.49");
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form3")));
    EXPECT_EQ(main->WindowState(), 1) << "the main window is not touched";

    // Both ways of dismissing are tried, Command3 and the close box. The 4.49 returned earlier
    // stays in Text2, which shows that neither way writes the newly computed Kh back.
    for (const bool byCloseBox : {false, true}) {
        w = openFrom(a, 0, QStringLiteral("50"));
        w->Command1->click();
        if (byCloseBox)
            w->close();
        else
            w->Command3->click();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form3")));
        EXPECT_EQ(a->Text2->text(), "4.49") << "nothing came back";
        EXPECT_EQ(main->WindowState(), 1);
    }
}

TEST_F(KhInterpolationWindow, RefusesAMissingOrUnusableDesignCount) {
    Form23* a = allDay();
    ASSERT_NE(a, nullptr);
    // An empty count and a non-numeric count each give their own message.
    for (const auto& [users, message] : {std::pair{"", "请输入设计人数"}, std::pair{"abc", "设计人数应为数字，请重新输入"}}) {
        Form3* w = openFrom(a, 0, QString::fromUtf8(users));
        // The window has to be active for focusWidget to report where the refusal put the focus.
        ASSERT_TRUE(activate(w));
        // Cleared here so that exactly one message, from this click, is counted.
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, message);
        EXPECT_EQ(w->focusWidget(), w->Text5);
        // A refusal leaves the result box at its preset "0".
        EXPECT_EQ(w->Text6->text(), "0");
    }
}
