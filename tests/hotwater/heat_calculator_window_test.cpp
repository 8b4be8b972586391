/*
 * Tests the heat-consumption calculator Form23d: a hot-water temperature picked from a 0–100 list
 * selects a density shown in a disabled second list, and 计算 turns cold temperature, volume and
 * heating time into kilowatts with three decimals. The tests cover the menu and load state, worked
 * results, the density following the temperature at once, input checks with focus placement,
 * closing without touching the main window, and a run from code on a form that is never shown.
 * Each check goes through the form's public widgets and the fixture's message recorder.
 */
#include "hotwater/heat_calculator_window.h"
#include "common/list_control.h"
#include "common/number_format.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class HeatCalculatorWindow : public WindowTest {
protected:
    Form23d* calculator() { return static_cast<Form23d*>(open(QStringLiteral("Form23d"))); }

    // Picks the hot temperature through the list, which also changes the density, then fills the
    // three boxes and clicks 计算; the heat appears in Text3.
    static void compute(Form23d* w, const QString& hot, const QString& cold, const QString& volume,
                        const QString& hours) {
        qm::setText(w->Combo1, hot);
        w->Text1->setText(cold);
        w->Text2->setText(volume);
        w->Text4->setText(hours);
        w->Command1->click();
    }
};

} // namespace

