/*
 * Drives the 排水管道 window (Form1) the way a user would, then checks its lists, its defaults, the
 * velocity and flow it computes, its input messages and how it closes. It also calls the capacity
 * functions drainPipeSizeCount, drainPipeFullCapacity and findDrainPipeSize, which compute through
 * the same Form1. The fixture opens the window from the main menu. It presses Command1 and reads
 * velocity from Text1 and flow from Text2. Tests find the window by its object name in forms(),
 * and the capacity tests check what state a search leaves it in.
 */
#include "pipes/drainage_capacity.h"
#include "pipes/drainage_pipe_window.h"

#include "common/list_control.h"
#include "shell/main_window.h"
#include "support/window_test.h"

using namespace qm;

class DrainagePipeWindowTest : public WindowTest {
protected:
    // Opens 排水管道 from the main menu.
    Form1* openFromMenu() {
        // startProgram returns the main window through a base pointer, and the cast takes it as
        // Home so that menuControl can be reached.
        Home* main = static_cast<Home*>(startProgram());
        QAction* item = main->menuControl(QStringLiteral("室外排水"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; the if below keeps a missing menu item from being dereferenced.
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        // The menu action is expected to load the window under the registry name Form1; a null
        // result is returned as it is, and the first test asserts on it.
        auto* f = qobject_cast<Form1*>(forms().find(QStringLiteral("Form1")));
        EXPECT_NE(f, nullptr);
        return f;
    }
    QComboBox* combo(QWidget* w, const char* name) { return control<QComboBox>(w, QString::fromLatin1(name)); }
    QLineEdit* box(QWidget* w, const char* name) { return control<QLineEdit>(w, QString::fromLatin1(name)); }

    // setText reports false when the text is not one of the list's items, and the message names
    // both the list and the text.
    void choose(QWidget* w, const char* list, const QString& text) {
        EXPECT_TRUE(setText(combo(w, list), text)) << list << " has no item " << text.toStdString();
    }
    void compute(QWidget* w) { click(control<QPushButton>(w, QStringLiteral("Command1"))); }
    // Text1 holds the velocity and Text2 the flow; both stay empty until a computation succeeds.
    QString velocity(QWidget* w) { return box(w, "Text1")->text(); }
    QString flow(QWidget* w) { return box(w, "Text2")->text(); }
};

TEST_F(DrainagePipeWindowTest, OpensOnConcrete200FullWithItsLists) {
    Form1* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("排水管道_") + verShort());
    EXPECT_EQ(ListCount(combo(f, "Combo6")), 8);
    EXPECT_EQ(List(combo(f, "Combo6"), 6), QStringLiteral("PE双壁波纹管"));
    EXPECT_EQ(ListCount(combo(f, "Combo5")), 2);
    EXPECT_EQ(ListCount(combo(f, "Combo4")), 26);
    EXPECT_EQ(ListCount(combo(f, "Combo2")), 217);
    EXPECT_EQ(ListCount(combo(f, "Combo3")), 19);
    EXPECT_EQ(ListCount(combo(f, "Combo8")), 19);
    EXPECT_EQ(ListCount(combo(f, "Combo1")), 33);

    EXPECT_EQ(Text(combo(f, "Combo6")), QStringLiteral("混凝土圆管"));
    EXPECT_EQ(Text(combo(f, "Combo5")), QStringLiteral("满流"));
    EXPECT_EQ(Text(combo(f, "Combo4")), QStringLiteral("0.013"));
    EXPECT_EQ(Text(combo(f, "Combo1")), QStringLiteral("200"));
    // Text3 mirrors the catalogue diameter of the chosen size and stays disabled until Check2 is
    // ticked.
    EXPECT_EQ(box(f, "Text3")->text(), QStringLiteral("200"));
    EXPECT_FALSE(box(f, "Text3")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(f, QStringLiteral("Check2"))->isChecked());
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("4.0"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("1.00"));
    EXPECT_EQ(Text(combo(f, "Combo8")), QStringLiteral("0"));
    // Text7 keeps its initial text until a partly full run writes k into it.
    EXPECT_EQ(box(f, "Text7")->text(), QStringLiteral("t7"));
    EXPECT_TRUE(velocity(f).isEmpty());
    EXPECT_TRUE(flow(f).isEmpty());
    EXPECT_FALSE(control<QCheckBox>(f, QStringLiteral("Check1"))->isChecked());
    EXPECT_EQ(control<QPushButton>(f, QStringLiteral("Command1"))->text(), QStringLiteral("计  算"));
    EXPECT_EQ(control<QPushButton>(f, QStringLiteral("Command2"))->text(), QStringLiteral("返  回"));
}

TEST_F(DrainagePipeWindowTest, EnterComputesTheFullPipeRightAfterOpening) {
    Form1* f = openFromMenu();
    // Return in the slope list runs the computation by itself, with no click on Command1.
    QTest::keyClick(combo(f, "Combo2"), Qt::Key_Return);
    EXPECT_EQ(velocity(f), QStringLiteral("0.660"));
    // 200 mm at 4.0 ‰, n 0.013: v = 0.05^(2/3) × √0.004 / 0.013 = 0.6603, shown as 0.660; Q =
    // 0.660 × 1000 × π × 0.1² = 20.735, so the flow is built from the velocity already rounded to
    // three places (0.6603 would give 20.744).
    EXPECT_EQ(flow(f), QStringLiteral("20.735"));
}

TEST_F(DrainagePipeWindowTest, Concrete300FullAndPartlyFull) {
    Form1* f = openFromMenu();
    choose(f, "Combo1", QStringLiteral("300"));
    // Picking a size also sets that size's default slope.
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("3.0"));
    compute(f);
    // 300 mm at 3.0 ‰: v = 0.075^(2/3) × √0.003 / 0.013 = 0.749, Q = 0.749 × 1000 × π × 0.15² =
    // 52.944.
    EXPECT_EQ(velocity(f), QStringLiteral("0.749"));
    EXPECT_EQ(flow(f), QStringLiteral("52.944"));

