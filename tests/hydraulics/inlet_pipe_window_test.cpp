/*
 * Exercises the inlet-pipe pressure and flow window. The size combo fills in the bore, and three
 * typed inputs (head, length and the local resistance coefficient) give the velocity, the residual
 * head and the flow. A second button writes a one-line report into another form. The fixture's
 * compute helper picks the size by text, types the inputs and clicks compute, while report() reads
 * the viewer form's text and returns an empty string when that form is not loaded. The tests cover
 * defaults, table bores, worked numbers, the no-length case, the report, refusals that clear the
 * results, and the key filter with Escape.
 */
#include "hydraulics/inlet_pipe_window.h"

#include "common/list_control.h"
#include "support/window_test.h"

#include <QPlainTextEdit>

using namespace qm;

class InletPipeWindowTest : public WindowTest {
protected:
    Form21* openForm21() { return static_cast<Form21*>(open(QStringLiteral("Form21"))); }

    // Setting the size also rewrites the bore combo, as the table test shows, so it is done before
    // the values are typed.
    void compute(Form21* w, const char* size, const char* head, const char* length, const char* coefficient) {
        setText(w->Combo2, QString::fromUtf8(size));
        type(w->Text1, QString::fromUtf8(head));
        type(w->Text3, QString::fromUtf8(length));
        type(w->Text2, QString::fromUtf8(coefficient));
        click(w->Command1);
    }

    static QString report() {
        FormBase* viewer = forms().find(QStringLiteral("Form9"));
        if (!viewer)
            return {};
        // Reads the report from the viewer's plain-text box named Text1.
        return viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    }
};

TEST_F(InletPipeWindowTest, LoadShowsTheSmallestSizeWithItsOwnBore) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("水压/流量计算器_")));
    EXPECT_EQ(ListCount(w->Combo2), 30);
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("12.8"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("30"));
    EXPECT_TRUE(w->Text1->hasFocus());
    EXPECT_EQ(w->Command2->text(), QStringLiteral("查  看"));
    EXPECT_EQ(w->Command4->text(), QStringLiteral("返  回"));

    // Computing with the load defaults (head 0, length 0, coefficient 30) gives zeros in each
    // box's fixed format: two decimals for velocity and flow, three for the head.
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("0.000"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(InletPipeWindowTest, SizesCarryTheirBoresFromTheTable) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* size;
        const char* bore;
    } cases[] = {{"DN80", "76.50"}, {"DN100", "105.00"}, {"DN450", "458"}, {"DN2000", "2000"}, {"DN20", "18.3"}};
    for (const auto& c : cases) {
        setText(w->Combo2, QString::fromUtf8(c.size));
        EXPECT_EQ(Text(w->Combo3), QString::fromUtf8(c.bore)) << c.size;
    }
}

