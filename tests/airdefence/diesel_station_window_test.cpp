/*
 * Drives the diesel-station window Form32a through WindowTest: SetUp opens a fresh window for each
 * test, which then sets boxes and lists, clicks or keys the calculation, and compares the five
 * result boxes with figures worked by hand, or reads the message shown and the widget left with
 * focus when an input is refused. The report viewer Form9 is read back to check the sentence the
 * view button writes. Together the tests pin down the defaults, the lists that rewrite dependent
 * boxes, rounding to two places before totals, and that a refusal clears every earlier result.
 */
#include "airdefence/diesel_station_window.h"
#include "common/list_control.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

// A missing viewer fails the expectation and yields an empty string, so the caller's comparison
// fails too instead of dereferencing null.
QString reportText() {
    auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    EXPECT_NE(viewer, nullptr);
    return viewer ? viewer->Text1->toPlainText() : QString();
}

class DieselStationWindow : public WindowTest {
protected:
    // ASSERT ends the test before any use of a null window.
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form32a*>(open(QStringLiteral("Form32a")));
        ASSERT_NE(w, nullptr);
    }
    // Total cooling water, mixing pool, fuel store, make-up water, storage pool.
    QStringList results() const {
        // A result of QStringList(5) means all five boxes are empty.
        return {w->Text12->text(), w->Text6->text(), w->Text11->text(), w->Text7->text(), w->Text10->text()};
    }
    Form32a* w = nullptr;
};

} // namespace

TEST_F(DieselStationWindow, OpensWithoutReliableWaterSourcesAndFuelPerKilowattHour) {
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("人防柴油电站_")));
    EXPECT_EQ(items(w->Combo1), (QStringList{"有可靠内水源", "有防护外水源", "无可靠内、外水源"}));
    EXPECT_EQ(items(w->Combo2), QStringList{"水冷柴油发电机"});
    EXPECT_EQ(items(w->Combo3), (QStringList{"计算确定", "产品样本提供"}));
    EXPECT_EQ(items(w->Combo4), (QStringList{"L/h", "kg/h", "加仑/h", "L/kW·h", "kg/kW·h", "加仑/kW·h"}));
    for (QComboBox* pick : {w->Combo1, w->Combo2, w->Combo3, w->Combo4, w->Combo5, w->Combo6, w->Combo8})
        EXPECT_FALSE(pick->isEditable()) << pick->objectName().toStdString();
    for (QComboBox* temperatures : {w->Combo5, w->Combo6, w->Combo8}) {
        // The temperature lists run from 0 to 100 with each index equal to its degrees, which
        // later tests rely on when they select by index.
        ASSERT_EQ(qm::ListCount(temperatures), 101);
        EXPECT_EQ(qm::List(temperatures, 0), "0");
        EXPECT_EQ(qm::List(temperatures, 47), "47");
        EXPECT_EQ(qm::List(temperatures, 100), "100");
    }
    // One density per degree, matching the outlet-temperature list index for index.
    EXPECT_EQ(qm::ListCount(w->Combo7), 101);

    const QStringList selected{qm::Text(w->Combo1), qm::Text(w->Combo2), qm::Text(w->Combo3), qm::Text(w->Combo4),
                               qm::Text(w->Combo5), qm::Text(w->Combo6), qm::Text(w->Combo8)};
    EXPECT_EQ(selected, (QStringList{"无可靠内、外水源", "水冷柴油发电机", "计算确定", "L/kW·h", "40", "60", "20"}));
    const QStringList inputs{w->Text1->text(), w->Text3->text(), w->Text13->text(), w->Text2->text(),
                             w->Text4->text(), w->Text5->text(), w->Text8->text()};
    // The cooling water box stays empty until a calculation fills it.
    EXPECT_EQ(inputs, (QStringList{"72", "120", "0.35", "", "0.23", "2", "10"}));
    EXPECT_EQ(w->Label8->text(), "柴油机耗油量L/kW·h");
    EXPECT_EQ(results(), QStringList(5));
    EXPECT_EQ(qm::Text(w->Combo7), "0.983191");
    EXPECT_EQ(w->Text9->text(), "0.85");
    // The water and fuel densities are set by the window from other choices, so neither can be
    // seen or typed.
    EXPECT_FALSE(w->Combo7->isVisible() || w->Combo7->isEnabled());
    EXPECT_FALSE(w->Text9->isVisible() || w->Text9->isEnabled());
    EXPECT_NE(w->focusWidget(), w->Text2);

    auto* calculator = w->findChild<QAction*>(QStringLiteral("计算器"));
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->text(), "计算器");
    EXPECT_EQ(w->Command1->text(), "计 算");
    EXPECT_EQ(w->Command3->text(), "查  看");
    EXPECT_EQ(w->Command2->text(), "返  回");

    const QWidget* order[] = {w->Combo1, w->Combo2, w->Combo3, w->Combo4,   w->Text1,    w->Text3,    w->Combo5,  w->Combo6,
                              w->Combo8, w->Text2,  w->Text4,  w->Text5,    w->Text8,    w->Command1, w->Command2, w->Command3,
                              w->Text12, w->Text7,  w->Text6,  w->Text10,   w->Text11,   w->Text13};
    // Tab walks the visible controls in this order, from the water-source list to the efficiency box.
    w->Combo1->setFocus(Qt::TabFocusReason);
    // Focus starts on order[0], so each Tab from the current focus must land on the next entry,
    // result boxes included.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w->focusWidget(), order[i]) << order[i]->objectName().toStdString();
    }
}