    // Switching to 非满流 replaces the full-flow ratio 1.00 and the 0 in Combo8 with the values of
    // the current size.
    choose(f, "Combo5", QStringLiteral("非满流"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("0.55"));
    EXPECT_EQ(Text(combo(f, "Combo8")), QStringLiteral("84.26082952"));

    struct Case {
        const char* ratio;
        const char* velocity;
        const char* flow;
    };
    // At 0.50 the velocity equals the full-pipe velocity, since a half full circle has the same
    // hydraulic radius D/4 as a full one.
    const Case cases[] = {
        {"0.55", "0.779", "31.041"},
        {"0.50", "0.749", "26.482"}, // upper branch at exactly half full
        {"0.45", "0.715", "22.049"}, // lower branch
        {"1.00", "0.749", "52.944"}, // k = 0.500000008: as full
    };
    // Each case keeps the window as the previous case left it; only the ratio changes before the
    // next computation.
    for (const Case& c : cases) {
        choose(f, "Combo3", QString::fromLatin1(c.ratio));
        compute(f);
        EXPECT_EQ(velocity(f), QString::fromLatin1(c.velocity)) << c.ratio;
        EXPECT_EQ(flow(f), QString::fromLatin1(c.flow)) << c.ratio;
    }
    // k and the area of the last partly full run, in full precision.
    EXPECT_EQ(box(f, "Text7")->text(), QStringLiteral("0.500000007957747"));
    // Text10 keeps the area of the 1.00 run, which matches the full circle π × 0.15² ≈ 0.0706858
    // m² to seven places.
    EXPECT_EQ(box(f, "Text10")->text(), QStringLiteral("0.070685834625"));
}

TEST_F(DrainagePipeWindowTest, PartlyFullPutsBackDiameterAndSlopeOfTheSize) {
    Form1* f = openFromMenu();
    choose(f, "Combo1", QStringLiteral("300"));
    control<QCheckBox>(f, QStringLiteral("Check2"))->setChecked(true);
    EXPECT_TRUE(box(f, "Text3")->isEnabled());
    // Ticking Check2 unlocks Text3, so a diameter other than the catalogue one can be typed.
    type(box(f, "Text3"), QStringLiteral("280"));
    choose(f, "Combo2", QStringLiteral("8.0"));
    compute(f);
    EXPECT_EQ(flow(f), QStringLiteral("71.981")); // 280 mm at 8 ‰: v = 1.169, Q = 1.169 × 1000 × π × 0.14²

    // Switching mode discards the typed 280 and the chosen 8.0 and puts back the 300 size's
    // diameter and default slope.
    choose(f, "Combo5", QStringLiteral("非满流"));
    EXPECT_EQ(Text(combo(f, "Combo1")), QStringLiteral("300"));
    EXPECT_EQ(box(f, "Text3")->text(), QStringLiteral("300"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("3.0"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("0.55"));

    // Unticking 计算内径 also restores the catalogue diameter.
    type(box(f, "Text3"), QStringLiteral("123"));
    control<QCheckBox>(f, QStringLiteral("Check2"))->setChecked(false);
    EXPECT_FALSE(box(f, "Text3")->isEnabled());
    EXPECT_EQ(box(f, "Text3")->text(), QStringLiteral("300"));
}

TEST_F(DrainagePipeWindowTest, DefaultsFollowMaterialAndSize) {
    Form1* f = openFromMenu();
    // n is moved off its default first, so the material change can be seen to reset it.
    choose(f, "Combo4", QStringLiteral("0.020"));
    choose(f, "Combo6", QStringLiteral("铸铁排水管"));
    EXPECT_EQ(Text(combo(f, "Combo1")), QStringLiteral("50"));
    // The cast iron size 50 carries an inner diameter of 49.8, not the nominal 50.
    EXPECT_EQ(box(f, "Text3")->text(), QStringLiteral("49.8"));
    EXPECT_EQ(Text(combo(f, "Combo4")), QStringLiteral("0.013"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("25"));
    choose(f, "Combo1", QStringLiteral("200"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("5.0"));
    choose(f, "Combo1", QStringLiteral("250"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("5.0")); // no default of its own: stays
    // The size 250 of this material has a diameter of 254.
    EXPECT_EQ(box(f, "Text3")->text(), QStringLiteral("254"));

    // A new material resets n to its own value and the slope to its first size's default.
    choose(f, "Combo6", QStringLiteral("PVC-U平壁管"));
    EXPECT_EQ(Text(combo(f, "Combo4")), QStringLiteral("0.009"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("26"));
    choose(f, "Combo5", QStringLiteral("非满流"));
    // In 非满流 mode each size brings its own ratio, and the 110 size also brings its own Combo8
    // value.
    choose(f, "Combo1", QStringLiteral("125"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("0.60"));
    choose(f, "Combo1", QStringLiteral("110"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("0.50"));
    EXPECT_EQ(Text(combo(f, "Combo8")), QStringLiteral("90"));
    choose(f, "Combo1", QStringLiteral("200"));
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("3.0"));
    choose(f, "Combo5", QStringLiteral("满流"));
    // Returning to 满流 sets the ratio back to 1.00.
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("1.00"));
}

TEST_F(DrainagePipeWindowTest, UnusableDiameterShowsAMessageAndEmptiesTheResults) {
    Form1* f = openFromMenu();
    // A first good computation fills the results, so each rejected input is seen to empty them.
    compute(f);
    control<QCheckBox>(f, QStringLiteral("Check2"))->setChecked(true);
    // Empty text, a lone dot, letters, a negative value, and 1e400, which is beyond the range of a
    // double.
    const QString cases[] = {QString(), QStringLiteral("."), QStringLiteral("abc"), QStringLiteral("-200"),
                             QStringLiteral("1e400")};
    for (const QString& typed : cases) {
        clearMessages();
        box(f, "Text3")->setText(typed);
        compute(f);
        ASSERT_EQ(messages().size(), 1u) << typed.toStdString();
        EXPECT_EQ(messages().front().title, QStringLiteral("Quillmere"));
        // Only empty text gets the 请输入管道内径！ message; every other rejected text gets 请输入正确的管道内径！.
        EXPECT_EQ(lastMessage(), typed.isEmpty() ? QStringLiteral("请输入管道内径！") : QStringLiteral("请输入正确的管道内径！"));
        EXPECT_EQ(velocity(f), QString());
        EXPECT_EQ(flow(f), QString());
        // Recovering with 200 before the next case means every case starts from shown results;
        // ASSERT stops the loop if recovery fails.
        box(f, "Text3")->setText(QStringLiteral("200"));
        compute(f);
        ASSERT_EQ(flow(f), QStringLiteral("20.735"));
    }
    // A zero bore carries nothing, full or partly full.
    clearMessages();
    // Zero is accepted without a message and gives zero results.
    box(f, "Text3")->setText(QStringLiteral("0"));
    compute(f);
    EXPECT_EQ(velocity(f), QStringLiteral("0.000"));
    EXPECT_EQ(flow(f), QStringLiteral("0.000"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DrainagePipeWindowTest, ClosingRules) {
    // Opened from the menu: the close box brings the main window back.
    Form1* f = openFromMenu();
    FormBase* main = forms().find(QStringLiteral("Home"));
    ASSERT_NE(main, nullptr);
    // The main window is put in state 1, so the check can tell whether closing sets it back to 0.
    main->setWindowStateValue(1);
    f->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form1")));
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(main->isVisible());

    // Shown by the rainwater window: the close box clears the mark and leaves the main window alone.
    f = form<Form1>();
    setListIndex(f->Combo6, 3);
    f->Check1->setChecked(true);
    f->Show();
    main->setWindowStateValue(1);
    f->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form1")));
    // With Check1 ticked, the close box leaves the main window's state as it was.
    EXPECT_EQ(main->WindowState(), 1);

    // Its next use starts from the defaults.
    f = form<Form1>();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(ListIndex(f->Combo6), 0);
    EXPECT_FALSE(f->Check1->isChecked());

    // 返回 always brings the main window back.
    f->Check1->setChecked(true);
    f->Show();
    // Command2 restores the main window even though Check1 is ticked.
    click(f->Command2);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form1")));
    EXPECT_EQ(main->WindowState(), 0);
}

// The capacity service drives Form1 hidden.
class DrainageCapacityTest : public DrainagePipeWindowTest {};

TEST_F(DrainageCapacityTest, FreshSearchTriesConcreteSizesWithTheirSlopes) {
    // Material 0 has 33 sizes; 8 is past the end of the 8-item material list, so it reports no
    // sizes.
    EXPECT_EQ(drainPipeSizeCount(0), 33);
    EXPECT_EQ(drainPipeSizeCount(8), 0);
    const char* slopes[] = {"4.0", "4.0", "3.0", "2.0", "2.0"};
    const char* sizes[] = {"200", "250", "300", "350", "400"};
    for (int row = 0; row < 5; ++row) {
        // The second argument is a row in the size list, and each row gets its own default slope.
        const auto pipe = drainPipeFullCapacity(0, row);
        ASSERT_TRUE(pipe.has_value());
        EXPECT_EQ(pipe->size, QString::fromLatin1(sizes[row]));
        EXPECT_EQ(pipe->slope, QString::fromLatin1(slopes[row]));
    }
    Form1* f = qobject_cast<Form1*>(forms().find(QStringLiteral("Form1")));
    ASSERT_NE(f, nullptr);
    // After a capacity call, Form1 stays loaded but is not shown.
    EXPECT_FALSE(f->isVisible());
    // A row past the last size, a material past the list, or size text that is not in the list
    // each give no result.
    EXPECT_FALSE(drainPipeFullCapacity(0, 33).has_value());
    EXPECT_FALSE(drainPipeFullCapacity(9, 0).has_value());
    EXPECT_FALSE(drainPipeFullCapacity(0, QStringLiteral("210")).has_value());
}

TEST_F(DrainageCapacityTest, SearchStopsAtTheFirstSizeCarryingTheFlow) {
    // The flow asked for is exactly the 300 size's full flow, and that size is accepted, so a size
    // carries the flow when its flow is equal to it or larger.
    DrainPipeSearch search = findDrainPipeSize(0, 52.944);
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.pipe.size, QStringLiteral("300"));
    EXPECT_EQ(search.pipe.slope, QStringLiteral("3.0"));
    EXPECT_EQ(search.pipe.velocity, QStringLiteral("0.749"));
    EXPECT_EQ(search.pipe.flow, QStringLiteral("52.944"));

    // One thousandth more moves the search past 300.
    search = findDrainPipeSize(0, 52.945);
    EXPECT_TRUE(search.found);
    EXPECT_NE(search.pipe.size, QStringLiteral("300"));

    // Nothing carries it: the last size tried, and Form1 stands on it.
    search = findDrainPipeSize(3, 1.0e6);
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.pipe.size, QStringLiteral("500"));
    Form1* f = form<Form1>();
    EXPECT_EQ(Text(f->Combo6), QStringLiteral("PVC-U加筋管"));
    EXPECT_EQ(Text(f->Combo1), QStringLiteral("500"));
    EXPECT_EQ(f->Text2->text(), search.pipe.flow);
}

TEST_F(DrainageCapacityTest, WhatTheUserLeftInTheWindowChangesNothing) {
    const auto fresh = drainPipeFullCapacity(0, QStringLiteral("200"));
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(fresh->velocity, QStringLiteral("0.660"));
    EXPECT_EQ(fresh->flow, QStringLiteral("20.735"));

    // A user works in the open window on the same material and size.
    Form1* f = openFromMenu();
    choose(f, "Combo1", QStringLiteral("200"));
    choose(f, "Combo4", QStringLiteral("0.025"));
    choose(f, "Combo2", QStringLiteral("9.0"));
    f->Check2->setChecked(true);
    type(f->Text3, QStringLiteral("350"));
    choose(f, "Combo5", QStringLiteral("非满流"));
    f->Text3->setText(QStringLiteral("350"));
    choose(f, "Combo3", QStringLiteral("0.30"));
    compute(f);

    // The second call gives the same results, so the capacity service resets the material defaults
    // before it computes and ignores what the user left.
    const auto again = drainPipeFullCapacity(0, QStringLiteral("200"));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->slope, QStringLiteral("4.0"));
    EXPECT_EQ(again->velocity, QStringLiteral("0.660"));
    EXPECT_EQ(again->flow, QStringLiteral("20.735"));
    // The open window shows the row computed, at full flow.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Text(f->Combo5), QStringLiteral("满流"));
    EXPECT_EQ(Text(f->Combo3), QStringLiteral("1.00"));
    EXPECT_EQ(Text(f->Combo4), QStringLiteral("0.013"));
    EXPECT_EQ(f->Text3->text(), QStringLiteral("200"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("0.660"));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("20.735"));
}

TEST_F(DrainageCapacityTest, LargeCastIronSizesTakeTheSlopeOfSize200) {
    Form1* f = openFromMenu();
    choose(f, "Combo6", QStringLiteral("铸铁排水管")); // size 50 at 25 ‰
    // Size 300 takes the 5.0 ‰ that the window gives cast iron size 200, even though the open
    // window last set 25 ‰ for size 50.
    const auto pipe = drainPipeFullCapacity(1, QStringLiteral("300"));
    ASSERT_TRUE(pipe.has_value());
    EXPECT_EQ(pipe->slope, QStringLiteral("5.0"));
    // 304.8 mm at 5 ‰, n 0.013: v = 0.0762^(2/3) × √0.005 / 0.013 = 0.978, Q = 0.978 × 1000 × π × 0.1524²
    EXPECT_EQ(pipe->velocity, QStringLiteral("0.978"));
    EXPECT_EQ(pipe->flow, QStringLiteral("71.361"));
}
