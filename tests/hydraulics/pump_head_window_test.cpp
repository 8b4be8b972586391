/*
 * Drives the pump-head window. A pipe material and size, a flow given as L/s, T/h or velocity, a
 * length, a local loss as a percent or a typed head, the lift, the end pressure and the multiplier
 * in Combo7 combine into the head shown in Text16. The fixture's enterWorkedExample fills the
 * boxes for the one case whose numbers are worked in the comments, leaving the flow unit and the
 * friction mode as they stand. The tests check defaults, the worked head in each flow unit, each
 * material's coefficient, temperatures and sizes and its link to the pipe form, the order of the
 * missing-input checks, the typed-friction mode, and refusals.
 */
#include "hydraulics/pump_head_window.h"

#include "common/list_control.h"
#include "pipes/pipe_catalogue_window.h"
#include "support/window_test.h"

#include <QMouseEvent>

using namespace qm;

class PumpHeadWindowTest : public WindowTest {
protected:
    Form15* openForm15() { return static_cast<Form15*>(open(QStringLiteral("Form15"))); }

    // The worked example: 衬塑钢管 DN50 (49.7 mm), 100 m, 20 % local loss, 30 m lift, 10 mH2O at the end.
    void enterWorkedExample(Form15* w, const QString& input) {
        // The size is picked by index, so the default material's list must be loaded. The flow
        // goes into Text8 in whatever unit Combo6 currently shows.
        setListIndex(w->Combo2, 5);
        type(w->Text8, input);
        type(w->Text3, QStringLiteral("100"));
        type(w->Text12, QStringLiteral("20"));
        type(w->Text13, QStringLiteral("30"));
        type(w->Text15, QStringLiteral("10"));
    }

};

TEST_F(PumpHeadWindowTest, LoadSelectsTheDefaultsAndAnEmptyRunGivesZero) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("水泵扬程计算器_")));
    EXPECT_EQ(items(w->Combo7), QStringList({"1.00", "1.01", "1.02", "1.03", "1.04", "1.05", "1.06", "1.07", "1.08",
                                             "1.09", "1.10", "1.15", "1.20"}));
    EXPECT_EQ(Text(w->Combo7), QStringLiteral("1.05"));
    EXPECT_EQ(items(w->Combo8), QStringList({"计算确定", "手动输入"}));
    EXPECT_EQ(Text(w->Combo8), QStringLiteral("计算确定"));
    EXPECT_EQ(items(w->Combo9), QStringList({"百分数法", "手动输入"}));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("局部损失%"));
    // The typed-friction box starts disabled because friction is computed by default.
    EXPECT_FALSE(w->Text14->isEnabled());
    EXPECT_EQ(ListCount(w->Combo1), 33);
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("衬塑钢管"));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    // The bore list runs parallel to the size list, one bore per size.
    EXPECT_EQ(ListCount(w->Combo3), ListCount(w->Combo2));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(Text(w->Combo4), QStringLiteral("10"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));
    EXPECT_EQ(items(w->Combo6), QStringList({"流量L/s", "流量T/h", "流速m/s"}));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("流量L/s"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("计  算"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("返  回"));
    EXPECT_EQ(w->管件当量->text(), QStringLiteral("管件当量长度"));
    EXPECT_EQ(w->计算器->text(), QStringLiteral("计算器"));
    // The pipe form must not be shown on load.
    EXPECT_FALSE(form<Pipe>()->isVisible());

    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    // An untouched window computes to 0.00 without any message.
    EXPECT_EQ(w->Text16->text(), QStringLiteral("0.00"));
}

// i = 10.5·C^-1.85·0.0497^-4.87·(7.2/3600)^1.85 = 0.0254980; v = 7.2·4e6/(49.7²·11309.73354) = 1.0309;
// H = 1.05·(10 + 30 + 2.5498·1.2) = 45.2127, or with 1.5 mH2O typed 1.05·(10 + 1.5 + 30 + 2.5498) = 46.2523.
TEST_F(PumpHeadWindowTest, WorkedExampleInLitresPerSecond) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    enterWorkedExample(w, QStringLiteral("2"));
    click(w->Command1);
    // Text1 and Text2 hold the flow in L/s and in T/h (2 × 3.6 = 7.2), Text6 holds the unit loss
    // i, Text4 the velocity, and Text5 the friction loss i·100 m.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.025498"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.031"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.5498"));
    EXPECT_EQ(w->Text16->text(), QStringLiteral("45.21"));

    // In the typed mode, Text12 is read as mH2O and added beside the friction term instead of
    // scaling it by 1.2.
    setListIndex(w->Combo9, 1);
    EXPECT_EQ(w->Label7->text(), QStringLiteral("局部损失mH2O"));
    type(w->Text12, QStringLiteral("1.5"));
    click(w->Command1);
    EXPECT_EQ(w->Text16->text(), QStringLiteral("46.25"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(PumpHeadWindowTest, TonnesPerHourAndVelocityGiveTheSameHead) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo6, 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("流量T/h"));
    enterWorkedExample(w, QStringLiteral("7.2"));
    click(w->Command1);
    // 7.2 T/h is converted to 2.0 L/s, shown with one decimal, unlike the "2" typed in L/s mode.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2.0"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.031"));
    EXPECT_EQ(w->Text16->text(), QStringLiteral("45.21"));

    // 1.031·π·49.7²/4000 = 2.00015 L/s, shown "2.0"; T/h from that text, the typed velocity stands.
    setListIndex(w->Combo6, 2);
    type(w->Text8, QStringLiteral("1.031"));
    click(w->Command1);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2.0"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.031"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.025498"));
    EXPECT_EQ(w->Text16->text(), QStringLiteral("45.21"));
}

