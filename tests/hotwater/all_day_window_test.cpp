/*
 * Drives the all-day hot-water window through its preset tables, its calculation and its side
 * windows. Choices in the building-type, Kh-reference, heat-source, hot-temperature and
 * storage-type lists write presets into the boxes that depend on them. Command1 checks the inputs
 * in field order and fills eight result boxes, or shows one message and focuses the box at fault.
 * Command3 writes a one-line report to a viewer form. Menu actions open the reference text, the
 * heat calculator and the quota conversion, and the timed-supply option swaps this window for
 * another form while it stays loaded.
 */
#include "hotwater/all_day_window.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/quota_conversion_window.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class AllDayWindow : public WindowTest {
protected:
    Form23* allDay() { return static_cast<Form23*>(open(QStringLiteral("Form23"))); }

    // Result boxes in order: Qh in W and in kJ/h, hot-water flow, circulation, supply in kJ/h and
    // in W, heater output, and consumption.
    static QStringList results(const Form23* w) {
        return {w->Text9->text(),  w->Text5->text(),  w->Text16->text(), w->Text3->text(),
                w->Text18->text(), w->Text19->text(), w->Text20->text(), w->Text11->text()};
    }
};

} // namespace

TEST_F(AllDayWindow, LoadStateFromTheTables) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    EXPECT_EQ(w->windowTitle(), "全日热水系统_4.5.10");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(w->Option2->text(), "定时供应热水");
    EXPECT_EQ(qm::Text(w->Combo1), "住宅集中热水供应、沐浴");
    EXPECT_EQ(w->Text13->text(), "80");
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text7->text(), "4");
    EXPECT_EQ(qm::Text(w->Combo6), "60");
    EXPECT_EQ(qm::Text(w->Combo2), "0.983191");
    EXPECT_EQ(w->Text2->text(), "4.80");
    EXPECT_EQ(qm::Text(w->Combo4), "住宅100~6000 Kh=2.75~4.80");
    EXPECT_EQ(w->Text6->text(), "96");
    EXPECT_EQ(w->Label12->text(), "设备热效率%");
    EXPECT_EQ(qm::Text(w->Combo5), "电热水机组");
    EXPECT_EQ(w->Combo9->currentText(), "24");
    EXPECT_EQ(w->Text14->text(), "3");
    EXPECT_EQ(w->Text15->text(), "5");
    EXPECT_EQ(w->Text8->text(), "4.187");
    EXPECT_TRUE(w->Text8->isReadOnly());
    EXPECT_EQ(w->Text10->text(), "3600");
    EXPECT_EQ(w->Label14->text(), "单位换算系数");
    EXPECT_EQ(w->Label19->text(), "耗电量kW");
    // The electric heater has no heat-value reference: Combo7 sits on an empty first row of five
    // and is disabled.
    EXPECT_EQ(qm::ListCount(w->Combo7), 5);
    EXPECT_EQ(qm::ListIndex(w->Combo7), 0);
    EXPECT_EQ(qm::Text(w->Combo7), "");
    EXPECT_FALSE(w->Combo7->isEnabled());
    EXPECT_EQ(qm::Text(w->Combo10), "容积式");
    EXPECT_EQ(qm::Text(w->Combo11), "0.75");
    EXPECT_EQ(w->Text17->text(), "200");
    EXPECT_EQ(w->Text4->text(), "2");
    EXPECT_EQ(qm::ListIndex(w->Combo8), -1);
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->Combo2, w->Combo3, w->Combo8, w->Combo11, w->Text12})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(results(w), QStringList(8, QString()));
    EXPECT_EQ(w->focusWidget(), w->Combo1);
    QStringList menu;
    for (QAction* action : w->menuBar()->actions())
        menu << action->objectName() + "=" + action->text();
    EXPECT_EQ(menu, (QStringList{"计算器=计算器", "参考=取值参照", "耗热=耗热计算器", "内插值=Kh内插值",
                                 "定额换算=定额换算"}));
    const auto* splash = qm::forms().find(QStringLiteral("Logo1"));
    ASSERT_NE(splash, nullptr);
    // The caption is copied from the splash form, which must still be loaded.
    EXPECT_EQ(w->caption1->text(), splash->findChild<QLabel*>(QStringLiteral("caption1"))->text());
}

