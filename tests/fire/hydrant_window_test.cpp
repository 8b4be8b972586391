/*
 * Drives the hydrant-system window Form11 through the WindowTest harness. The tests fill input
 * boxes, click Command1 to compute, and compare the six result boxes and the angle colour. The
 * harness captures each message box, and clearMessages runs before a click so that messages()
 * holds only that click's output. The cases cover opening values, recomputation, and the angle
 * warning with its red text. They also cover emptied results on refused or unreachable input, the
 * report sentence passed to Form9, and the three ways back to the main window.
 */
#include "fire/hydrant_window.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

class HydrantWindow : public WindowTest {
protected:
    // The static_cast relies on the name Form11 loading a Form11; ASSERT_NE in each test catches a
    // null return.
    Form11* hydrant() { return static_cast<Form11*>(open(QStringLiteral("Form11"))); }

    // The order is flow, nozzle pressure in MPa, hose loss, hydrant pressure, radius and angle,
    // and every expected list below follows it. Hydrant pressure is the sum of the three before it
    // plus Text13: 0.1355 + 0.0092 + 0.02 = 0.1647.
    static QStringList results(Form11* w) {
        return {w->Text2->text(), w->Text10->text(), w->Text11->text(),
                w->Text1->text(), w->Text14->text(), w->Text15->text()};
    }
    // The Text colour reads red only after a warned computation.
    static QColor angleColour(Form11* w) { return w->Text15->palette().color(QPalette::Text); }
};

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

TEST_F(HydrantWindow, OpensWithThe19mmNozzleAnd65mmRubberHose) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("消火栓系统_"));
    ASSERT_EQ(w->Combo1->count(), 6);
    EXPECT_EQ(w->Combo1->itemText(0), "9");
    EXPECT_EQ(w->Combo1->itemText(5), "25");
    EXPECT_EQ(w->Combo1->currentText(), "19");
    EXPECT_EQ(w->Combo2->currentText(), "65");
    EXPECT_EQ(w->Combo3->currentText(), "衬胶水带");
    EXPECT_EQ(w->Combo3->itemText(1), "麻织水带");
    EXPECT_EQ(w->Text3->text(), "0.1577");
    EXPECT_TRUE(w->Text3->isReadOnly());
    // Text3 is read-only and shaded, so its base colour differs from the editable Text4.
    EXPECT_NE(w->Text3->palette().color(QPalette::Base), w->Text4->palette().color(QPalette::Base)) << "B is shaded";
    EXPECT_EQ(w->Text6->text(), "0.0172");
    EXPECT_FALSE(w->Text6->isEnabled());
    EXPECT_EQ(w->Text4->text(), "10");
    EXPECT_EQ(w->Text5->text(), "25");
    EXPECT_EQ(w->Text8->text(), "0.80");
    EXPECT_EQ(w->Text12->text(), "5");
    EXPECT_EQ(w->Text13->text(), "0.02");
    // Text7 shows nozzleCoefficient(19) at full double precision, not rounded like the results.
    EXPECT_EQ(w->Text7->text(), "0.00966781391391779"); // 0.25 / 25.859
    EXPECT_EQ(w->Text9->text(), "1.198");
    // Only the nozzle pressure box has text at opening; the other five results stay empty until
    // the first computation.
    EXPECT_EQ(results(w), (QStringList{"", "0.1355", "", "", "", ""}));
    EXPECT_EQ(w->Command1->text(), "计 算");
    EXPECT_EQ(w->Command2->text(), "查  看");
    EXPECT_EQ(w->Command3->text(), "返  回");
    EXPECT_EQ(w->Label10->text(), "消火栓栓口局部水头损失(MPa)");
    EXPECT_EQ(w->Label16->text(), "水枪倾角（°）");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(HydrantWindow, ComputesTheHoseLine) {
    struct Case {
        const char* fullColumn;
        const char* fireHeight;
        QStringList results;
        bool warned;
    };
    // Each row holds Hm, h, the six expected results and whether the angle warning is raised. Only
    // Hm 10 with h 10, at 64.16°, is above 60.
    const Case cases[] = {
        {"10", "5", {"4.6225", "0.1355", "0.0092", "0.1647", "29.17", "23.58"}, false},
        {"13", "5", {"5.4163", "0.186", "0.0126", "0.2186", "32.37", "17.92"}, false},
        {"10", "10", {"4.6225", "0.1355", "0.0092", "0.1647", "24.36", "64.16"}, true},
        // 59.997° displays as 60.00, which is not above 60.
        {"10", "9.66", {"4.6225", "0.1355", "0.0092", "0.1647", "25.00", "60.00"}, false},
    };
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fullColumn) + " / " + c.fireHeight);
        w->Text4->setText(c.fullColumn);
        w->Text12->setText(c.fireHeight);
        // Clearing first makes the size check below count only the message of this click.
        clearMessages();
        w->Command1->click();
        EXPECT_EQ(results(w), c.results);
        EXPECT_EQ(angleColour(w), c.warned ? kRed : kBlack);
        if (c.warned) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages().front().text, "倾角过大，请调整消火栓设计参数！");
            EXPECT_EQ(messages().front().title, "Quillmere");
        } else {
            EXPECT_TRUE(messages().empty());
        }
    }
    // The opening inputs are computed again so that αf in Text9 can be checked against its opening
    // 1.198 after the Hm 13 case.
    w->Text4->setText("10");
    w->Text12->setText("5");
    w->Command1->click();
    EXPECT_EQ(w->Text9->text(), "1.198");
}

