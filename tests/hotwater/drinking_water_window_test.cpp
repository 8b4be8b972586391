/*
 * Tests the pipe drinking-water window, Form18, by driving it through its widgets: the fixture
 * opens the form, each test fills the input boxes or picks a building type, clicks 计算, and
 * compares the four result boxes and any message boxes the window raised. The tests cover the load
 * state and focus order, the daily-volume, probability and taps-in-use formulas, the
 * small-tap-count table, the way a type change resets the inputs, the refusal of empty,
 * non-numeric or out-of-range input, and the three ways of closing. A form opened for a case is
 * unloaded before the next one, so every case starts from the load state.
 */
#include "hotwater/drinking_water_window.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QTest>

namespace {

class DrinkingWaterWindow : public WindowTest {
protected:
    // Opens the form by its object name through the shared fixture; the cast assumes the name
    // really loads a Form18.
    Form18* drinking() { return static_cast<Form18*>(open(QStringLiteral("Form18"))); }

    // Arguments follow the order the window shows: daily volume in Text10, probability in Text8,
    // taps in use in Text6, peak flow in Text9.
    static void results(Form18* w, const char* volume, const char* probability, const char* taps, const char* peak) {
        EXPECT_EQ(w->Text10->text(), volume);
        EXPECT_EQ(w->Text8->text(), probability);
        EXPECT_EQ(w->Text6->text(), taps);
        EXPECT_EQ(w->Text9->text(), peak);
    }
};

} // namespace