// A building type writes its quota, use time and Kh reference, overwriting what was typed.
TEST_F(AllDayWindow, BuildingTypeSetsQuotaUseTimeAndKh) {
    struct Case {
        const char* type;
        const char* quota;
        const char* hours;
        const char* reference;
        const char* kh;
    };
    // Other values are planted before each choice so that every preset is seen to overwrite them.
    // The two kindergarten rows differ only in use time, and the office row's single Kh gives
    // 1.50.
    const Case cases[] = {
        {"幼儿园、托儿所（日托）", "30", "10", "幼儿园、托儿所50~1000 Kh=4.80~3.20", "3.20"},
        {"幼儿园、托儿所(全托)", "30", "24", "幼儿园、托儿所50~1000 Kh=4.80~3.20", "3.20"},
        {"办公楼", "8", "10", "办公楼 Kh=1.50", "1.50"},
        {"宾馆员工", "40", "24", "宾馆150~1200 Kh=2.60~3.33", "3.33"},
        {"住宅自备热水供应、沐浴", "60", "24", "住宅100~6000 Kh=2.75~4.80", "4.80"},
    };
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w->Text2->setText(QStringLiteral("9.99"));
        w->Text13->setText(QStringLiteral("1"));
        w->Combo9->setEditText(QStringLiteral("7"));
        ASSERT_TRUE(qm::setText(w->Combo1, QString::fromUtf8(c.type)));
        EXPECT_EQ(w->Text13->text(), c.quota);
        EXPECT_EQ(w->Combo9->currentText(), c.hours);
        EXPECT_EQ(qm::Text(w->Combo4), c.reference);
        EXPECT_EQ(w->Text2->text(), c.kh);
    }
    // A reference row chosen by hand changes Kh only.
    qm::setListIndex(w->Combo4, 1);
    EXPECT_EQ(w->Text2->text(), "4.21");
    EXPECT_EQ(w->Text13->text(), "60");
    EXPECT_EQ(w->Combo9->currentText(), "24");

    // The user taking the row a list already shows overwrites typed values as any choice does.
    ASSERT_TRUE(activate(w));
    // Picking the row already shown from the popup emits an activation in Qt but no index change,
    // and the presets must still be written.
    auto pickShown = [](QComboBox* list) {
        list->showPopup();
        QTest::keyClick(list->view(), Qt::Key_Return);
    };
    w->Text2->setText(QStringLiteral("9.99"));
    pickShown(w->Combo4);
    EXPECT_EQ(w->Text2->text(), "4.21");
    w->Text2->setText(QStringLiteral("9.99"));
    w->Text13->setText(QStringLiteral("1"));
    w->Combo9->setEditText(QStringLiteral("7"));
    // The last case's building row is re-picked, so its reference row returns and Kh goes from
    // 4.21 back to 4.80.
    pickShown(w->Combo1);
    EXPECT_EQ(qm::Text(w->Combo1), "住宅自备热水供应、沐浴");
    EXPECT_EQ(w->Text13->text(), "60");
    EXPECT_EQ(w->Combo9->currentText(), "24");
    EXPECT_EQ(qm::Text(w->Combo4), "住宅100~6000 Kh=2.75~4.80");
    EXPECT_EQ(w->Text2->text(), "4.80");
}

