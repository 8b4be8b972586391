/*
 * Drives the gas design window Form28 and its vent check Form28a through the WindowTest helpers.
 * Choosing an agent in Combo4 loads its zones, discharge times, vent coefficient and caption, and
 * choosing a zone presets the design value and discharge row. 计 算 (Command1) writes the design
 * quantity, agent quantity, rate and vent area into four boxes, or refuses with one message and
 * the focus on the box at fault. Form28a, opened by the 校核泄压口 action, reads the surplus, pressure
 * and vent coefficient live from Form28 at each check.
 */
#include "common/list_control.h"
#include "common/twips.h"
#include "fire/gas_extinguishing_window.h"
#include "fire/relief_vent_window.h"
#include "shell/report_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

class GasWindow : public WindowTest {
protected:
    // Each test starts from a freshly opened Form28 showing HFC-227ea and zone row 0.
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form28*>(open(QStringLiteral("Form28")));
        ASSERT_NE(w, nullptr);
    }

    // The agent code is the Combo4 row, in the same order as the GasAgents list: 0 is HFC-227ea, 2
    // is IG541, 3 is the aerosol and 4 is carbon dioxide.
    void chooseAgent(int code) { qm::setListIndex(w->Combo4, code); }

    // The boxes are listed in the order design quantity, agent quantity, discharge rate and vent
    // area, matching the worked-example columns.
    QStringList results() const {
        return {w->Text4->text(), w->Text5->text(), w->Text9->text(), w->Text8->text()};
    }

    Form28* w = nullptr;
};

} // namespace

// Text13 shows the caption 温度系数 until a calculation writes a coefficient into it. Combo6 holds the
// altitude coefficients, with 0.885 in row 2.
TEST_F(GasWindow, OpensWithHfc227eaZoneRowZeroAndItsPresets) {
    EXPECT_TRUE(w->windowTitle().startsWith("气体灭火系统_"));
    EXPECT_EQ(qm::ListCount(w->Combo4), 5);
    EXPECT_EQ(qm::Text(w->Combo4), "七氟丙烷预制灭火系统");
    EXPECT_EQ(qm::Text(w->Combo1), "图书、档案、票据和文物资料库等");
    EXPECT_EQ(w->Text2->text(), "10");
    EXPECT_EQ(qm::Text(w->Combo3), "10");
    EXPECT_EQ(w->Text11->text(), "0.15");
    EXPECT_EQ(w->Label16->text(), "设计浓度%");
    EXPECT_EQ(w->Text13->text(), "温度系数");
    EXPECT_EQ(qm::ListCount(w->Combo5), 10);
    EXPECT_EQ(qm::List(w->Combo6, 2), "0.885");
    EXPECT_FALSE(w->Text14->isVisible());
    EXPECT_EQ(w->Combo1->width(), qm::twips(4560));
    EXPECT_EQ(w->Label5->toolTip(), "设计用量与管网余量之和");
    EXPECT_EQ(w->caption1->text(), qm::forms().find("Logo1")->findChild<QLabel*>("caption1")->text());
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("校核泄压口")), nullptr);
    // The working controls lie below the visible area.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->Combo2, w->Combo7, w->Combo5, w->Combo6, w->Text13, w->Text3})
        EXPECT_GE(hidden->y(), w->client()->height());
}

