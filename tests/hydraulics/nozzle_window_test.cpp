/*
 * Checks the nozzle flow and throw window. Rated pressure, rated flow, rated throw and design
 * pressure go into four boxes, and compute writes the flow and the throw scaled by the root of the
 * pressure ratio, each to three decimals. The compute helper types all four boxes and clicks,
 * reusing one open window. The tests cover the empty start, worked values, the order in which
 * empty boxes are reported, the refusal of a zero rated pressure and of negative pressures with
 * results cleared, Enter as compute, and Escape back to the main window.
 */
#include "hydraulics/nozzle_window.h"

#include "support/window_test.h"

using namespace qm;

class NozzleWindowTest : public WindowTest {
protected:
    Form2* openForm2() { return static_cast<Form2*>(open(QStringLiteral("Form2"))); }

    void compute(Form2* w, const char* pr, const char* qr, const char* sr, const char* pd) {
        type(w->Text1, QString::fromUtf8(pr));
        type(w->Text2, QString::fromUtf8(qr));
        type(w->Text3, QString::fromUtf8(sr));
        type(w->Text4, QString::fromUtf8(pd));
        click(w->Command1);
    }
};

TEST_F(NozzleWindowTest, OpensEmptyWithTheFocusInTheRatedPressure) {
    Form2* w = openForm2();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("流量/射程计算器_")));
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(w->Text1->hasFocus());
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("设计参数"));
    EXPECT_EQ(w->Frame2->title(), QStringLiteral("计算结果"));
}

// Q = Qr·√(Pd/Pr), S = Sr·√(Pd/Pr): √2 = 1.41421, √(0.25/0.35) = 0.845154.
TEST_F(NozzleWindowTest, FlowAndThrowScaleWithTheRootOfThePressureRatio) {
    Form2* w = openForm2();
    ASSERT_NE(w, nullptr);
    // Equal pressures return the rated values unchanged. A zero design pressure gives zeros rather
    // than a refusal, since it is not a divisor.
    const struct {
        const char *pr, *qr, *sr, *pd, *flow, *reach;
    } cases[] = {
        {"0.1", "1.33", "10", "0.2", "1.881", "14.142"},
        {"0.35", "5", "17", "0.25", "4.226", "14.368"},
        {"0.3", "1.33", "12", "0.3", "1.330", "12.000"},
        {"0.3", "1.33", "12", "0", "0.000", "0.000"},
    };
    for (const auto& c : cases) {
        compute(w, c.pr, c.qr, c.sr, c.pd);
        EXPECT_EQ(w->Text5->text(), QString::fromUtf8(c.flow)) << c.pr << " " << c.pd;
        EXPECT_EQ(w->Text6->text(), QString::fromUtf8(c.reach)) << c.pr << " " << c.pd;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(NozzleWindowTest, EachEmptyBoxAsksForItsValueInTurnAndEmptiesTheResults) {
    Form2* w = openForm2();
    ASSERT_NE(w, nullptr);
    // With every box empty, only the first box, the rated pressure, is reported, and it receives
    // the focus.
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入额定压力"));
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_TRUE(w->Text1->hasFocus());

    const struct {
        QLineEdit* Form2::*box;
        const char* message;
    } cases[] = {
        {&Form2::Text1, "请输入额定压力"},
        {&Form2::Text2, "请输额定流量"},
        {&Form2::Text3, "请输入额定射程"},
        {&Form2::Text4, "请输入设计压力"},
    };
    // Only one box is emptied per case while the others hold valid values, so the message must
    // name exactly that box. A valid run first fills the results, which the refusal must then
    // empty.
    for (const auto& c : cases) {
        compute(w, "0.1", "1.33", "10", "0.2");
        clearMessages();
        (w->*c.box)->clear();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE((w->*c.box)->hasFocus());
        EXPECT_TRUE(w->Text5->text().isEmpty());
        EXPECT_TRUE(w->Text6->text().isEmpty());
    }
}

TEST_F(NozzleWindowTest, InputsThatCannotBeComputedAreRefused) {
    Form2* w = openForm2();
    ASSERT_NE(w, nullptr);
    compute(w, "0.1", "1.33", "10", "0.2");
    // Blank text and letters count as a missing value. A zero rated pressure is refused because it
    // is the divisor. A negative rated or design pressure is refused, and the focus goes to
    // whichever box holds it.
    const struct {
        const char *pr, *qr, *pd;
        QLineEdit* Form2::*focus;
        const char* message;
    } cases[] = {
        {"  ", "1.33", "0.2", &Form2::Text1, "请输入额定压力"},
        {"0.1", "abc", "0.2", &Form2::Text2, "请输额定流量"},
        {"0", "1.33", "0.2", &Form2::Text1, "额定压力不能为0"},
        {"0.1", "1.33", "-0.2", &Form2::Text4, "压力不能为负数"},
        {"-0.1", "1.33", "0.2", &Form2::Text1, "压力不能为负数"},
    };
    for (const auto& c : cases) {
        compute(w, "0.1", "1.33", "10", "0.2");
        ASSERT_EQ(w->Text5->text(), QStringLiteral("1.881"));
        clearMessages();
        compute(w, c.pr, c.qr, "10", c.pd);
        ASSERT_EQ(messages().size(), 1u) << c.pr << " " << c.qr << " " << c.pd;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE((w->*c.focus)->hasFocus());
        // No result of the earlier inputs stays beside the refused ones.
        EXPECT_TRUE(w->Text5->text().isEmpty());
        EXPECT_TRUE(w->Text6->text().isEmpty());
    }
}

TEST_F(NozzleWindowTest, EnterComputesAndEscapeReturnsHome) {
    Form2* w = openForm2();
    ASSERT_NE(w, nullptr);
    type(w->Text1, QStringLiteral("0.1"));
    type(w->Text2, QStringLiteral("1.33"));
    type(w->Text3, QStringLiteral("10"));
    type(w->Text4, QStringLiteral("0.2"));
    // Return in the last box computes just as the button does.
    QTest::keyClick(w->Text4, Qt::Key_Return);
    EXPECT_EQ(w->Text5->text(), QStringLiteral("1.881"));
    FormBase* main = home();
    QTest::keyClick(w->Text4, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form2")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
