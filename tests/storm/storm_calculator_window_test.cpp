/*
 * Exercises the storm-intensity calculator window: its defaults, the check that moves focus to the
 * first empty parameter box, the two formula shapes and three units, refusals that clear earlier
 * results, input filtering, and opening and closing through the main window. Text7 to Text10 take
 * A, C, b and n, Text2 the value under lg, Text1 the value added to b, and Text3 to Text5 show the
 * results.
 */
#include "common/list_control.h"
#include "storm/storm_calculator_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QRadioButton>

namespace {

class StormCalculator : public WindowTest {
protected:
    Form13J* openCalculator() { return static_cast<Form13J*>(open(QStringLiteral("Form13J"))); }

    // Types the four parameters into Text7 to Text10 in that order.
    void enter(Form13J* w, const QString& A, const QString& C, const QString& b, const QString& n) {
        type(w->Text7, A);
        type(w->Text8, C);
        type(w->Text9, b);
        type(w->Text10, n);
    }
    static QStringList results(Form13J* w) { return {w->Text3->text(), w->Text4->text(), w->Text5->text()}; }
};

} // namespace

TEST_F(StormCalculator, OpensWithDefaultsAndAsksForTheFirstEmptyBox) {
    Form13J* w = openCalculator();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("暴雨强度计算器_"));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(w->Option2->isChecked());
    EXPECT_EQ(qm::ListIndex(w->Combo1), 0);
    EXPECT_EQ(qm::ListCount(w->Combo1), 3);
    EXPECT_EQ(w->Text2->text(), "3");
    EXPECT_EQ(w->Text1->text(), "5");
    for (QLineEdit* box : {w->Text3, w->Text4, w->Text5, w->Text7, w->Text8, w->Text9, w->Text10})
        EXPECT_TRUE(box->text().isEmpty());

    // With every parameter empty the message appears and focus goes to Text7; once Text7 is
    // filled, the next click moves focus to Text8, the first box still empty, and again shows no
    // result.
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "参数不全，请确认！");
    EXPECT_TRUE(w->Text7->hasFocus());

    clearMessages();
    type(w->Text7, QStringLiteral("2000"));
    click(w->Command1);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(w->Text8->hasFocus());
    EXPECT_TRUE(w->Text3->text().isEmpty());
}

TEST_F(StormCalculator, ShapesAndUnitsFromTheRoundedIntensity) {
    Form13J* w = openCalculator();
    ASSERT_NE(w, nullptr);
    enter(w, QStringLiteral("2000"), QStringLiteral("0.8"), QStringLiteral("10"), QStringLiteral("0.7"));
    struct Case {
        bool secondShape;
        int unit;
        QStringList expected; // (2000 + 0.8·lg 3)/15^0.7 = 300.50312…, times the unit factor
    };
    // Option1 adds C·lg 3 to A and Option2 multiplies A by 1 + C·lg 3. Combo1 scales Text3 by 1,
    // 1000/6 or 1000/360. Text4 and Text5 are 0.006 and 0.36 times Text3, for example 834.731 ×
    // 0.006 = 5.01 and × 0.36 = 300.50.
    const Case cases[] = {
        {false, 0, {"300.503", "1.80", "108.18"}},
        {false, 1, {"50083.854", "300.50", "18030.19"}},
        {false, 2, {"834.731", "5.01", "300.50"}},
        {true, 0, {"415.125", "2.49", "149.44"}},
    };
    for (const Case& c : cases) {
        (c.secondShape ? w->Option2 : w->Option1)->setChecked(true);
        qm::setListIndex(w->Combo1, c.unit);
        click(w->Command1);
        EXPECT_EQ(results(w), c.expected) << c.unit << c.secondShape;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(StormCalculator, InputsThatCannotGiveAnIntensityAreRefused) {
    Form13J* w = openCalculator();
    ASSERT_NE(w, nullptr);
    enter(w, QStringLiteral("2000"), QStringLiteral("0.8"), QStringLiteral("10"), QStringLiteral("0.7"));
    click(w->Command1);
    ASSERT_EQ(results(w), (QStringList{"300.503", "1.80", "108.18"}));

    // No result of earlier inputs stays after a refused calculation.
    const QStringList none(3, QString());
    // With 0 in Text2, lg 0 has no value, so one message appears, focus goes to Text2 and the
    // earlier results are cleared.
    type(w->Text2, QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(w->Text2->hasFocus());
    EXPECT_EQ(results(w), none);

    // The box lets digits and points through, so 1.2.3 can be typed, but it is not a number.
    type(w->Text2, QStringLiteral("1.2.3"));
    click(w->Command1);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_TRUE(w->Text2->hasFocus());

    type(w->Text2, QStringLiteral("3"));
    // b + t = 0 + 0 leaves a zero denominator.
    type(w->Text9, QStringLiteral("0"));
    type(w->Text1, QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(results(w), none);

    type(w->Text9, QStringLiteral("10"));
    type(w->Text1, QStringLiteral("5"));
    click(w->Command1);
    ASSERT_EQ(results(w), (QStringList{"300.503", "1.80", "108.18"}));
    w->Text7->clear();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "参数不全，请确认！");
    EXPECT_EQ(results(w), none);
    // Every message box raised here carries the same title.
    for (const auto& m : messages())
        EXPECT_EQ(m.title, "Quillmere");
}

TEST_F(StormCalculator, InputBoxesTakeDigitsAndPointOnly) {
    Form13J* w = openCalculator();
    ASSERT_NE(w, nullptr);
    // The box's filter drops the minus sign and the letter as they are typed, leaving 0.8.
    type(w->Text8, QStringLiteral("-0.a8"));
    EXPECT_EQ(w->Text8->text(), "0.8");
}

TEST_F(StormCalculator, OpensFromTheDrainageMenu) {
    FormBase* home = startProgram();
    // The action is found by its object name, which differs from the text the menu shows.
    auto* command = home->findChild<QAction*>(QStringLiteral("暴雨强度计算器"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "暴雨强度");
    command->trigger();
    settle();
    auto* w = qobject_cast<Form13J*>(qm::forms().find(QStringLiteral("Form13J")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    enter(w, QStringLiteral("2000"), QStringLiteral("0.8"), QStringLiteral("10"), QStringLiteral("0.7"));
    click(w->Command1);
    EXPECT_EQ(w->Text3->text(), "300.503");
}

// Both the title-bar close and Command2 unload Form13J and bring the main window back, shown and
// with window state 0.
TEST_F(StormCalculator, ReturnAndCloseBoxBringTheMainWindowBack) {
    Form13J* w = openCalculator();
    ASSERT_NE(w, nullptr);
    FormBase* home = qm::home();
    ASSERT_NE(home, nullptr);
    w->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded("Form13J"));
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->WindowState(), 0);

    w = openCalculator();
    ASSERT_NE(w, nullptr);
    click(w->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded("Form13J"));
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->WindowState(), 0);
}