// The cases start at carbon dioxide, so each later agent also checks that the area boxes hide
// again. Combo1 narrows to 2370 twips only while they show.
TEST_F(GasWindow, ChoosingAnAgentLoadsItsPresetsAndDefaultZone) {
    struct Case {
        int code;
        const char* vent;
        const char* caption;
        int zones;
        int times;
        const char* zone;
        const char* value;
        const char* time;
        bool areas;
    };
    const Case cases[] = {
        {4, "0.456", "设计浓度%", 56, 14, "电子计算机房", "47", "60", true},
        {1, "0.0872", "设计浓度%", 10, 1, "图书、档案、票据和文物资料库等", "19.5", "10", false},
        {2, "1.1", "设计浓度%", 30, 13, "固体表面火灾", "36.53", "48", false},
        {3, "0", "设计密度g/m3", 3, 2, "固体表面火灾", "130", "120", false},
        {0, "0.15", "设计浓度%", 31, 2, "图书、档案、票据和文物资料库等", "10", "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        chooseAgent(c.code);
        EXPECT_EQ(w->Text11->text(), c.vent);
        EXPECT_EQ(w->Label16->text(), c.caption);
        EXPECT_EQ(qm::ListCount(w->Combo1), c.zones);
        EXPECT_EQ(qm::ListCount(w->Combo2), c.zones);
        EXPECT_EQ(qm::ListCount(w->Combo3), c.times);
        EXPECT_EQ(qm::Text(w->Combo1), c.zone);
        EXPECT_EQ(w->Text2->text(), c.value);
        EXPECT_EQ(qm::Text(w->Combo3), c.time);
        for (QWidget* area : std::initializer_list<QWidget*>{w->Label13, w->Label14, w->Text14, w->Text15})
            EXPECT_EQ(area->isVisible(), c.areas);
        EXPECT_EQ(w->Combo1->width(), qm::twips(c.areas ? 2370 : 4560));
    }
}

// Carbon dioxide opens on row 49, the computer room, and fills the area boxes with 600 and 10. Row
// 43 sets its own pair, 52 and 2.25. A value typed into a hidden area box is kept, and Combo7
// keeps its 56 carbon-dioxide rows after the switch.
TEST_F(GasWindow, CarbonDioxideStandsOnItsComputerRoomRowAndBackAgainHidesTheAreas) {
    chooseAgent(4);
    EXPECT_EQ(qm::ListIndex(w->Combo1), 49);
    EXPECT_EQ(qm::Text(w->Combo7), "1.5");
    EXPECT_EQ(w->Text14->text(), "600");
    EXPECT_EQ(w->Text15->text(), "10");
    qm::setListIndex(w->Combo1, 43);
    EXPECT_EQ(w->Text2->text(), "52");
    EXPECT_EQ(qm::Text(w->Combo7), "2.25");
    w->Text14->setText(QStringLiteral("450"));
    chooseAgent(2);
    EXPECT_FALSE(w->Text14->isVisible());
    EXPECT_EQ(w->Text14->text(), "450");
    EXPECT_EQ(w->Combo1->width(), qm::twips(4560));
    EXPECT_EQ(qm::ListCount(w->Combo7), 56) << "the factor list keeps the carbon-dioxide rows";
}

// Each agent's zones or fuels, in the full-width list or in carbon dioxide's narrow one, read whole.
TEST_F(GasWindow, EveryAgentsZonesShowWholeInTheirList) {
    for (int code = 0; code < qm::ListCount(w->Combo4); ++code) {
        chooseAgent(code);
        settle();
        EXPECT_EQ(layoutFaults(w->client()), QStringList()) << qm::Text(w->Combo4).toStdString();
    }
}

// Each round first moves Combo3 to row 0, so the expected time can only come from the zone choice.
// For example, HFC-227ea row 2 gives "8", and aerosol rows 0 and 2 give "120".
TEST_F(GasWindow, EveryZoneChoiceResetsTheDischargeTime) {
    struct Case {
        int code;
        int row;
        const char* time;
    };
    const Case cases[] = {
        {0, 2, "8"}, {0, 3, "10"}, {0, 1, "10"}, {3, 1, "90"}, {3, 0, "120"}, {3, 2, "120"},
        {2, 5, "48"}, {1, 9, "10"}, {4, 0, "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.row));
        chooseAgent(c.code);
        qm::setListIndex(w->Combo3, 0);
        qm::setListIndex(w->Combo1, c.row);
        EXPECT_EQ(qm::Text(w->Combo3), c.time);
    }
}

// A zone choice overwrites a typed design value, but leaves a typed vent coefficient in place. A
// new agent choice overwrites both.
TEST_F(GasWindow, TypedValuesGiveWayOnlyToTheSelectionsThatPresetThem) {
    type(w->Text2, QStringLiteral("12"));
    type(w->Text11, QStringLiteral("0.2"));
    qm::setListIndex(w->Combo1, 4);
    EXPECT_EQ(w->Text2->text(), "9.75");
    EXPECT_EQ(w->Text11->text(), "0.2");
    type(w->Text2, QStringLiteral("12"));
    click(w->Command1);
    // 计 算 uses the typed values: W = 1000 × 12 / (0.129465 × 88) = 12000 / 11.39292 = 1053.2857…
    EXPECT_EQ(w->Text4->text(), "1053.2857");
    chooseAgent(1);
    EXPECT_EQ(w->Text11->text(), "0.0872");
    EXPECT_EQ(w->Text2->text(), "19.5");
}

// Pressing Return in the altitude box recalculates at once. At 500 m the coefficient is 0.9425,
// and 858.2328 × 0.9425 gives 808.8844.
TEST_F(GasWindow, OpeningValuesComputeTheWorkedExample) {
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"858.2328", "875.3975", "85.82328", "0.3716"}));
    EXPECT_EQ(w->Text13->text(), "1");
    EXPECT_EQ(w->Text3->text(), "0.129465");
    type(w->Text12, QStringLiteral("500"));
    QTest::keyClick(w->Text12, Qt::Key_Return);
    EXPECT_EQ(w->Text13->text(), "0.9425");
    EXPECT_EQ(w->Text4->text(), "808.8844");
    EXPECT_TRUE(messages().empty());
}

