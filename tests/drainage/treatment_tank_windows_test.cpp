/*
 * Drives the grease interceptor window Form12c and the cooling tank window Form12d through their
 * boxes and buttons. Each fixture opens its window before every test. The tests check the defaults
 * and the results, and the single message and focus for each refused input. They also check that a
 * missing count or a refusal blanks the result box, and that the report shown in Form9 copies the
 * boxes as they stand.
 */
#include "common/list_control.h"
#include "drainage/cooling_tank_window.h"
#include "drainage/grease_interceptor_window.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// It uses EXPECT instead of ASSERT so that it can return a value. When Form9 is not loaded, the
// failure is recorded and the caller compares an empty text.
QString reportText() {
    auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    EXPECT_NE(viewer, nullptr);
    return viewer ? viewer->Text1->toPlainText() : QString();
}

class GreaseInterceptorWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form12c*>(open(QStringLiteral("Form12c")));
        ASSERT_NE(w, nullptr);
    }
    // The six inputs run from Combo2 to Combo7. Their defaults, 50, 1.0, 4.0, 1.5, 1.5 and 1.1,
    // are the q, k, T, Kh, Ks and s of the formula tests.
    QStringList inputs() const {
        return {qm::Text(w->Combo2), w->Combo3->currentText(), qm::Text(w->Combo4), w->Combo5->currentText(),
                w->Combo6->currentText(), w->Combo7->currentText()};
    }
    Form12c* w = nullptr;
};

class CoolingTankWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form12d*>(open(QStringLiteral("Form12d")));
        ASSERT_NE(w, nullptr);
    }
    Form12d* w = nullptr;
};

} // namespace

TEST_F(GreaseInterceptorWindow, OpensOnTheChineseRestaurantCountingDiners) {
    EXPECT_TRUE(w->windowTitle().startsWith("隔油（器）池选型_"));
    EXPECT_EQ(items(w->Combo1), (QStringList{"中餐酒楼", "快餐店、职工及学生食堂", "酒吧、咖啡馆、插座、卡拉ok房"}));
    EXPECT_EQ(qm::Text(w->Combo1), "中餐酒楼");
    EXPECT_EQ(qm::ListCount(w->Combo2), 12);
    EXPECT_EQ(qm::List(w->Combo2, 11), "60");
    EXPECT_EQ(items(w->Combo4).first(), "1.0");
    EXPECT_EQ(items(w->Combo4).last(), "12.0");
    EXPECT_EQ(items(w->Combo6), (QStringList{"1.0", "1.1", "1.2", "1.3", "1.4", "1.5"}));
    EXPECT_EQ(items(w->Combo7), (QStringList{"0.85", "1.0", "1.1", "1.3"}));
    EXPECT_EQ(inputs(), (QStringList{"50", "1.0", "4.0", "1.5", "1.5", "1.1"}));
    EXPECT_TRUE(w->Option1->isChecked());
    // While counting diners, only the diners box takes input; the area box and the seat area list
    // stay disabled until Option2 is checked.
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_FALSE(w->Text2->isEnabled());
    EXPECT_FALSE(w->Combo7->isEnabled());
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->Text9->text(), "");
    // This window has the calculator action; the cooling tank window is checked to lack it.
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(GreaseInterceptorWindow, FlowFromDinersAndFromDiningArea) {
    type(w->Text1, "100");
    click(w->Command1);
    // 100 × 50 × 1.5 × 1.5 / 4000 = 2.8125, shown to two decimals as 2.81.
    EXPECT_EQ(w->Text9->text(), "2.81");

    w->Option2->setChecked(true);
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_TRUE(w->Text2->isEnabled());
    EXPECT_TRUE(w->Combo7->isEnabled());
    // Checking Option2 moves focus to the area box, and checking Option1 later hands focus back to
    // the diners box.
    EXPECT_EQ(w->focusWidget(), w->Text2);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"110", "100", "2.81"}, // 110 / 1.1 diners
        {"0.4", "", "0.01"},    // 0.36 diners show as nothing; Q = 0.0102
    };
    for (const auto& [area, diners, flow] : cases) {
        w->Text2->setText(area);
        click(w->Command1);
        // In area mode, the derived diner count is written back into Text1 before the flow is
        // shown.
        EXPECT_EQ(w->Text1->text(), diners) << area;
        EXPECT_EQ(w->Text9->text(), flow) << area;
    }
    w->Option1->setChecked(true);
    EXPECT_TRUE(w->Text1->isEnabled());
    EXPECT_FALSE(w->Text2->isEnabled());
    EXPECT_EQ(w->focusWidget(), w->Text1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GreaseInterceptorWindow, EstablishmentRewritesEveryDefault) {
    w->Combo3->setEditText("1.2");
    w->Combo5->setEditText("1.1");
    w->Combo6->setEditText("2");
    qm::setListIndex(w->Combo4, 0);
    qm::setListIndex(w->Combo1, 2);
    // Choosing an establishment rewrites all six inputs. The typed 1.2, 1.1 and 2 and the 1.0-hour
    // choice all give way to the new defaults.
    EXPECT_EQ(inputs(), (QStringList{"15", "1.0", "4.0", "1.5", "1.5", "0.85"}));
    qm::setListIndex(w->Combo1, 1);
    EXPECT_EQ(inputs(), (QStringList{"25", "1.0", "4.0", "1.5", "1.5", "1.1"}));
}

