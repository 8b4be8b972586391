/*
 * Drives the Form1_a channel window through its widgets: enter fills slope (Text1), width (Text2),
 * depth (Text4), roughness (Text5) and side slope (Text3), and Command1, or Return in the slope
 * box, puts the velocity in Text6 and the flow in Text7. Option1 to Option3 pick the channel form
 * and reset side slope and roughness, so a case picks its form before it enters values. A refused
 * input gives one message, sets the focus and empties both results.
 */
#include "drainage/channel_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>

namespace {

class ChannelWindow : public WindowTest {
protected:
    // static_cast relies on the name giving a Form1_a; each test then asserts a non-null result.
    Form1_a* channel() { return static_cast<Form1_a*>(open(QStringLiteral("Form1_a"))); }

    // The side slope defaults to "0" so the rectangle cases can leave it out.
    static void enter(Form1_a* w, const char* slope, const char* width, const char* depth, const char* roughness,
                      const char* sideSlope = "0") {
        w->Text1->setText(QString::fromUtf8(slope));
        w->Text2->setText(QString::fromUtf8(width));
        w->Text4->setText(QString::fromUtf8(depth));
        w->Text5->setText(QString::fromUtf8(roughness));
        w->Text3->setText(QString::fromUtf8(sideSlope));
    }
};

} // namespace

// Opening leaves width and depth at "0", which is why computing at once asks for the width.
TEST_F(ChannelWindow, OpensOnTheFullRectangleWithItsDesignTexts) {
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("排水沟渠_"));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(w->Option1->text(), "矩形暗沟满流");
    EXPECT_EQ(w->Option2->text(), "矩形暗沟非满流");
    EXPECT_EQ(w->Option3->text(), "梯形明沟非满流");
    EXPECT_EQ(w->Text1->text(), "0.003");
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0.013");
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text6->text(), "");
    EXPECT_EQ(w->Text7->text(), "");
    EXPECT_EQ(w->Label7->text(), "流量 Q(T/s)");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // The credit footer is filled but lies below the visible area.
    EXPECT_FALSE(w->caption1->text().isEmpty());
    EXPECT_GE(w->Frame4->y(), w->client()->height());
}

// The flow is the shown, rounded velocity times the flow area.
TEST_F(ChannelWindow, VelocityAndFlowOfEachForm) {
    // Each case names its radio button through a pointer to member, applied to the one window
    // reused for every case.
    struct Case {
        QRadioButton* Form1_a::*form;
        const char* sideSlope;
        const char* roughness;
        const char* velocity;
        const char* flow;
    };
    // For the trapezoid R = 0.75 / 2.414 = 0.3107 and v = 0.05477 × 0.4587 / 0.025 = 1.005, shown
    // as 1.00, so Q = 1.00 × 0.75; the rectangles give 1.28 × 0.5 and 1.67 × 0.5.
    const Case cases[] = {
        {&Form1_a::Option1, "0", "0.013", "1.28", "0.64"},  // R = 1/6
        {&Form1_a::Option2, "0", "0.013", "1.67", "0.835"}, // R = 0.25
        {&Form1_a::Option3, "1", "0.025", "1.00", "0.75"},  // A 0.75, P 2.414
        {&Form1_a::Option3, "0", "0.013", "1.67", "0.835"}, // the trapezoid without side slope
    };
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    // Checking the form resets side slope and roughness, so it has to come before enter or it
    // would overwrite the case's values.
    for (const Case& c : cases) {
        (w->*c.form)->setChecked(true);
        enter(w, "0.003", "1", "0.5", c.roughness, c.sideSlope);
        w->Command1->click();
        EXPECT_EQ(w->Text6->text(), c.velocity) << c.velocity;
        EXPECT_EQ(w->Text7->text(), c.flow) << c.flow;
    }
    // A zero slope is accepted, unlike a zero width; the velocity keeps two decimals ("0.00")
    // while the flow text drops trailing zeros ("0").
    enter(w, "0", "1", "0.5", "0.013");
    w->Command1->click();
    EXPECT_EQ(w->Text6->text(), "0.00");
    EXPECT_EQ(w->Text7->text(), "0");
    EXPECT_TRUE(messages().empty());
}