// These figures match the worked examples computed without the window, which shows that the window
// passes its boxes through unchanged.
TEST_F(GasWindow, EachAgentKindThroughTheWindow) {
    chooseAgent(2);
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"679.0184", "692.5988", "14.1462166666667", "0.4492"}));
    EXPECT_EQ(w->Text3->text(), "0.6695");

    chooseAgent(4);
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"1320.0000", "1346.4000", "22.00", "0.2896"}));
    type(w->Text6, QStringLiteral("120"));
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), "1425.6000");
    type(w->Text6, QStringLiteral("-30"));
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), "1584.0000");

    // The aerosol has no rate or vent area: the carbon-dioxide values before it are emptied.
    chooseAgent(3);
    type(w->Text6, QStringLiteral("5"));
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"156.0000", "159.1200", "", ""}));
    type(w->Text1, QStringLiteral("600"));
    click(w->Command1);
    EXPECT_EQ(w->Text4->text(), "85.8000");
    EXPECT_TRUE(messages().empty());
}

// The aerosol report leaves out the vent sentence, even though a carbon-dioxide area was shown
// before.
TEST_F(GasWindow, AerosolReportLeavesOutTheVentOfAnEarlierAgent) {
    chooseAgent(4);
    click(w->Command1);
    EXPECT_EQ(w->Text8->text(), "0.2896");
    chooseAgent(3);
    click(w->Command1);
    click(w->Command3);
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Text1->toPlainText(),
              "防护区类型：固体表面火灾，灭火浓度：130%，防护区容积：1000m3，环境温度：5℃，"
              "管网余量：2%，设计用量：156.0000kg，灭火剂量：159.1200kg。");
}

// The altitude is changed to 1000 but Text13 still shows "1", which proves the refusal ran no
// calculation. An empty volume is refused without a message.
TEST_F(GasWindow, EmptyVolumeStopsSilentlyAndEmptiesTheResults) {
    click(w->Command1);
    ASSERT_EQ(results(), QStringList({"858.2328", "875.3975", "85.82328", "0.3716"}));
    w->Text1->clear();
    w->Text12->setText(QStringLiteral("1000"));
    click(w->Command1);
    EXPECT_EQ(results(), QStringList({"", "", "", ""}));
    EXPECT_EQ(w->Text13->text(), "1");
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(messages().empty());
}

// The report joins the current box texts and computes nothing itself. After the volume changes to
// 2000 it still quotes 858.2328 kg.
TEST_F(GasWindow, ReportJoinsTheBoxesAsTheyStand) {
    click(w->Command1);
    click(w->Command3);
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->Text1->toPlainText(),
              "防护区类型：图书、档案、票据和文物资料库等，灭火浓度：10%，防护区容积：1000m3，环境温度：5℃，"
              "管网余量：2%，设计用量：858.2328kg，灭火剂量：875.3975kg，泄压口面积0.3716m2。");
    // Nothing is recomputed: a changed input goes in beside the old results.
    type(w->Text1, QStringLiteral("2000"));
    click(w->Command3);
    EXPECT_TRUE(report->Text1->toPlainText().contains("防护区容积：2000m3，"));
    EXPECT_TRUE(report->Text1->toPlainText().contains("设计用量：858.2328kg"));
}

