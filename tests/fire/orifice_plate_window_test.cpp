/*
 * Drives the orifice-plate window Form27, whose Option1 and Option2 pick between two modes. Bore
 * mode computes the coefficient, velocity and head loss of a given bore; reduction mode finds the
 * bore for a required pressure reduction. The size is picked by label in Combo2, and Command1
 * computes. The harness captures message boxes, which are cleared before the clicks that check
 * them. The tests cover opening defaults, both modes and their display precision, and that size or
 * mode changes recompute nothing. They also cover the refusal messages with the results they
 * empty, and closing back to the main window.
 */
#include "fire/orifice_plate_window.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class OrificePlateWindow : public WindowTest {
protected:
    Form27* plate() { return static_cast<Form27*>(open(QStringLiteral("Form27"))); }

    // findText returns -1 for an unknown label, and setCurrentIndex(-1) would leave no size
    // selected.
    void chooseSize(Form27* w, const QString& label) { w->Combo2->setCurrentIndex(w->Combo2->findText(label)); }
};

} // namespace

TEST_F(OrificePlateWindow, OpensAtDN100InBoreMode) {
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("减压孔板_"));
    // Combo3 has as many rows as Combo2 and shows the matching inner diameter for each size.
    ASSERT_EQ(w->Combo2->count(), 30);
    ASSERT_EQ(w->Combo3->count(), 30);
    EXPECT_EQ(w->Combo2->currentText(), "DN100");
    EXPECT_EQ(w->Combo3->currentText(), "105.00");
    EXPECT_FALSE(w->Combo2->isEditable());
    // Combo3 sits at or beyond the client width, so it holds the diameters without being seen.
    EXPECT_GE(w->Combo3->x(), w->client()->width()) << "the inner diameters lie outside the window";
    EXPECT_EQ(w->Text1->text(), "5");
    EXPECT_EQ(w->Text3->text(), "50");
    EXPECT_EQ(w->Text2->text(), "0");
    // The coefficient box starts empty while the other results start at 0.
    EXPECT_EQ(w->Text9->text(), "");
    EXPECT_EQ(w->Text4->text(), "0");
    EXPECT_EQ(w->Text5->text(), "0");
    EXPECT_EQ(w->Text6->text(), "0");
    EXPECT_TRUE(w->Option1->isChecked());
    // Option3 and Option4 form a second pair that follows the mode: Option4 becomes checked when
    // Option2 is chosen.
    EXPECT_TRUE(w->Option3->isChecked());
    EXPECT_TRUE(w->Text3->isEnabled());
    EXPECT_TRUE(w->Text5->isEnabled());
    EXPECT_FALSE(w->Text2->isEnabled());
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_EQ(w->Label9->text(), "选择管径mm");
    EXPECT_EQ(w->Label15->text(), "阻力系数ζ");
    EXPECT_EQ(w->Option2->text(), "减压mH2O");
    EXPECT_EQ(w->Option4->text(), "孔板mm");
    auto* calculator = w->findChild<QAction*>(QStringLiteral("CAL"));
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->text(), "计算器");
}

TEST_F(OrificePlateWindow, BoreModeShowsCoefficientVelocityAndLoss) {
    struct Case {
        const char* size;
        const char* flow;
        const char* bore;
        const char* resistance;
        const char* velocity;
        const char* loss;
    };
    // Bore mode shows three decimals. A bore equal to the 105 mm inner diameter gives zero
    // coefficient and loss, and zero flow gives zero velocity and loss with the coefficient still
    // shown.
    const Case cases[] = {
        {"DN100", "5", "50", "37.297", "0.577", "0.634"},
        {"DN100", "5", "105", "0.000", "0.577", "0.000"},
        {"DN50", "3", "30", "14.361", "1.413", "1.462"},
        {"DN100", "0", "50", "37.297", "0.000", "0.000"},
    };
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.flow + " " + c.bore);
        chooseSize(w, c.size);
        w->Text1->setText(c.flow);
        w->Text3->setText(c.bore);
        w->Command1->click();
        EXPECT_EQ(w->Text9->text(), c.resistance);
        EXPECT_EQ(w->Text4->text(), c.velocity);
        EXPECT_EQ(w->Text5->text(), c.loss);
        // Bore mode never writes the reduction mode's bore box.
        EXPECT_EQ(w->Text6->text(), "0");
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(OrificePlateWindow, ReductionModeFindsTheBoreAndKeepsFullPrecision) {
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    // Reduction mode enables the reduction and bore-result boxes and disables bore mode's bore and
    // loss boxes.
    w->Option2->setChecked(true);
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_TRUE(w->Text2->isEnabled());
    EXPECT_TRUE(w->Text6->isEnabled());
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_FALSE(w->Text5->isEnabled());

    // These match the bores in orifice_plate_test, so the window uses the same search.
    const std::pair<const char*, const char*> cases[] = {{"5", "32"}, {"0.5", "53"}, {"20", "23"}, {"-1", "105"}};
    for (const auto& [reduction, bore] : cases) {
        w->Text2->setText(reduction);
        w->Command1->click();
        EXPECT_EQ(w->Text6->text(), bore) << reduction;
    }
    w->Text2->setText("5");
    w->Command1->click();
    // Reduction mode writes velocity and required coefficient unrounded, unlike bore mode. It
    // leaves Text3 and Text5 as they were.
    EXPECT_EQ(w->Text4->text(), "0.577432900766463");
    EXPECT_TRUE(w->Text9->text().startsWith("293.91586227")) << w->Text9->text().toStdString();
    EXPECT_EQ(w->Text3->text(), "50");
    EXPECT_EQ(w->Text5->text(), "0");

    chooseSize(w, "DN15");
    w->Text2->setText("0.000001");
    w->Command1->click();
    // DN15 has an inner diameter of 14.75, so the whole-number fallback gives 14.
    EXPECT_EQ(w->Text6->text(), "14");
    chooseSize(w, "DN2000");
    w->Text2->setText("-1");
    w->Command1->click();
    EXPECT_EQ(w->Text6->text(), "2000");
    EXPECT_TRUE(messages().empty());
}

