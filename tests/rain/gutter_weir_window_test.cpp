/*
 * Drives the gutter weir window, Form13f, through its controls the way a user would. The fixture
 * opens the form by name, types the width into Text2 and the height into Text3, and presses
 * Command1. The tests then read the result from Text4 and check any message boxes, the focus and
 * the form registry. They cover the labels, the start-up focus, exact result text, the Enter key,
 * refused input, and closing back to the main window, both directly and from the rain face
 * Form13a.
 */
#include "common/twips.h"
#include "rain/gutter_weir_window.h"
#include "rain/rain_system_window.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class GutterWeirWindow : public WindowTest {
protected:
    // The cast does not check the type; callers test for null with ASSERT_NE before using the
    // form.
    Form13f* weir() { return static_cast<Form13f*>(open(QStringLiteral("Form13f"))); }

    void compute(Form13f* w, const QString& width, const QString& height) {
        w->Text2->setText(width);
        w->Text3->setText(height);
        // Command1 does the computation, so each call replaces whatever Text4 held before.
        w->Command1->click();
    }
};

} // namespace

TEST_F(GutterWeirWindow, ShowsItsFormulaAndStartsInTheHeightBox) {
    FormBase* main = startProgram();
    // The command is looked up by its object name on the main window, so a renamed action makes
    // this ASSERT fail rather than crash.
    auto* command = main->findChild<QAction*>(QStringLiteral("天沟溢流口"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    // qobject_cast returns null if the registered form is not a Form13f, and the ASSERT below
    // catches that.
    auto* w = qobject_cast<Form13f*>(qm::forms().find(QStringLiteral("Form13f")));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    EXPECT_TRUE(w->windowTitle().startsWith("天沟溢流口_"));
    // The client size is given in twips and converted to pixels with qm::twips, so it does not
    // depend on screen DPI.
    EXPECT_EQ(w->client()->size(), QSize(qm::twips(3585), qm::twips(3540)));
    EXPECT_EQ(w->Label2->text(), "Q=385×B×(2×g)^0.5×H^(3/2)");
    EXPECT_EQ(w->Label1->text(), "Q：溢流量（L/s）");
    EXPECT_EQ(w->Label7->text(), "B：溢流口宽度(m)    H：溢流口高度(m)");
    EXPECT_EQ(w->Label5->text(), "溢流高度H(m)");
    EXPECT_EQ(w->Label4->text(), "溢流宽度B(m)");
    EXPECT_EQ(w->Label6->text(), "溢流量Q(L/s)");
    // Focus starts in the height box Text3, not in the width box Text2.
    EXPECT_EQ(w->focusWidget(), w->Text3);
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(GutterWeirWindow, DischargeInFullPrecision) {
    // The expected texts are compared as strings, so they fix the output format: 15 significant
    // digits, and a plain "0" for a zero result.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"0.5", "0.05", "9.53312399609908"},
        {"1", "0.1", "53.9274929882708"},
        {"0", "0.3", "0"},
        {"1.2", "0", "0"},
    };
    Form13f* w = weir();
    ASSERT_NE(w, nullptr);
    for (const auto& [width, height, discharge] : cases) {
        compute(w, width, height);
        EXPECT_EQ(w->Text4->text(), discharge) << width << " × " << height;
    }
    // None of these inputs may raise a message box.
    EXPECT_TRUE(messages().empty());
}

TEST_F(GutterWeirWindow, EnterComputesFromWhatWasTyped) {
    Form13f* w = weir();
    ASSERT_NE(w, nullptr);
    // Text3 has focus first, and Tab moves it to Text2, so the order in which the boxes are filled
    // follows the tab order.
    type(w->Text3, "0.05");
    QTest::keyClick(w->Text3, Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), w->Text2);
    type(w->Text2, "0.5");
    // Return in Text2 computes from the typed text without a click on Command1.
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(w->Text4->text(), "9.53312399609908");
}

// Missing or unusable input: the message, the focus in that box, and no discharge of earlier inputs.
TEST_F(GutterWeirWindow, RefusesMissingOrUnusableInput) {
    // width and height are the typed texts, and focus is the objectName of the box that must hold
    // focus after the refusal.
    struct Case {
        const char* width;
        const char* height;
        const char* message;
        const char* focus;
    };
    // The order of checks can be read from these cases. An empty width is reported first. A
    // missing height is reported before a bad width is parsed ("abc" with no height). Both values
    // are then checked to be numbers of 0 or more. An overflowing result is checked last and puts
    // focus on Text2.
    const Case cases[] = {
        {"", "", "请输入溢流口宽度", "Text2"},
        {"", "0.1", "请输入溢流口宽度", "Text2"},
        {"0.5", "", "请输入溢流口高度", "Text3"},
        {"abc", "", "请输入溢流口高度", "Text3"},
        {"abc", "0.1", "溢流口宽度应为不小于0的数字，请重新输入", "Text2"},
        {"1.2.3", "0.1", "溢流口宽度应为不小于0的数字，请重新输入", "Text2"},
        {"-1", "0.1", "溢流口宽度应为不小于0的数字，请重新输入", "Text2"},
        {"0.5", "-0.05", "溢流口高度应为不小于0的数字，请重新输入", "Text3"},
        {"0.5", ".", "溢流口高度应为不小于0的数字，请重新输入", "Text3"},
        {"1e300", "1e300", "溢流量超出计算范围，请检查输入数据", "Text2"},
    };
    Form13f* w = weir();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " / " + c.height);
        // Filling Text4 first proves that every refusal clears the old result instead of leaving
        // it shown.
        w->Text4->setText(QStringLiteral("earlier"));
        // The queue of recorded messages is emptied for each case, so the size check below counts
        // only this case's message.
        clearMessages();
        compute(w, c.width, c.height);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(w->Text4->text().isEmpty());
    }
}

TEST_F(GutterWeirWindow, ReturnAndEscShowTheMainWindow) {
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "返回");
        Form13f* w = weir();
        ASSERT_NE(w, nullptr);
        FormBase* main = qm::home();
        // While the weir window is open the main window's WindowState is non-zero. Closing must
        // reset it to 0 and show the main window.
        EXPECT_NE(main->WindowState(), 0);
        if (byEsc)
            QTest::keyClick(w->Text3, Qt::Key_Escape);
        else
            w->Command2->click();
        // settle() lets deferred work run, which here includes unloading the form, before its
        // registry state is checked.
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13f")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}

// Closing a weir window opened from Form13a's Command7 must still unload it and restore the main
// window, while the face stays shown and loaded.
TEST_F(GutterWeirWindow, OpenedFromTheRainFaceClosesToTheMainWindowAndLeavesTheFace) {
    auto* face = static_cast<Form13a*>(open(QStringLiteral("Form13a")));
    ASSERT_NE(face, nullptr);
    FormBase* main = qm::home();
    face->Command7->click();
    FormBase* w = qm::forms().find(QStringLiteral("Form13f"));
    ASSERT_NE(w, nullptr);
    w->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13f")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(face->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13a")));
}
