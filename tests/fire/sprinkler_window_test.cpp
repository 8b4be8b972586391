/*
 * Drives the sprinkler window through its widgets: the hazard list Combo1, density Text1, pressure
 * Text2, coefficient Text4, the corridor tick Check1 and width Text6. Command1 writes the flow to
 * Text3 and the spacing to Text5, each rounded to two decimals. The fixture opens the form by its
 * registered name, and the shared support records any messages shown. The tests cover the presets,
 * results for each hazard and layout, refusals that clear both results and move the focus, and the
 * three ways of closing that bring the main window back.
 */
#include "fire/sprinkler_window.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class SprinklerWindow : public WindowTest {
protected:
    // Opens the form registered under this name and casts it; every test checks for null before
    // use.
    Form22* sprinkler() { return static_cast<Form22*>(open(QStringLiteral("Form22"))); }
};

} // namespace

TEST_F(SprinklerWindow, OpensWithLightHazardAndTheDefaultHead) {
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("自动喷水灭火系统_"));
    ASSERT_EQ(w->Combo1->count(), 6);
    const char* classes[] = {"轻危险级", "中危险级I级", "中危险级II级", "严重危险级I级", "严重危险级II级", "手工填写"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->Combo1->itemText(i), classes[i]);
    // The first class presets density 4 and keeps it read-only, and the width box stays disabled
    // until the corridor is ticked.
    EXPECT_EQ(w->Combo1->currentText(), "轻危险级");
    EXPECT_EQ(w->Text1->text(), "4");
    EXPECT_TRUE(w->Text1->isReadOnly());
    EXPECT_EQ(w->Text2->text(), "0.05");
    EXPECT_EQ(w->Text4->text(), "80");
    EXPECT_EQ(w->Text6->text(), "0");
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->Text3->text(), "");
    EXPECT_EQ(w->Text5->text(), "");
    EXPECT_EQ(w->Frame1->title(), "设计参数");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    EXPECT_EQ(w->Command1->text(), "计  算");
    EXPECT_EQ(w->Command2->text(), "返  回");
    EXPECT_EQ(w->Check1->text(), "走道单排");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(SprinklerWindow, FlowAndSpacingForHazardPressureAndLayout) {
    struct Case {
        int hazard;
        const char* pressure;
        bool corridor;
        const char* width;
        const char* flow;
        const char* spacing;
    };
    // Density follows the class: index 0 gives 4 and index 4 gives 16, so √(56.57 / 4) = 3.76 and
    // √(56.57 / 16) = 1.88. Index 1 gives 6, and one row at 80 L/min in a 3 m corridor gives 2.82.
    const Case cases[] = {
        {0, "0.05", false, "0", "56.57", "3.76"},
        {0, "0.05", true, "2", "56.57", "3.74"},
        {0, "0.05", true, "0", "56.57", "4.24"},
        {1, "0.1", false, "0", "80.00", "3.65"},
        {1, "0.1", true, "3", "80.00", "2.82"},
        {4, "0.05", false, "0", "56.57", "1.88"},
    };
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    // One window serves every row, so each row sets every input its result depends on.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hazard) + " " + c.pressure + " " + c.width);
        w->Combo1->setCurrentIndex(c.hazard);
        w->Text2->setText(c.pressure);
        w->Check1->setChecked(c.corridor);
        w->Text6->setText(c.width);
        w->Command1->click();
        EXPECT_EQ(w->Text3->text(), c.flow);
        EXPECT_EQ(w->Text5->text(), c.spacing);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(SprinklerWindow, TooWideCorridorWarnsAndEmptiesTheSpacing) {
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    // The default inputs fill Text5 with 3.76 first, so an empty Text5 later shows it was cleared
    // and not merely never filled.
    w->Command1->click();
    ASSERT_EQ(w->Text5->text(), "3.76");
    w->Check1->setChecked(true);
    EXPECT_TRUE(w->Text6->isEnabled());
    // Ticking the corridor enables the width box and moves the focus into it.
    EXPECT_EQ(w->focusWidget(), w->Text6);
    type(w->Text6, "5");
    // Text3 is emptied so that 56.57 afterwards proves the flow was recomputed even though the
    // width is refused.
    w->Text3->clear();
    w->Command1->click();
    ASSERT_EQ(messages().size(), 1u);
    // 4.24 is the corridor spacing at width 0, 2·√(56.57 / (π × 4)) = 4.243, the diameter of the
    // circle one head serves.
    EXPECT_EQ(messages().front().text, "走道超宽！建议走道宽度不超过4.24m。");
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(w->Text3->text(), "56.57");
    // The square spacing of the earlier calculation is not shown as if it fitted the corridor.
    EXPECT_TRUE(w->Text5->text().isEmpty());
}

TEST_F(SprinklerWindow, UntickingTheCorridorKeepsItsWidthAndGoesBackToTheSquare) {
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    w->Text6->setText("2");
    // Unticking disables the width box but keeps its text, and the next calculation uses the
    // square layout again.
    w->Check1->setChecked(false);
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_EQ(w->Text6->text(), "2");
    w->Command1->click();
    EXPECT_EQ(w->Text5->text(), "3.76");
}

TEST_F(SprinklerWindow, ManualDensityKeepsTheValueUntilAClassIsChosenAgain) {
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    // Index 2 presets density 8. The manual entry then keeps that 8, makes the box editable,
    // focuses it and selects its text, so typing replaces the value.
    w->Combo1->setCurrentIndex(2);
    EXPECT_EQ(w->Text1->text(), "8");
    w->Combo1->setCurrentIndex(5);
    EXPECT_FALSE(w->Text1->isReadOnly());
    EXPECT_EQ(w->Text1->text(), "8");
    EXPECT_EQ(w->focusWidget(), w->Text1);
    EXPECT_EQ(w->Text1->selectedText(), "8");
    type(w->Text1, "10");
    w->Command1->click();
    // Choosing a class again overwrites the typed 10 with the class preset and locks the box.
    EXPECT_EQ(w->Text5->text(), "2.38"); // √(56.57 / 10)
    w->Combo1->setCurrentIndex(3);
    EXPECT_EQ(w->Text1->text(), "12");
    EXPECT_TRUE(w->Text1->isReadOnly());
}

// Input the window cannot compute with: a message that names the box, its focus, and no result changed.
TEST_F(SprinklerWindow, RefusesInputItCannotComputeWith) {
    struct Case {
        const char* density;
        const char* pressure;
        const char* k;
        const char* width; // nullptr: square layout
        const char* message;
        const char* focus;
    };
    // Density must be above zero, while pressure, coefficient and width may be zero. Empty and
    // non-numeric texts get different messages, and "." counts as no number.
    const Case cases[] = {
        {"", "0.05", "80", nullptr, "请输入喷水强度！", "Text1"},
        {"0", "0.05", "80", nullptr, "喷水强度应为大于0的数字，请重新输入！", "Text1"},
        {"-4", "0.05", "80", nullptr, "喷水强度应为大于0的数字，请重新输入！", "Text1"},
        {"4", "", "80", nullptr, "请输入工作压力！", "Text2"},
        {"4", ".", "80", nullptr, "工作压力应为不小于0的数字，请重新输入！", "Text2"},
        {"4", "-0.05", "80", nullptr, "工作压力应为不小于0的数字，请重新输入！", "Text2"},
        {"4", "0.05", "abc", nullptr, "流量系数应为不小于0的数字，请重新输入！", "Text4"},
        {"4", "0.05", "", nullptr, "请输入流量系数！", "Text4"},
        {"4", "0.05", "80", "", "请输入走道宽度！", "Text6"},
        {"4", "0.05", "80", "-30", "走道宽度应为不小于0的数字，请重新输入！", "Text6"},
    };
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    // The manual entry is chosen so the density box accepts typed values.
    w->Combo1->setCurrentIndex(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.density) + " / " + c.pressure + " / " + c.k);
        w->Text1->setText(c.density);
        w->Text2->setText(c.pressure);
        w->Text4->setText(c.k);
        // A null width leaves the corridor unticked, so the "0" in Text6 is never checked.
        w->Check1->setChecked(c.width != nullptr);
        w->Text6->setText(c.width ? c.width : "0");
        w->Text3->setText("earlier");
        w->Text5->setText("earlier");
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        // No result of earlier inputs stays beside the refused ones.
        EXPECT_TRUE(w->Text3->text().isEmpty());
        EXPECT_TRUE(w->Text5->text().isEmpty());
    }
}

TEST_F(SprinklerWindow, ReturnEscAndCloseBoxShowTheMainWindowNormal) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Form22* w = sprinkler();
        ASSERT_NE(w, nullptr);
        FormBase* main = qm::home();
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text2, Qt::Key_Escape);
        else
            w->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form22")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}

TEST_F(SprinklerWindow, EnterComputes) {
    Form22* w = sprinkler();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    type(w->Text2, "0.1");
    // Return in the pressure box computes: 80 × √(10 × 0.1) = 80.00 L/min, and √(80 / 4) = 4.47 m.
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(w->Text3->text(), "80.00");
    EXPECT_EQ(w->Text5->text(), "4.47");
}
