/*
 * Exercises the supply pipe window Form0 end to end. Material Combo1 and size Combo2 fill the
 * inner diameter Text12, the coefficient C in Text9, and the temperature list Combo4 with its
 * factor in Text7; Combo6 sets whether Text8 holds a flow in L/s, a flow per hour, or a velocity
 * in m/s. Command1 checks the inputs one at a time, and each refusal shows one message and empties
 * all result boxes. On success it fills flow in L/s (Text1) and per hour (Text2), velocity (Text4,
 * red above the size limit), unit loss (Text6) and segment loss over length Text3 (Text5), with
 * later results worked from the rounded texts shown before them.
 */
#include "pipes/supply_pipe_window.h"

#include "common/list_control.h"
#include "pipes/pipe_catalogue_window.h"
#include "support/window_test.h"

#include <QApplication>

using namespace qm;

class SupplyPipeWindowTest : public WindowTest {
protected:
    // open() loads the window by name and returns it as the base type.
    Form0* openForm0() { return static_cast<Form0*>(open(QStringLiteral("Form0"))); }

    // Material, size, mode, input and length as the user picks and types them, then 计  算.
    void compute(Form0* w, int size, const QString& input, const QString& length = QStringLiteral("100")) {
        // Picking a size rewrites Text12 from the catalogue even when Check1 has unlocked it, so
        // every compute call also puts back the catalogue inner diameter.
        setListIndex(w->Combo2, size);
        type(w->Text8, input);
        type(w->Text3, length);
        click(w->Command1);
    }

    // The palette text colour of Text4: black within the velocity limit, red above it.
    static QColor velocityColour(const Form0* w) { return w->Text4->palette().color(QPalette::Text); }
};

TEST_F(SupplyPipeWindowTest, LoadShowsFirstMaterialAndDefaults) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("给水管道_")));
    EXPECT_EQ(ListCount(w->Combo1), 33);
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("衬塑钢管"));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    EXPECT_EQ(ListCount(w->Combo2), 18);
    // The inner diameter follows the chosen size and stays locked until Check1 is ticked.
    EXPECT_EQ(w->Text12->text(), QStringLiteral("12.7"));
    EXPECT_FALSE(w->Text12->isEnabled());
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(Text(w->Combo4), QStringLiteral("10"));
    EXPECT_TRUE(w->Combo4->isEnabled());
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));
    EXPECT_FALSE(w->Text7->isEnabled());
    EXPECT_EQ(items(w->Combo6), QStringList({"流量L/s", "流量T/h", "流速m/s"}));
    EXPECT_EQ(Text(w->Combo6), QStringLiteral("流量L/s"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("流量L/s"));
    EXPECT_EQ(w->Text8->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->Command1->text(), QStringLiteral("计  算"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("返  回"));
    EXPECT_EQ(w->管件当量->objectName(), QStringLiteral("管件当量"));
    EXPECT_EQ(w->管件当量->text(), QStringLiteral("管件当量长度"));
    EXPECT_EQ(w->计算器->text(), QStringLiteral("计算器"));
    // The catalogue window is loaded hidden and points at this window's material.
    Pipe* catalogue = form<Pipe>();
    EXPECT_FALSE(catalogue->isVisible());
    EXPECT_EQ(ListIndex(catalogue->Combo1), 0);
}

TEST_F(SupplyPipeWindowTest, LinedSteelDn50AtTwoAndThreeLitresPerSecond) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    // Size 5 is DN50; 2 L/s is 7.2 m³/h, which gives the unit loss of the friction test, and
    // 0.025498 × 100 m gives the 2.5498 of the segment.
    compute(w, 5, QStringLiteral("2"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("49.7"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.025498"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.031"));
    // 1.031 m/s is below the DN50 limit of 1.5, so the text stays black.
    EXPECT_EQ(velocityColour(w), QColor(0, 0, 0));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.5498"));

    type(w->Text8, QStringLiteral("3"));
    click(w->Command1);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("10.8"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.053985"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.546"));
    // 1.546 is above 1.5 and turns red, and the calculation still finishes without any message.
    EXPECT_EQ(velocityColour(w), QColor(255, 0, 0));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("5.3985"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(SupplyPipeWindowTest, FlowInTonnesPerHour) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo6, 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("流量T/h"));
    compute(w, 5, QStringLiteral("7.2"));
    // In T/h mode 7.2 goes straight into Text2 and is divided back to 2.0 L/s, so the remaining
    // results match the L/s case.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2.0"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.025498"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1.031"));
}

