/*
 * Drives the throttle-pipe window, which has two modes. With Option1 it takes the size in Combo1,
 * uses the inner diameter in the matching Combo3 row, and shows velocity in Text4 and loss in
 * Text5. With Option2 it takes a reduction from Text2 and puts the chosen size in the result list
 * Combo2. All three lists hold the steel rows of the pipe catalogue form, which stays loaded and
 * hidden. The tests cover the presets, both modes' results, changes that recompute nothing,
 * refusals in each mode, whole-text selection on click, Enter and closing.
 */
#include "fire/throttle_pipe_window.h"
#include "pipes/pipe_catalogue_window.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class ThrottlePipeWindow : public WindowTest {
protected:
    Form14* throttle() { return static_cast<Form14*>(open(QStringLiteral("Form14"))); }

    // Selects the row by index, unlike typing into the list (see TypedSizeTextChoosesNoRow), so
    // Combo3 follows the choice.
    void chooseSize(Form14* w, const QString& label) { w->Combo1->setCurrentIndex(w->Combo1->findText(label)); }
};

} // namespace

TEST_F(ThrottlePipeWindow, OpensAtDN15InSizeModeWithTheCatalogueSteelRows) {
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("节流管_"));
    ASSERT_EQ(w->Combo1->count(), 30);
    ASSERT_EQ(w->Combo2->count(), 30);
    ASSERT_EQ(w->Combo3->count(), 30);
    EXPECT_EQ(w->Combo1->itemText(0), "DN15");
    EXPECT_EQ(w->Combo1->itemText(29), "DN2000");
    EXPECT_EQ(w->Combo2->itemText(16), "DN450");
    EXPECT_EQ(w->Combo3->itemText(0), "14.75");
    EXPECT_EQ(w->Combo3->itemText(16), "458");
    EXPECT_EQ(w->Combo1->currentText(), "DN15");
    EXPECT_EQ(w->Combo3->currentIndex(), 0);
    // The result list has no size until a reduction-mode calculation picks one.
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    EXPECT_TRUE(w->Combo1->isEditable());
    // The inner diameters are kept outside the client area rather than hidden.
    EXPECT_GE(w->Combo3->x(), w->client()->width()) << "the inner diameters lie outside the window";
    EXPECT_EQ(w->Text1->text(), "5");
    EXPECT_EQ(w->Text3->text(), "2");
    EXPECT_EQ(w->Text2->text(), "0");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option3->isChecked());
    EXPECT_TRUE(w->Combo1->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());
    EXPECT_FALSE(w->Text2->isEnabled());
    EXPECT_FALSE(w->Combo2->isEnabled());
    EXPECT_EQ(w->Label1->text(), "流量L/s");
    EXPECT_EQ(w->Label2->text(), "管长m");
    EXPECT_EQ(w->Label13->text(), "流速m/s");
    EXPECT_EQ(w->Option1->text(), "管径mm");
    EXPECT_EQ(w->Option2->text(), "减压mH2O");
    auto* calculator = w->findChild<QAction*>(QStringLiteral("CAL"));
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->text(), "计算器");
    // The catalogue stays loaded and hidden, on the steel rows.
    const Pipe* catalogue = form<Pipe>();
    EXPECT_FALSE(catalogue->isVisible());
    EXPECT_EQ(catalogue->Combo1->currentText(), "普通钢管");
}

TEST_F(ThrottlePipeWindow, SizeModeLossFromTheRoundedVelocity) {
    // Loss is taken from the velocity rounded to two decimals. 3.98 gives 2.792, where the
    // unrounded 3.9789 gives 2.790, and 2.35 gives 0.749, where the unrounded velocity gives
    // 0.752.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"DN15", "29.26", "470.658"},
        {"DN40", "3.98", "2.792"},
        {"DN50", "2.35", "0.749"},
    };
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    for (const auto& [size, velocity, loss] : cases) {
        chooseSize(w, size);
        w->Command1->click();
        EXPECT_EQ(w->Text4->text(), velocity) << size;
        EXPECT_EQ(w->Text5->text(), loss) << size;
    }
    // Size mode never writes the result list.
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ThrottlePipeWindow, ReductionModeChoosesTheFirstSizeBelowIt) {
    struct Case {
        const char* flow;
        const char* reduction;
        const char* size;
        const char* velocity;
    };
    // Each velocity is that of the chosen bore. A reduction of 10 picks 34.75 mm, and 0.005 / (π ×
    // 0.03475² / 4) = 5.27. Zero flow takes the first row at 0.00.
    const Case cases[] = {
        {"5", "5", "DN40", "3.98"},
        {"5", "1", "DN50", "2.35"},
        {"5", "10", "DN32", "5.27"},
        {"0", "5", "DN15", "0.00"},
    };
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    // A size-mode run comes first, so Text5 holds 470.658, which must then be seen to stay.
    w->Command1->click();
    // Reduction mode checks Option4 along with it and swaps which inputs are enabled.
    w->Option2->setChecked(true);
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_TRUE(w->Text2->isEnabled());
    EXPECT_TRUE(w->Combo2->isEnabled());
    EXPECT_FALSE(w->Combo1->isEnabled());
    EXPECT_FALSE(w->Text5->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " / " + c.reduction);
        w->Text1->setText(c.flow);
        w->Text2->setText(c.reduction);
        w->Command1->click();
        EXPECT_EQ(w->Combo2->currentText(), c.size);
        EXPECT_EQ(w->Text4->text(), c.velocity);
        // The hidden diameters stay on the mode-A size, which is untouched, as is its loss.
        EXPECT_EQ(w->Combo1->currentText(), "DN15");
        EXPECT_EQ(w->Combo3->currentIndex(), 0);
        EXPECT_EQ(w->Text5->text(), "470.658");
    }
    EXPECT_TRUE(messages().empty());
    // A size picked by hand in the result list changes nothing else.
    w->Combo2->setCurrentIndex(10);
    EXPECT_EQ(w->Combo3->currentIndex(), 0);
    EXPECT_EQ(w->Text4->text(), "0.00");
}