TEST_F(AllDayWindow, HeatSourceChoicePresetsItsBoxes) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    // Gas presets its heat-value reference and enables Combo7. It puts 35000 in Text10 under a
    // heat-value caption, and 70 in Text6.
    qm::setText(w->Combo5, QStringLiteral("天然气热水器（局部加热）"));
    EXPECT_EQ(qm::Text(w->Combo7), "天然气34400~35600kJ/Nm3");
    EXPECT_TRUE(w->Combo7->isEnabled());
    EXPECT_EQ(w->Text10->text(), "35000");
    EXPECT_EQ(w->Label14->text(), "热源发热量");
    EXPECT_EQ(w->Text6->text(), "70");
    EXPECT_EQ(w->Label19->text(), "耗气量Nm3/h");

    w->Text6->setText(QStringLiteral("50"));
    // Steam relabels Text10 as the final medium temperature, 70. It writes 2748.5 to the hidden
    // Combo8 and replaces the efficiency with the loss factor 1.10.
    qm::setText(w->Combo5, QStringLiteral("汽-水加热机组（0.4MPa，151.9℃）"));
    EXPECT_EQ(qm::Text(w->Combo8), "2748.5");
    EXPECT_EQ(w->Text10->text(), "70");
    EXPECT_EQ(w->Label14->text(), "热媒终温℃");
    EXPECT_EQ(w->Text6->text(), "1.10") << "a typed value is replaced";
    EXPECT_EQ(w->Label12->text(), "热损失系数");
    EXPECT_EQ(w->Label19->text(), "耗汽量kg/h");
    EXPECT_EQ(qm::ListIndex(w->Combo7), 0);
    EXPECT_FALSE(w->Combo7->isEnabled());

    // A water medium hides the heat-value list and shows Text12 for the initial medium
    // temperature, preset to 120.
    qm::setText(w->Combo5, QStringLiteral("水-水加热机组"));
    EXPECT_TRUE(w->Combo7->isHidden());
    EXPECT_FALSE(w->Text12->isHidden());
    EXPECT_EQ(w->Text12->text(), "120");
    EXPECT_EQ(w->Label18->text(), "热媒初温℃");
    EXPECT_EQ(w->Label19->text(), "耗水量kg/h");

    w->Text12->setText(QStringLiteral("110"));
    // Oil swaps the two back, hiding Text12 without clearing it.
    qm::setText(w->Combo5, QStringLiteral("轻柴油热水机组"));
    EXPECT_FALSE(w->Combo7->isHidden());
    EXPECT_TRUE(w->Text12->isHidden());
    EXPECT_EQ(w->Text12->text(), "110") << "a hidden box keeps its text";
    EXPECT_EQ(w->Label18->text(), "热源发热量参考值kJ/h、kJ/Nm3");
    EXPECT_EQ(qm::Text(w->Combo7), "轻柴油41800~44000kJ/kg");
    EXPECT_EQ(w->Label19->text(), "耗油量kg/h");

    // The storage type and the hot temperature drive the hidden factor and density boxes.
    qm::setText(w->Combo10, QStringLiteral("机械循环导流容积式"));
    EXPECT_EQ(qm::Text(w->Combo11), "1");
    qm::setText(w->Combo6, QStringLiteral("100"));
    EXPECT_EQ(qm::Text(w->Combo2), "0.958345");
}

// The consumption is that of the source it was computed for: another choice, relabelling it, empties
// it; the results that do not depend on the source stay.
TEST_F(AllDayWindow, AnotherHeatSourceEmptiesTheConsumptionOfTheLastOne) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    w->Text1->setText(QStringLiteral("100"));
    w->Command1->click();
    // 368849.22 / (3600 × 0.96)
    ASSERT_EQ(w->Text11->text(), "106.73");
    ASSERT_EQ(w->Label19->text(), "耗电量kW");
    const QStringList computed = results(w);
    struct Case {
        const char* source;
        const char* caption;
    };
    const Case cases[] = {
        {"轻柴油热水机组", "耗油量kg/h"},
        {"天然气热水机组", "耗气量Nm3/h"},
        {"汽-水加热机组（0.1MPa，120.2℃）", "耗汽量kg/h"},
        {"水-水加热机组", "耗水量kg/h"},
        {"电热水机组", "耗电量kW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Text11 is refilled every round so that each source choice has a consumption to empty.
        w->Text11->setText(computed.back());
        ASSERT_TRUE(qm::setText(w->Combo5, QString::fromUtf8(c.source)));
        EXPECT_EQ(w->Label19->text(), c.caption);
        EXPECT_EQ(results(w), computed.mid(0, 7) << QString());
    }
    // Back on the electric heater, a new run reproduces all eight values, so the source choices
    // changed no other input.
    w->Command1->click();
    EXPECT_EQ(results(w), computed);
    EXPECT_TRUE(messages().empty());
}

