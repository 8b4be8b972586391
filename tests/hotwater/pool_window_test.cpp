/*
 * Tests the pool heating window. It looks up vapour data from the pool temperature, air
 * temperature and humidity lists, and its calculate button writes seven results. The make-up heat
 * comes from the heat calculator window, which the pool window runs hidden with its own values.
 * Other tests cover how the humidity and heater-share options change the results, overtyped table
 * values, refused input, a zero circulation flow, the menus, and the return to the main window.
 * expectSumOfHeats checks the rule that ties the evaporation, conduction, make-up and total heat
 * boxes together, whatever inputs produced them.
 */
#include "hotwater/heat_calculator_window.h"
#include "hotwater/pool_window.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/number_format.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>

namespace {

class PoolWindow : public WindowTest {
protected:
    // open returns the registry's window as a FormBase; the downcast assumes it is a Form31, and
    // null passes through to the callers' asserts.
    Form31* pool() { return static_cast<Form31*>(open(QStringLiteral("Form31"))); }

    // Rebuilds the relation from the shown texts rather than from constants. Text16 must equal
    // Text12 + Text11 + Text13, and Text12 must equal 0.2 × Text11 (for example 0.2 × 123.893 =
    // 24.7786). Grouping the sum as (Text12 + Text11) + Text13 fixes the order of the
    // floating-point additions, and a different order could change the last digit FullPrecision
    // prints.
    static void expectSumOfHeats(Form31* w) {
        const double sum = (qm::Val(w->Text12->text()) + qm::Val(w->Text11->text())) + qm::Val(w->Text13->text());
        EXPECT_EQ(w->Text16->text(), qm::FullPrecision(sum));
        EXPECT_EQ(w->Text12->text(), qm::FullPrecision(qm::Val(w->Text11->text()) * 0.2));
    }
};

} // namespace

TEST_F(PoolWindow, LoadShowsTheDefaultPoolAndLooksUpItsVapourData) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "泳池系统_4.5.10");
    EXPECT_EQ(qm::Text(w->Combo5), "27");
    EXPECT_EQ(qm::Text(w->Combo6), "28");
    EXPECT_EQ(qm::Text(w->Combo1), "50");
    EXPECT_EQ(w->Combo2->currentText(), "581.9");
    EXPECT_EQ(w->Combo3->currentText(), "26.7");
    // Combo4 holds three lists, one per humidity choice. Only the one for the chosen humidity is
    // visible, yet all three carry the looked-up air vapour pressures (14.3, 15.6 and 17.0 here).
    EXPECT_TRUE(w->Combo4[0]->isVisible());
    EXPECT_FALSE(w->Combo4[1]->isVisible());
    EXPECT_FALSE(w->Combo4[2]->isVisible());
    EXPECT_EQ(w->Combo4[0]->currentText(), "14.3");
    EXPECT_EQ(w->Combo4[1]->currentText(), "15.6");
    EXPECT_EQ(w->Combo4[2]->currentText(), "17.0");
    // Elements of the array carry an indexed object name.
    EXPECT_EQ(w->Combo4[2]->objectName(), "Combo4(2)");
    EXPECT_FALSE(w->Check1->isChecked());
    // The heater-share list stays disabled at 100 until Check1 is ticked.
    EXPECT_FALSE(w->Combo7->isEnabled());
    EXPECT_EQ(qm::Text(w->Combo7), "100");
    EXPECT_EQ(qm::ListCount(w->Combo7), 16);
    EXPECT_EQ(qm::ListCount(w->Combo5), 13);
    EXPECT_EQ(qm::ListCount(w->Combo6), 10);
    for (QLineEdit* result : {w->Text11, w->Text12, w->Text13, w->Text14, w->Text15, w->Text16, w->Text17})
        EXPECT_EQ(result->text(), "");
    EXPECT_EQ(w->Text1->text(), "525");
    EXPECT_EQ(w->Check1->text(), "分流量加热水量%");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    EXPECT_EQ(control<QAction>(w, QStringLiteral("参考"))->text(), "取值参照表");
    EXPECT_EQ(control<QAction>(w, QStringLiteral("耗热"))->text(), "耗热计算器");
}

