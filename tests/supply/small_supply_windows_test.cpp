/*
 * Tests two small supply windows, each opened on its own. Form17c computes the maximum hour flow.
 * Form17b finds the household count at which the maximum hour flow overtakes the probability flow.
 * Each test clicks Command1 to compute, then checks the result boxes, the messages and the focus.
 * A refused input must also clear the earlier results.
 */
#include "supply/district_threshold_window.h"
#include "supply/max_hour_flow_window.h"

#include "support/window_test.h"

using namespace qm;

class MaxHourFlowWindowTest : public WindowTest {
protected:
    Form17c* openForm17c() { return static_cast<Form17c*>(open(QStringLiteral("Form17c"))); }
};

TEST_F(MaxHourFlowWindowTest, DefaultsGiveTheLitreFlowAndItsRoundedCubicMetres) {
    Form17c* w = openForm17c();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("最高时设计流量_")));
    // The defaults of 250, 24 h, Kh 2.5 and 100 units give 250·100·2.5/86400 = 0.723, shown as
    // 0.72. The m³/h box is taken from the rounded value: 0.72·3.6 = 2.592.
    click(w->Command1);
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.72"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.59")); // 0.72 × 3.6, not the unrounded 2.60
    type(w->Text1, QStringLiteral("200"));
    type(w->Text4, QStringLiteral("500"));
    // 200 for 500 units gives 250000/86400 = 2.894, so 2.89, and 2.89·3.6 = 10.404, shown as
    // 10.40.
    click(w->Command1);
    EXPECT_EQ(w->Text6->text(), QStringLiteral("2.89"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("10.40"));
}

TEST_F(MaxHourFlowWindowTest, EmptyOrUnusableBoxesAreAskedForInTurn) {
    Form17c* w = openForm17c();
    ASSERT_NE(w, nullptr);
    const struct {
        QLineEdit* box;
        const char* text;
        const char* message;
    } cases[] = {
        {w->Text3, "", "请输入小时系数"},
        {w->Text4, "", "请输入用水单位数"},
        {w->Text2, "0", "请输入用水时数"},
        {w->Text1, ".", "请输入用水定额"},
    };
    // Each case first restores good inputs and computes, so results exist before one box is
    // spoiled. A lone "." is refused just like an empty or zero box, and the message box carries
    // the program name as its title.
    for (const auto& c : cases) {
        w->Text1->setText(QStringLiteral("250"));
        w->Text2->setText(QStringLiteral("24"));
        w->Text3->setText(QStringLiteral("2.5"));
        w->Text4->setText(QStringLiteral("100"));
        click(w->Command1);
        ASSERT_EQ(w->Text6->text(), QStringLiteral("0.72"));
        c.box->setText(QString::fromUtf8(c.text));
        clearMessages();
        click(w->Command1);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages().front().title, QStringLiteral("Quillmere"));
        EXPECT_TRUE(c.box->hasFocus()) << c.message;
        // The results of the earlier inputs are gone.
        EXPECT_TRUE(w->Text6->text().isEmpty()) << c.message;
        EXPECT_TRUE(w->Text5->text().isEmpty()) << c.message;
    }
}

TEST_F(MaxHourFlowWindowTest, ReturnBringsTheMainWindowBack) {
    Form17c* w = openForm17c();
    ASSERT_NE(w, nullptr);
    // Command3 unloads the window rather than hiding it, and the main window comes back visible
    // with WindowState 0.
    click(w->Command3);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form17c")));
    EXPECT_TRUE(home()->isVisible());
    EXPECT_EQ(home()->WindowState(), 0);
}

class DistrictThresholdWindowTest : public WindowTest {
protected:
    Form17b* openForm17b() { return static_cast<Form17b*>(open(QStringLiteral("Form17b"))); }
};

TEST_F(DistrictThresholdWindowTest, DefaultsFindSixteenHundredNinetyOneHouseholds) {
    Form17b* w = openForm17b();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("居住区设计流量计算人数_")));
    EXPECT_EQ(w->Text13->text(), QStringLiteral("Text13"));
    EXPECT_FALSE(w->Text13->isEnabled());
    // With the defaults the threshold is 1691 households. Text12 gives 1691·3.5 = 5918.5 persons,
    // and both flows meet near 42.81.
    click(w->Command1);
    EXPECT_EQ(w->Text9->text(), QStringLiteral("1691"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("5918.5"));
    EXPECT_NEAR(w->Text10->text().toDouble(), 42.81, 0.01);
    EXPECT_NEAR(w->Text8->text().toDouble(), 42.81, 0.01);

    type(w->Text1, QStringLiteral("130"));
    type(w->Text3, QStringLiteral("3.0"));
    type(w->Text4, QStringLiteral("3"));
    type(w->Text5, QStringLiteral("2"));
    // 3171 households at 3 persons each give 9513 in Text12.
    click(w->Command1);
    EXPECT_EQ(w->Text9->text(), QStringLiteral("3171"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("9513"));
}

TEST_F(DistrictThresholdWindowTest, HouseholdEquivalentMustBeUsable) {
    Form17b* w = openForm17b();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    ASSERT_EQ(w->Text9->text(), QStringLiteral("1691"));
    type(w->Text5, QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入每户当量"));
    // A refused calculation shows none of the results of the earlier inputs.
    for (QLineEdit* result : {w->Text9, w->Text12, w->Text10, w->Text8})
        EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
    // Below one equivalent the probability formula has no value for a single household.
    type(w->Text5, QStringLiteral("0.5"));
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("当量数过小，最小当量为1.0"));
    EXPECT_TRUE(w->Text5->hasFocus());
    EXPECT_TRUE(w->Text9->text().isEmpty());
    // An empty hours box is refused as well, with its own message.
    w->Text2->clear();
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入用水时数"));
}

TEST_F(DistrictThresholdWindowTest, FlowsBeyondTheRangeOfNumbersAreRefused) {
    Form17b* w = openForm17b();
    ASSERT_NE(w, nullptr);
    // A quota and a household of 10^200 each give an outflow probability beyond any number.
    const QString huge = QStringLiteral("1") + QString(200, QLatin1Char('0'));
    w->Text1->setText(huge);
    w->Text4->setText(huge);
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("计算结果超出范围，请检查输入数据"));
    // Focus goes to the quota box Text1 and no result is left.
    EXPECT_TRUE(w->Text1->hasFocus());
    for (QLineEdit* result : {w->Text9, w->Text12, w->Text10, w->Text8})
        EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
}