// D = 0.05: λ = 0.021/0.05^0.3 = 0.051586; v = √(9.8/(1.55 + 0.51586)) = 2.17803, Q = v·π·0.025²·1000 = 4.2765,
// h = 10 − v²/19.6 = 9.75797. D = 0.105, H 30, L 100, ξ 10: v 3.41818, Q 29.5981, h 29.40388.
TEST_F(InletPipeWindowTest, VelocityFlowAndHeadLoss) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    compute(w, "DN50", "10", "10", "30");
    EXPECT_EQ(w->Text4->text(), QStringLiteral("2.18"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("4.28"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("9.758"));

    compute(w, "DN100", "30", "100", "10");
    EXPECT_EQ(w->Text4->text(), QStringLiteral("3.42"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("29.60"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("29.404"));
    EXPECT_TRUE(messages().empty());
}

// With no length only the local resistance holds the jet back: v = √(19.6·10/31) = 2.51447.
TEST_F(InletPipeWindowTest, NoLengthLeavesTheLocalResistanceOnly) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    compute(w, "DN15", "10", "0", "30");
    EXPECT_EQ(w->Text4->text(), QStringLiteral("2.51"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("9.677")); // 10·30/31
}

TEST_F(InletPipeWindowTest, ReportRestatesTheBoxesAsTheyStand) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    click(w->Command2);
    // The report is built from the boxes even before any compute has run. The head appears in MPa,
    // so a head of 10 shows as 0.100, one hundredth of the typed value.
    EXPECT_EQ(report(), QStringLiteral("水压H=0.000MPa,进水管管径DN15,进水管长度L=0m,流速V=0m/s,流量Q=0L/s。"));

    compute(w, "DN50", "10", "10", "30");
    click(w->Command2);
    EXPECT_EQ(report(), QStringLiteral("水压H=0.100MPa,进水管管径DN50,进水管长度L=10m,流速V=2.18m/s,流量Q=4.28L/s。"));

    // Retyping the head without computing changes the report's pressure but keeps the old velocity
    // and flow, because the report restates the boxes rather than recomputing them.
    type(w->Text1, QStringLiteral("25"));
    click(w->Command2);
    EXPECT_EQ(report(), QStringLiteral("水压H=0.250MPa,进水管管径DN50,进水管长度L=10m,流速V=2.18m/s,流量Q=4.28L/s。"));
    EXPECT_TRUE(forms().find(QStringLiteral("Form9"))->isVisible());
}

TEST_F(InletPipeWindowTest, InputsThatAreNoNumberAskForTheirValue) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    compute(w, "DN50", "10", "10", "30");
    const struct {
        QLineEdit* Form21::*box;
        const char* text;
        const char* message;
    } cases[] = {
        {&Form21::Text1, "", "请输入水压！"},
        {&Form21::Text1, ".", "请输入水压！"},
        {&Form21::Text3, "1.2.3", "请输入管长！"},
        {&Form21::Text2, "", "请输入局部阻力系数！"},
    };
    for (const auto& c : cases) {
        // Each case restores valid inputs and computes, so the results are full before the bad
        // value goes in.
        type(w->Text1, QStringLiteral("10"));
        type(w->Text3, QStringLiteral("10"));
        type(w->Text2, QStringLiteral("30"));
        click(w->Command1);
        ASSERT_EQ(w->Text4->text(), QStringLiteral("2.18"));
        clearMessages();
        (w->*c.box)->setText(QString::fromUtf8(c.text));
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u) << c.text;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
        EXPECT_TRUE((w->*c.box)->hasFocus());
        // No result of the earlier inputs stays beside the refused ones.
        for (QLineEdit* result : {w->Text4, w->Text6, w->Text5})
            EXPECT_TRUE(result->text().isEmpty()) << c.text;
    }

    clearMessages();
    // The report button checks the head the same way, and on refusal the viewer form is never
    // created.
    w->Text1->setText(QStringLiteral("."));
    click(w->Command2);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入水压！"));
    EXPECT_EQ(forms().find(QStringLiteral("Form9")), nullptr);
}

TEST_F(InletPipeWindowTest, APastedNegativeHeadShowsAMessageInsteadOfNaN) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    compute(w, "DN50", "10", "10", "30");
    // setText places a minus sign that the key filter drops when typed. The calculation alone
    // would give NaN for this head.
    w->Text1->setText(QStringLiteral("-10"));
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("水压、管长或局部阻力系数有误，无法计算！"));
    for (QLineEdit* result : {w->Text4, w->Text6, w->Text5})
        EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
}

TEST_F(InletPipeWindowTest, KeyFilterAndEscapeClosesToTheMainWindow) {
    Form21* w = openForm21();
    ASSERT_NE(w, nullptr);
    // The filter drops the minus sign and the letter, keeping the digits and the decimal point.
    type(w->Text3, QStringLiteral("-1a2.5"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("12.5"));
    FormBase* main = home();
    QTest::keyClick(w->Text3, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form21")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
