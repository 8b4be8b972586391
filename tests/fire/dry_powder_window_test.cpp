/*
 * Drives the dry-powder window Form10 through the shared window-test fixture. Each test opens the
 * form, fills the three input boxes, clicks the compute button, then reads the count and cover
 * boxes, the captions and any message boxes raised. The tests cover the opening state, worked
 * results that match the calculation tests, the three method options changing only the captions,
 * refusals of bad input, key filtering in the first two boxes, and the main window coming back
 * when the form closes.
 */
#include "fire/dry_powder_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QRadioButton>

namespace {

class DryPowderWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form10*>(open(QStringLiteral("Form10")));
        ASSERT_NE(w, nullptr);
    }

    // All three boxes are set before the click, so each call replaces every earlier input.
    void compute(const char* extent, const char* charge, const char* rate) {
        w->Text1->setText(QString::fromUtf8(extent));
        w->Text2->setText(QString::fromUtf8(charge));
        w->Text3->setText(QString::fromUtf8(rate));
        click(w->Command1);
    }

    // These are the captions the option buttons change, in the order the tests compare them.
    QStringList captions() const { return {w->Label1->text(), w->Label3->text(), w->Label5->text()}; }

    Form10* w = nullptr;
};

} // namespace

TEST_F(DryPowderWindow, OpensWithTotalFloodingEmptyInputsAndZeroResults) {
    EXPECT_TRUE(w->windowTitle().startsWith("干粉灭火装置配置计算_"));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(captions(), (QStringList{"防护容积m3", "设计灭火浓度kg/m3", "实际防护容积m3"}));
    EXPECT_EQ(w->Label2->text(), "单具充装量kg");
    EXPECT_EQ(w->Label4->text(), "配置数量");
    EXPECT_EQ(w->Label3->toolTip(), "不小于该装置认证灭火浓度/面积的1.2倍");
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(w->Text3->text().isEmpty());
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0");
    EXPECT_EQ(w->caption2->text(), qm::forms().find("Logo1")->findChild<QLabel*>("caption2")->text());
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(DryPowderWindow, CountsDevicesAndTheirCover) {
    compute("100", "10", "0.65");
    EXPECT_EQ(w->Text4->text(), "7");
    EXPECT_EQ(w->Text5->text(), "107.692307692308");
    compute("100", "10", "0.6"); // a whole x is itself the count
    EXPECT_EQ(w->Text4->text(), "6");
    EXPECT_EQ(w->Text5->text(), "100");
    compute("50", "10", "0.5");
    EXPECT_EQ(w->Text4->text(), "3");
    EXPECT_EQ(w->Text5->text(), "60");
    compute("0", "10", "0.5");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0");
    EXPECT_TRUE(messages().empty());
}

TEST_F(DryPowderWindow, MethodChangesOnlyTheCaptions) {
    compute("70", "10", "0.5");
    // 70 × 0.5 / 10 is 3.5, so there are 4 devices covering 4 × 10 / 0.5 = 80. Switching the
    // method keeps these results, and computing again gives the same numbers because only the
    // captions change.
    w->Option3->click();
    EXPECT_EQ(captions(), (QStringList{"防护面积m2", "设计灭火用量kg/m2", "实际防护面积m2"}));
    EXPECT_EQ(w->Text4->text(), "4");
    EXPECT_EQ(w->Text5->text(), "80");
    EXPECT_EQ(w->Label3->toolTip(), "不小于该装置认证灭火浓度/面积的1.2倍");
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), "4");
    EXPECT_EQ(w->Text5->text(), "80");
    w->Option2->click();
    EXPECT_EQ(captions(), (QStringList{"防护体积m3", "设计灭火浓度kg/m3", "实际防护体积m3"}));
    w->Option1->click();
    EXPECT_EQ(captions(), (QStringList{"防护容积m3", "设计灭火浓度kg/m3", "实际防护容积m3"}));
}

// Every refusal is "请输入数据！" with the focus in the box at fault, and no count or cover of earlier inputs.
TEST_F(DryPowderWindow, RefusesMissingZeroOrUnusableInputAndEmptiesTheResults) {
    struct Case {
        const char* extent;
        const char* charge;
        const char* rate;
        const char* focus;
    };
    // The focus goes to the first box at fault, in the order Text1, Text2, Text3. With all three
    // empty it lands on Text1, and a charge of "0.00" is refused before the empty rate is looked
    // at.
    const Case cases[] = {
        {"", "", "", "Text1"},           {"", "10", "0.65", "Text1"},
        {"100", "", "0.65", "Text2"},    {"100", "0", "0.65", "Text2"},
        {"100", "0.00", "", "Text2"},    {"100", "10", "", "Text3"},
        {"100", "10", "0", "Text3"},     {"100", "10", ".", "Text3"},
        {"100", "10", "-0.5", "Text3"},  {".", "10", "0.65", "Text1"},
        {"100", "1.2.3", "0.65", "Text2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extent) + " / " + c.charge + " / " + c.rate);
        // Each case starts from a good result of 7, so the empty Text4 and Text5 show that the
        // refusal cleared the earlier results.
        compute("100", "10", "0.65");
        ASSERT_EQ(w->Text4->text(), "7");
        // This drops any messages from the good computation, so only the refusal's own message is
        // counted.
        clearMessages();
        compute(c.extent, c.charge, c.rate);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "请输入数据！");
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(w->Text4->text().isEmpty());
        EXPECT_TRUE(w->Text5->text().isEmpty());
    }
}

TEST_F(DryPowderWindow, OnlyTheFirstTwoBoxesFilterKeys) {
    // Text1 and Text2 keep digits and drop letters and the minus sign. Text3 keeps whatever is
    // typed, so its bad input is refused only on compute.
    type(w->Text1, QStringLiteral("1a0-0"));
    EXPECT_EQ(w->Text1->text(), "100");
    type(w->Text2, QStringLiteral("1x0"));
    EXPECT_EQ(w->Text2->text(), "10");
    type(w->Text3, QStringLiteral("-a"));
    EXPECT_EQ(w->Text3->text(), "-a");
}

TEST_F(DryPowderWindow, ReturnAndCloseBoxShowTheMainWindow) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "返回");
        // The form is opened afresh in each round because closing it unloads the form.
        w = static_cast<Form10*>(open(QStringLiteral("Form10")));
        ASSERT_NE(w, nullptr);
        // Option3 is picked here so that the window reopened after the loop can show Option1
        // checked again, meaning the choice is not kept.
        w->Option3->click();
        FormBase* main = qm::home();
        EXPECT_NE(main->WindowState(), 0);
        if (byCloseBox)
            w->close();
        else
            click(w->Command2);
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form10")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
    w = static_cast<Form10*>(open(QStringLiteral("Form10")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option1->isChecked());
}