// Viewing before any calculation gives the report sentence with every figure empty.
TEST_F(DieselStationWindow, DefaultStationComputedAndReported) {
    click(w->Command3);
    EXPECT_EQ(reportText(), "柴油机冷却水量m3,冷却水补水量m3,混合水池容积m3,储水池容积m3,储油量m3.");

    click(w->Command1);
    // q1 = 4.17569 shows 4.18; Q = 2 × 4.18 (not 2 × 4.17569 = 8.35); 8.36 / 4; 0.23 × 24 × 10 × 2 × 120 / 1000;
    // 8.36 × 20 / 40; 4.18 × 72.
    EXPECT_EQ(w->Text2->text(), "4.18");
    EXPECT_EQ(results(), (QStringList{"8.36", "2.09", "13.25", "4.18", "300.96"}));
    EXPECT_TRUE(messages().empty());
    click(w->Command3);
    // The report orders the figures cooling water, make-up, mixing pool, storage pool, fuel store,
    // unlike results(); the storage pool is the make-up water times the 72 storage hours.
    EXPECT_EQ(reportText(), "柴油机冷却水量8.36m3,冷却水补水量4.18m3,混合水池容积2.09m3,储水池容积300.96m3,储油量13.25m3.");

    // A typed figure is overwritten while the cooling water is computed.
    w->Text2->setText("9");
    click(w->Command1);
    // In the computed mode every calculation overwrites the cooling water box.
    EXPECT_EQ(w->Text2->text(), "4.18");
}

TEST_F(DieselStationWindow, ChoicesRewriteTheirDependentBoxes) {
    // The three water sources set 8, 24 and 72 storage hours, replacing whatever was typed.
    const char* hours[] = {"8", "24", "72"};
    for (int i : {0, 1, 2}) {
        w->Text1->setText("99");
        qm::setListIndex(w->Combo1, i);
        EXPECT_EQ(w->Text1->text(), hours[i]) << i;
    }
    for (int i = 0; i < 6; ++i) {
        qm::setListIndex(w->Combo4, i);
        // The fuel label follows the unit chosen.
        EXPECT_EQ(w->Label8->text(), "柴油机耗油量" + qm::List(w->Combo4, i));
    }
    const struct {
        int celsius;
        const char* density;
    } densities[] = {{0, "0.99984"}, {4, "0.999972"}, {20, "0.998203"}, {40, "0.992212"}, {100, "0.958345"}};
    for (const auto& d : densities) {
        // Selecting an outlet degree moves the water-density list to the same index.
        qm::setListIndex(w->Combo6, d.celsius);
        EXPECT_EQ(qm::ListIndex(w->Combo7), d.celsius);
        EXPECT_EQ(qm::Text(w->Combo7), d.density) << d.celsius;
    }
    // Selecting the generator type resets the fuel density to 0.85.
    qm::setListIndex(w->Combo2, 0);
    EXPECT_EQ(w->Text9->text(), "0.85");
}