// Runs the real menu path from the started main window rather than loading the form directly.
TEST_F(DrinkingWaterWindow, MenuOpensItInItsLoadState) {
    FormBase* main = startProgram();
    auto* command = main->findChild<QAction*>(QStringLiteral("管道直饮水"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    auto* w = qobject_cast<Form18*>(qm::forms().find(QStringLiteral("Form18")));
    ASSERT_NE(w, nullptr);
    // Activation is needed before focus and Tab behaviour can be checked.
    ASSERT_TRUE(activate(w));
    EXPECT_EQ(w->windowTitle(), "管道直饮水系统_4.5.10");
    EXPECT_EQ(qm::ListCount(w->Combo1), 5);
    const char* types[] = {"住宅楼", "办公楼", "教学楼", "旅馆", "医院"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qm::List(w->Combo1, i), types[i]);
    EXPECT_EQ(qm::Text(w->Combo1), "住宅楼");
    EXPECT_EQ(w->Text1->text(), "200");
    EXPECT_EQ(w->Text2->text(), "2.5");
    EXPECT_EQ(w->Text4->text(), "20");
    EXPECT_EQ(w->Text5->text(), "0.05");
    EXPECT_EQ(w->Text3->text(), "0.22");
    // Nothing is computed on load, so all four results start empty.
    results(w, "", "", "", "");
    EXPECT_EQ(w->Frame1->title(), "设计参数");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    EXPECT_EQ(w->Label3->text(), "建筑物类型");
    EXPECT_EQ(w->Label2->text(), "系统服务人数");
    EXPECT_EQ(w->Label5->text(), "用水定额L/p.d");
    EXPECT_EQ(w->Label4->text(), "水嘴数量");
    EXPECT_EQ(w->Label1->text(), "水嘴流量L/s");
    EXPECT_EQ(w->Label6->text(), "日用水量L/d");
    EXPECT_EQ(w->Label9->text(), "水嘴使用概率");
    EXPECT_EQ(w->Label7->text(), "水嘴使用数量");
    EXPECT_EQ(w->Label8->text(), "高峰水量L/s");
    EXPECT_EQ(w->Command1->text(), "计 算");
    EXPECT_EQ(w->Command3->text(), "查  看");
    EXPECT_EQ(w->Command2->text(), "返  回");
    // With no default button, Return in a box does not press 计算 by itself.
    EXPECT_FALSE(w->Command1->isDefault());
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // The coefficient box lies outside the visible client area.
    EXPECT_GE(w->Text3->geometry().top(), w->client()->height());

    // Tab goes round the boxes and buttons the user sees and never into the unseen coefficient.
    w->Command2->setFocus(Qt::TabFocusReason);
    // Twelve presses are enough to go round all of the visible boxes and buttons at least once, so
    // a stop at Text3 anywhere in the cycle would be caught.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        ASSERT_NE(w->focusWidget(), w->Text3) << "after " << i + 1 << " tabs";
    }
    // Typing into whatever holds the focus shows that the keystroke lands outside the coefficient
    // box.
    QTest::keyClicks(w->focusWidget(), "9");
    EXPECT_EQ(w->Text3->text(), "0.22");
}

// Daily volume qd·N; taps in use from the small-count table, or p = α·N·qd / (q0·n·1800),
// m = ⌊p·n + 2.33·√((1 − p)·n·p)⌋ + 1 with p rounded to four decimals; peak flow q0·m.
TEST_F(DrinkingWaterWindow, ComputesVolumeTapsInUseAndPeakFlow) {
    struct Case {
        int type;
        const char *persons, *taps, *flow;
        const char *volume, *probability, *inUse, *peak;
    };
    // Each row gives the type index, persons, taps and tap flow, then the four expected results;
    // an empty probability marks a count taken from the small-count table.
    const Case cases[] = {
        {0, "200", "20", "0.05", "500", "", "4", "0.20"},
        // p = 110 / 2700 = 0.0407, m = 1.221 + 2.33·√1.1713 = 3.74
        {0, "200", "30", "0.05", "500", "0.0407", "4", "0.20"},
        // p = 110 / 9000 = 0.0122, m = 1.22 + 2.33·√1.2051 = 3.78
        {0, "200", "100", "0.05", "500", "0.0122", "4", "0.20"},
        // p = 450 / 3600 = 0.125, m = 5 + 2.33·√4.375 = 9.87
        {2, "500", "40", "0.05", "1000", "0.1250", "10", "0.50"},
        // p = 135 / 4500 = 0.03, m = 0.75 + 2.33·√0.7275 = 2.74
        {3, "300", "25", "0.1", "900", "0.0300", "3", "0.30"},
        // p = 0 gives m = 0, already whole: one is still added
        {0, "0", "30", "0.05", "0", "0.0000", "1", "0.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        // A fresh form per case keeps the quota and coefficient of one type from carrying over
        // into the next case.
        Form18* w = drinking();
        ASSERT_NE(w, nullptr);
        qm::setListIndex(w->Combo1, c.type);
        w->Text1->setText(c.persons);
        w->Text4->setText(c.taps);
        w->Text5->setText(c.flow);
        w->Command1->click();
        results(w, c.volume, c.probability, c.inUse, c.peak);
        // Valid input must never raise a message box.
        EXPECT_TRUE(messages().empty());
        w->Unload();
    }
}

TEST_F(DrinkingWaterWindow, SmallTapCountsTakeTapsInUseFromTheTable) {
    // Pairs of taps and the taps in use the table gives; 0 is included to pin down what the table
    // returns for it.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "1"}, {"2", "2"}, {"8", "3"}, {"9", "4"}, {"24", "4"}, {"0", "3"}, {"3", "3"},
    };
    // One form serves all the cases, so the probability is also checked for being emptied after
    // each click.
    Form18* w = drinking();
    ASSERT_NE(w, nullptr);
    for (const auto& [taps, inUse] : cases) {
        SCOPED_TRACE(taps);
        w->Text4->setText(taps);
        w->Command1->click();
        EXPECT_EQ(w->Text6->text(), inUse);
        EXPECT_EQ(w->Text8->text(), "");
    }
    // At 25 taps the formula takes over from the table: 0.22 × 200 × 2.5 = 110 over 0.05 × 25 ×
    // 1800 = 2250.
    w->Text4->setText("25");
    w->Command1->click();
    EXPECT_EQ(w->Text8->text(), "0.0489"); // 110 / (0.05·25·1800)
}

TEST_F(DrinkingWaterWindow, SmallTapCountEmptiesTheEarlierProbability) {
    Form18* w = drinking();
    ASSERT_NE(w, nullptr);
    qm::setListIndex(w->Combo1, 1);
    w->Text1->setText("1500");
    w->Text4->setText("60");
    w->Text5->setText("0.04");
    w->Command1->click();
    // p = 0.27·1500·2 / (0.04·60·1800) = 810 / 4320 = 0.1875; m = 11.25 + 2.33·√9.140625 = 18.29
    results(w, "3000", "0.1875", "19", "0.76");
    // Dropping to 20 taps switches to the table, and the earlier 0.1875 must be cleared, not left
    // beside the new count; the peak becomes 0.04 × 4 = 0.16.
    w->Text4->setText("20");
    w->Command1->click();
    results(w, "3000", "", "4", "0.16");
}

TEST_F(DrinkingWaterWindow, ChoosingATypeResetsQuotaCoefficientAndResults) {
    // Rows give the list index and the quota and coefficient that type must fill in; the last row
    // returns to index 0, so the second part starts with 住宅楼 already shown.
    const std::tuple<int, const char*, const char*> rows[] = {
        {1, "2", "0.27"}, {2, "2", "0.45"}, {3, "3", "0.15"}, {4, "3", "0.15"}, {0, "2.5", "0.22"},
    };
    Form18* w = drinking();
    ASSERT_NE(w, nullptr);
    for (const auto& [row, quota, alpha] : rows) {
        SCOPED_TRACE(row);
        w->Text1->setText("300");
        w->Text4->setText("30");
        w->Command1->click();
        // Overwriting the quota after a calculation shows that the type change, not the earlier
        // value, sets the box.
        w->Text2->setText("9");
        qm::setListIndex(w->Combo1, row);
        EXPECT_EQ(w->Text2->text(), quota);
        EXPECT_EQ(w->Text3->text(), alpha);
        // Persons and tap count are not part of the reset.
        EXPECT_EQ(w->Text1->text(), "300");
        EXPECT_EQ(w->Text4->text(), "30");
        results(w, "", "", "", "");
    }

    // The user taking the type the list already shows resets them as well.
    ASSERT_TRUE(activate(w));
    w->Command1->click();
    w->Text2->setText("9");
    // Picking the current item through the popup does not change the index, yet it must still
    // reset the quota and clear the results.
    w->Combo1->showPopup();
    QTest::keyClick(w->Combo1->view(), Qt::Key_Return);
    EXPECT_EQ(qm::Text(w->Combo1), "住宅楼");
    EXPECT_EQ(w->Text2->text(), "2.5");
    results(w, "", "", "", "");
}

// An empty input stops without a message, and no result of the earlier inputs stays beside it.
TEST_F(DrinkingWaterWindow, AnEmptyInputStopsSilently) {
    Form18* w = drinking();
    ASSERT_NE(w, nullptr);
    // With 30 taps the formula runs, so every input box takes part in the result.
    w->Text4->setText("30");
    w->Command1->click();
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text4, w->Text5}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString kept = box->text();
        // At the start of each pass the restored inputs must have brought the results back to
        // their first values, which shows that the previous pass recovered fully.
        ASSERT_EQ(w->Text9->text(), "0.20");
        box->clear();
        w->Command1->click();
        // Clearing any one box empties all four results, including those it did not feed.
        results(w, "", "", "", "");
        box->setText(kept);
        w->Command1->click();
    }
    EXPECT_TRUE(messages().empty());
}

