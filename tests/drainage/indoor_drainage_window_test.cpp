/*
 * Drives Form16, the indoor drainage window, and the Fixture form it fills. compute enters the
 * equivalents (Text1) and the largest fixture discharge qmax (Text2) and clicks Command1. result
 * reads the flow (Text3) and the stack size and capacity chosen in Combo4 and Combo5, whose lists
 * follow the stack type in Combo3. Some building types in Combo1 use a square-root method with α
 * in Combo6 and allow manual entry through Option1. Others use simultaneous discharge, disable
 * Option1 and show the Fixture table, whose totals come back to Text1 and Text2.
 */
#include "common/list_control.h"
#include "drainage/indoor_drainage_window.h"
#include "supply/fixture_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QRadioButton>

namespace {

class IndoorDrainageWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form16*>(open(QStringLiteral("Form16")));
        ASSERT_NE(w, nullptr);
    }

    // Finds the form by name; qobject_cast yields null when nothing of type Fixture is found.
    static Fixture* table() { return qobject_cast<Fixture*>(qm::forms().find(QStringLiteral("Fixture"))); }

    void compute(const char* equivalents, const char* largest) {
        w->Text1->setText(equivalents);
        w->Text2->setText(largest);
        click(w->Command1);
    }
    QStringList result() const { return {w->Text3->text(), qm::Text(w->Combo4), qm::Text(w->Combo5)}; }

    Form16* w = nullptr;
};

} // namespace

TEST_F(IndoorDrainageWindow, OpensInManualModeOnTheFirstBuildingType) {
    EXPECT_TRUE(w->windowTitle().startsWith("室内排水系统_"));
    EXPECT_EQ(qm::ListCount(w->Combo1), 8);
    EXPECT_EQ(qm::ListIndex(w->Combo1), 0);
    EXPECT_EQ(qm::List(w->Combo1, 7), "职工食堂、营业餐馆厨房设备间");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option1->isEnabled());
    EXPECT_EQ(w->Option2->toolTip(), "双击本项输入数据");
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text2->text(), "0.00");
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(qm::Text(w->Combo6), "1.5");
    EXPECT_FALSE(w->Combo6->isHidden());
    EXPECT_EQ(qm::ListCount(w->Combo3), 13);
    EXPECT_EQ(qm::Text(w->Combo3), "伸顶通气90°顺水三通");
    EXPECT_EQ(qm::List(w->Combo3, 12), "无通气底层单独排水");
    EXPECT_EQ(items(w->Combo4), (QStringList{"50", "75", "100", "150"}));
    EXPECT_EQ(items(w->Combo5), (QStringList{"0.8", "1.3", "3.2", "5.7"}));
    EXPECT_EQ(qm::ListIndex(w->Combo4), -1);
    EXPECT_EQ(qm::ListIndex(w->Combo5), -1);
    EXPECT_EQ(qm::Text(w->Combo2), "UPVC管");
    EXPECT_EQ(qm::ListCount(w->Combo8), 0);
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // The fixture table was reached only to reset it; it stays hidden.
    ASSERT_NE(table(), nullptr);
    EXPECT_FALSE(table()->isVisible());
}

