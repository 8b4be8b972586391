/*
 * Drives the rainwater-system window Form13a through its compute button and checks the six result
 * boxes that results() collects. Each test opens a fresh window in SetUp, types inputs or picks
 * list entries, presses compute, then compares the boxes and the recorded messages. The storm
 * service Form13 supplies the intensity. In the multi-outlet mode the suspended-pipe window
 * Form13g supplies height and length. In the outdoor estimate the drainage pipe calculator Form1
 * does the sizing. flatIntensity fixes the intensity at a chosen number, so flows follow the typed
 * area directly.
 */
#include "common/list_control.h"
#include "pipes/drainage_pipe_window.h"
#include "rain/rain_system_window.h"
#include "rain/suspended_pipe_window.h"
#include "shell/report_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRadioButton>

namespace {

// Message expected whenever the flow is above the largest size of the current material or mode;
// the tests read it through lastMessage().
const QString kTooLarge = QStringLiteral("汇水面积过大，请重新划分汇水区域！");

class RainCalc : public UserDataWindowTest {
protected:
    // Opens Form13a anew for every test and makes it the active window so that typing and clicks
    // reach it; either assertion failing ends the test before f is used.
    void SetUp() override {
        UserDataWindowTest::SetUp();
        f = static_cast<Form13a*>(open(QStringLiteral("Form13a")));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(activate(f));
    }

    // Command1 is the compute button; every calculation in this file goes through it.
    void compute() { click(f->Command1); }

    // The order is intensity, Text8, total flow, flow per pipe, size and gradient. Text8 is the
    // intensity × 0.36 rounded to a whole number: 389.373 × 0.36 = 140.17 gives "140".
    QStringList results() const {
        return {f->Text2->text(), f->Text8->text(), f->Text10->text(),
                f->Text4->text(), f->Text3->text(), f->Text5->text()};
    }
    // Six empty strings, the state a rejected input leaves in every result box.
    static QStringList noResults() { return QStringList(6, QString()); }

    // A formula typed in the custom-formula dialog for the province "自定义": q = A (C, b and n zero),
    // so that the flow per pipe is A × Ψ × F / 10000 exactly.
    void flatIntensity(const QString& A) {
        // The province is set first so the dialog opened through Check2 edits the formula of 自定义;
        // Command2 confirms the typed parameters.
        ASSERT_TRUE(qm::setText(f->Combo6, QStringLiteral("自定义")));
        f->Check2->click();
        Form13* s = form<Form13>();
        type(s->Func_167A, A);
        s->Func_C->setText(QStringLiteral("0"));
        s->Func_b->setText(QStringLiteral("0"));
        s->Func_n->setText(QStringLiteral("0"));
        s->Command2->click();
        // The confirmed dialog goes away, so the rain window is activated again before the test
        // types into it.
        ASSERT_TRUE(activate(f));
    }

    Form13a* f = nullptr;
};

} // namespace

// 天津市, P 3, t 5: q = 3833.34 × (1 + 0.85 lg 3) / 22^0.85 = 5387.97 / 13.8375 = 389.373;
// F 200, Ψ 1.0: Q = 389.373 × 200 / 10000 = 7.78746, between 7.4 and 12 for plastic outlets.
TEST_F(RainCalc, SingleOutletTianjinExampleAndItsReport) {
    // Only the area is typed; t 5, P 3 and Ψ 1.0 are the window's defaults.
    type(f->Text13, QStringLiteral("200"));
    compute();
    EXPECT_TRUE(messages().empty());
    // The gradient box stays empty in the single-outlet mode, which keeps it hidden.
    EXPECT_EQ(results(), (QStringList{"389.373", "140", "7.78746", "7.78746", "De110", ""}));

    // Command3 writes the report into Form9's Text1 and shows Form9.
    click(f->Command3);
    auto* report = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    const QString expected =
        QStringLiteral("城市:天津市- 天津市\r\n"
                       "暴雨强度公式:q=3833.34×(1+0.85LgP)/(T+17)^0.85\r\n"
                       "重现期:3年   降雨历时:5\r\n"
                       "汇水面积:200   径流系数:1.0\r\n"
                       "暴雨强度（L/s·ha）:389.373,总流量：7.787L/s,管道数量1,分区流量为：7.79L/s,"
                       "雨水管径De110mm(塑料管),水力坡降‰。");
    const QString shown = report->Text1->toPlainText();
    // The shown text is split on a newline with an optional carriage return, so the lines match
    // whichever line ending the edit box hands back.
    EXPECT_EQ(shown.split(QRegularExpression(QStringLiteral("\r?\n"))),
              expected.split(QStringLiteral("\r\n")));

    // A second press replaces the text instead of adding to it.
    click(f->Command3);
    EXPECT_EQ(report->Text1->toPlainText(), shown);
}