// Text, a zero tap flow with many taps and a probability outside 0..1 are refused with a message
// and leave every result empty.
TEST_F(DrinkingWaterWindow, ResultsBeyondTheRangeOfNumbersAreRefused) {
    struct Case {
        // A pointer to member lets one loop write into a different box per case.
        QLineEdit* Form18::*box;
        const char* text;
    };
    // Both products exceed the largest double: 200 × 1e307 = 2e309 and 4 × 1e308 = 4e308; the
    // default 20 taps give 4 taps in use from the table.
    const Case cases[] = {
        {&Form18::Text2, "1e307"}, // 200 persons × 1e307 L/p.d
        {&Form18::Text5, "1e308"}, // 4 taps in use × 1e308 L/s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Form18* w = drinking();
        ASSERT_NE(w, nullptr);
        // The first click fills the results, so the check after the refused click shows that they
        // were emptied.
        w->Command1->click();
        (w->*c.box)->setText(c.text);
        w->Command1->click();
        results(w, "", "", "", "");
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "计算结果超出计算范围，请检查输入数据");
        clearMessages();
        w->Unload();
    }
}

TEST_F(DrinkingWaterWindow, RefusesInputsTheFormulaCannotTake) {
    struct Case {
        QLineEdit* Form18::*box;
        const char* text;
        const char* message;
    };
    // The non-numeric cases each name their box in the message; the two probability cases depend
    // on 30 taps so that the formula, not the table, runs.
    const Case cases[] = {
        {&Form18::Text1, "abc", "系统服务人数应为数字，请重新输入"},
        {&Form18::Text2, "x", "用水定额应为数字，请重新输入"},
        {&Form18::Text4, "n", "水嘴数量应为数字，请重新输入"},
        {&Form18::Text5, "q", "水嘴流量应为数字，请重新输入"},
        {&Form18::Text5, "0", "水嘴流量不能为0，请重新输入"},
        // p = 0.22·20000·2.5 / (0.05·30·1800) = 4.07
        {&Form18::Text1, "20000", "水嘴使用概率应在0与1之间，请检查输入数据"},
        {&Form18::Text1, "-200", "水嘴使用概率应在0与1之间，请检查输入数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Form18* w = drinking();
        ASSERT_NE(w, nullptr);
        w->Text4->setText("30");
        w->Command1->click();
        (w->*c.box)->setText(c.text);
        w->Command1->click();
        results(w, "", "", "", "");
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        // Every refusal uses the program's own title on its message box.
        EXPECT_EQ(messages().front().title, "Quillmere");
        clearMessages();
        w->Unload();
    }
}

TEST_F(DrinkingWaterWindow, ViewDoesNothing) {
    Form18* w = drinking();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    // 查看 must open no other form and must leave the results of the earlier calculation as they
    // were.
    w->Command3->click();
    // Lets queued events run, so that a form opened later in the event loop would also be caught.
    settle();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form9")));
    results(w, "500", "", "4", "0.20");
}

TEST_F(DrinkingWaterWindow, ReturnEscAndCloseBoxBringTheMainWindowBack) {
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        Form18* w = drinking();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(activate(w));
        FormBase* main = qm::home();
        // While the form is open the main window reports state 1; each way of leaving must unload
        // the form and set it back to 0 and visible.
        EXPECT_EQ(main->WindowState(), 1);
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        else
            w->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form18")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}
