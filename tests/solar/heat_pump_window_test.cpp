/*
 * Tests for the water-source heat pump window Form23g. They cover the defaults loaded into its
 * lists, plant sizing from the two heat boxes into seven result boxes, refusals that clear any
 * earlier result, and menus that open other hot-water windows with presets. Each test opens the
 * window, types the daily and hourly heat, clicks Command1 and compares the result boxes as
 * two-decimal text. The expected figures are the two-decimal forms of those in the plant sizing
 * test, whose example uses the same defaults.
 */
#include "solar/heat_pump_window.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/quota_conversion_window.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class HeatPumpWindow : public WindowTest {
protected:
    // Casts whatever open returns, so each test checks for null before using the window.
    Form23g* plant() { return static_cast<Form23g*>(open(QStringLiteral("Form23g"))); }

    // The results in the order 供热量kJ/h, 供热量W/h, 水源水, 取水量, 储热容积, 换热面积, 循环流量.
    static QStringList results(const Form23g* w) {
        return {w->Text5->text(),  w->Text9->text(),  w->Text2->text(), w->Text16->text(),
                w->Text3->text(),  w->Text11->text(), w->Text19->text()};
    }

    // Only the two heat boxes are typed; every other input stays as its list holds it, so a list
    // changed before the call changes just that input.
    void computeExample(Form23g* w, const QString& hourly = "250000") {
        type(w->Text13, "2400000");
        type(w->Text1, hourly);
        click(w->Command1);
    }
};

} // namespace

TEST_F(HeatPumpWindow, LoadDefaults) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "水源热泵系统_4.5.10");
    const std::pair<QComboBox*, const char*> defaults[] = {
        {w->Combo1, "15"},   {w->Combo3, "1.05"},  {w->Combo4, "4.0"},  {w->Combo5, "7"},
        {w->Combo6, "3.0"},  {w->Combo7, "5"},     {w->Combo8, "60"},   {w->Combo9, "热水箱"},
        {w->Combo10, "1.15"}, {w->Combo16, "1.10"}, {w->Combo12, "7200"}, {w->Combo11, "0.80"},
        {w->Combo13, "5"},   {w->Combo14, "5"},    {w->Combo15, "0.75"},
    };
    for (const auto& [list, text] : defaults)
        EXPECT_EQ(list->currentText(), QString::fromUtf8(text)) << list->objectName().toStdString();
    // Run hours offer nine entries, and Combo2 holds 101 entries with none chosen (index -1).
    EXPECT_EQ(qm::ListCount(w->Combo1), 9);
    EXPECT_EQ(qm::List(w->Combo3, 0), "1.00");
    EXPECT_EQ(qm::List(w->Combo4, 8), "7.0");
    EXPECT_EQ(qm::List(w->Combo10, 10), "1.20");
    EXPECT_EQ(qm::List(w->Combo11, 10), "0.90");
    EXPECT_EQ(qm::List(w->Combo6, 4), "4.0");
    EXPECT_EQ(qm::ListCount(w->Combo2), 101);
    EXPECT_EQ(qm::ListIndex(w->Combo2), -1);
    EXPECT_EQ(w->Text8->text(), "4.187");
    EXPECT_TRUE(w->Text13->text().isEmpty());
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_EQ(results(w), QStringList(7, QString()));
    // Combo15 is hidden or lies outside the client area, yet it still carries the tank fraction
    // the storage uses (see the 导流型 case below).
    EXPECT_FALSE(w->Combo15->isVisibleTo(w->client()) && w->Combo15->geometry().intersects(w->client()->rect()));
}