TEST_F(HeatCalculatorWindow, MenuOpensItBesideTheMainWindowInItsLoadState) {
    FormBase* main = startProgram();
    auto* command = main->findChild<QAction*>(QStringLiteral("耗热计算器"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    auto* w = qobject_cast<Form23d*>(qm::forms().find(QStringLiteral("Form23d")));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    EXPECT_TRUE(main->isVisible());
    // Unlike the drinking-water window, this one leaves the main window visible and in state 0.
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_EQ(w->windowTitle(), "耗热计算器_4.5.10");
    EXPECT_EQ(qm::ListCount(w->Combo1), 101);
    EXPECT_EQ(qm::ListCount(w->Combo2), 101);
    // The list index equals the temperature, so index 60 shows "60".
    EXPECT_EQ(qm::ListIndex(w->Combo1), 60);
    EXPECT_EQ(qm::Text(w->Combo1), "60");
    EXPECT_EQ(qm::Text(w->Combo2), "0.983191");
    EXPECT_FALSE(w->Combo2->isEnabled());
    EXPECT_EQ(w->Text1->text(), "4");
    EXPECT_EQ(w->Text4->text(), "1");
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(w->focusWidget(), w->Text2);
    EXPECT_EQ(w->Label1->text(), "热水温度℃");
    EXPECT_EQ(w->Label3->text(), "冷水温度℃");
    EXPECT_EQ(w->Label5->text(), "热水用量L");
    EXPECT_EQ(w->Label6->text(), "加热时间h");
    EXPECT_EQ(w->Label2->text(), "热水密度kg/L");
    EXPECT_EQ(w->Label4->text(), "耗热量kW");
    EXPECT_EQ(w->Command1->text(), "计  算");
    EXPECT_EQ(w->Command2->text(), "返  回");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

// Q = (th − tc) × ρ × V × 4.187 / (T × 3600), worked by hand with the table's density.
TEST_F(HeatCalculatorWindow, HeatInKilowattsWithThreeDecimals) {
    const std::tuple<const char*, const char*, const char*, const char*, const char*> cases[] = {
        {"60", "5", "1000", "1", "62.893"},
        {"60", "4", "1000", "1", "64.036"},
        {"60", "4", "1000", "0.5", "128.073"},
        {"10", "20", "100", "1", "-1.163"},
        {"30", "30", "100", "1", "0.000"},
    };
    Form23d* w = calculator();
    ASSERT_NE(w, nullptr);
    for (const auto& [hot, cold, volume, hours, heat] : cases) {
        compute(w, hot, cold, volume, hours);
        EXPECT_EQ(w->Text3->text(), heat) << hot << " " << cold << " " << volume << " " << hours;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(HeatCalculatorWindow, ChoosingATemperatureShowsItsDensityAtOnce) {
    Form23d* w = calculator();
    ASSERT_NE(w, nullptr);
    // Setting the index directly must update the density as a user pick does.
    w->Combo1->setCurrentIndex(47);
    EXPECT_EQ(qm::Text(w->Combo2), "0.989358");
    ASSERT_TRUE(qm::setText(w->Combo1, QStringLiteral("4")));
    EXPECT_EQ(qm::Text(w->Combo2), "0.999972");
    ASSERT_TRUE(qm::setText(w->Combo1, QStringLiteral("100")));
    EXPECT_EQ(qm::Text(w->Combo2), "0.958345");
    // Changing the temperature updates only the density, not the heat.
    EXPECT_EQ(w->Text3->text(), "") << "no calculation before 计算";
}

// Missing or unusable input: one message, the focus in that box, and no heat of the earlier inputs.
TEST_F(HeatCalculatorWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* cold;
        const char* volume;
        const char* hours;
        const char* message;
        const char* focus;
    };
    // Cold temperature is checked before volume and volume before time, so with both of the first
    // two empty the cold-water message wins.
    const Case cases[] = {
        {"", "", "1", "请输入冷水温度", "Text1"},
        {"", "1000", "1", "请输入冷水温度", "Text1"},
        {"5", "", "1", "请输入热水用量", "Text2"},
        {"abc", "1000", "1", "冷水温度应为数字，请重新输入", "Text1"},
        {"5", ".", "1", "热水用量应为数字，请重新输入", "Text2"},
        {"5", "1000", "", "加热时间应为大于0的数字，请重新输入", "Text4"},
        {"5", "1000", "0", "加热时间应为大于0的数字，请重新输入", "Text4"},
        {"5", "1000", "-2", "加热时间应为大于0的数字，请重新输入", "Text4"},
        {"5", "1e308", "1e-300", "耗热量超出计算范围，请检查输入数据", "Text2"},
    };
    Form23d* w = calculator();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cold) + " / " + c.volume + " / " + c.hours);
        // A placeholder heat shows that any refusal empties the result.
        w->Text3->setText(QStringLiteral("earlier"));
        clearMessages();
        compute(w, "60", c.cold, c.volume, c.hours);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        // The messages carry no icon.
        EXPECT_EQ(messages().front().icon, QMessageBox::NoIcon);
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_EQ(w->Text3->text(), "");
    }
}

TEST_F(HeatCalculatorWindow, EnterComputesAndReturnOrCloseLeaveTheMainWindowAlone) {
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        FormBase* main = startProgram();
        // The main window is put in state 1 first, so the test can show that this window leaves
        // that state unchanged.
        main->setWindowStateValue(1);
        auto* w = static_cast<Form23d*>(qm::forms().load(QStringLiteral("Form23d")));
        w->Show();
        ASSERT_TRUE(activate(w));
        // With the load-state values of 60 °C, 4 °C and 1 h, Return in the volume box runs the
        // calculation and gives the same 64.036 as the worked case.
        type(w->Text2, "1000");
        QTest::keyClick(w->Text2, Qt::Key_Return);
        EXPECT_EQ(w->Text3->text(), "64.036");
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text2, Qt::Key_Escape);
        else
            w->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23d")));
        EXPECT_EQ(main->WindowState(), 1);
    }
}

// A caller writes temperature, time, cold water and volume, presses 计算 from code and reads the heat,
// all without the window being shown.
TEST_F(HeatCalculatorWindow, UnseenRunForAPoolsMakeUpWater) {
    startProgram();
    auto* w = static_cast<Form23d*>(qm::forms().load(QStringLiteral("Form23d")));
    ASSERT_TRUE(qm::setText(w->Combo1, QStringLiteral("26")));
    EXPECT_EQ(qm::Text(w->Combo2), "0.996782");
    w->Text4->setText(QStringLiteral("24"));
    w->Text1->setText(QStringLiteral("10"));
    // 50 m³ written as litres; 16 × 0.996782 × 50000 × 4.187 / 86400 = 38.644 kW over 24 h.
    w->Text2->setText(qm::FullPrecision(50 * 1000.0));
    w->Command1->click();
    EXPECT_EQ(w->Text3->text(), "38.644");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(messages().empty());
}