TEST_F(IndoorDrainageWindow, SquareRootMethodWithItsCapsAndLeastSize) {
    struct Case {
        int building;
        int stack;
        const char* equivalents;
        const char* largest;
        QStringList expected;
    };
    // The factor before the root is 0.18 for building 0 (α 1.5) and 0.24 for building 1 (α 2.0).
    // The flow is capped at equivalents × 0.33 and raised to at least qmax. The size is the first
    // whose capacity exceeds the flow, and at least 100 mm when qmax is above 1. Stack 1 lists 1.0
    // for the 50 mm size.
    const Case cases[] = {
        // 1.88 capped to 4.5 × 0.33 = 1.485, then raised to qmax "1.50"
        {0, 0, "4.5", "1.50", {"1.50", "100", "3.2"}},
        // 1.188, then "1.20": 75 mm carries it, but qmax > 1 asks for 100 mm
        {0, 0, "3.6", "1.20", {"1.20", "100", "3.2"}},
        // 0.24 × 10 + 1.5
        {1, 0, "100", "1.5", {"3.9", "150", "5.7"}},
        // 0.18 × √1 + 0.33 = 0.51; the cap 1 × 0.33 acts
        {0, 0, "1", "0.33", {"0.33", "50", "0.8"}},
        // the 45° tee, 0.18 × √9 + 0.25 = 0.79
        {0, 1, "9", "0.25", {"0.79", "50", "1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equivalents);
        qm::setListIndex(w->Combo1, c.building);
        qm::setListIndex(w->Combo3, c.stack);
        compute(c.equivalents, c.largest);
        EXPECT_EQ(result(), c.expected);
        // The size and capacity lists are parallel, so both combos must point at the same entry.
        EXPECT_EQ(qm::ListIndex(w->Combo4), qm::ListIndex(w->Combo5));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(IndoorDrainageWindow, SimultaneousDischargeMethod) {
    qm::setListIndex(w->Combo1, 2);
    // Building 2 uses simultaneous discharge: in each row the flow is equivalents / 3 (10.5 → 3.5,
    // 9.6 → 3.2) before the qmax rule, and whole flows print with a bare point, as "2." and "1.".
    const std::tuple<int, const char*, const char*, QStringList> cases[] = {
        {0, "10.5", "1.50", {"3.5", "150", "5.7"}},
        {6, "31.5", "3.00", {"10.5", "100", "11.5"}}, // larger than qmax, so it stays
        {0, "6", "1.50", {"2.", "100", "3.2"}},
        {0, "0", "1.50", {"1.50", "100", "3.2"}},     // "." takes qmax's text
        {0, "3", "0.50", {"1.", "75", "1.3"}},
        {0, "9.6", "0.00", {"3.2", "150", "5.7"}},    // equal to a capacity: the next size
    };
    for (const auto& [stack, equivalents, largest, expected] : cases) {
        qm::setListIndex(w->Combo3, stack);
        compute(equivalents, largest);
        EXPECT_EQ(result(), expected) << equivalents;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(IndoorDrainageWindow, FlowAboveTheLargestCapacity) {
    qm::setListIndex(w->Combo1, 2);
    qm::setListIndex(w->Combo3, 6);
    // 36 / 3 = 12 is above 11.5, the capacity of stack 6's 100 mm entry; the warning comes and
    // that entry is still chosen.
    compute("36", "0.50");
    EXPECT_EQ(lastMessage(), "流量过大，请注意校核");
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(result(), (QStringList{"12.", "100", "11.5"}));
}

TEST_F(IndoorDrainageWindow, NewStackTypeClearsTheChosenSizeButKeepsTheFlow) {
    compute("4.5", "1.50");
    // Stack type 10 offers three sizes from 75 mm; both combos lose their selection while the flow
    // text stays.
    qm::setListIndex(w->Combo3, 10);
    EXPECT_EQ(items(w->Combo4), (QStringList{"75", "100", "150"}));
    EXPECT_EQ(items(w->Combo5), (QStringList{"1.7", "3.5", "8.0"}));
    EXPECT_EQ(qm::ListIndex(w->Combo4), -1);
    EXPECT_EQ(qm::ListIndex(w->Combo5), -1);
    EXPECT_EQ(w->Text3->text(), "1.50");
}

TEST_F(IndoorDrainageWindow, SimultaneousDischargeTypeFillsAndShowsTheWideFixtureTable) {
    // Building 3 is a simultaneous-discharge type: Option2 is forced, α and its label are hidden,
    // and the table opens wide with this building's b values in Text6 and zero counts in Text5.
    qm::setListIndex(w->Combo1, 3);
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(w->Combo6->isHidden());
    EXPECT_TRUE(w->Label4->isHidden());
    Fixture* t = table();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->Text7->text(), "1");
    EXPECT_EQ(t->widthTwips(), Fixture::kWideWidth);
    EXPECT_EQ(t->Text2[7]->text(), "淋浴器(无间隔)");
    EXPECT_EQ(t->Text2[17]->text(), "大便槽（＞4个蹲位）");
    EXPECT_EQ(t->Text3[12]->text(), "3.60");
    EXPECT_EQ(t->Text4[12]->text(), "1.20");
    EXPECT_EQ(t->Text4[18]->text(), "0.17");
    EXPECT_EQ(t->Text4[17]->text(), "3.00");
    // The bath-house column.
    EXPECT_EQ(t->Text6[0]->text(), "0.15");
    EXPECT_EQ(t->Text6[6]->text(), "0.50");
    EXPECT_EQ(t->Text6[21]->text(), "0.30");
    EXPECT_EQ(t->Text6[20]->text(), "1.00");
    // All 23 rows start at a zero count, and their b boxes can be edited for this type.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(t->Text5[i]->text(), "0.00");
        EXPECT_TRUE(t->Text6[i]->isEnabled());
    }
    EXPECT_FALSE(t->Command3->isEnabled());
    EXPECT_FALSE(t->Command5->isEnabled());
    EXPECT_FALSE(t->Command6->isEnabled());
    EXPECT_EQ(w->Text1->text(), "0");

    // Another type refills the column at once.
    qm::setListIndex(w->Combo1, 7);
    EXPECT_EQ(t->Text6[1]->text(), "0.70");
    EXPECT_EQ(t->Text6[12]->text(), "1.00");
}

// Two baths and four tank closets in a bath house: Σ n·b·N = 2 × 0.5 × 3 + 4 × 0.12 × 4.5 = 5.16.
TEST_F(IndoorDrainageWindow, FixtureTableReturnsItsSumAndLargestDischarge) {
    qm::setListIndex(w->Combo1, 3);
    Fixture* t = table();
    ASSERT_NE(t, nullptr);
    // Row 6 (b 0.50) takes two and row 9 four; Command5, which starts disabled, is clicked only
    // after Command4, and afterwards the table is hidden.
    t->Text5[6]->setText("2");
    t->Text5[9]->setText("4");
    click(t->Command4);
    click(t->Command5);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(w->Text1->text(), "5.16");
    EXPECT_EQ(w->Text2->text(), "1.50");
    click(w->Command1);
    // 1.72 against the least size that a 1.5 L/s closet needs.
    EXPECT_EQ(result(), (QStringList{"1.72", "100", "3.2"}));
}

TEST_F(IndoorDrainageWindow, NarrowTableForTheSquareRootTypesAndManualReset) {
    // For a square-root type the table opens narrow, with the b column disabled at 1.00.
    w->Option2->setChecked(true);
    Fixture* t = table();
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->widthTwips(), Fixture::kNarrowWidth);
    EXPECT_FALSE(t->Text6[0]->isEnabled());
    EXPECT_EQ(t->Text6[0]->text(), "1.00");
    t->Text5[4]->setText("3");
    // After Command9, a double click on Option2 shows the table again with its counts kept.
    t->Command9->click();

    // A double click shows the table again as it was.
    QTest::mouseDClick(w->Option2, Qt::LeftButton);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->Text5[4]->text(), "3");
    EXPECT_EQ(t->Text7->text(), "1");

    w->Text1->setText("7");
    // Going back to manual mode zeroes Text1 and the table's counts.
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(t->Text5[4]->text(), "0.00");

    // Back to a square-root type: manual mode again, and its own α.
    qm::setListIndex(w->Combo1, 4);
    qm::setListIndex(w->Combo1, 1);
    EXPECT_TRUE(w->Option1->isEnabled());
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(qm::Text(w->Combo6), "2.0");
    EXPECT_FALSE(w->Combo6->isHidden());
    qm::setListIndex(w->Combo1, 0);
    EXPECT_EQ(qm::Text(w->Combo6), "1.5");
}

TEST_F(IndoorDrainageWindow, ClearEmptiesInputsAndFlow) {
    compute("4.5", "1.50");
    // Clear resets both inputs to "0.00" and empties the flow, but leaves the chosen stack size.
    click(w->Command3);
    EXPECT_EQ(w->Text1->text(), "0.00");
    EXPECT_EQ(w->Text2->text(), "0.00");
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(qm::Text(w->Combo4), "100");
}

TEST_F(IndoorDrainageWindow, RefusesLoadsThatAreNoNumbers) {
    struct Case {
        const char* equivalents;
        const char* largest;
        const char* message;
        const char* focus;
    };
    // An empty, unreadable or negative equivalents value and an unreadable qmax are refused, each
    // with the focus on its own box.
    const Case cases[] = {
        {"", "0.00", "请输入正确的排水当量！", "Text1"},
        {"abc", "0.00", "请输入正确的排水当量！", "Text1"},
        {"-4", "0.00", "请输入正确的排水当量！", "Text1"},
        {"4", ".", "请输入正确的器具流量！", "Text2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A valid load comes first, so each row can show that a refusal removes the earlier flow
        // and size.
        compute("4", "1.50");
        ASSERT_FALSE(w->Text3->text().isEmpty());
        ASSERT_GE(w->Combo4->currentIndex(), 0);
        clearMessages();
        compute(c.equivalents, c.largest);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        // Neither the flow nor the stack size of the earlier load is left.
        EXPECT_EQ(w->Text3->text(), "");
        EXPECT_EQ(w->Combo4->currentIndex(), -1);
        EXPECT_EQ(w->Combo5->currentIndex(), -1);
    }
}

// Enter keeps the focus in an emptied discharge box, so it is still empty when the flow is computed.
TEST_F(IndoorDrainageWindow, EnterInAnEmptiedDischargeBoxAsksForIt) {
    type(w->Text1, "4");
    // Text2 is emptied while it keeps the focus.
    type(w->Text2, "");
    QTest::keyClick(w->Text2, Qt::Key_Backspace);
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), "请输入正确的器具流量！");
    EXPECT_EQ(w->Text3->text(), "");
}

TEST_F(IndoorDrainageWindow, EmptiedDischargeBoxBecomesZero) {
    type(w->Text2, "");
    QTest::keyClick(w->Text2, Qt::Key_Backspace);
    // Focus leaving the emptied box turns it into "0", which Enter in the box itself does not do.
    w->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->Text2->text(), "0");
}

TEST_F(IndoorDrainageWindow, ReturnShowsTheMainWindow) {
    FormBase* main = qm::home();
    // Command2 unloads Form16, but Fixture stays loaded.
    click(w->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form16")));
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Fixture")));
}