TEST_F(HeatPumpWindow, SizesThePlantFromTheDefaults) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    computeExample(w);
    EXPECT_EQ(results(w),
              QStringList({"168000.00", "46666.67", "126000.00", "4300.32", "1665.97", "1.34", "6620.73"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(HeatPumpWindow, StorageFollowsTypeSafetyFactorAndHourlyHeat) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    // An hourly heat of 150000 is below the unit output of 168000, so storage comes out negative.
    // The unit heat depends only on the daily heat and stays at 168000.00.
    computeExample(w, "150000");
    EXPECT_EQ(w->Text3->text(), "-365.70");
    EXPECT_EQ(w->Text5->text(), "168000.00");
    EXPECT_TRUE(messages().empty());
    // Choosing 导流型 sets the hidden fraction to 0.85, which scales storage by 0.75 / 0.85:
    // 1665.9737 × 0.75 / 0.85 = 1469.98.
    qm::setText(w->Combo9, "导流型");
    EXPECT_EQ(qm::Text(w->Combo15), "0.85");
    computeExample(w);
    EXPECT_EQ(w->Text3->text(), "1469.98");
    // With 容积式 the storage is back at the default figure.
    qm::setText(w->Combo9, "容积式");
    computeExample(w);
    EXPECT_EQ(w->Text3->text(), "1665.97");
    // Storage is linear in the safety factor, at s × 1448.6728: 1.10 gives 1593.54 and 1.20 gives
    // 1738.41.
    const std::pair<const char*, const char*> bySafety[] = {{"1.10", "1593.54"}, {"1.20", "1738.41"}};
    for (const auto& [factor, storage] : bySafety) {
        qm::setText(w->Combo10, factor);
        computeExample(w);
        EXPECT_EQ(w->Text3->text(), storage) << factor;
    }
}

TEST_F(HeatPumpWindow, TypedRunHoursAreUsedAsTyped) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    // The window must be active for the key clicks to reach the combo's line edit.
    ASSERT_TRUE(activate(w));
    w->Combo1->setFocus();
    w->Combo1->lineEdit()->selectAll();
    // selectAll makes the typed "2" replace "15"; a value that is in no list entry is still taken
    // as typed.
    QTest::keyClicks(w->Combo1->lineEdit(), "2");
    EXPECT_EQ(w->Combo1->currentText(), "2");
    computeExample(w);
    EXPECT_EQ(w->Text5->text(), "1260000.00"); // 2400000 × 1.05 ÷ 2
}

TEST_F(HeatPumpWindow, EmptyHeatBoxesAskForData) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    // With both heat boxes empty, the daily box Text13 is checked first and takes the focus; once
    // it is filled, Text1 is the one reported.
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), "请输入数据！");
    EXPECT_EQ(messages().back().title, "Quillmere");
    EXPECT_EQ(QApplication::focusWidget(), w->Text13);
    clearMessages();
    type(w->Text13, "2400000");
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    EXPECT_EQ(results(w), QStringList(7, QString()));
}

TEST_F(HeatPumpWindow, EmptiedHeatBoxAsksForDataAndLeavesNoEarlierResult) {
    // A member pointer lets one loop try each heat box in turn. Each pass gets a fresh window,
    // which is unloaded and settled at the end so the next plant() opens anew.
    for (QLineEdit* Form23g::*box : {&Form23g::Text13, &Form23g::Text1}) {
        Form23g* w = plant();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(activate(w));
        computeExample(w);
        ASSERT_EQ(w->Text5->text(), "168000.00");
        (w->*box)->clear();
        clearMessages();
        click(w->Command1);
        SCOPED_TRACE((w->*box)->objectName().toStdString());
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), "请输入数据！");
        EXPECT_EQ(QApplication::focusWidget(), w->*box);
        EXPECT_EQ(results(w), QStringList(7, QString()));
        w->Unload();
        settle();
    }
}