TEST_F(DieselStationWindow, CoolingWaterTypedFromTheProductData) {
    click(w->Command1);
    ASSERT_EQ(w->Text12->text(), "8.36");
    qm::setListIndex(w->Combo3, 1);
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->focusWidget(), w->Text2);

    w->Text8->setFocus();
    // Calling the slot directly keeps focus on Text8, showing that the refusal does not move focus
    // to the empty cooling water box.
    w->Command1_Click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back().text, "请输入柴油发电机冷却水耗量");
    EXPECT_EQ(messages().back().title, "QUILLMERE");
    EXPECT_EQ(messages().back().buttons, QMessageBox::Ok);
    EXPECT_EQ(w->focusWidget(), w->Text8);
    // The results of the computed cooling water are not left beside the request.
    EXPECT_EQ(results(), QStringList(5));

    type(w->Text2, "5");
    click(w->Command1);
    // A typed figure is used as it stands and not overwritten.
    EXPECT_EQ(w->Text2->text(), "5");
    // 2 × 5; 10 / 4; 10 × 20 / 40; 5 × 72; the fuel store as before.
    EXPECT_EQ(results(), (QStringList{"10.00", "2.50", "13.25", "5.00", "360.00"}));

    // Back to 计算确定: the typed figure stays until the next calculation.
    qm::setListIndex(w->Combo3, 0);
    // Changing the mode alone leaves the box untouched; only the calculation rewrites it.
    EXPECT_EQ(w->Text2->text(), "5");
    click(w->Command1);
    EXPECT_EQ(w->Text2->text(), "4.18");
}

TEST_F(DieselStationWindow, FuelStoreInEachUnit) {
    // One set for one day, so each store is a day's fuel; the gallon-per-kW·h row still uses the
    // default 120 kW.
    w->Text5->setText("1");
    w->Text8->setText("1");
    const struct {
        int unit;
        const char *fuel, *store;
    } cases[] = {
        {2, "10", "0.91"},  // 10 × 3.785411784 × 24 / 1000 = 0.9085
        {1, "8.5", "0.24"}, // 8.5 × 24 / (0.85 × 1000)
        {0, "10", "0.24"},  // 10 × 24 / 1000
        {5, "0.1", "1.09"}, // 0.1 × 3.785411784 × 24 × 120 / 1000 = 1.0902
    };
    for (const auto& c : cases) {
        qm::setListIndex(w->Combo4, c.unit);
        w->Text4->setText(c.fuel);
        click(w->Command1);
        // Results are rounded to two places: 0.9085 shows as 0.91.
        EXPECT_EQ(w->Text11->text(), c.store) << c.unit;
    }
}