// Option3 sets side slope "0" and roughness 0.025, the rectangle forms set roughness 0.013, and
// the results in Text6 are left as they were.
TEST_F(ChannelWindow, ChoosingAFormResetsSideSlopeAndRoughness) {
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    w->Text3->setText("1.5");
    w->Text5->setText("0.02");
    w->Text6->setText("kept");
    w->Option3->setChecked(true);
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0.025");
    w->Text3->setText("2");
    w->Option2->setChecked(true);
    EXPECT_EQ(w->Text3->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0.013");
    w->Text5->setText("0.017");
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Text5->text(), "0.013");
    EXPECT_EQ(w->Text6->text(), "kept");
}

TEST_F(ChannelWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* slope;
        const char* width;
        const char* depth;
        const char* roughness;
        const char* sideSlope;
        const char* message;
        const char* focus;
    };
    // The all-empty first row shows the slope is checked first. An empty or zero width, depth or
    // roughness gets the plain prompt, negative or unreadable text gets the range message, and an
    // empty side slope counts as unusable. Width and depth of 1e300 make an area past the double
    // range, and that refusal sets the focus on the slope box.
    const Case cases[] = {
        {"", "", "", "", "0", "请输入坡度", "Text1"},
        {"0.003", "0", "0.5", "0.013", "0", "请输入沟宽", "Text2"},
        {"0.003", "", "0.5", "0.013", "0", "请输入沟宽", "Text2"},
        {"0.003", "1", "0", "0.013", "0", "请输入水深", "Text4"},
        {"0.003", "1", "0.5", "", "0", "请输入粗糙系数", "Text5"},
        {"0.003", "1", "0.5", "0.000", "0", "请输入粗糙系数", "Text5"},
        {"-0.003", "1", "0.5", "0.013", "0", "坡度应为不小于0的数字，请重新输入", "Text1"},
        {"abc", "1", "0.5", "0.013", "0", "坡度应为不小于0的数字，请重新输入", "Text1"},
        {"0.003", ".", "0.5", "0.013", "0", "沟宽应为大于0的数字，请重新输入", "Text2"},
        {"0.003", "1", "-0.5", "0.013", "0", "水深应为大于0的数字，请重新输入", "Text4"},
        {"0.003", "1", "0.5", "1.2.3", "0", "粗糙系数应为大于0的数字，请重新输入", "Text5"},
        {"0.003", "1", "0.5", "0.025", "-1", "边坡应为不小于0的数字，请重新输入", "Text3"},
        {"0.003", "1", "0.5", "0.025", "", "边坡应为不小于0的数字，请重新输入", "Text3"},
        {"0.003", "1e300", "1e300", "0.025", "1", "计算结果超出范围，请检查输入数据", "Text1"},
    };
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    // Option3 is the form that reads the side slope, so its two rows can fail; the roughness it
    // sets is overwritten by each row.
    w->Option3->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        enter(w, c.slope, c.width, c.depth, c.roughness, c.sideSlope);
        // Placeholders that every refusal has to clear.
        w->Text6->setText("v");
        w->Text7->setText("q");
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        // Results of earlier inputs do not outlive a refused calculation.
        EXPECT_EQ(w->Text6->text(), "");
        EXPECT_EQ(w->Text7->text(), "");
    }
}

TEST_F(ChannelWindow, ComputingAtOnceAfterOpeningAsksForTheWidth) {
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    // The opening width "0" is the first value to fail.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), "请输入沟宽");
    EXPECT_EQ(w->focusWidget(), w->Text2);
}

// Option2 does not read Text3, so the unreadable "abc" raises no message and the velocity is that
// of the part-full rectangle.
TEST_F(ChannelWindow, SideSlopeIsReadOnlyForTheTrapezoid) {
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    w->Option2->setChecked(true);
    enter(w, "0.003", "1", "0.5", "0.013", "abc");
    w->Command1->click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text6->text(), "1.67");
}

// Esc unloads the window rather than only hiding it, and shows the main window with WindowState 0.
TEST_F(ChannelWindow, EscClosesToTheMainWindow) {
    Form1_a* w = channel();
    ASSERT_NE(w, nullptr);
    FormBase* main = qm::home();
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form1_a")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