TEST_F(PoolWindow, DefaultPoolGivesLossesMakeUpHeatFlowAndHeaterRise) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    // Evaporation loss is 123.893 kW. The make-up volume is 525 m² × 1.6 m × 4 % = 33.6 m³.
    EXPECT_EQ(w->Text11->text(), "123.893");
    EXPECT_EQ(w->Text17->text(), "33.6");
    // (27 − 4) × 0.996511 × 33600 × 4.187 / (24 × 3600) = 37.3197
    EXPECT_EQ(w->Text13->text(), "37.32");
    // The circulation flow is 1.05 × 525 × 1.6 / 6 = 147.0 m³/h. The total heat is 123.893 +
    // 24.7786 + 37.32 = 185.9916 kW, and 185.9916 / (147 × 1.163) = 1.0879, shown as "1.09".
    EXPECT_EQ(w->Text15->text(), "147.0");
    EXPECT_EQ(w->Text14->text(), "1.09");
    expectSumOfHeats(w);
    // The heat calculator ran unseen with the pool's values.
    auto* heat = qm::forms().get<Form23d>();
    EXPECT_FALSE(heat->isVisible());
    EXPECT_EQ(qm::Text(heat->Combo1), "27");
    EXPECT_EQ(qm::Text(heat->Combo2), "0.996511");
    EXPECT_EQ(heat->Text2->text(), "33600");
    EXPECT_EQ(heat->Text4->text(), "24");
}

TEST_F(PoolWindow, HumidityAndHeaterShareChangeTheResults) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    // Humidity index 2 shows Combo4[2] and uses 17.0 as pa in place of 14.3. The loss scales by
    // (26.7 − 17.0) / (26.7 − 14.3), so 123.8926 × 9.7 / 12.4 = 96.916. The total is then 153.6192
    // kW, and 153.6192 / 170.961 = 0.8986, shown as "0.9".
    qm::setListIndex(w->Combo1, 2);
    EXPECT_TRUE(w->Combo4[2]->isVisible());
    EXPECT_FALSE(w->Combo4[0]->isVisible());
    click(w->Command1);
    EXPECT_EQ(w->Text11->text(), "96.916");
    EXPECT_EQ(w->Text14->text(), "0.9");
    expectSumOfHeats(w);

    qm::setListIndex(w->Combo1, 0);
    // Ticking Check1 enables Combo7. A 50 % share sends half the flow through the heater and
    // doubles the rise from 1.09 to 2.18.
    w->Check1->setChecked(true);
    EXPECT_TRUE(w->Combo7->isEnabled());
    qm::setText(w->Combo7, QStringLiteral("50"));
    click(w->Command1);
    EXPECT_EQ(w->Text11->text(), "123.893");
    EXPECT_EQ(w->Text14->text(), "2.18");
    // Unticking disables the list again and puts it back to 100.
    w->Check1->setChecked(false);
    EXPECT_FALSE(w->Combo7->isEnabled());
    EXPECT_EQ(qm::Text(w->Combo7), "100");
}

TEST_F(PoolWindow, ColdPoolAndOvertypedValues) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    // Setting the pool temperature looks up its latent heat and pb at once, without a calculation.
    qm::setText(w->Combo5, QStringLiteral("18"));
    EXPECT_EQ(w->Combo2->currentText(), "587.1");
    EXPECT_EQ(w->Combo3->currentText(), "15.5");
    click(w->Command1);
    EXPECT_EQ(w->Text11->text(), "12.097");
    // (18 − 4) × 0.998595 × 33600 × 4.187 / 86400 = 22.7640
    EXPECT_EQ(w->Text13->text(), "22.764");
    // The total is 12.097 + 2.4194 + 22.764 = 37.2804 kW, and 37.2804 / 170.961 = 0.218, shown as
    // "0.22".
    EXPECT_EQ(w->Text14->text(), "0.22");

    // An overtyped pb is used; choosing the temperature again restores the table value.
    w->Combo3->setEditText(QStringLiteral("16.7"));
    click(w->Command1);
    // 587.1 × 4.187 × 0.02812 × 2.4 × 525 / 3600 = 24.1932
    EXPECT_EQ(w->Text11->text(), "24.193");
    // Changing the temperature and changing it back runs the lookup again, which overwrites the
    // overtyped 16.7.
    qm::setText(w->Combo5, QStringLiteral("19"));
    qm::setText(w->Combo5, QStringLiteral("18"));
    EXPECT_EQ(w->Combo3->currentText(), "15.5");

    // The user taking the temperature the list already shows puts the table values back too.
    ASSERT_TRUE(activate(w));
    w->Combo2->setEditText(QStringLiteral("600"));
    w->Combo3->setEditText(QStringLiteral("16.7"));
    w->Combo4[0]->setEditText(QStringLiteral("9.9"));
    // For each list the user opens the popup and takes the item already shown. Between them the
    // two re-choices put all three overtyped values back to the table values.
    for (QComboBox* list : {w->Combo5, w->Combo6}) {
        list->showPopup();
        QTest::keyClick(list->view(), Qt::Key_Return);
    }
    EXPECT_EQ(qm::Text(w->Combo5), "18");
    EXPECT_EQ(qm::Text(w->Combo6), "28");
    EXPECT_EQ(w->Combo2->currentText(), "587.1");
    EXPECT_EQ(w->Combo3->currentText(), "15.5");
    EXPECT_EQ(w->Combo4[0]->currentText(), "14.3");
}