TEST_F(GreaseInterceptorWindow, NothingIsComputedWithoutTheCountOfItsMode) {
    // The flow of earlier inputs does not stay beside an empty count.
    w->Text1->setText("100");
    click(w->Command1);
    ASSERT_EQ(w->Text9->text(), "2.81");
    w->Text1->clear();
    click(w->Command1);
    // Computing again with the count cleared blanks the flow instead of leaving 2.81 from the
    // previous run.
    EXPECT_EQ(w->Text9->text(), "");
    w->Text1->setText("100");
    click(w->Command1);
    w->Option2->setChecked(true);
    click(w->Command1);
    // Area mode with an empty area box also blanks the flow, even though Text1 still holds 100; an
    // empty count raises no message.
    EXPECT_EQ(w->Text9->text(), "");
    EXPECT_TRUE(messages().empty());
}

TEST_F(GreaseInterceptorWindow, RefusesUnusableNumbers) {
    struct Case {
        bool byArea;
        const char* amount;
        const char* regional;
        const char* seatArea;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {false, ".", "1.0", "1.1", "请输入正确的用餐人数！", "Text1"},
        {false, "100", "", "1.1", "请输入正确的南北差异系数！", "Combo3"},
        {true, "abc", "1.0", "1.1", "请输入正确的餐厅面积！", "Text2"},
        {true, "-110", "1.0", "1.1", "请输入正确的餐厅面积！", "Text2"},
        {true, "110", "1.0", "0", "请输入正确的座位面积！", "Combo7"},
        {true, "110", "1.0", "x", "请输入正确的座位面积！", "Combo7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        (c.byArea ? w->Option2 : w->Option1)->setChecked(true);
        (c.byArea ? w->Text2 : w->Text1)->setText(c.amount);
        w->Combo3->setEditText(c.regional);
        w->Combo7->setEditText(c.seatArea);
        // Text9 is preset so the check below shows that a refusal clears the result box.
        w->Text9->setText("kept");
        clearMessages();
        click(w->Command1);
        // Each refused input raises exactly one message, and focus lands on the box named in the
        // case.
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_EQ(w->Text9->text(), "");
    }
}

TEST_F(GreaseInterceptorWindow, ReportTakesTheBoxesAsTheyStand) {
    click(w->Command3);
    // Before any computation, the diners and flow fields of the report are empty, not zero.
    EXPECT_EQ(reportText(), "餐饮业类型:中餐酒楼,用水定额50L/人·餐,用餐人数,处理水量m3/h.");
    w->Option2->setChecked(true);
    w->Text2->setText("110");
    click(w->Command1);
    click(w->Command3);
    EXPECT_EQ(reportText(), "餐饮业类型:中餐酒楼,用水定额50L/人·餐,用餐人数100,处理水量2.81m3/h.");
}

TEST_F(GreaseInterceptorWindow, EscShowsTheMainWindow) {
    FormBase* main = qm::home();
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12c")));
    EXPECT_EQ(main->WindowState(), 0);
}

TEST_F(CoolingTankWindow, OpensWithTheDefaultTemperaturesAndNoMenu) {
    EXPECT_TRUE(w->windowTitle().startsWith("降温池_"));
    EXPECT_EQ((QStringList{w->Text1->text(), w->Text2->text(), w->Text3->text(), w->Text4->text(), w->Text5->text(),
                           w->Text6->text()}),
              (QStringList{"", "60", "40", "30", "1.5", ""}));
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // Only digits and the point can be typed.
    type(w->Text4, "-5a.");
    EXPECT_EQ(w->Text4->text(), "5.");
}

TEST_F(CoolingTankWindow, VolumeInFullPrecision) {
    struct Case {
        const char* outlet;
        const char* cooling;
        const char* volume;
    };
    const Case cases[] = {
        {"40", "30", "40"},               // 10 × (1 + 1.5 × 20 / 10)
        {"35", "30", "85"},               // 10 × (1 + 1.5 × 25 / 5)
        {"40", "33", "52.8571428571429"}, // 370 / 7
    };
    // The discharge is typed once; each case then changes only the outlet and cooling
    // temperatures.
    type(w->Text1, "10");
    for (const Case& c : cases) {
        w->Text3->setText(c.outlet);
        w->Text4->setText(c.cooling);
        // Return in the discharge box computes the same way as Command1.
        QTest::keyClick(w->Text1, Qt::Key_Return);
        // The volume is shown to 15 significant digits, so 370 / 7 prints as 52.8571428571429
        // instead of being rounded like the grease flow.
        EXPECT_EQ(w->Text6->text(), c.volume);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CoolingTankWindow, AnEmptyBoxLeavesNoResult) {
    w->Text1->setText("10");
    click(w->Command1);
    for (QLineEdit* input : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5}) {
        // A hotter inlet would give 55 if anything were computed.
        const QString before = input->text();
        input->setText("");
        w->Text2->setText(input == w->Text2 ? "" : "70");
        w->Text6->setText("40");
        click(w->Command1);
        // Neither a new volume nor the one of the earlier inputs.
        EXPECT_EQ(w->Text6->text(), "") << input->objectName().toStdString();
        // Each box is restored, and the inlet set back to 60, before the next box is emptied.
        input->setText(before);
        w->Text2->setText("60");
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CoolingTankWindow, RefusesCoolingWaterNoColderThanTheOutletAndUnusableText) {
    struct Case {
        const char* discharge;
        const char* outlet;
        const char* cooling;
        const char* message;
        const char* focus;
    };
    // Cooling water equal to the outlet (30, 30) or warmer than it (25, 30) is refused. Equal
    // temperatures would leave t2 − tc at zero in the divisor.
    const Case cases[] = {
        {"10", "30", "30", "冷却水温应低于出水温度，请重新输入！", "Text4"},
        {"10", "25", "30", "冷却水温应低于出水温度，请重新输入！", "Text4"},
        {".", "40", "30", "请输入正确的一次排水量！", "Text1"},
        {"10", "4.0.", "30", "请输入正确的出水温度！", "Text3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        w->Text1->setText(c.discharge);
        w->Text3->setText(c.outlet);
        w->Text4->setText(c.cooling);
        w->Text6->setText("kept");
        clearMessages();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_EQ(w->Text6->text(), "");
    }
}

TEST_F(CoolingTankWindow, Report) {
    w->Text1->setText("10");
    click(w->Command1);
    click(w->Command2);
    // With the default temperatures, 10 × (1 + 1.5 × 20 / 10) = 40.
    EXPECT_EQ(reportText(), "一次排水量为10m3，进水温度为60℃，出水温度为40℃，冷却水温度为30℃，降温池有效容积为40m3。");
}

TEST_F(CoolingTankWindow, ReturnShowsTheMainWindow) {
    FormBase* main = qm::home();
    // Command3 unloads Form12d, and the main window comes back with WindowState 0.
    click(w->Command3);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12d")));
    EXPECT_EQ(main->WindowState(), 0);
}