// Worked by hand from the load state: Kh 4.80, quota 80, 4 → 60 °C (ρ 0.983191), 24 h, 3 %, 5 °C,
// C 4.187, η 0.75, 200 L over 2 h. Results: Qh W, Qh kJ/h, flow, circulation, Qg kJ/h, Qg W, output, G.
TEST_F(AllDayWindow, DesignCalculationWorkedByHand) {
    struct Case {
        const char* units;
        const char* storage;
        const char* hot;
        const char* source;
        QStringList results;
    };
    // One window serves all cases, and every box a case does not set keeps its load value. With
    // 500 L the deduction is 0.75 × 500 × 230.5308 / 2 = 43224.6, more than Qh' = 36884.92, so the
    // supply falls back to the average hour. The output is then 7684.36 / 230.5308 = 33.33, and G
    // = 36884.92 / 3456 = 10.67. Oil and steam change only the consumption.
    const Case cases[] = {
        {"0", "200", "60", "电热水机组", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"100", "200", "60", "电热水机组",
         {"102458.12", "368849.22", "1600.08", "528.59", "351559.41", "97655.39", "1525.07", "106.73"}},
        // The storage covers more than the peak: the supply is held at the average hour, 36884.92 / 4.80.
        {"10", "500", "60", "电热水机组",
         {"10245.81", "36884.92", "160.01", "52.86", "7684.36", "2134.54", "33.33", "10.67"}},
        {"100", "200", "60", "轻柴油热水机组",
         {"102458.12", "368849.22", "1600.08", "528.59", "351559.41", "97655.39", "1525.07", "10.33"}},
        {"100", "200", "60", "汽-水加热机组（0.1MPa，120.2℃）",
         {"102458.12", "368849.22", "1600.08", "528.59", "351559.41", "97655.39", "1525.07", "168.09"}},
        {"100", "200", "60", "水-水加热机组",
         {"102458.12", "368849.22", "1600.08", "528.59", "351559.41", "97655.39", "1525.07", "1938.07"}},
        // At 55 °C the hourly heat shrinks with ρ × Δt and the hot-water flow stays the same.
        {"100", "200", "55", "电热水机组",
         {"93547.05", "336769.37", "1600.08", "482.62", "320983.31", "89162.03", "1525.07", "97.44"}},
    };
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    // At 55 °C the output stays 1525.07, because the supply and its divisor C × Δt × ρ scale by
    // the same factor.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.hot + " " + c.source);
        w->Text1->setText(c.units);
        w->Text17->setText(c.storage);
        qm::setText(w->Combo6, c.hot);
        qm::setText(w->Combo5, QString::fromUtf8(c.source));
        w->Command1->click();
        EXPECT_EQ(results(w), c.results);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AllDayWindow, TypedUseTimeCountsAndEmptyMediumTemperatureEmptiesTheConsumption) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    w->Text1->setText(QStringLiteral("100"));
    // A typed time that is not in the list is used: 102458.12 × 24 / 10 = 245899.48 W, and G =
    // 245899.48 × 3.6 / 3456 = 256.15.
    w->Combo9->setEditText(QStringLiteral("10"));
    w->Command1->click();
    EXPECT_EQ(w->Text9->text(), "245899.48");
    EXPECT_EQ(w->Text11->text(), "256.15");

    w->Combo9->setEditText(QStringLiteral("24"));
    qm::setText(w->Combo5, QStringLiteral("水-水加热机组"));
    // With the initial temperature empty the other results are still computed; only the
    // consumption is refused, with a message.
    w->Text12->clear();
    w->Command1->click();
    EXPECT_EQ(w->Text9->text(), "102458.12");
    EXPECT_EQ(w->Text11->text(), "") << "no consumption is left from the earlier run";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "请输入热媒初温");
    EXPECT_EQ(w->focusWidget(), w->Text12);
}

TEST_F(AllDayWindow, EnterInTheUseTimeLineComputesWithTheTypedTime) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    w->Text1->setText(QStringLiteral("100"));
    w->Combo9->setFocus(Qt::TabFocusReason);
    w->Combo9->lineEdit()->selectAll();
    // The time is typed into the list's own line edit, so Return reaches that edit and must
    // compute with 10, not the listed 24.
    QTest::keyClicks(w->Combo9->lineEdit(), QStringLiteral("10"));
    QTest::keyClick(w->Combo9->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->Combo9->currentText(), "10");
    // 4.80 × 100 × 80 × 4.187 × 56 × 0.983191 / (10 × 3.6) = 245899.48
    EXPECT_EQ(w->Text9->text(), "245899.48");
}

TEST_F(AllDayWindow, WaterMediumWithoutInitialTemperatureLeavesNoEarlierConsumption) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    // A water medium presets 120 as the initial temperature, 70 as the final one, and factor 1.10.
    qm::setText(w->Combo5, QStringLiteral("水-水加热机组"));
    w->Text1->setText(QStringLiteral("100"));
    w->Command1->click();
    // G = 1.10 × 368849.22 / (4.187 × (120 − 70)) = 1938.07
    EXPECT_EQ(w->Text11->text(), "1938.07");
    // The initial temperature is cleared and the users doubled: the heat results follow the new
    // count, while the earlier 1938.07 is removed rather than kept.
    w->Text12->clear();
    w->Text1->setText(QStringLiteral("200"));
    w->Command1->click();
    // Qh' doubles with m: 2 × 368849.216 = 737698.432
    EXPECT_EQ(w->Text5->text(), "737698.43");
    EXPECT_EQ(w->Text11->text(), "");
    EXPECT_EQ(lastMessage(), "请输入热媒初温");
}