TEST_F(PoolWindow, BadInputStopsWithAMessageAndWritesNothing) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // Each case spoils one input box, and the message names that box.
    const Case cases[] = {
        {"Text10", "", "请输入补水温度"},
        {"Text1", "abc", "泳池面积应为数字，请重新输入"},
        {"Text5", "0", "循环周期应为大于0的数字，请重新输入"},
        {"Text9", "0", "加热时间应为大于0的数字，请重新输入"},
        // 525 m² × 1e307 m × 4 % is beyond the range of numbers: no make-up heat of 0 is shown.
        {"Text2", "1e307", "池水容积超出计算范围，请检查输入数据"},
    };
    // A fresh window per case keeps an earlier case's bad text from affecting the next one. Unload
    // at the end of the loop makes pool() load the defaults again.
    for (const Case& c : cases) {
        Form31* w = pool();
        ASSERT_NE(w, nullptr);
        clearMessages();
        control<QLineEdit>(w, QString::fromUtf8(c.box))->setText(QString::fromUtf8(c.text));
        click(w->Command1);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << c.box;
        // Neither the evaporation loss nor the make-up heat is written when an input is refused.
        EXPECT_EQ(w->Text11->text(), "") << c.box;
        EXPECT_EQ(w->Text13->text(), "") << c.box;
        w->Unload();
    }
}

TEST_F(PoolWindow, NoCirculationFlowIsReportedNotDividedBy) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    // A zero in Text7 makes the circulation flow 0. The window reports this instead of dividing by
    // it.
    w->Text7->setText(QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "池水净化循环流量为0，无法计算加热设备进出口温差，请检查输入数据");
    // Both the heater rise and the total heat stay empty.
    EXPECT_EQ(w->Text14->text(), "");
    EXPECT_EQ(w->Text16->text(), "");
}

TEST_F(PoolWindow, MenuPresetsTheHeatCalculatorAndShowsTheReference) {
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    // Opened from the menu, the heat calculator is visible and carries its own presets (60, 4, 1,
    // an empty volume), not the pool's values it holds when run hidden.
    control<QAction>(w, QStringLiteral("耗热"))->trigger();
    auto* heat = qm::forms().get<Form23d>();
    EXPECT_TRUE(heat->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(qm::Text(heat->Combo1), "60");
    EXPECT_EQ(heat->Text1->text(), "4");
    EXPECT_EQ(heat->Text4->text(), "1");
    EXPECT_EQ(heat->Text2->text(), "");

    control<QAction>(w, QStringLiteral("参考"))->trigger();
    // The reference text is checked only for its start, its end and a few section joins. Its four
    // sections are separated by exactly three blank-line runs.
    const QString text = lastMessage();
    EXPECT_TRUE(text.startsWith("1. 池水温度\n\n竞赛游泳池    25~27℃\n\n"));
    EXPECT_TRUE(text.contains("露天泳池无加热装置    22~23℃\n\n\n2. 泳池补充水量"));
    EXPECT_TRUE(text.contains("教学池    8h\n\n\n4. 池面风速\n\n"));
    EXPECT_TRUE(text.endsWith("室内0.2~0.5m/s，室外2~3m/s"));
    EXPECT_EQ(text.count("\n\n\n"), 3);
}

TEST_F(PoolWindow, ReturnBringsBackTheMainWindow) {
    // The main window is hidden first, so the return button must be what brings it back, with its
    // state reset to 0.
    FormBase* main = startProgram();
    Form31* w = pool();
    ASSERT_NE(w, nullptr);
    main->hide();
    click(w->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form31")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