TEST_F(RainCalc, SafetyFactorAndPipeCountShareTheFlow) {
    // Combo9 holds the safety factor and Combo8 the pipe count. The factor scales the intensity,
    // while the count divides only the flow per pipe, not the total in Text10.
    ASSERT_TRUE(qm::setText(f->Combo9, QStringLiteral("1.5")));
    ASSERT_TRUE(qm::setText(f->Combo8, QStringLiteral("2")));
    type(f->Text13, QStringLiteral("200"));
    compute();
    // 1.5 × 389.373 = 584.059; × 0.36 = 210.26. Flows: 584.059 × 200 / 10000 = 11.68118, per pipe / 2.
    EXPECT_EQ(f->Text2->text(), "584.059");
    EXPECT_EQ(f->Text8->text(), "210");
    EXPECT_EQ(f->Text10->text(), "11.68118");
    EXPECT_EQ(f->Text4->text(), "5.84059");
    // 5.84059 L/s is above the 4.5 L/s that De75 carries (see the 450/451 case below), so De90 is
    // chosen.
    EXPECT_EQ(f->Text3->text(), "De90");
}

TEST_F(RainCalc, WithoutAnAreaOnlyTheIntensityIsShown) {
    // With Text13 empty no message is raised; the intensity and Text8 are filled, and flows and
    // size stay empty.
    compute();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(results(), (QStringList{"389.373", "140", "", "", "", ""}));
}

TEST_F(RainCalc, MissingInputsStopWithTheirMessage) {
    struct Case {
        const char* box;
        const char* message;
    };
    // The area is not required here: an empty Text13 only leaves the flows empty, as the test
    // above shows.
    const Case cases[] = {
        {"Text12", "请输入重现期！"},
        {"Text11", "请输入降水历时！"},
        {"Text14", "请选择径流系数！"},
    };
    for (const Case& c : cases) {
        // Each round first computes with every input valid, so the result boxes are full and the
        // failing compute must also empty them.
        type(f->Text13, QStringLiteral("200"));
        type(f->Text12, QStringLiteral("3"));
        type(f->Text11, QStringLiteral("5"));
        type(f->Text14, QStringLiteral("1.0"));
        compute();
        clearMessages();
        // Only the box under test is cleared; the others keep the values typed above.
        auto* box = control<QLineEdit>(f, QString::fromLatin1(c.box));
        box->clear();
        compute();
        ASSERT_EQ(messages().size(), 1u) << c.box;
        // Every message is shown under the program's title.
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(box->hasFocus()) << c.box;
        EXPECT_EQ(f->Text10->text(), "") << c.box;
        EXPECT_EQ(f->Text3->text(), "") << c.box;
    }
    // Before the storm step nothing reaches the service.
    f->Text12->clear();
    // A marker in the service's Text4 shows whether the rain window wrote to the service at all;
    // with P missing it must survive.
    form<Form13>()->Text4->setText(QStringLiteral("untouched"));
    compute();
    EXPECT_EQ(form<Form13>()->Text4->text(), "untouched");
    EXPECT_EQ(results(), noResults());
}

