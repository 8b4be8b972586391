/*
 * Drives the solar hot-water window through clicks and typing and checks what it shows. This
 * covers the load state filled from the city and temperature tables, lists that rewrite the boxes
 * keyed by them, direct and indirect sizing, and the messages that refuse unusable input. Each
 * test opens Form23c through the shared window fixture. The three results are the area, the area
 * times the yield in Text13, and 0.015 times the area, each rounded to two places, with the later
 * two worked from the rounded area.
 */
#include "solar/solar_window.h"
#include "hotwater/hotwater_reference.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Fixture over WindowTest, whose open, click, type, settle and message calls every test here
// shares.
class SolarWindow : public WindowTest {
protected:
    // The cast relies on the name Form23c opening a Form23c; after the window is closed and
    // unloaded, the next call opens it again from its load state.
    Form23c* solar() { return static_cast<Form23c*>(open(QStringLiteral("Form23c"))); }

    // The three result boxes in the order every comparison below lists them.
    static QStringList results(const Form23c* w) { return {w->Text9->text(), w->Text15->text(), w->Text16->text()}; }

    // The user's click on an option button, also when it is already chosen.
    static void choose(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2)); }
};

} // namespace

// At load every box already holds its table or fixed value, the indirect-only controls are
// disabled, and the results stay empty until the first calculation.
TEST_F(SolarWindow, LoadStateFromTheTables) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "太阳能热水系统_4.5.10");
    EXPECT_TRUE(w->Option1->isChecked());
    // Combo5 follows Combo1: row 55 is 天津, so its 16340 shows, while the Combo5 list starts with
    // row 0's 18157.
    EXPECT_EQ(qm::ListCount(w->Combo1), 72);
    EXPECT_EQ(qm::Text(w->Combo1), "天津");
    EXPECT_EQ(w->Combo5->currentText(), "16340");
    EXPECT_EQ(qm::List(w->Combo5, 0), "18157");
    EXPECT_EQ(qm::List(w->Combo1, 71), "遵义");
    EXPECT_EQ(qm::Text(w->Combo4), "60");
    // Combo4 holds 101 temperatures; Combo2 is keyed by it, so 60 shows 0.983191.
    EXPECT_EQ(qm::ListCount(w->Combo4), 101);
    EXPECT_EQ(qm::Text(w->Combo2), "0.983191");
    EXPECT_EQ(qm::Text(w->Combo3), "真空管集热器器");
    EXPECT_EQ(w->Text4->text(), "4");
    EXPECT_EQ(w->Text11->text(), "4320");
    EXPECT_EQ(w->Text12->text(), "0.6");
    EXPECT_EQ(w->Text1->text(), "120");
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_EQ(w->Text3->text(), "15");
    EXPECT_EQ(w->Text8->text(), "4.187");
    // Text8 is read-only, so the 4.187 in the heat demand cannot be typed over.
    EXPECT_TRUE(w->Text8->isReadOnly());
    EXPECT_EQ(w->Text7->text(), "50");
    EXPECT_EQ(w->Text5->text(), "45");
    EXPECT_EQ(w->Text6->text(), "15");
    EXPECT_EQ(w->Text10->text(), "1.00");
    EXPECT_EQ(w->Text13->text(), "50");
    EXPECT_EQ(w->Text14->text(), "0.015");
    EXPECT_FALSE(w->Check1->isChecked());
    // These controls serve only indirect supply and stay disabled until Option2 is chosen.
    for (QWidget* locked : std::initializer_list<QWidget*>{w->Check1, w->Text10, w->Combo3, w->Text4, w->Text11,
                                                           w->Text12, w->Text13, w->Text14, w->Combo2})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_EQ(results(w), QStringList({"", "", ""}));
}

// Setting a list's index rewrites its linked box: city to irradiance, temperature to Combo2, and
// collector type to Text4 (16 for row 0, 4 for row 1).
TEST_F(SolarWindow, ListsFollowTheirKeys) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    qm::setListIndex(w->Combo1, 33);
    EXPECT_EQ(w->Combo5->currentText(), "22022");
    qm::setListIndex(w->Combo4, 0);
    EXPECT_EQ(qm::Text(w->Combo2), "0.99984");
    qm::setListIndex(w->Combo3, 0);
    EXPECT_EQ(w->Text4->text(), "16");
    qm::setListIndex(w->Combo3, 1);
    EXPECT_EQ(w->Text4->text(), "4");
}

// Text2 opens at 0 units, so the heat demand and every result are zero, shown as 0.00, with no
// message.
TEST_F(SolarWindow, ZeroUnitsGiveZeroResults) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"0.00", "0.00", "0.00"}));
    EXPECT_TRUE(messages().empty());
}

// Option1 is checked at load, yet Text13 still holds 50; only a click on Option1 sets 70, so this
// run multiplies by 50.
TEST_F(SolarWindow, DirectSystemAsOpenedUsesTheYieldOfFifty) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    click(w->Command1);
    // 177.84 × 50 = 8892; 0.015 × 177.84 = 2.6676.
    EXPECT_EQ(results(w), QStringList({"177.84", "8892.00", "2.67"}));
}