TEST_F(ThrottlePipeWindow, SizeAndModeChangesRecomputeNothing) {
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    // Choosing DN50 moves the diameter row at once, but the DN15 results stay until Command1 is
    // clicked, and switching modes back and forth does not recompute.
    chooseSize(w, "DN50");
    EXPECT_EQ(w->Combo3->currentText(), "52.00");
    w->Option2->setChecked(true);
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Text4->text(), "29.26");
    EXPECT_EQ(w->Text5->text(), "470.658");
}

TEST_F(ThrottlePipeWindow, TypedSizeTextChoosesNoRow) {
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    chooseSize(w, "DN40");
    // DN41 matches no row, so Combo3 stays on 40.00 and the velocity is computed for 40 mm.
    w->Combo1->setEditText("DN41");
    w->Command1->click();
    EXPECT_EQ(w->Combo3->currentText(), "40.00");
    EXPECT_EQ(w->Text4->text(), "3.98");
}

// Every refusal empties what its mode shows of earlier inputs, and only that.
TEST_F(ThrottlePipeWindow, RefusesMissingInputAndEmptiesTheModesResults) {
    struct Case {
        bool reductionMode;
        const char* flow;
        const char* length;
        const char* reduction;
        const char* message;
    };
    // Flow is checked first, and non-numeric flow gets the same message as missing flow. In
    // reduction mode a zero reduction counts as missing and is checked before the length. 1e300
    // L/s overflows, and a negative reduction or 5000 L/s at 0.001 leaves no size.
    const Case cases[] = {
        {false, "", "2", "0", "请输入流量"},
        {false, "abc", "2", "0", "请输入流量"},
        {false, "5", "", "0", "请输入管长"},
        {false, "", "", "0", "请输入流量"},
        {false, "1e300", "2", "0", "计算结果超出范围，请检查输入数据"},
        {true, "", "2", "5", "请输入流量"},
        {true, "5", "2", "", "请输入减压值"},
        {true, "5", "2", "0", "请输入减压值"},
        {true, "5", "", "5", "请输入管长"},
        {true, "5", "", "0", "请输入减压值"},
        {true, "5", "2", "-1", "没有满足减压值要求的管径，请调整设计参数"},
        {true, "5000", "2", "0.001", "没有满足减压值要求的管径，请调整设计参数"},
    };
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " / " + c.length + " / " + c.reduction);
        (c.reductionMode ? w->Option2 : w->Option1)->setChecked(true);
        // Valid inputs come first: DN15 in size mode, or DN40 for a reduction of 5 in reduction
        // mode, as the assertion below requires.
        w->Text1->setText("5");
        w->Text3->setText("2");
        w->Text2->setText("5");
        w->Command1->click();
        ASSERT_EQ(w->Text4->text(), c.reductionMode ? "3.98" : "29.26");
        // The other mode's result stands apart and is not touched.
        if (c.reductionMode)
            w->Text5->setText("earlier");
        else
            w->Combo2->setCurrentIndex(7);
        w->Text1->setText(c.flow);
        w->Text3->setText(c.length);
        w->Text2->setText(c.reduction);
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_TRUE(w->Text4->text().isEmpty());
        if (c.reductionMode) {
            EXPECT_EQ(w->Combo2->currentIndex(), -1);
            EXPECT_EQ(w->Text5->text(), "earlier");
        } else {
            EXPECT_TRUE(w->Text5->text().isEmpty());
            EXPECT_EQ(w->Combo2->currentIndex(), 7);
        }
    }
}

TEST_F(ThrottlePipeWindow, AClickInAnInputBoxSelectsItsWholeText) {
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    // A click near the left edge must still select the whole text rather than place a caret.
    for (QLineEdit* input : {w->Text1, w->Text3}) {
        input->setText("12.5");
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(4, input->height() / 2));
        EXPECT_EQ(input->selectedText(), "12.5") << input->objectName().toStdString();
    }
    // Text2 is enabled only in reduction mode, so the mode is switched before it is clicked.
    w->Option2->setChecked(true);
    w->Text2->setText("7");
    QTest::mouseClick(w->Text2, Qt::LeftButton, {}, QPoint(4, w->Text2->height() / 2));
    EXPECT_EQ(w->Text2->selectedText(), "7");
}

TEST_F(ThrottlePipeWindow, EnterComputesAndClosingShowsTheMainWindow) {
    Form14* w = throttle();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    chooseSize(w, "DN40");
    w->Combo1->setFocus();
    // Return in the size list computes as Command1 does; 3.98 m/s is DN40's velocity.
    QTest::keyClick(w->Combo1, Qt::Key_Return);
    EXPECT_EQ(w->Text4->text(), "3.98");
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // The form is opened every round because every round ends with it unloaded.
        Form14* opened = throttle();
        ASSERT_NE(opened, nullptr);
        FormBase* main = qm::home();
        if (way == 0)
            opened->Command2->click();
        else if (way == 1)
            QTest::keyClick(opened->Text1, Qt::Key_Escape);
        else
            opened->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form14")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
        // Closing the throttle window leaves the catalogue form loaded.
        EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Pipe")));
    }
}