TEST_F(SupplyPipeWindowTest, VelocityModeComputesFlowFromTheRoundedText) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo6, 2);
    // Check1 unlocks Text12, so a 100 mm bore that is not a catalogue size can be typed.
    w->Check1->click();
    type(w->Text12, QStringLiteral("100"));
    type(w->Text8, QStringLiteral("1"));
    click(w->Command1);
    // 1 m/s through 100 mm gives 7.853981625 L/s, shown as 7.854, and Text2 is worked from that
    // text.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("7.854"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("28.274")); // 7.854 × 3.6, not the unrounded product
    EXPECT_EQ(w->Text4->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.010636"));
}

TEST_F(SupplyPipeWindowTest, LossAndVelocityFollowTheRoundedFlow) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    // 2.0004 L/s times 3.6 is 7.20144, shown as 7.201, and the loss is then computed from 7.201.
    compute(w, 5, QStringLiteral("2.0004"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.201"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0.025504")); // 0.025507 from the unrounded 7.20144
}

TEST_F(SupplyPipeWindowTest, VelocityEqualToTheLimitStaysBlack) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo6, 2);
    compute(w, 6, QStringLiteral("1.5")); // DN65, limit 1.5
    EXPECT_EQ(velocityColour(w), QColor(0, 0, 0));
    // The limit check is strictly greater than: exactly 1.5 stays black, while 1.501 turns red.
    type(w->Text8, QStringLiteral("1.501"));
    click(w->Command1);
    EXPECT_EQ(velocityColour(w), QColor(255, 0, 0));
}

// A refused calculation leaves no result of the earlier inputs standing.
TEST_F(SupplyPipeWindowTest, EmptyInputStopsWithTheMessageAndEmptiesTheResults) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    compute(w, 5, QStringLiteral("3"));
    ASSERT_EQ(velocityColour(w), QColor(255, 0, 0));
    // Emptying Text8 after a red result shows that a refusal also resets the colour to black.
    w->Text8->clear();
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("请输入数据！"));
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Ok);
    // Focus goes back to the box that was refused.
    EXPECT_TRUE(w->Text8->hasFocus());
    for (QLineEdit* result : {w->Text1, w->Text2, w->Text4, w->Text5, w->Text6})
        EXPECT_EQ(result->text(), QString()) << result->objectName().toStdString();
    EXPECT_EQ(velocityColour(w), QColor(0, 0, 0));
}

TEST_F(SupplyPipeWindowTest, UnusableInputsAreRefusedAndEmptyTheResults) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* input;
        const char* diameter;
        const char* length;
        const char* c;
        const char* message;
        const char* focus;
    } cases[] = {
        {".", "49.7", "100", "140", "请输入数据！", "Text8"},
        {"0", "49.7", "100", "140", "请输入数据！", "Text8"},
        {"-2", "49.7", "100", "140", "请输入数据！", "Text8"},
        {"abc", "49.7", "100", "140", "请输入数据！", "Text8"},
        {"2", "0", "100", "140", "请输入管道内径！", "Text12"},
        {"2", ".", "100", "140", "请输入管道内径！", "Text12"},
        {"2", "", "100", "140", "请输入管道内径！", "Text12"},
        {"2", "49.7", ".", "140", "请输入管段长度！", "Text3"},
        {"2", "49.7", "100", "0", "请输入海-威系数！", "Text9"},
        {"2", "49.7", "100", "", "请输入海-威系数！", "Text9"},
    };
    // Check1 unlocks Text12 for the bad diameters; setText places each text directly instead of
    // typing it.
    w->Check1->click();
    // Each case spoils one box, and its message and the focused box name that box; the boxes are
    // checked in the order Text8, Text12, Text3, Text9.
    for (const auto& c : cases) {
        clearMessages();
        w->Text8->setText(QString::fromUtf8(c.input));
        w->Text12->setText(QString::fromUtf8(c.diameter));
        w->Text3->setText(QString::fromUtf8(c.length));
        w->Text9->setText(QString::fromUtf8(c.c));
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u) << c.input << " " << c.diameter << " " << c.length << " " << c.c;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromUtf8(c.focus));
        for (QLineEdit* result : {w->Text1, w->Text2, w->Text4, w->Text5, w->Text6})
            EXPECT_EQ(result->text(), QString()) << result->objectName().toStdString();
        compute(w, 5, QStringLiteral("2")); // results of good inputs, for the next case to empty
    }
}