// Inputs that are missing, not numbers or zero divisors: one message in field order, the focus in that
// box, and no result left of the earlier inputs.
TEST_F(AllDayWindow, RefusesMissingOrUnusableInputAndEmptiesTheResults) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // The cases follow the order of the checks. Text7 at 60 equals the hot temperature, so Δt is
    // zero, and 1e307 users overflow the results, which sends the focus to the units box.
    const Case cases[] = {
        {"Text13", "", "请输入热水定额"},
        {"Text1", "abc", "用水单位数应为数字，请重新输入"},
        {"Text7", ".", "冷水温度应为数字，请重新输入"},
        {"Text7", "60", "热水温度与冷水温度相同，无法计算，请重新输入"},
        {"Text2", "0", "系数Kh应为大于0的数字，请重新输入"},
        {"Text6", "0", "设备热效率应为大于0的数字，请重新输入"},
        {"Combo9", "0", "使用时间应为大于0的数字，请重新输入"},
        {"Combo9", "", "请输入使用时间"},
        {"Text15", "0", "管道温差应为大于0的数字，请重新输入"},
        {"Text10", "0", "单位换算系数应为大于0的数字，请重新输入"},
        {"Text17", "1.2.3", "储热容积应为数字，请重新输入"},
        {"Text4", "0", "持续时间应为大于0的数字，请重新输入"},
        {"Text1", "1e307", "计算结果超出计算范围，请检查输入数据"},
    };
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        // Passing through row 0 makes the return to row 1 a real change, so row 1's quota, use
        // time and Kh replace whatever the last case typed.
        qm::setListIndex(w->Combo1, 0);
        qm::setListIndex(w->Combo1, 1);
        w->Text1->setText(QStringLiteral("100"));
        w->Text15->setText(QStringLiteral("5"));
        w->Text17->setText(QStringLiteral("200"));
        w->Text4->setText(QStringLiteral("2"));
        w->Text6->setText(QStringLiteral("96"));
        w->Text10->setText(QStringLiteral("3600"));
        w->Text7->setText(QStringLiteral("4"));
        w->Command1->click();
        ASSERT_EQ(w->Text9->text(), "102458.12"); // 4.80 × 100 × 80 × 4.187 × 56 × 0.983191 / (24 × 3.6)
        // Every result is filled here, so an empty one afterwards can only come from the refusal.
        ASSERT_FALSE(results(w).contains(QString()));
        if (QString(c.box) == "Combo9")
            w->Combo9->setEditText(c.text);
        else
            control<QLineEdit>(w, c.box)->setText(c.text);
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        const QString expectedFocus = QString(c.message).startsWith("计算结果") ? "Text1" : c.box;
        QWidget* focus = w->focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus in the editable list lands on its line-edit child, which counts here as the list
        // itself.
        if (focus->parentWidget() == w->Combo9)
            focus = w->Combo9;
        EXPECT_EQ(focus->objectName(), expectedFocus);
        EXPECT_EQ(results(w), QStringList(8, QString()));
    }
}

TEST_F(AllDayWindow, ReportIsOneLineOfTheBoxesAsTheyStand) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    // Before any calculation the result values are empty, but their units still print.
    w->Command3->click();
    auto* viewer = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    auto* text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "建筑物类型:住宅集中热水供应、沐浴,热水定额:80,用水单位数:0,小时变化系数Kh=4.80,"
                                   "冷水温度4℃,热水温度60℃,小时耗热量:W,小时热水量:L/h.循环水量:L/h.");
    w->Text1->setText(QStringLiteral("100"));
    w->Command1->click();
    // The report reads the boxes as they stand, so after a run it carries the Qh, flow and
    // circulation values.
    w->Command3->click();
    EXPECT_EQ(text->toPlainText(), "建筑物类型:住宅集中热水供应、沐浴,热水定额:80,用水单位数:100,小时变化系数Kh=4.80,"
                                   "冷水温度4℃,热水温度60℃,小时耗热量:102458.12W,小时热水量:1600.08L/h."
                                   "循环水量:528.59L/h.");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AllDayWindow, ReferenceMenuShowsTheReferenceText) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    // The reference text arrives as a message box with the same title as every other message.
    w->findChild<QAction*>(QStringLiteral("参考"))->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, qm::hotwater::HotWaterReferenceText());
    EXPECT_EQ(messages().front().title, "Quillmere");
}