// Inputs the formulas cannot take stop with a message, the focus in the box at fault, and no result
// box changed.
TEST_F(GasWindow, RefusesInputsTheFormulasCannotTake) {
    struct Case {
        int code;
        const char* box;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {0, "Text2", "100", "设计浓度应不小于0且小于100！"},
        {2, "Text2", "abc", "请输入设计浓度！"},
        {3, "Text2", "", "请输入设计密度！"},
        {0, "Text6", "-300", "环境温度过低，过热蒸汽比容不大于0，请重新输入环境温度！"},
        {0, "Text7", ".", "请输入管网余量！"},
        {0, "Text1", "1.2.3", "请输入防护容积！"},
        {0, "Text10", "0", "结构承压应大于0！"},
        {4, "Text10", "-1", "结构承压应大于0！"},
        {0, "Text12", "5000", "海拔高度应在-1000m至4500m之间！"},
        {1, "Text12", "", "请输入海拔高度！"},
        {0, "Text11", "", "请输入泄压口系数！"},
        {4, "Text14", "", "请输入防护面积！"},
        {4, "Text15", "x", "请输入开口面积！"},
        {0, "Text1", "1e308", "计算结果超出计算范围，请检查输入数据！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        chooseAgent(c.code);
        // control finds the line edit by its object name, so each case can name the box at fault
        // as text.
        auto* input = control<QLineEdit>(w, c.box);
        const QString kept = input->text();
        for (QLineEdit* result : {w->Text4, w->Text5, w->Text9, w->Text8})
            result->setText(QStringLiteral("earlier"));
        input->setText(QString::fromUtf8(c.text));
        clearMessages();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(w->focusWidget(), input);
        // No result of earlier inputs stays beside the refused ones.
        EXPECT_EQ(results(), QStringList(4, QString()));
        input->setText(kept);
    }
}

// Carbon dioxide uses no altitude, so 6000 m gives no message. Text13 shows its caption instead of
// a coefficient.
TEST_F(GasWindow, AltitudeOutsideTheTableMattersOnlyToAgentsThatUseIt) {
    type(w->Text12, QStringLiteral("6000"));
    chooseAgent(4);
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text4->text(), "1320.0000");
    EXPECT_EQ(w->Text13->text(), "温度系数");
}

// Both exits must unload Form28, show the main window and bring its WindowState back to 0. The
// vent check opened from Form28 stays loaded and visible.
TEST_F(GasWindow, ReturnAndCloseShowTheMainWindowAndLeaveTheVentCheckOpen) {
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "返回");
        w = static_cast<Form28*>(open(QStringLiteral("Form28")));
        ASSERT_NE(w, nullptr);
        w->findChild<QAction*>(QStringLiteral("校核泄压口"))->trigger();
        FormBase* main = qm::home();
        EXPECT_NE(main->WindowState(), 0);
        if (byEsc)
            QTest::keyClick(w->Text1, Qt::Key_Escape);
        else
            click(w->Command2);
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form28")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
        ASSERT_TRUE(qm::forms().isLoaded(QStringLiteral("Form28a")));
        EXPECT_TRUE(qm::forms().find(QStringLiteral("Form28a"))->isVisible());
    }
}

namespace {

// The vent check is opened through Form28's action. The fixture keeps both windows, the design
// window in w and the vent check in v.
class VentWindow : public GasWindow {
protected:
    void SetUp() override {
        GasWindow::SetUp();
        w->findChild<QAction*>(QStringLiteral("校核泄压口"))->trigger();
        v = qobject_cast<Form28a*>(qm::forms().find(QStringLiteral("Form28a")));
        ASSERT_NE(v, nullptr);
    }

    Form28a* v = nullptr;
};

} // namespace

// The mass box starts empty, so no check runs until a mass is entered.
TEST_F(VentWindow, OpensBesideTheDesignWindowWithItsOwnCaption) {
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(v->windowTitle(), "泄压口");
    EXPECT_EQ(v->Label1->text(), "灭火剂填充量kg");
    EXPECT_EQ(v->Label2->text(), "喷放率kg/s");
    EXPECT_EQ(v->Label3->text(), "泄压面积m2");
    EXPECT_TRUE(v->Text1->text().isEmpty());
}