TEST_F(SolarWindow, ChoosingDirectSupplySetsTheYieldOfSeventy) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    // The click lands even though Option1 is already checked, and it still sets Text13 to 70:
    // 177.84 × 70 = 12448.80.
    choose(w->Option1);
    EXPECT_EQ(w->Text13->text(), "70");
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"177.84", "12448.80", "2.67"}));
    // Indirect inputs play no part in direct supply.
    w->Text10->setText("9");
    w->Text4->setText("99");
    w->Text11->clear();
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"177.84", "12448.80", "2.67"}));
}

// Option2 ticks Check1 and puts the fixed coefficient 1.03 in Text10; Combo3 stays disabled
// because the exchanger formula is not in use.
TEST_F(SolarWindow, IndirectWithFixedCoefficientScalesTheRoundedArea) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    choose(w->Option2);
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Check1->isEnabled());
    EXPECT_EQ(w->Text10->text(), "1.03");
    EXPECT_TRUE(w->Text10->isEnabled());
    EXPECT_FALSE(w->Combo3->isEnabled());
    EXPECT_TRUE(w->Text13->isEnabled());
    EXPECT_TRUE(w->Text14->isEnabled());
    EXPECT_EQ(w->Text13->text(), "50");
    click(w->Command1);
    // 177.84 × 1.03 = 183.1752; 183.18 × 50 = 9159; 0.015 × 183.18 = 2.7477.
    EXPECT_EQ(results(w), QStringList({"183.18", "9159.00", "2.75"}));
}

// With Check1 cleared, the area comes from exchangerCollectorArea with Text4, Text11 and Text12;
// Text10 is disabled and Combo3 is enabled.
TEST_F(SolarWindow, IndirectByHeatExchangerFormula) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    choose(w->Option2);
    w->Check1->setChecked(false);
    EXPECT_FALSE(w->Text10->isEnabled());
    EXPECT_TRUE(w->Combo3->isEnabled());
    EXPECT_TRUE(w->Text12->isEnabled());
    click(w->Command1);
    // 177.84 × (1 + 4 × 177.84 / 2592) = 226.6472; × 50 = 11332.5; × 0.015 = 3.39975.
    EXPECT_EQ(results(w), QStringList({"226.65", "11332.50", "3.40"}));
    // Combo3 row 0 sets Text4 to 16, giving 373.0688, shown as 373.07; the later results use the
    // rounded area: 373.07 × 50 = 18653.50 and 0.015 × 373.07 = 5.60.
    qm::setListIndex(w->Combo3, 0);
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"373.07", "18653.50", "5.60"}));
    // An empty exchanger box leaves the direct area.
    w->Text11->clear();
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"177.84", "8892.00", "2.67"}));
}

// A mode change empties the results, and choosing the current option again repeats its set-up
// rather than doing nothing.
TEST_F(SolarWindow, ModeChangesEmptyResultsAndRepeatToTheSameState) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    click(w->Command1);
    choose(w->Option2);
    EXPECT_EQ(results(w), QStringList({"", "", ""}));
    w->Check1->setChecked(false);
    choose(w->Option2); // already chosen: ticks Check1 again
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(w->Text10->text(), "1.03");
    click(w->Command1);
    // Unticking Check1 after a calculation empties the results, just as a mode change does.
    w->Check1->setChecked(false);
    EXPECT_EQ(results(w), QStringList({"", "", ""}));
    // Two clicks on Option1 end in the same state as one: Check1 cleared and disabled, Text10 back
    // to 1.00, and Text13 disabled at 70.
    choose(w->Option1);
    choose(w->Option1);
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_EQ(w->Text10->text(), "1.00");
    EXPECT_FALSE(w->Text13->isEnabled());
    EXPECT_EQ(w->Text13->text(), "70");
}

// Combo5 is editable, and a typed irradiance replaces the city's value in the divisor until a city
// is chosen.
TEST_F(SolarWindow, TypedIrradianceUsedUntilACityIsChosen) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    w->Combo5->setEditText("6250.05");
    click(w->Command1);
    // 1111487.66 ÷ (6250.05 × 0.45 × 0.85) = 464.93
    EXPECT_EQ(w->Text9->text(), "464.93");
    // Choosing another row and then row 55 again restores 16340 over the typed value.
    qm::setListIndex(w->Combo1, 0);
    qm::setListIndex(w->Combo1, 55);
    EXPECT_EQ(w->Combo5->currentText(), "16340");

    // The user taking the city the list already shows puts its irradiance back too.
    ASSERT_TRUE(activate(w));
    w->Combo5->setEditText("6250.05");
    w->Combo1->showPopup();
    QTest::keyClick(w->Combo1->view(), Qt::Key_Return);
    EXPECT_EQ(qm::Text(w->Combo1), "天津");
    EXPECT_EQ(w->Combo5->currentText(), "16340");
}