TEST_F(HeatPumpWindow, ZeroDivisorsStopWithAMessageAndLeaveNoEarlierResult) {
    const struct {
        const char* name;
        void (*setUp)(Form23g*);
        const char* message;
    } cases[] = {
        {"run hours 0", [](Form23g* w) { w->Combo1->setEditText("0"); }, "机组运行时间不能为0！"},
        {"run hours typed over", [](Form23g* w) { w->Combo1->setEditText("x"); }, "请输入数据！"},
        {"hot equals cold", [](Form23g* w) { qm::setText(w->Combo8, "5"); }, "热水温度不能等于冷水温度！"},
        {"source beyond the table", [](Form23g* w) { qm::setText(w->Combo7, "96"); }, // 96 + 5
         "冷水温度与水源冷水温差之和超过100℃，无水的密度可取！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form23g* w = plant();
        ASSERT_NE(w, nullptr);
        // Each case first produces a good result, to show that the refusal empties all seven boxes
        // rather than leaving it.
        computeExample(w);
        ASSERT_EQ(w->Text5->text(), "168000.00");
        c.setUp(w);
        clearMessages();
        computeExample(w);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(results(w), QStringList(7, QString()));
        w->Unload();
        settle();
    }
}

TEST_F(HeatPumpWindow, TypedHotTemperatureUsesItsOwnDensity) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    w->Combo8->setEditText("60");
    // The list index is set to 80, then 60 is typed over it; the storage still matches the 60 °C
    // default, so the density follows the typed text, not the chosen index.
    qm::setListIndex(w->Combo8, 80);
    w->Combo8->setEditText("60"); // typed over the chosen 80
    computeExample(w);
    EXPECT_EQ(w->Text3->text(), "1665.97");
    // 65.5 is refused with the 0～100℃ range message.
    w->Combo8->setEditText("65.5");
    computeExample(w);
    EXPECT_EQ(lastMessage(), "热水温度请在0～100℃中选取！");
}

TEST_F(HeatPumpWindow, MenusOpenTheHotWaterCalculatorsWithPresets) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    auto* quota = w->findChild<QAction*>("定额换算");
    ASSERT_NE(quota, nullptr);
    // The presets come from the hot and cold temperature lists each time the menu is triggered: 60
    // and 5 first, then 80 and 10 after the change.
    quota->trigger();
    auto* conversion = form<Form23f>();
    EXPECT_EQ(qm::Text(conversion->Combo1), "60");
    EXPECT_EQ(conversion->Text1->text(), "5");
    qm::setText(w->Combo8, "80");
    qm::setText(w->Combo7, "10");
    quota->trigger();
    EXPECT_EQ(qm::Text(conversion->Combo1), "80");
    EXPECT_EQ(conversion->Text1->text(), "10");

    auto* heatMenu = w->findChild<QAction*>("耗热");
    ASSERT_NE(heatMenu, nullptr);
    EXPECT_EQ(heatMenu->text(), "耗热计算");
    heatMenu->trigger();
    auto* heat = form<Form23d>();
    heat->Text2->setText("500");
    heat->Text4->setText("3");
    // Triggering again resets the already open heat window: Text4 goes back to 1 and Text2 is
    // emptied, though the user had typed into both.
    heatMenu->trigger();
    EXPECT_EQ(heat->Text4->text(), "1");
    EXPECT_EQ(qm::Text(heat->Combo1), "60");
    EXPECT_EQ(heat->Text1->text(), "5");
    EXPECT_TRUE(heat->Text2->text().isEmpty());
    EXPECT_TRUE(heat->isVisible());

    auto* reference = w->findChild<QAction*>("参考");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->text(), "取值参照");
    reference->trigger();
    EXPECT_EQ(lastMessage(), qm::hotwater::HotWaterReferenceText());
}

TEST_F(HeatPumpWindow, CloseBoxReturnsHomeAndReopensFromDefaults) {
    Form23g* w = plant();
    ASSERT_NE(w, nullptr);
    computeExample(w);
    // The close box unloads the form and shows the home window in its normal state; the next open
    // starts with empty results.
    w->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23g")));
    EXPECT_TRUE(qm::home()->isVisible());
    EXPECT_EQ(qm::home()->WindowState(), 0);
    Form23g* again = plant();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Text5->text().isEmpty());
}