TEST_F(RainCalc, TextsThatAreNoNumberAreNamedAndFocused) {
    struct Case {
        const char* box;
        const char* text;
        const char* message;
    };
    // Each text has only digits and dots, the only characters the input boxes keep while typing
    // (see the window tests), yet none of them parses as a number.
    const Case cases[] = {
        {"Text12", ".", "重现期不是有效的数字，请重新输入！"},
        {"Text11", "1.2.3", "降水历时不是有效的数字，请重新输入！"},
        {"Text13", ".", "汇水面积不是有效的数字，请重新输入！"},
        {"Text14", "1.2.3", "径流系数不是有效的数字，请重新输入！"},
    };
    for (const Case& c : cases) {
        type(f->Text13, QStringLiteral("200"));
        type(f->Text12, QStringLiteral("3"));
        type(f->Text11, QStringLiteral("5"));
        type(f->Text14, QStringLiteral("1.0"));
        compute();
        clearMessages();
        auto* box = control<QLineEdit>(f, QString::fromLatin1(c.box));
        type(box, QString::fromLatin1(c.text));
        compute();
        ASSERT_EQ(messages().size(), 1u) << c.box;
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(box->hasFocus()) << c.box;
        EXPECT_EQ(results(), noResults()) << c.box;
    }
}

TEST_F(RainCalc, NoIntensityFromTheServiceStopsWithoutAnEarlierValue) {
    type(f->Text13, QStringLiteral("200"));
    compute();
    // The earlier intensity stays on screen until the next compute; the checks below show that a
    // failed lookup clears it rather than reusing it.
    ASSERT_EQ(f->Text2->text(), "389.373");

    // The province "自定义" carries only the placeholders: the service says so and nothing is computed.
    ASSERT_TRUE(qm::setText(f->Combo6, QStringLiteral("自定义")));
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(results(), noResults());

    // A return period of zero has no intensity either.
    ASSERT_TRUE(qm::setText(f->Combo6, QStringLiteral("天津市")));
    type(f->Text12, QStringLiteral("0"));
    // Messages are cleared after typing so only the one raised by this compute is counted.
    clearMessages();
    compute();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(results(), noResults());
}