TEST_F(SolarWindow, EmptyYieldEmptiesStorageAndFlowWithAMessage) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "250");
    click(w->Command1);
    // A = 250·120·4.187·0.983191·45·0.5 ÷ (16340·0.45·0.85) = 444.59; 444.59·50; 0.015·444.59
    EXPECT_EQ(results(w), QStringList({"444.59", "22229.50", "6.67"}));
    // With Text13 empty the area is still worked out (300 units give 444.59 × 1.2 = 533.51), while
    // the two results that need the yield stay empty.
    w->Text13->clear();
    type(w->Text2, "300");
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"533.51", "", ""}));
    EXPECT_EQ(lastMessage(), "请输入集热器单位面积产水量！");

    clearMessages();
    choose(w->Option2);
    type(w->Text2, "100");
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"183.18", "9159.00", "2.75"}));
    w->Text13->clear();
    click(w->Command1);
    EXPECT_EQ(results(w), QStringList({"183.18", "", ""}));
    EXPECT_EQ(lastMessage(), "请输入集热器单位面积产水量！");
    // Focus goes to Text13 so the missing yield can be typed at once.
    EXPECT_EQ(w->focusWidget(), w->Text13);
}

TEST_F(SolarWindow, UnusableInputsStopWithAMessage) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    w->Text2->clear();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入数据！");
    EXPECT_EQ(results(w), QStringList({"", "", ""}));
    clearMessages();
    type(w->Text2, "100");
    type(w->Text5, "0");
    click(w->Command1);
    // A zero in Text5 would make the divisor 16340 × 0 × 0.85 = 0, so the calculation stops with a
    // message and Text9 stays empty.
    EXPECT_EQ(lastMessage(), "日辐照量和集热器效率不能为0，系统热损失不能为100%！");
    EXPECT_EQ(w->Text9->text(), "");
    clearMessages();
    type(w->Text5, "45");
    choose(w->Option2);
    w->Check1->setChecked(false);
    // Text12 at 0 makes the exchanger term's 4320 × 0 zero, which raises its own message.
    w->Text12->setText("0");
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "水加热器面积和传热系数不能为0！");
    EXPECT_EQ(w->Text9->text(), "");
}

TEST_F(SolarWindow, ResultsBeyondTheRangeOfNumbersAreRefusedNotShownAsZero) {
    struct Case {
        const char* units;
        const char* yield;
        bool indirectByCoefficient;
        const char* coefficient;
    };
    const Case cases[] = {
        {"1e307", "50", false, ""},     // the direct area overflows
        {"1e290", "1e300", false, ""},  // the area fits, the storage does not
        {"1e290", "50", true, "1e300"}, // the fixed indirect coefficient overflows the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        Form23c* w = solar();
        ASSERT_NE(w, nullptr);
        // A valid run fills the results first, so the check below shows that a refused run empties
        // them rather than keeping the old values.
        type(w->Text2, "100");
        click(w->Command1);
        ASSERT_EQ(w->Text9->text(), "177.84");
        if (c.indirectByCoefficient) {
            choose(w->Option2);
            w->Text10->setText(QString::fromUtf8(c.coefficient));
        }
        w->Text2->setText(QString::fromUtf8(c.units));
        w->Text13->setText(QString::fromUtf8(c.yield));
        clearMessages();
        click(w->Command1);
        EXPECT_EQ(lastMessage(), "计算结果超出计算范围，请检查输入数据！");
        EXPECT_EQ(results(w), QStringList({"", "", ""}));
        // Focus returns to Text2, the unit count that drives every overflow here.
        EXPECT_EQ(w->focusWidget(), w->Text2);
        // Command2 closes the window and settle lets it unload, so the next case opens a fresh
        // form in its load state.
        w->Command2->click();
        settle();
    }
}

TEST_F(SolarWindow, ReportRestatesTheBoxesAndReferenceMenuShowsTheText) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    click(w->Command1);
    click(w->Command3);
    // Command3 opens the report form Form9, whose Text1 restates the temperatures and the area as
    // text.
    auto* report = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(report, nullptr);
    const QString text = control<QPlainTextEdit>(report, "Text1")->toPlainText();
    EXPECT_TRUE(text.contains("冷水温度15℃")) << text.toStdString();
    EXPECT_TRUE(text.contains("热水温度60℃"));
    EXPECT_TRUE(text.contains("集热面积177.84m2"));
    // The menu action is found by its object name; triggering it shows the shared hot-water
    // reference text as a message.
    auto* reference = w->findChild<QAction*>("参考");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->text(), "取值参照表");
    reference->trigger();
    EXPECT_EQ(lastMessage(), qm::hotwater::HotWaterReferenceText());
}

// Command2 unloads Form23c and shows the home window; the next open starts from the load state, so
// the typed 100 is gone.
TEST_F(SolarWindow, CloseReturnsHomeAndReopensFromTheLoadState) {
    Form23c* w = solar();
    ASSERT_NE(w, nullptr);
    type(w->Text2, "100");
    click(w->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23c")));
    ASSERT_NE(qm::home(), nullptr);
    EXPECT_TRUE(qm::home()->isVisible());
    Form23c* again = solar();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text2->text(), "0");
}