// h − 1 = Hm: the radius is written, then the warning; the angle keeps its text, now black.
TEST_F(HydrantWindow, FirePointAsHighAsTheColumnStopsAfterTheRadius) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    // The angle is first made red so the test can show that the stopped computation turns it back
    // to black.
    w->Text12->setText("10");
    w->Command1->click();
    ASSERT_EQ(angleColour(w), kRed);
    w->Text4->setText("7");
    w->Text12->setText("8");
    clearMessages();
    w->Command1->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "倾角过大，请调整消火栓设计参数！");
    EXPECT_EQ(w->Text14->text(), "20.00");
    // The angle of the earlier inputs is not left beside the new radius.
    EXPECT_TRUE(w->Text15->text().isEmpty());
    EXPECT_EQ(angleColour(w), kBlack);
    // The flow for Hm 7 is written, so the flows are computed before the radius and angle step
    // stops.
    EXPECT_EQ(w->Text2->text(), "3.7831");
}

// Beyond a full water column above or below the nozzle: the flows are written, the radius and the
// angle of the earlier inputs are emptied, and no square root of a negative number is shown.
TEST_F(HydrantWindow, FirePointOutOfReachEmptiesRadiusAndAngle) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    // Neither 12 nor −20 can be reached: h − 1 is 11 and −21, and both exceed Hm 10 in size.
    for (const char* height : {"12", "-20"}) {
        SCOPED_TRACE(height);
        w->Text12->setText("10");
        w->Command1->click();
        ASSERT_EQ(w->Text15->text(), "64.16");
        w->Text12->setText(height);
        // The flow box is emptied so that the 4.6225 seen afterwards proves this click wrote it.
        w->Text2->clear();
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "倾角过大，请调整消火栓设计参数！");
        EXPECT_EQ(w->Text2->text(), "4.6225");
        EXPECT_TRUE(w->Text14->text().isEmpty());
        EXPECT_TRUE(w->Text15->text().isEmpty());
        EXPECT_EQ(angleColour(w), kBlack);
    }
}

TEST_F(HydrantWindow, NozzleChoiceClearsFlowsAndHoseChoiceClearsNothing) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    w->Command1->click();
    // Choosing the 25 mm nozzle rewrites B and φ and empties the first four results. Radius and
    // angle stay, since neither depends on the nozzle.
    w->Combo1->setCurrentText("25");
    EXPECT_EQ(w->Text3->text(), "0.4727");
    EXPECT_EQ(w->Text7->text(), "0.00615384615384615"); // 0.25 / 40.625
    EXPECT_EQ(results(w), (QStringList{"", "", "", "", "29.17", "23.58"}));
    w->Command1->click();
    const QStringList computed = results(w);
    // Each size and material pair sets its resistance in Text6. The results must stay as computed,
    // because a hose choice clears nothing.
    const std::tuple<const char*, const char*, const char*> hoses[] = {
        {"50", "麻织水带", "0.1501"}, {"65", "麻织水带", "0.043"}, {"50", "衬胶水带", "0.0677"}, {"65", "衬胶水带", "0.0172"}};
    for (const auto& [size, material, resistance] : hoses) {
        w->Combo2->setCurrentText(size);
        w->Combo3->setCurrentText(material);
        EXPECT_EQ(w->Text6->text(), resistance) << size << material;
    }
    EXPECT_EQ(results(w), computed);
    // 25 mm nozzle, Hm 20, 20 m of 50 mm unlined hose, as worked by hand.
    w->Combo2->setCurrentText("50");
    w->Combo3->setCurrentText("麻织水带");
    w->Text4->setText("20");
    w->Text5->setText("20");
    w->Command1->click();
    // The same worked line gives hydrant pressure 0.3146 + 0.4465 + 0.02 = 0.7811.
    EXPECT_EQ(results(w), (QStringList{"12.1955", "0.3146", "0.4465", "0.7811", "35.60", "11.54"}));
}

