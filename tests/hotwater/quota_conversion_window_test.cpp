/*
 * Tests the quota conversion window. It converts a hot-water quota given at 60 °C into a quota at
 * another hot-water temperature. The tests cover opening it from the main menu with its load state
 * and captions, the conversion itself, and each refusal with its message, focus and emptied
 * result. The last test covers the three ways of leaving, each of which brings the main window
 * back. The helper compute fills the hot temperature, the cold temperature and the quota in that
 * order and then presses the compute button, so one call stands for one user calculation.
 */
#include "hotwater/quota_conversion_window.h"
#include "common/list_control.h"
#include "support/window_test.h"

#include <QAction>
#include <QGroupBox>

namespace {

class QuotaConversionWindow : public WindowTest {
protected:
    // The downcast assumes the registry's window named Form23f is a Form23f; null passes through
    // to the asserts.
    Form23f* conversion() { return static_cast<Form23f*>(open(QStringLiteral("Form23f"))); }

    static void compute(Form23f* w, const QString& quota, const QString& cold, const QString& hot) {
        qm::setText(w->Combo1, hot);
        w->Text1->setText(cold);
        w->Text2->setText(quota);
        w->Command1->click();
    }
};

} // namespace

TEST_F(QuotaConversionWindow, MenuOpensItInItsLoadState) {
    FormBase* main = startProgram();
    auto* command = main->findChild<QAction*>(QStringLiteral("定额换算"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "热水定额换算");
    command->trigger();
    auto* w = qobject_cast<Form23f*>(qm::forms().find(QStringLiteral("Form23f")));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    // While the conversion window is open, the main window's state reads 1; the last test checks
    // that it is back to 0 after closing.
    EXPECT_EQ(main->WindowState(), 1);
    EXPECT_EQ(w->windowTitle(), "定额换算_4.5.10");
    EXPECT_EQ(qm::ListCount(w->Combo1), 101);
    EXPECT_EQ(qm::Text(w->Combo1), "60");
    EXPECT_EQ(w->Text1->text(), "4");
    EXPECT_EQ(w->Text2->text(), "");
    EXPECT_EQ(w->Text3->text(), "");
    // Focus starts in the quota box, the one input with no preset.
    EXPECT_EQ(w->focusWidget(), w->Text2);
    EXPECT_EQ(w->Label1->text(), "热水温度℃");
    EXPECT_EQ(w->Label3->text(), "冷水温度℃");
    EXPECT_EQ(w->Label5->text(), "60℃定额水量L");
    EXPECT_EQ(w->Label2->text(), "热水用量L");
    EXPECT_EQ(w->Frame1->title(), "设计参数");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

// qr = q60 × (60 − tl) / (tr − tl), one decimal.
TEST_F(QuotaConversionWindow, ConvertsTheSixtyDegreeQuota) {
    // Worked examples: 100 × (60 − 10) / (50 − 10) = 125.0, and 80 × 56 / 51 = 87.84, shown as
    // "87.8". A hot temperature below the cold one is not refused: 100 × 40 / (10 − 20) = −400.0.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"100", "10", "50", "125.0"},
        {"100", "10", "60", "100.0"},
        {"80", "4", "55", "87.8"},
        {"100", "20", "10", "-400.0"},
    };
    Form23f* w = conversion();
    ASSERT_NE(w, nullptr);
    for (const auto& [quota, cold, hot, result] : cases) {
        compute(w, quota, cold, hot);
        EXPECT_EQ(w->Text3->text(), result) << quota << " " << cold << " " << hot;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(QuotaConversionWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* quota;
        const char* cold;
        const char* hot;
        const char* message;
        const char* focus;
    };
    // The checks run cold temperature first. With both the quota and the cold box empty, the
    // message is about the cold box. Equal temperatures put the focus on the cold box. The last
    // case multiplies 1e308 by about 1e308, which overflows, so it reports a range message with
    // the focus on the quota box.
    const Case cases[] = {
        {"", "", "60", "请输入冷水温度", "Text1"},
        {"", "10", "60", "请输入热水定额", "Text2"},
        {"100", "x", "60", "冷水温度应为数字，请重新输入", "Text1"},
        {"1.2.3", "10", "60", "热水定额应为数字，请重新输入", "Text2"},
        {"100", "50", "50", "热水温度与冷水温度相同，无法换算，请重新输入", "Text1"},
        {"1e308", "-1e308", "0", "热水用量超出计算范围，请检查输入数据", "Text2"},
    };
    Form23f* w = conversion();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quota) + " / " + c.cold + " / " + c.hot);
        // The result box is filled first so that the final check proves a refusal empties it, not
        // merely that it was never written.
        w->Text3->setText(QStringLiteral("earlier"));
        clearMessages();
        compute(w, c.quota, c.cold, c.hot);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        // Every message carries the program's title.
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        EXPECT_EQ(w->Text3->text(), "");
    }
}

TEST_F(QuotaConversionWindow, ReturnEscAndCloseBoxBringTheMainWindowBack) {
    // The three ways of leaving are the return button, Escape in a text box, and the close box.
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        Form23f* w = conversion();
        ASSERT_NE(w, nullptr);
        // Activation is needed for the Escape key press to reach the window.
        ASSERT_TRUE(activate(w));
        FormBase* main = qm::home();
        EXPECT_EQ(main->WindowState(), 1);
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text2, Qt::Key_Escape);
        else
            w->close();
        // The unload is deferred, so settle runs it before the registry is asked.
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form23f")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}