TEST_F(DieselStationWindow, ReversedTemperaturesAreWrittenAsComputed) {
    // Index 30 makes the outlet 30 °C, below the 40 °C inlet; the negative warming yields negative
    // results with no message.
    qm::setListIndex(w->Combo6, 30);
    click(w->Command1);
    // 343794.57 / (0.995645 × 4187 × −10) = −8.2469; Q −16.50; −16.5 / 4 = −4.125; −16.5 × −10 / 10; 16.5 × 72.
    EXPECT_EQ(w->Text2->text(), "-8.25");
    // The make-up water is −16.5 × (30 − 40) / (30 − 20) = 16.5, so the storage pool is 16.5 × 72
    // = 1188.
    EXPECT_EQ(results(), (QStringList{"-16.50", "-4.13", "13.25", "16.50", "1188.00"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(DieselStationWindow, EqualTemperaturesThatWouldDivideByZeroAreRefused) {
    click(w->Command1);
    ASSERT_EQ(w->Text2->text(), "4.18");
    qm::setListIndex(w->Combo6, 40); // outlet = inlet
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "柴油机循环出水温度不能等于进水温度，请重新选择");
    EXPECT_EQ(w->focusWidget(), w->Combo6);
    // Nothing computed for the other outlet temperature stays shown.
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(results(), QStringList(5));

    // Typed cooling water does not need the warming; the make-up water is then nothing.
    qm::setListIndex(w->Combo3, 1);
    type(w->Text2, "5");
    click(w->Command1);
    // With outlet equal to inlet the make-up water is 10 × (40 − 40) / (40 − 20) = 0, so the
    // storage pool is 0 × 72.
    EXPECT_EQ(results(), (QStringList{"10.00", "2.50", "13.25", "0.00", "0.00"}));

    // Pool equal to outlet would make the make-up denominator outlet − pool zero.
    qm::setListIndex(w->Combo8, 40); // pool = outlet
    clearMessages();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "储水池水温度不能等于柴油机循环出水温度，请重新选择");
    EXPECT_EQ(w->focusWidget(), w->Combo8);
    EXPECT_EQ(results(), QStringList(5));
    EXPECT_EQ(w->Text2->text(), "5"); // typed, and kept
}

// A refused text stops the calculation and leaves none of the earlier results shown.
TEST_F(DieselStationWindow, RefusesTextsThatAreNoNumber) {
    const struct {
        QLineEdit* box;
        const char* message;
    } cases[] = {
        {w->Text3, "请输入正确的柴油机功率"}, {w->Text4, "请输入正确的柴油机耗油量"},
        {w->Text13, "请输入正确的循环水冷却效率"}, {w->Text5, "请输入正确的柴油机台数"},
        {w->Text8, "请输入正确的储油时间"}, {w->Text1, "请输入正确的储水时间"},
    };
    for (const auto& c : cases) {
        const QString before = c.box->text();
        // An empty text, a lone dot, two dots and a letter must each be refused.
        for (const char* bad : {"", ".", "1.2.3", "x"}) {
            // Calculating first leaves results shown, so the test sees the refusal clear them.
            click(w->Command1);
            ASSERT_EQ(w->Text12->text(), "8.36");
            c.box->setText(bad);
            clearMessages();
            click(w->Command1);
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message)) << bad;
            EXPECT_EQ(messages().front().title, "Quillmere");
            EXPECT_EQ(w->focusWidget(), c.box) << c.message;
            EXPECT_EQ(results(), QStringList(5)) << c.message;
            EXPECT_EQ(w->Text2->text(), "") << c.message;
            // Restoring the text lets the next bad value and the next box start from valid
            // defaults.
            c.box->setText(before);
        }
    }
    // In the product-data mode the typed cooling water is checked as well.
    qm::setListIndex(w->Combo3, 1);
    w->Text2->setText("abc");
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入正确的柴油机冷却水量");
    EXPECT_EQ(w->focusWidget(), w->Text2);
    // Per hour, the power is not needed.
    qm::setListIndex(w->Combo4, 0);
    w->Text2->setText("5");
    w->Text3->setText("");
    clearMessages();
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    // Unit 0 is litres per hour, so the 0.23 is a rate per hour and the empty power box is not
    // read.
    EXPECT_EQ(w->Text11->text(), "0.11"); // 0.23 × 24 × 10 × 2 / 1000
}

TEST_F(DieselStationWindow, EnterCalculatesEscapeReturnsAndReopeningShowsTheDefaults) {
    w->Text5->setText("3");
    QTest::keyClick(w->Text5, Qt::Key_Return);
    // Enter in a text box calculates: 3 sets × 4.18 = 12.54.
    EXPECT_EQ(w->Text12->text(), "12.54"); // 3 × 4.18
    QTest::keyClick(w->Text5, Qt::Key_Escape);
    settle();
    // Escape closes the window and leaves the home window shown, in its normal state.
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form32a")), nullptr);
    EXPECT_TRUE(qm::home()->isVisible());
    EXPECT_EQ(qm::home()->WindowState(), 0);

    w = static_cast<Form32a*>(open(QStringLiteral("Form32a")));
    ASSERT_NE(w, nullptr);
    // A reopened window shows the defaults again and no results, so nothing typed earlier is kept.
    EXPECT_EQ(w->Text5->text(), "2");
    EXPECT_EQ(w->Text12->text(), "");
    // The return button closes the window as Escape does.
    click(w->Command2);
    settle();
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form32a")), nullptr);
}
