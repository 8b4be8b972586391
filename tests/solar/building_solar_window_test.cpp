/*
 * Drives Form23e through the WindowTest helpers as a user would: opening it from the main menu,
 * reading its starting state, moving its paired lists, clicking into boxes, typing inputs and
 * pressing its buttons and keys. Command1 reads the design inputs, balances the year and fills
 * seven result boxes. A missing, non-numeric or out-of-range input instead shows one message,
 * moves focus to the offending box and leaves every result box empty. Closing the form discards
 * what was typed, so a reopened form starts from its load state.
 */
#include "solar/building_solar_window.h"
#include "common/list_control.h"
#include "shell/main_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class BuildingSolarWindow : public WindowTest {
protected:
    // Opens the form by its registered name. The static_cast holds only because that name yields a
    // Form23e.
    Form23e* balance() { return static_cast<Form23e*>(open(QStringLiteral("Form23e"))); }

    // The result boxes in the order the expected lists use: total, solar and auxiliary energy;
    // then demand, solar and auxiliary per building area; then coal saved.
    static QStringList results(const Form23e* w) {
        return {w->Text12->text(), w->Text15->text(), w->Text16->text(), w->Text17->text(),
                w->Text14->text(), w->Text13->text(), w->Text18->text()};
    }
    // Fills every result box with a marker, so a refused calculation can be seen to clear them
    // rather than leave them untouched.
    static void setResults(Form23e* w, const QString& text) {
        for (QLineEdit* r : {w->Text12, w->Text15, w->Text16, w->Text17, w->Text14, w->Text13, w->Text18})
            r->setText(text);
    }
};

} // namespace