// A flow or bore so far out of range that the loss overflows is refused like any unusable input,
// rather than leaving an empty loss and a zero segment loss.
TEST_F(SupplyPipeWindowTest, InputsWhoseLossOverflowsAreRefusedAndEmptyTheResults) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    // A good result comes first, so the refusals below can be seen to empty it.
    compute(w, 5, QStringLiteral("2"));
    ASSERT_EQ(w->Text6->text(), QStringLiteral("0.025498"));
    const struct {
        const char* input;
        const char* diameter;
        const char* c;
    } cases[] = {
        {"1e300", "49.7", "140"},
        {"2", "1e-80", "140"},
        {"2", "49.7", "1e-200"},
    };
    w->Check1->click();
    for (const auto& c : cases) {
        clearMessages();
        w->Text8->setText(QString::fromUtf8(c.input));
        w->Text12->setText(QString::fromUtf8(c.diameter));
        w->Text9->setText(QString::fromUtf8(c.c));
        click(w->Command1);
        // Overflow brings its own message, different from the missing-input ones; focus is not
        // checked here.
        ASSERT_EQ(messages().size(), 1u) << c.input << " " << c.diameter << " " << c.c;
        EXPECT_EQ(lastMessage(), QStringLiteral("请输入正确的数据！"));
        for (QLineEdit* result : {w->Text1, w->Text2, w->Text4, w->Text5, w->Text6})
            EXPECT_EQ(result->text(), QString()) << result->objectName().toStdString();
    }
}

TEST_F(SupplyPipeWindowTest, EmptyLengthGivesZeroLossAndAClickEmptiesTheBox) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    // A mouse click on the length box clears its default 0.
    QTest::mouseClick(w->Text3, Qt::LeftButton);
    EXPECT_EQ(w->Text3->text(), QString());
    type(w->Text8, QStringLiteral("2"));
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    // An empty length counts as zero, which gives a segment loss of 0 while the unit loss is still
    // computed.
    EXPECT_EQ(w->Text5->text(), QStringLiteral("0"));
    EXPECT_NE(w->Text6->text(), QStringLiteral("0"));
}

TEST_F(SupplyPipeWindowTest, LengthBoxFiltersKeysAndSelectsOnTab) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    w->Text3->setText(QStringLiteral("12"));
    // Tab focus selects the whole text, so the keys typed next replace it.
    w->Text3->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(w->Text3->selectedText(), QStringLiteral("12"));
    // The letter and the minus sign are dropped as they are typed, which leaves 3.5.
    QTest::keyClicks(w->Text3, QStringLiteral("a-3.5"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("3.5"));
}

TEST_F(SupplyPipeWindowTest, TypedInnerDiameterAndItsSwitch) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo2, 5);
    w->Check1->click();
    EXPECT_TRUE(w->Text12->isEnabled());
    type(w->Text12, QStringLiteral("50"));
    // Unticking locks the box again and puts back the catalogue value for the current size.
    w->Check1->click();
    EXPECT_FALSE(w->Text12->isEnabled());
    EXPECT_EQ(w->Text12->text(), QStringLiteral("49.7"));

    w->Check1->click();
    type(w->Text12, QStringLiteral("50"));
    // While the box is unlocked, a size change still replaces the typed 50 with the new size's
    // 65.1, and the box stays unlocked.
    setListIndex(w->Combo2, 6);
    EXPECT_EQ(w->Text12->text(), QStringLiteral("65.1"));
    EXPECT_TRUE(w->Text12->isEnabled());
}