TEST_F(PumpHeadWindowTest, MaterialChoiceBringsItsSizesCoefficientAndTemperatures) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    // PP-R selects the first of its De sizes and a four-step temperature list with 20 preselected,
    // where Text7 is 1.0. At 40 it becomes 0.908.
    setText(w->Combo1, QStringLiteral("PP-R给水管S3.2"));
    EXPECT_EQ(Text(w->Combo2), List(w->Combo2, 0));
    EXPECT_TRUE(Text(w->Combo2).startsWith(QStringLiteral("De")));
    EXPECT_EQ(items(w->Combo4), QStringList({"10", "20", "30", "40"}));
    EXPECT_EQ(Text(w->Combo4), QStringLiteral("20"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));
    setListIndex(w->Combo4, 3);
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0.908"));

    setText(w->Combo1, QStringLiteral("不锈钢管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("130"));
    EXPECT_EQ(Text(w->Combo4), QStringLiteral("10"));
    // For stainless steel, setting the temperature 95 by text gives 0.72.
    setText(w->Combo4, QStringLiteral("95"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0.72"));

    setText(w->Combo1, QStringLiteral("普通钢管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("100"));
    // Ordinary steel disables the temperature combo and keeps the pipe form's material index in
    // step with this window. Its bores come from the table's strings, 14.75 and 26.00.
    EXPECT_FALSE(w->Combo4->isEnabled());
    EXPECT_EQ(ListIndex(form<Pipe>()->Combo1), ListIndex(w->Combo1));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("14.75"));
    setText(w->Combo2, QStringLiteral("DN25"));
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("26.00"));
}

// Every material carries its own coefficient: after 普通钢管 (C 100) the plastic-composite pipe takes 140
// and ductile iron 130, never the coefficient the previous material left.
TEST_F(PumpHeadWindowTest, MaterialsOutsideTheOldTableDoNotInheritThePreviousCoefficient) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    setText(w->Combo1, QStringLiteral("普通钢管"));
    setText(w->Combo1, QStringLiteral("铝塑复合管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    // A single temperature of 10 leaves Text7 at 1.0.
    EXPECT_EQ(items(w->Combo4), QStringList({"10"}));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));
    setText(w->Combo1, QStringLiteral("球墨给水铸铁管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("130"));
}

TEST_F(PumpHeadWindowTest, EmptyRequiredBoxesStopInTheirOrderAndEmptyTheHead) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);

    // The cases accumulate: case i empties its own box and every box before it, so the focus
    // column shows which box the check reaches first. The flow box is emptied last, yet focus
    // stays on Text12, so the local-loss box is checked before the flow.
    const struct {
        QLineEdit* Form15::*emptied;
        QLineEdit* Form15::*focus;
    } cases[] = {
        {&Form15::Text15, &Form15::Text15},
        {&Form15::Text13, &Form15::Text13},
        {&Form15::Text12, &Form15::Text12}, // all three empty: the local-loss box first
        {&Form15::Text8, &Form15::Text12},
    };
    // Each case empties one more box; the head of the worked example is computed again before it.
    for (size_t i = 0; i < std::size(cases); ++i) {
        enterWorkedExample(w, QStringLiteral("2"));
        click(w->Command1);
        ASSERT_EQ(w->Text16->text(), QStringLiteral("45.21"));
        clearMessages();
        for (size_t j = 0; j <= i; ++j)
            (w->*cases[j].emptied)->clear();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, QStringLiteral("请输入数据！"));
        EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
        EXPECT_TRUE((w->*cases[i].focus)->hasFocus());
        // The head box is emptied so that the old 45.21 does not stand beside missing input.
        EXPECT_TRUE(w->Text16->text().isEmpty());
    }
}

TEST_F(PumpHeadWindowTest, EmptyFlowOrLengthStopsInComputedMode) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    enterWorkedExample(w, QStringLiteral("2"));
    // Flow and length are restored before each case so that only one of them is empty.
    for (QLineEdit* box : {w->Text8, w->Text3}) {
        clearMessages();
        type(w->Text8, QStringLiteral("2"));
        type(w->Text3, QStringLiteral("100"));
        box->clear();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), QStringLiteral("请输入数据！"));
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(w->Text16->text().isEmpty());
        // No compute ran before this, so Text5 still holds its starting 0, and a refused run does
        // not write it.
        EXPECT_EQ(w->Text5->text(), QStringLiteral("0"));
    }
}