TEST_F(AllDayWindow, HeatCalculatorMenuWritesFixedPresets) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    w->Text7->setText(QStringLiteral("12"));
    w->findChild<QAction*>(QStringLiteral("耗热"))->trigger();
    auto* heat = qobject_cast<Form23d*>(qm::forms().find(QStringLiteral("Form23d")));
    ASSERT_NE(heat, nullptr);
    EXPECT_TRUE(heat->isVisible());
    heat->Text2->setText(QStringLiteral("1000"));
    heat->Command1->click();
    EXPECT_EQ(heat->Text3->text(), "62.893");
    qm::setText(heat->Combo1, QStringLiteral("40"));
    heat->Text4->setText(QStringLiteral("3"));
    heat->Text1->setText(QStringLiteral("9"));
    // A second trigger resets the calculator's inputs to fixed presets rather than to this
    // window's values, so the 12 typed into Text7 does not appear, and the last result stays.
    w->findChild<QAction*>(QStringLiteral("耗热"))->trigger();
    EXPECT_EQ(heat->Text4->text(), "1");
    EXPECT_EQ(qm::Text(heat->Combo1), "60");
    EXPECT_EQ(qm::Text(heat->Combo2), "0.983191");
    EXPECT_EQ(heat->Text1->text(), "5");
    EXPECT_EQ(heat->Text2->text(), "");
    EXPECT_EQ(heat->Text3->text(), "62.893") << "the earlier heat stays";
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AllDayWindow, QuotaConversionMenuCopiesThisWindowsValues) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    qm::setText(w->Combo6, QStringLiteral("55"));
    // The menu copies the cold temperature, hot temperature and quota of this window into the
    // conversion form.
    w->findChild<QAction*>(QStringLiteral("定额换算"))->trigger();
    auto* conversion = qobject_cast<Form23f*>(qm::forms().find(QStringLiteral("Form23f")));
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->Text1->text(), "4");
    EXPECT_EQ(qm::Text(conversion->Combo1), "55");
    EXPECT_EQ(conversion->Text2->text(), "80");
    conversion->Command1->click();
    EXPECT_EQ(conversion->Text3->text(), "87.8");
    // The copy is one-way: editing the conversion's quota leaves Text13 at 80.
    conversion->Text2->setText(QStringLiteral("100"));
    EXPECT_EQ(w->Text13->text(), "80");

    // Closing the conversion form brings back the main window and leaves this one shown.
    conversion->Command2->click();
    settle();
    EXPECT_TRUE(qm::home()->isVisible());
    EXPECT_EQ(qm::home()->WindowState(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AllDayWindow, TimedOptionHidesThisWindowAndTheMenuShowsItAgainUnchanged) {
    Form23* w = allDay();
    ASSERT_NE(w, nullptr);
    w->Text1->setText(QStringLiteral("100"));
    w->Command1->click();
    // The option hides this window without unloading it and shows the timed-supply form.
    w->Option2->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form23")));
    FormBase* timed = qm::forms().find(QStringLiteral("Form23a"));
    ASSERT_NE(timed, nullptr);
    EXPECT_TRUE(timed->isVisible());

    auto* home = qm::home();
    // The main window's menu shows the same instance, with its inputs and results intact.
    home->findChild<QAction*>(QStringLiteral("全日热水系统"))->trigger();
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form23")), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1->text(), "100");
    EXPECT_EQ(w->Text9->text(), "102458.12");

    // Shown so, the window still has 定时供应热水 selected; a click on it switches all the same.
    EXPECT_TRUE(w->Option2->isChecked());
    // Clicking a radio button that is already checked emits clicked but no toggled signal; the
    // timed form is hidden first so that a second switch can be seen.
    timed->Hide();
    w->Option2->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(timed->isVisible());
    EXPECT_TRUE(timed->findChild<QRadioButton*>(QStringLiteral("Option2"))->isChecked());
}

TEST_F(AllDayWindow, ReturnAndCloseBoxBringTheMainWindowBack) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "返回");
        Form23* w = allDay();
        ASSERT_NE(w, nullptr);
        // While this window is open the main window reports state 1, and closing either way sets
        // it back to 0 and unloads the form.
        EXPECT_EQ(qm::home()->WindowState(), 1);
        if (byCloseBox)
            w->close();
        else
            w->Command2->click();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23")));
        EXPECT_TRUE(qm::home()->isVisible());
        EXPECT_EQ(qm::home()->WindowState(), 0);
    }
}