TEST_F(BuildingSolarWindow, OpensFromTheHotWaterMenuAfterTheSolarSystem) {
    auto* main = static_cast<Home*>(startProgram());
    QAction* item = main->menuControl(QStringLiteral("建筑太阳能热水能耗"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "建筑太阳能热水能耗");
    QMenu* hotWater = nullptr;
    // Finds the top-level menu whose actions include the item, instead of relying on its place in
    // the menu bar.
    for (QAction* menu : main->menuBar()->actions())
        if (menu->menu() && menu->menu()->actions().contains(item))
            hotWater = menu->menu();
    ASSERT_NE(hotWater, nullptr);
    EXPECT_EQ(hotWater->title(), "热水(&R)");
    const QList<QAction*> items = hotWater->actions();
    const qsizetype at = items.indexOf(item);
    // Requiring more than 0, not merely found, keeps items[at - 1] a valid index.
    ASSERT_GT(at, 0);
    EXPECT_EQ(items[at - 1]->text(), "太阳能热水系统");

    item->trigger();
    FormBase* w = qm::forms().find(QStringLiteral("Form23e"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The main window's state is 1 while this form is shown; closing the form returns it to 0, as
    // the last test checks.
    EXPECT_EQ(main->WindowState(), 1);
}

TEST_F(BuildingSolarWindow, LoadStateAndTheDataLists) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "建筑太阳能热水能耗_4.5.10");
    EXPECT_EQ(items(w->Combo1), QStringList{"天津"});
    EXPECT_EQ(qm::Text(w->Combo1), "天津");
    // Combo4 lists temperatures 0 to 100, one per index. Combo2 lists the densities in the same
    // order, 0.99984 at index 0.
    EXPECT_EQ(qm::ListCount(w->Combo4), 101);
    EXPECT_EQ(qm::List(w->Combo4, 100), "100");
    EXPECT_EQ(qm::Text(w->Combo4), "60");
    EXPECT_EQ(qm::ListCount(w->Combo2), 101);
    EXPECT_EQ(qm::Text(w->Combo2), "0.983191");
    EXPECT_EQ(qm::List(w->Combo2, 0), "0.99984");
    EXPECT_EQ(qm::List(w->Combo2, 100), "0.958345");
    // Combo5 and Combo6 hold the table's irradiance and cold-water columns; index 133 is 14 May
    // and index 59 is 1 March.
    ASSERT_EQ(qm::ListCount(w->Combo5), 365);
    ASSERT_EQ(qm::ListCount(w->Combo6), 365);
    EXPECT_EQ(qm::List(w->Combo5, 0), "7.11687601318359");
    EXPECT_EQ(qm::List(w->Combo5, 133), "32.8955404895782");
    EXPECT_EQ(qm::List(w->Combo6, 59), "5");
    EXPECT_EQ(qm::List(w->Combo6, 364), "8.2");

    const QStringList inputs = {w->Text1->text(), w->Text2->text(), w->Text9->text(), w->Text5->text(),
                                w->Text3->text(), w->Text6->text(), w->Text19->text(), w->Text4->text(),
                                w->Text11->text()};
    // Only Text11 starts empty, so a calculation without any typing stops on it.
    EXPECT_EQ(inputs, QStringList({"40", "170", "500", "45", "365", "25", "1000", "4", ""}));
    EXPECT_EQ(results(w), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(w->focusWidget(), w->Combo1);

    const std::pair<QLabel*, const char*> labels[] = {
        {w->Label12, "城市选择"}, {w->Label1, "单位热水定额L/d"}, {w->Label6, "用水单位数"},
        {w->Label10, "热水温度"}, {w->Label3, "集热面积(m2)"}, {w->Label5, "集热器效率%"},
        {w->Label4, "用水天数"}, {w->Label7, "系统热损失%"}, {w->Label21, "建筑面积m2"},
        {w->Label8, "循环泵运行时间h/d"}, {w->Label11, "循环泵功率kW"}, {w->Label13, "总能耗kW/a"},
        {w->Label19, "太阳能kW/a"}, {w->Label20, "辅能耗kW/a"}, {w->Label17, "传统能源单位能耗kW/a.m2"},
        {w->Label15, "太阳能单位能耗kW/a.m2"}, {w->Label14, "辅助能源单位能耗kW/a.m2"},
        {w->Label18, "单位节约标煤T/a.m2"},
    };
    for (const auto& [label, text] : labels)
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << label->objectName().toStdString();
    EXPECT_EQ(w->Frame1->title(), "设计参数");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    EXPECT_EQ(w->Command1->text(), "计 算");
    EXPECT_EQ(w->Command3->text(), "输  出");
    EXPECT_EQ(w->Command2->text(), "返  回");

    // The data lists lie below the visible area; every visible control lies inside it.
    for (QComboBox* unseen : {w->Combo2, w->Combo5, w->Combo6})
        EXPECT_GE(unseen->geometry().top(), w->client()->height()) << unseen->objectName().toStdString();
    // The explicit initializer_list type is needed because the frames and buttons are different
    // pointer types, from which a braced list cannot deduce one element type.
    for (QWidget* seen : std::initializer_list<QWidget*>{w->Frame1, w->Frame2, w->Frame3, w->Command1, w->Command2,
                                                         w->Command3})
        EXPECT_TRUE(w->client()->rect().contains(seen->geometry())) << seen->objectName().toStdString();
}

TEST_F(BuildingSolarWindow, ListsKeepTheirPartnersInStep) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    // Picking index 50 of the temperature list moves the density list to the same index. Likewise,
    // the irradiance list moves the cold-water list.
    qm::setListIndex(w->Combo4, 50);
    EXPECT_EQ(qm::Text(w->Combo2), "0.98803");
    qm::setListIndex(w->Combo5, 133);
    EXPECT_EQ(qm::Text(w->Combo6), "13.525");
}

TEST_F(BuildingSolarWindow, SelectsTheWholeTextOnFocusOnlyInTheNamedBoxes) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    struct Case {
        QLineEdit* box;
        bool selects;
    };
    // Among the result boxes, Text13, Text14 and Text15 select on focus while Text12, Text16,
    // Text17 and Text18 do not. Text19 is the only input box that does not.
    const Case cases[] = {
        {w->Text1, true},   {w->Text2, true},   {w->Text3, true},   {w->Text4, true},   {w->Text5, true},
        {w->Text6, true},   {w->Text9, true},   {w->Text11, true},  {w->Text13, true},  {w->Text14, true},
        {w->Text15, true},  {w->Text12, false}, {w->Text16, false}, {w->Text17, false}, {w->Text18, false},
        {w->Text19, false},
    };
    for (const Case& c : cases) {
        c.box->setText("12.5");
        // A click near the left edge places the cursor there, so any selection afterwards comes
        // from the box selecting its text on focus.
        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(4, c.box->height() / 2));
        settle();
        EXPECT_EQ(c.box->selectedText(), c.selects ? QStringLiteral("12.5") : QString())
            << c.box->objectName().toStdString();
    }
}

TEST_F(BuildingSolarWindow, BalancesTheYearWithTheStartingValues) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    // Text11 starts empty and would otherwise stop the calculation.
    type(w->Text11, "1.5");
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text12->text(), "133654.039");
    EXPECT_EQ(w->Text17->text(), "133.654");
    // With 500 m² of collector some days fall short and some exceed their demand.
    const double solar = w->Text15->text().toDouble();
    const double auxiliary = w->Text16->text().toDouble();
    EXPECT_GT(solar, 0);
    EXPECT_GT(auxiliary, 0);
    // Three values, each rounded to three decimals, can differ from an exact sum by up to 3 ×
    // 0.0005 = 0.0015.
    EXPECT_NEAR(solar + auxiliary, 133654.039, 0.0015);
    // Per-area values are the displayed totals divided by the 1000 m² building area, shown with
    // three decimals.
    EXPECT_EQ(w->Text14->text(), QString::number(w->Text15->text().toDouble() / 1000, 'f', 3));
    EXPECT_EQ(w->Text13->text(), QString::number(w->Text16->text().toDouble() / 1000, 'f', 3));
    // Coal per area is the solar value per area times 3.6e6 × 0.03412 / 1e9 = 0.000122832.
    EXPECT_NEAR(w->Text18->text().toDouble(), w->Text14->text().toDouble() * 3.6e6 * 0.03412 / 1e9, 1e-15);
}