TEST_F(SupplyPipeWindowTest, MaterialChangeAppliesItsFrictionRow) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    // A material change selects its first size, takes C from the friction row, and fills Combo4
    // with its temperatures at the default row, whose factor is 1.0.
    setText(w->Combo1, QStringLiteral("PP-R给水管S3.2"));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("De20"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("14.4"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(items(w->Combo4), QStringList({"10", "20", "30", "40"}));
    EXPECT_EQ(Text(w->Combo4), QStringLiteral("20"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));
    // Choosing a temperature row shows the factor at the same position.
    setListIndex(w->Combo4, 0);
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.061"));
    setListIndex(w->Combo4, 3);
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0.908"));

    setListIndex(w->Combo4, 0);
    // Switching material moves Combo4 to that material's default row, which is index 0 here.
    setText(w->Combo1, QStringLiteral("衬塑钢管"));
    EXPECT_EQ(ListIndex(w->Combo4), 0);
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));

    setText(w->Combo1, QStringLiteral("不锈钢管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("130"));
    EXPECT_EQ(ListCount(w->Combo4), 10);
    setText(w->Combo4, QStringLiteral("95"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0.72"));
    setText(w->Combo4, QStringLiteral("30"));
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0.90"));

    // A C typed by hand is overwritten by the new material's value.
    type(w->Text9, QStringLiteral("120"));
    setText(w->Combo1, QStringLiteral("普通钢管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("100"));
    EXPECT_EQ(items(w->Combo4), QStringList({"10"}));
    // A material without temperature choice shows one row and disables the list.
    EXPECT_FALSE(w->Combo4->isEnabled());
    EXPECT_EQ(w->Text7->text(), QStringLiteral("1.0"));

    setText(w->Combo1, QStringLiteral("球墨给水铸铁管"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("130"));
    // The hidden catalogue window follows the material to water index 6.
    EXPECT_EQ(ListIndex(form<Pipe>()->Combo1), 6);
}

TEST_F(SupplyPipeWindowTest, ChangingTheModeAfterACalculationChangesOnlyTheLabel) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    compute(w, 5, QStringLiteral("2"));
    // A mode change updates only the label; Text8 and the earlier results stay until the next
    // calculation.
    setListIndex(w->Combo6, 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("流量T/h"));
    EXPECT_EQ(w->Text8->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    click(w->Command1);
    // The same 2 is now read as 2 per hour, and 2 / 3.6 = 0.5556 is shown as 0.556.
    EXPECT_EQ(w->Text2->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0.556"));
}

TEST_F(SupplyPipeWindowTest, EnterComputesAndEscReturnsHome) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    type(w->Text8, QStringLiteral("2"));
    // Return in Text8 runs the calculation, just as Command1 does.
    QTest::keyClick(w->Text8, Qt::Key_Return);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("7.2"));
    // Escape unloads Form0 and shows the home window again with window state 0.
    QTest::keyClick(w->Text8, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0")));
    FormBase* main = home();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}

TEST_F(SupplyPipeWindowTest, CloseBoxReturnsHomeAndForgetsInputs) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    type(w->Text8, QStringLiteral("5"));
    // The close box also unloads the window, so opening it again starts from the default 0.
    w->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0")));
    EXPECT_TRUE(home()->isVisible());
    EXPECT_EQ(home()->WindowState(), 0);
    Form0* again = openForm0();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text8->text(), QStringLiteral("0"));
}

TEST_F(SupplyPipeWindowTest, FittingMenuOpensTheFittingWindowAlongside) {
    Form0* w = openForm0();
    ASSERT_NE(w, nullptr);
    type(w->Text8, QStringLiteral("2"));
    // The action opens Form0a next to Form0, which stays open with its typed input.
    w->管件当量->trigger();
    FormBase* fittings = forms().find(QStringLiteral("Form0a"));
    ASSERT_NE(fittings, nullptr);
    EXPECT_TRUE(fittings->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text8->text(), QStringLiteral("2"));
}