TEST_F(HydrantWindow, ReportSentenceFromTheBoxesAsShown) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    // The sentence is built from the boxes as they stand, so before any computation Qxh and Hxh
    // are blank.
    w->Command2->click();
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->Text1->toPlainText(),
              "充实水柱长度 Hm=10米,水枪喷口直径 df=19毫米,水带长度 Ld=25米,采用直径d=65毫米衬胶水带。"
              "水枪喷口的射流量 Qxh=升/秒,栓口水压 Hxh=MPa。");
    w->Command1->click();
    w->Command2->click();
    EXPECT_EQ(report->Text1->toPlainText(),
              "充实水柱长度 Hm=10米,水枪喷口直径 df=19毫米,水带长度 Ld=25米,采用直径d=65毫米衬胶水带。"
              "水枪喷口的射流量 Qxh=4.6225升/秒,栓口水压 Hxh=0.1647MPa。");
}

TEST_F(HydrantWindow, RefusesInputItCannotComputeWith) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // Each row names one box, the unusable text to put in it and the refusal message expected. The
    // 1e308 hose length overflows instead of failing to parse.
    const Case cases[] = {
        {"Text4", "", "请输入充实水柱！"},
        {"Text4", ".", "请输入充实水柱！"},
        {"Text4", "-5", "充实水柱应为不小于0的数字，请重新输入！"},
        {"Text4", "40", "充实水柱过大，喷嘴水压无解，请调整消火栓设计参数！"},
        {"Text5", "", "请输入水带长度！"},
        {"Text8", "abc", "请输入水带折减系数！"},
        {"Text12", "", "请输入着火点高度！"},
        {"Text13", "1.2.3", "请输入栓口局部水头损失！"},
        {"Text5", "1e308", "计算结果超出范围，请检查输入数据！"},
    };
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        // A valid computation first fills all six results, so the refusal has earlier values to
        // empty.
        w->Command1->click();
        ASSERT_EQ(w->Text14->text(), "29.17");
        auto* input = control<QLineEdit>(w, c.box);
        const QString before = input->text();
        input->setText(c.text);
        clearMessages();
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        EXPECT_EQ(messages().front().title, "Quillmere");
        // No result of the earlier inputs stays beside the refused ones.
        EXPECT_EQ(results(w), QStringList(6, QString()));
        // A refusal leaves αf unchanged.
        EXPECT_EQ(w->Text9->text(), "1.198");
        // The box is restored so the next case starts from the opening inputs.
        input->setText(before);
    }
}

TEST_F(HydrantWindow, EnterComputesAndReturnEscOrCloseBoxShowTheMainWindow) {
    Form11* w = hydrant();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    type(w->Text4, "13");
    // Return in an input box computes, as the new flow for Hm 13 shows.
    QTest::keyClick(w->Text4, Qt::Key_Return);
    EXPECT_EQ(w->Text2->text(), "5.4163");
    // Way 0 clicks Command3, way 1 presses Escape and way 2 closes the window. Each must unload
    // Form11 and leave the main window visible with a WindowState of 0.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Form11* opened = hydrant();
        ASSERT_NE(opened, nullptr);
        FormBase* main = qm::home();
        if (way == 0)
            opened->Command3->click();
        else if (way == 1)
            QTest::keyClick(opened->Text5, Qt::Key_Escape);
        else
            opened->close();
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form11")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
    // The next opening starts again from the initial values.
    Form11* again = hydrant();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Text4->text(), "10");
}