TEST_F(BuildingSolarWindow, CollectorAreaDaysAndTemperatureAsTheUserTypesThem) {
    struct Case {
        const char* collectorArea;
        const char* days;
        int hotTemperature;
        QStringList expected; // Text12, Text15, Text16, Text17, Text14, Text13, Text18
    };
    // Coal saved is shown without fixed decimals, so zero appears as 0 while the other boxes show
    // 0.000.
    const Case cases[] = {
        {"0", "365", 60, {"133654.039", "0.000", "133654.039", "133.654", "0.000", "133.654", "0"}},
        {"1000000", "365", 60, {"133654.039", "133654.039", "0.000", "133.654", "133.654", "0.000", "0.016416988128"}},
        // 109.853 × 0.000122832 = 0.013493463696.
        {"1000000", "300", 60, {"109852.635", "109852.635", "0.000", "109.853", "109.853", "0.000", "0.013493463696"}},
        {"500", "0", 60, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0"}},
        // Hot water at 0 °C lies below every cold-water temperature: a negative demand, all of it "solar".
        // −37.257 × 0.000122832 = −0.004576351824.
        {"0", "365", 0, {"-37257.233", "-37257.233", "0.000", "-37.257", "-37.257", "0.000", "-0.004576351824"}},
    };
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    type(w->Text11, "2");
    // One window serves every case. Each case overwrites the area, the days and the temperature,
    // so the case before it cannot leak in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collectorArea + std::string(" m², ") + c.days + " d");
        type(w->Text9, QString::fromUtf8(c.collectorArea));
        type(w->Text3, QString::fromUtf8(c.days));
        // The temperature equals its list index, and the density list follows it.
        qm::setListIndex(w->Combo4, c.hotTemperature);
        click(w->Command1);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(results(w), c.expected);
    }
}

TEST_F(BuildingSolarWindow, EmptyBoxStopsAtTheFirstInFieldOrderAndLeavesNoEarlierResult) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    setResults(w, "earlier");
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "请确认数据完整性！");
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_EQ(w->focusWidget(), w->Text11);
    EXPECT_EQ(results(w), QStringList(7, QString()));

    clearMessages();
    // Text11 is still empty and Text6 and Text4 are now cleared, yet focus lands on Text6, so
    // Text6 is checked before both of them.
    w->Text6->clear();
    w->Text4->clear();
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(w->focusWidget(), w->Text6);
    EXPECT_EQ(results(w), QStringList(7, QString()));
}

TEST_F(BuildingSolarWindow, TextThatIsNoNumberOrABuildingAreaOfZeroIsRefusedWithNoResultLeft) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // Blank or malformed numbers, a building area that parses to zero, and a quota whose product
    // with 170 units overflows a double each give their own message.
    const Case cases[] = {
        {"Text2", " ", "请输入正确的数据！"},
        {"Text1", "abc", "请输入正确的数据！"},
        {"Text9", "1.2.3", "请输入正确的数据！"},
        {"Text3", ".", "请输入正确的数据！"},
        {"Text19", "x", "请输入正确的数据！"},
        // Not balanced, but recorded as numbers by 输  出.
        {"Text4", " ", "请输入正确的数据！"},
        {"Text11", "0。7。5", "请输入正确的数据！"},
        {"Text19", "0", "建筑面积不能为0！"},
        {"Text19", "0.000", "建筑面积不能为0！"},
        // 10^307 L × 170 units lies beyond the range of a double.
        {"Text1", "1e307", "计算结果超出计算范围，请检查输入数据！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
        // A fresh window per case, closed at the end, so one refusal leaves nothing behind for the
        // next case.
        Form23e* w = balance();
        ASSERT_NE(w, nullptr);
        type(w->Text11, "2");
        auto* box = control<QLineEdit>(w, QString::fromUtf8(c.box));
        box->setText(QString::fromUtf8(c.text));
        setResults(w, "earlier");
        clearMessages();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(w->focusWidget(), box);
        EXPECT_EQ(results(w), QStringList(7, QString()));
        w->close();
        settle();
    }
}

TEST_F(BuildingSolarWindow, EnterCalculatesEscapeAndReturnGoHome) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    w->Text11->setText("3");
    // Return in an input box runs the calculation just as Command1 does.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(w->Text12->text(), "133654.039");

    auto* main = qm::forms().find(QStringLiteral("Home"));
    // Escape unloads the form and brings the main window back with state 0.
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23e")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);

    Form23e* again = balance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text11->text(), "") << "closing discarded the inputs";
    // Command2 closes and unloads the form the same way.
    click(again->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23e")));
    EXPECT_EQ(main->WindowState(), 0);
}