TEST_F(RainCalc, SingleOutletLimitsThroughTheWindow) {
    ASSERT_NO_FATAL_FAILURE(flatIntensity(QStringLiteral("100"))); // q = 100, so the flow per pipe is F / 100
    struct Case {
        const char* material;
        const char* area;
        const char* size;
    };
    // With q 100 and Ψ 1.0, 450 gives 4.5 L/s, still De75, and 451 gives 4.51 L/s, De90, so each
    // pair shows a size's upper limit is inclusive. 2600, that is 26 L/s, is the last area De160
    // carries.
    const Case cases[] = {
        {"塑料管", "450", "De75"},   {"塑料管", "451", "De90"},   {"塑料管", "2600", "De160"},
        {"铸铁管", "430", "DN75"},   {"铸铁管", "431", "DN100"}, {"钢管", "300", "DN100"},
        {"钢管", "941", "DN125"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(qm::setText(f->Combo5, QString::fromUtf8(c.material)));
        type(f->Text13, QString::fromLatin1(c.area));
        compute();
        EXPECT_EQ(f->Text2->text(), "100.000");
        EXPECT_EQ(f->Text3->text(), QString::fromLatin1(c.size)) << c.material << ' ' << c.area;
        // Text5 stays hidden in the single-outlet mode whatever the material.
        EXPECT_FALSE(f->Text5->isVisible());
    }
    EXPECT_TRUE(messages().empty());

    type(f->Text13, QStringLiteral("2601"));
    compute();
    EXPECT_EQ(lastMessage(), kTooLarge);
    EXPECT_EQ(f->Text3->text(), "");
    // After the message the size is empty, but the per-pipe flow 2601 / 100 = 26.01 is still
    // shown.
    EXPECT_EQ(f->Text4->text(), "26.01");
}

// h 1.0, L 50: I = 1.5 / 50 = 0.03. F 1000 at 天津市: Q = 38.9373 L/s, above the plastic De160
// (33.87) and the metal DN150 (23.94), below De200 (61.37) and DN200 (51.56).
TEST_F(RainCalc, MultiOutletSizesTheSuspendedPipe) {
    // Option2 selects the multi-outlet mode and loads Form13g with its defaults h 1.0 and L 50.
    f->Option2->click();
    auto* pipe = qobject_cast<Form13g*>(qm::forms().find(QStringLiteral("Form13g")));
    ASSERT_NE(pipe, nullptr);
    ASSERT_TRUE(activate(f));
    type(f->Text13, QStringLiteral("1000"));
    compute();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(f->Text15->text(), "0.03");
    // Text5 shows the gradient in per mille: 0.03 × 1000 = 30.00.
    EXPECT_EQ(f->Text5->text(), "30.00");
    EXPECT_EQ(f->Text4->text(), "38.9373");
    EXPECT_EQ(f->Text3->text(), "De200");
    // Combo7 lists each size's capacity at the computed gradient; the first entry that reaches the
    // flow gives the size.
    const double plastic[] = {4.46, 7.05, 12.49, 17.52, 33.87, 61.37, 111.47};
    ASSERT_EQ(qm::ListCount(f->Combo7), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(qm::List(f->Combo7, i).toDouble(), plastic[i], 0.005) << i;

    ASSERT_TRUE(qm::setText(f->Combo5, QStringLiteral("铸铁管")));
    compute();
    EXPECT_EQ(f->Text3->text(), "DN200");
    // After the change to cast iron the list holds the metal capacities, with DN150's 23.94 at
    // index 3.
    EXPECT_NEAR(qm::List(f->Combo7, 3).toDouble(), 23.94, 0.005);
}

TEST_F(RainCalc, MultiOutletChoosesTheFirstRowThatCarriesTheFlow) {
    ASSERT_NO_FATAL_FAILURE(flatIntensity(QStringLiteral("100")));
    f->Option2->click();
    ASSERT_TRUE(activate(f));
    type(f->Text13, QStringLiteral("1240")); // 12.4 L/s: De110 carries 12.49
    compute();
    EXPECT_EQ(f->Text3->text(), "De110");
    type(f->Text13, QStringLiteral("1250"));
    compute();
    // 12.5 L/s exceeds De110's 12.49, so the next row, De125, is taken.
    EXPECT_EQ(f->Text3->text(), "De125");
    EXPECT_TRUE(messages().empty());

    type(f->Text13, QStringLiteral("11200")); // 112 L/s: above De250 (111.47)
    compute();
    EXPECT_EQ(lastMessage(), kTooLarge);
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(f->Text3->text(), "");
    // The gradient box keeps 30.00 even though no size was found.
    EXPECT_EQ(f->Text5->text(), "30.00");
}

TEST_F(RainCalc, UnusableSuspendedPipeInputsAreAskedFor) {
    f->Option2->click();
    Form13g* pipe = form<Form13g>();
    ASSERT_TRUE(activate(f));
    type(f->Text13, QStringLiteral("1000"));
    compute();
    // A first valid compute sets the gradient 0.03, so each case below shows that a bad input
    // discards it.
    ASSERT_EQ(f->Text15->text(), "0.03");

    struct Case {
        const char* h;
        const char* L;
        bool heightAsked;
        const char* message;
    };
    // heightAsked names the box that must take focus, Text1 for height cases and Text2 for length
    // cases. Heights must exceed -0.5 and lengths 0, so -0.5 and 0 are the boundary values
    // rejected.
    const Case cases[] = {
        {"", "50", true, "请输入雨水斗与悬吊管末端高差！"},
        {"abc", "50", true, "雨水斗与悬吊管末端高差应为大于-0.5的数字，请重新输入！"},
        {"-0.5", "50", true, "雨水斗与悬吊管末端高差应为大于-0.5的数字，请重新输入！"},
        {"1.0", "", false, "请输入雨水悬吊管长度！"},
        {"1.0", "0", false, "雨水悬吊管长度应为大于0的数字，请重新输入！"},
        {"1.0", "1.2.3", false, "雨水悬吊管长度应为大于0的数字，请重新输入！"},
    };
    for (const Case& c : cases) {
        pipe->Text1->setText(QString::fromLatin1(c.h));
        pipe->Text2->setText(QString::fromLatin1(c.L));
        // The pipe window is hidden before each compute, so its visibility afterwards shows that
        // the error reopened it.
        pipe->Hide();
        ASSERT_TRUE(activate(f));
        clearMessages();
        compute();
        ASSERT_EQ(messages().size(), 1u) << c.h << '/' << c.L;
        EXPECT_EQ(messages().front().title, "Quillmere");
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(pipe->isVisible());
        EXPECT_EQ(pipe->focusWidget(), c.heightAsked ? pipe->Text1 : pipe->Text2) << c.h << '/' << c.L;
        // The earlier gradient is not used: nothing is computed.
        EXPECT_EQ(results(), noResults());
    }
}

TEST_F(RainCalc, MaterialChoiceRebuildsTheWorkingSizeLists) {
    EXPECT_EQ(qm::List(f->Combo1, 0), "De75");
    EXPECT_EQ(qm::List(f->Combo2, 6), "235.4");
    ASSERT_TRUE(qm::setText(f->Combo5, QStringLiteral("钢管")));
    ASSERT_EQ(qm::ListCount(f->Combo1), 7);
    EXPECT_EQ(qm::List(f->Combo1, 0), "DN75");
    EXPECT_EQ(qm::List(f->Combo2, 6), "300");

    // The drainage materials of the estimate leave the lists as the last roof material left them.
    f->Option3->click();
    EXPECT_EQ(qm::Text(f->Combo5), "混凝土圆管");
    EXPECT_EQ(qm::List(f->Combo1, 0), "DN75");
    // Back in a roof mode the material returns to index 0, plastic, which rebuilds the lists with
    // De sizes.
    f->Option1->click();
    EXPECT_EQ(qm::List(f->Combo1, 0), "De75");
}

// 天津市, P 2, t 20: q = 3833.34 × (1 + 0.85 lg 2) / 37^0.85 = 223.642; Ψ 0.65, F 30000:
// Q = 223.642 × 0.65 × 3 = 436.1019 L/s. Concrete 800 at 2.0 ‰ full: v = 1.176 m/s, Q = 591.122 L/s;
// 700 at its slope carries less.
TEST_F(RainCalc, OutdoorEstimateTakesTheFirstConcreteSizeThatCarriesTheFlow) {
    // Option3 presets t 20, P 2 and Ψ 0.65, the values used in the leading comment.
    f->Option3->click();
    ASSERT_TRUE(activate(f));
    type(f->Text13, QStringLiteral("30000"));
    compute();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(results(), (QStringList{"223.642", "81", "436.1019", "436.1019", "800", "2.0"}));
    // Form1 does the sizing without being shown; its material, fill and size boxes keep what the
    // estimate left in them.
    Form1* pipe = form<Form1>();
    EXPECT_FALSE(pipe->isVisible());
    EXPECT_EQ(qm::Text(pipe->Combo6), "混凝土圆管");
    EXPECT_EQ(qm::Text(pipe->Combo5), "满流");
    EXPECT_EQ(qm::Text(pipe->Combo1), "800");
    EXPECT_EQ(pipe->Text2->text(), "591.122");

    // Two pipes share it: each is sized for half.
    ASSERT_TRUE(qm::setText(f->Combo8, QStringLiteral("2")));
    compute();
    // 436.1019 / 2 = 218.05095 per pipe, while the total in Text10 is unchanged.
    EXPECT_EQ(f->Text4->text(), "218.05095");
    EXPECT_EQ(f->Text10->text(), "436.1019");
}

TEST_F(RainCalc, OutdoorEstimateAtAndJustAboveASizesFlow) {
    ASSERT_NO_FATAL_FAILURE(flatIntensity(QStringLiteral("100")));
    f->Option3->click();
    ASSERT_TRUE(activate(f));
    // Ψ is typed because the outdoor mode presets 0.65; with 1.0 and q 100 the flow is area / 100.
    type(f->Text14, QStringLiteral("1.0"));
    type(f->Text13, QStringLiteral("59112.2")); // 591.122 L/s, the flow of concrete 800 full
    compute();
    EXPECT_EQ(f->Text4->text(), "591.122");
    EXPECT_EQ(f->Text3->text(), "800");
    type(f->Text13, QStringLiteral("59112.3"));
    compute();
    // 591.123 L/s is just above the full flow of the 800 size, so 900 is chosen; the case above
    // shows that an equal flow still counts as carried.
    EXPECT_EQ(f->Text3->text(), "900");
    EXPECT_TRUE(messages().empty());

    // 100000000 / 100 = 1,000,000 L/s, beyond every concrete size.
    type(f->Text13, QStringLiteral("100000000"));
    compute();
    EXPECT_EQ(lastMessage(), kTooLarge);
    EXPECT_EQ(f->Text3->text(), "");
    EXPECT_EQ(f->Text5->text(), "");
    // Form1 is left on 3000, the size it had reached when the search ended.
    EXPECT_EQ(qm::Text(form<Form1>()->Combo1), "3000");
}

TEST_F(RainCalc, OutdoorEstimateUsesTheSameMaterialIndexInTheDrainagePipeCalculator) {
    f->Option3->click();
    ASSERT_TRUE(activate(f));
    // The material is chosen by index; the checks below show Form1's Combo6 takes the same index
    // and so the same text.
    qm::setListIndex(f->Combo5, 3);
    type(f->Text13, QStringLiteral("1000"));
    compute();
    Form1* pipe = form<Form1>();
    EXPECT_EQ(qm::ListIndex(pipe->Combo6), 3);
    EXPECT_EQ(qm::Text(pipe->Combo6), qm::Text(f->Combo5));
    // The window's size and Text5 are read back from Form1's Combo1 and Combo2 after the estimate.
    EXPECT_EQ(f->Text3->text(), qm::Text(pipe->Combo1));
    EXPECT_EQ(f->Text5->text(), qm::Text(pipe->Combo2));
}

TEST_F(RainCalc, PipeCheckOpensTheDrainagePipeCalculatorAndUnticks) {
    f->Option3->click();
    qm::setListIndex(f->Combo5, 3);
    // Check1 is enabled only in the outdoor mode. A click opens Form1 on the same material and
    // ticks Form1's Check1, then the box unticks itself.
    f->Check1->click();
    EXPECT_FALSE(f->Check1->isChecked());
    Form1* pipe = form<Form1>();
    EXPECT_TRUE(pipe->isVisible());
    EXPECT_EQ(qm::ListIndex(pipe->Combo6), 3);
    EXPECT_TRUE(pipe->Check1->isChecked());
    EXPECT_TRUE(f->isVisible());

    // An estimate while it is open leaves it on full flow and the chosen size.
    ASSERT_TRUE(activate(f));
    type(f->Text13, QStringLiteral("1000"));
    compute();
    // With Form1 open, compute still sets it to full flow and writes the chosen size into its
    // Combo1.
    EXPECT_TRUE(pipe->isVisible());
    EXPECT_EQ(qm::Text(pipe->Combo5), "满流");
    EXPECT_EQ(qm::Text(pipe->Combo1), f->Text3->text());
}