// Pressing Return in the mass box runs the check, with the same result as Command1. Carbon
// dioxide's 0.456 gives 0.2896 from 1346.4, and the aerosol's coefficient 0 gives 0.0000.
TEST_F(VentWindow, ReadsTheDesignWindowAsItStandsAtEachCheck) {
    type(v->Text1, QStringLiteral("1000"));
    QTest::keyClick(v->Text1, Qt::Key_Return);
    EXPECT_EQ(v->Text2->text(), "98.0392");
    EXPECT_EQ(v->Text3->text(), "0.4245");

    chooseAgent(4);
    type(v->Text1, QStringLiteral("1346.4"));
    click(v->Command1);
    EXPECT_EQ(v->Text2->text(), "22.0000");
    EXPECT_EQ(v->Text3->text(), "0.2896");

    chooseAgent(3);
    click(v->Command1);
    EXPECT_EQ(v->Text3->text(), "0.0000");

    // A value typed into the design window counts before it has been calculated with.
    chooseAgent(0);
    // Setting the surplus to 0 without recalculating gives 1000 / 10 = 100. This shows the check
    // reads the design window's box as it stands.
    w->Text7->setText(QStringLiteral("0"));
    type(v->Text1, QStringLiteral("1000"));
    click(v->Command1);
    EXPECT_EQ(v->Text2->text(), "100.0000");
    EXPECT_TRUE(messages().empty());
}

// An empty mass empties both results without a message. The surplus and pressure messages name the
// design window as the place to fix them.
TEST_F(VentWindow, EmptyMassEmptiesTheResultsSilentlyAndBadValuesAreRefused) {
    type(v->Text1, QStringLiteral("1000"));
    click(v->Command1);
    ASSERT_EQ(v->Text2->text(), "98.0392");
    v->Text1->clear();
    click(v->Command1);
    EXPECT_TRUE(v->Text2->text().isEmpty());
    EXPECT_TRUE(v->Text3->text().isEmpty());
    EXPECT_TRUE(messages().empty());

    struct Case {
        const char* mass;
        const char* surplus;
        const char* pressure;
        const char* message;
    };
    const Case cases[] = {
        {".", "2", "1.2", "请输入灭火剂填充量！"},
        {"1000", "", "1.2", "请在气体灭火系统中输入管网余量！"},
        {"1000", "2", "abc", "请在气体灭火系统中输入结构承压！"},
        {"1000", "-100", "1.2", "气体灭火系统中的管网余量应大于-100%！"},
        {"1000", "2", "0", "气体灭火系统中的结构承压应大于0！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        v->Text1->setText(QString::fromUtf8(c.mass));
        w->Text7->setText(QString::fromUtf8(c.surplus));
        w->Text10->setText(QString::fromUtf8(c.pressure));
        v->Text2->setText(QStringLiteral("earlier"));
        v->Text3->setText(QStringLiteral("earlier"));
        clearMessages();
        click(v->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_TRUE(v->Text2->text().isEmpty());
        EXPECT_TRUE(v->Text3->text().isEmpty());
    }
}

// Once Form28 is closed, a check asks for it to be opened, empties the results and does not load
// Form28 again.
TEST_F(VentWindow, ClosedDesignWindowIsNotReloadedAndNoEarlierResultStays) {
    chooseAgent(4);
    type(v->Text1, QStringLiteral("1346.4"));
    click(v->Command1);
    EXPECT_EQ(v->Text2->text(), "22.0000");
    click(w->Command2);
    settle();
    ASSERT_FALSE(qm::forms().isLoaded(QStringLiteral("Form28")));
    type(v->Text1, QStringLiteral("1000"));
    click(v->Command1);
    EXPECT_EQ(lastMessage(), "请先打开气体灭火系统窗口！");
    EXPECT_TRUE(v->Text2->text().isEmpty());
    EXPECT_TRUE(v->Text3->text().isEmpty());
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form28")));
}

// Closing the vent check leaves Form28 and the main window's state as they were. Opening it again
// gives a fresh window with an empty mass box.
TEST_F(VentWindow, CloseBoxUnloadsOnlyTheVentCheck) {
    FormBase* main = qm::home();
    const int mainState = main->WindowState();
    const bool mainVisible = main->isVisible();
    type(v->Text1, QStringLiteral("1000"));
    v->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form28a")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(main->WindowState(), mainState);
    EXPECT_EQ(main->isVisible(), mainVisible);
    w->findChild<QAction*>(QStringLiteral("校核泄压口"))->trigger();
    auto* again = qobject_cast<Form28a*>(qm::forms().find(QStringLiteral("Form28a")));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Text1->text().isEmpty());
}