// Typed friction: H = 1.05·(10 + (30 + 5·1.2)) = 48.3.
TEST_F(PumpHeadWindowTest, TypedFrictionIgnoresThePipeGroup) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    setText(w->Combo1, QStringLiteral("普通钢管"));
    ASSERT_FALSE(w->Combo4->isEnabled());
    enterWorkedExample(w, QString());
    w->Text3->clear();
    // The typed mode enables Text14 and disables the pipe group together with the flow and length
    // boxes, which is why they may stay empty.
    setListIndex(w->Combo8, 1);
    EXPECT_TRUE(w->Text14->isEnabled());
    for (QWidget* pipe : std::initializer_list<QWidget*>{w->Frame2, w->Combo1, w->Combo2, w->Combo4, w->Combo6,
                                                          w->Text8, w->Text3})
        EXPECT_FALSE(pipe->isEnabled()) << pipe->objectName().toStdString();

    w->Text14->clear();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入数据！"));
    EXPECT_TRUE(w->Text14->hasFocus());

    type(w->Text14, QStringLiteral("5"));
    click(w->Command1);
    // Messages were not cleared, so the single message is the earlier refusal, and the good run
    // added none.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(w->Text16->text(), QStringLiteral("48.30"));
    // No flow is used in this mode, so the T/h box shows 0.
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0"));

    // Returning to computed mode re-enables the pipe group. Ordinary steel's one temperature
    // remains, and Text14 keeps its typed 5.
    setListIndex(w->Combo8, 0);
    EXPECT_FALSE(w->Text14->isEnabled());
    EXPECT_TRUE(w->Combo4->isEnabled());
    EXPECT_TRUE(w->Text3->isEnabled());
    EXPECT_EQ(ListCount(w->Combo4), 1);
    EXPECT_EQ(w->Text14->text(), QStringLiteral("5"));
}

TEST_F(PumpHeadWindowTest, AClickIntoTheLengthBoxEmptiesIt) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    type(w->Text3, QStringLiteral("120"));
    // A click into the length box empties it. The click's handling is processed before the check.
    QTest::mouseClick(w->Text3, Qt::LeftButton);
    settle();
    EXPECT_EQ(w->Text3->text(), QString());
    // The key filter drops the letter and the minus sign.
    QTest::keyClicks(w->Text3, QStringLiteral("8a-0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("80"));
}

TEST_F(PumpHeadWindowTest, TextsThatAreNoNumberAndNegativeFlowsAreRefused) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    enterWorkedExample(w, QStringLiteral("2"));
    click(w->Command1);
    ASSERT_EQ(w->Text16->text(), QStringLiteral("45.21"));

    const struct {
        QLineEdit* Form15::*box;
        const char* text;
        const char* message;
    } cases[] = {
        {&Form15::Text13, "abc", "请输入正确的数据！"},
        {&Form15::Text12, ".", "请输入正确的数据！"},
        {&Form15::Text8, "-2", "流量或流速不能为负数！"},
        {&Form15::Text3, "1.2.3", "请输入正确的数据！"},
    };
    for (const auto& c : cases) {
        enterWorkedExample(w, QStringLiteral("2"));
        click(w->Command1);
        ASSERT_EQ(w->Text16->text(), QStringLiteral("45.21"));
        clearMessages();
        QLineEdit* box = w->*c.box;
        // setText places the text directly, bypassing what typing would filter.
        box->setText(QString::fromUtf8(c.text));
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u) << c.text;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(box->hasFocus());
        // No head of the earlier inputs stays; the hidden working boxes are not rewritten.
        EXPECT_TRUE(w->Text16->text().isEmpty()) << c.text;
        // Text5 keeps the worked friction loss, so the refusal comes before any working box is
        // written.
        EXPECT_EQ(w->Text5->text(), QStringLiteral("2.5498"));
    }
}

TEST_F(PumpHeadWindowTest, FittingMenuOpensBesideAndClosingReturnsHome) {
    Form15* w = openForm15();
    ASSERT_NE(w, nullptr);
    // The menu action opens the fittings form beside the head window, and the head window stays
    // visible.
    w->管件当量->trigger();
    FormBase* fittings = forms().find(QStringLiteral("Form0a"));
    ASSERT_NE(fittings, nullptr);
    EXPECT_TRUE(fittings->isVisible());
    EXPECT_TRUE(w->isVisible());

    FormBase* main = home();
    // Here the return button, rather than Escape, closes the window and brings back the main
    // window in state 0.
    click(w->Command2);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form15")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