TEST_F(OrificePlateWindow, SizeOrModeChangesRecomputeNothing) {
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    // Results are computed once so the later checks can show they survive size and mode changes.
    w->Command1->click();
    chooseSize(w, "DN50");
    // Combo3 follows Combo2 to the DN50 row.
    EXPECT_EQ(w->Combo3->currentText(), "52.00");
    w->Option2->setChecked(true);
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Text9->text(), "37.297");
    EXPECT_EQ(w->Text4->text(), "0.577");
    EXPECT_EQ(w->Text5->text(), "0.634");
}

// The missing bore or reduction keeps the focus where it is; other unusable input names its box.
// Every refusal empties the mode's results of earlier inputs; the other mode's result box is never touched.
TEST_F(OrificePlateWindow, RefusesInputItCannotComputeWithAndEmptiesTheModesResults) {
    struct Case {
        bool reductionMode;
        const char* flow;
        const char* bore;
        const char* reduction;
        const char* message;
    };
    // Flow 0 is refused only in reduction mode; bore mode accepted it above. Bore 106 exceeds the
    // DN100 inner diameter of 105.
    const Case cases[] = {
        {false, "5", "", "0", "请输入孔板口径"},
        {false, "5", "0", "0", "请输入孔板口径"},
        {false, "5", "abc", "0", "请输入孔板口径"},
        {false, "5", "-50", "0", "请输入孔板口径"},
        {false, "", "50", "0", "请输入流量"},
        {false, "x", "50", "0", "请输入流量"},
        {false, "5", "106", "0", "孔板口径不能大于管道内径，请重新输入"},
        {false, "1e300", "50", "0", "计算结果超出范围，请检查输入数据"},
        {true, "5", "50", "", "请输入减压值"},
        {true, "5", "50", "0", "请输入减压值"},
        {true, "5", "50", "-", "请输入减压值"},
        {true, "", "50", "5", "请输入流量"},
        {true, "0", "50", "5", "流量不能为0，请重新输入"},
    };
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flow) + " / " + c.bore + " / " + c.reduction);
        (c.reductionMode ? w->Option2 : w->Option1)->setChecked(true);
        // own is the result box of the chosen mode, and other is the other mode's box, which is
        // set to "earlier" to detect any write.
        QLineEdit* const own = c.reductionMode ? w->Text6 : w->Text5;
        QLineEdit* const other = c.reductionMode ? w->Text5 : w->Text6;
        w->Text1->setText("5");
        w->Text3->setText("50");
        w->Text2->setText("5");
        // A valid computation first fills the mode's result, so the refusal has something to
        // empty.
        w->Command1->click();
        ASSERT_EQ(own->text(), c.reductionMode ? "32" : "0.634");
        other->setText("earlier");
        w->Text1->setText(c.flow);
        w->Text3->setText(c.bore);
        w->Text2->setText(c.reduction);
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        // Coefficient, velocity and the mode's own result are emptied on every refusal.
        for (QLineEdit* result : {w->Text9, w->Text4, own})
            EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
        EXPECT_EQ(other->text(), "earlier");
    }
}

TEST_F(OrificePlateWindow, ReturnEscAndCloseBoxShowTheMainWindowNormal) {
    // Way 0 clicks Command2, way 1 presses Escape and way 2 closes the window. Each must unload
    // Form27 and show the main window with a WindowState of 0.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Form27* w = plate();
        ASSERT_NE(w, nullptr);
        FormBase* main = qm::home();
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        else
            w->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form27")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
    // Each opening starts again from DN100 and bore mode.
    Form27* w = plate();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Combo2->currentText(), "DN100");
    EXPECT_TRUE(w->Option1->isChecked());
}
