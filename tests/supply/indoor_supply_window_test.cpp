/*
 * Tests Form17, the indoor supply window. It takes the equivalent Ng in Text1 and the largest
 * fixture flow qmax in Text2, either typed in manual mode (Option1) or returned from the shared
 * Fixture table (Option2). Command1 computes the design flow Text3, its hourly form Text12,
 * velocity and losses for the size and material chosen. Command3 shows a summary in Form9. The
 * building type in Combo1 selects the method. Square-root types use α in Text13, and percentage
 * types open the wide table with their coefficient column at once. The residential type takes qmax
 * as the flow.
 */
#include "supply/indoor_supply_window.h"

#include "common/list_control.h"
#include "supply/fixture_window.h"
#include "supply/supply_fixtures.h"
#include "support/window_test.h"

#include <QPlainTextEdit>

using namespace qm;

class IndoorSupplyWindowTest : public WindowTest {
protected:
    Form17* openForm17() { return static_cast<Form17*>(open(QStringLiteral("Form17"))); }
    // The velocity box's text colour marks the result: red for the 1.932 m/s case and black for
    // zero flow.
    static QColor velocityColour(const Form17* w) { return w->Text5->palette().color(QPalette::Text); }
    // Ng and qmax typed in 手写 mode, then 计 算.
    void computeManual(Form17* w, const QString& ng, const QString& qmax) {
        type(w->Text1, ng);
        type(w->Text2, qmax);
        click(w->Command1);
    }
};

TEST_F(IndoorSupplyWindowTest, OpensOnOfficesWithTheFirstMaterialAndItsSecondSize) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("室内给水系统_")));
    EXPECT_EQ(ListCount(w->Combo1), 18);
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("办公楼、商场"));
    EXPECT_EQ(List(w->Combo1, 8), QStringLiteral("宿舍(I、II类)、旅馆、招待所、宾馆"));
    EXPECT_EQ(List(w->Combo1, 17), QStringLiteral("住宅建筑"));
    EXPECT_EQ(w->Text13->text(), QStringLiteral("1.5"));
    EXPECT_EQ(ListCount(w->Combo8), 28);
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(w->Option2->toolTip(), QStringLiteral("双击本项输入数据"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0.00"));
    EXPECT_EQ(ListCount(w->Combo3), 33);
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("衬塑钢管"));
    // The initial size is the first material's second size, and Text8 mirrors the catalogue inner
    // diameter in Combo7 until Check1 is ticked.
    EXPECT_EQ(ListIndex(w->Combo2), 1);
    EXPECT_EQ(w->Text8->text(), Text(w->Combo7));
    EXPECT_FALSE(w->Text8->isEnabled());
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(Text(w->Combo6), QStringLiteral("10"));
    EXPECT_EQ(w->Combo5->currentText(), QStringLiteral("1.0"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("计 算"));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("查  看"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("返  回"));
    EXPECT_EQ(w->计算器->text(), QStringLiteral("计算器"));
}

TEST_F(IndoorSupplyWindowTest, OfficeSegmentSizedAndReported) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(setText(w->Combo2, QStringLiteral("DN25")));
    w->Check1->setChecked(true);
    type(w->Text8, QStringLiteral("25.0"));
    type(w->Text7, QStringLiteral("10"));
    // Check1 with a typed inner diameter of 25.0 mm takes the catalogue value out of the result.
    computeManual(w, QStringLiteral("10"), QStringLiteral("0.2"));
    // qg = 0.2 × 1.5 × √10 = 0.94868; 3.6 qg = 3.41526.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0.949"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("3.415"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("10"));
    EXPECT_EQ(w->Text10->text(), QStringLiteral("0.1822"));
    // v = 0.00094868 / (π × 0.025² / 4) = 1.9327, shown truncated as 1.932. The segment loss is
    // 0.1822 × 10 m = 1.822.
    EXPECT_EQ(w->Text5->text(), QStringLiteral("1.932"));
    EXPECT_EQ(velocityColour(w), QColor(255, 0, 0));
    EXPECT_EQ(w->Text11->text(), QStringLiteral("1.822"));

    click(w->Command3);
    FormBase* viewer = forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    auto* text = viewer->findChild<QWidget*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    // The viewer's Text1 may be a plain-text edit or a line edit, so both are read.
    const QString shown = qobject_cast<QPlainTextEdit*>(text) ? qobject_cast<QPlainTextEdit*>(text)->toPlainText()
                                                              : qobject_cast<QLineEdit*>(text)->text();
    EXPECT_EQ(shown, QStringLiteral("建筑物类型为：办公楼、商场，α=1.5，当量10，流量0.949L/s，采用衬塑钢管，管径DN25，"
                                    "管段长度10m，流速1.932m/s，单位水头损失0.1822mH2O/m，沿程水头损失1.822mH2O。"));
}

TEST_F(IndoorSupplyWindowTest, SquareRootFlowBetweenItsBounds) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* ng;
        const char* qmax;
        const char* flow;
    } cases[] = {
        // One flush-valve closet: 0.212 + 1.2 exceeds the bound 0.2 × (0.5 + 5.5).
        {"0.5", "1.2", "1.20"},
        // No flow by the formula: the largest fixture's own flow.
        {"0", "0.15", "0.15"},
    };
    for (const Case& c : cases) {
        computeManual(w, QString::fromLatin1(c.ng), QString::fromLatin1(c.qmax));
        EXPECT_EQ(w->Text3->text(), QString::fromLatin1(c.flow)) << c.ng;
    }
    // With Ng and qmax both 0, every result shows 0.00 and the velocity turns back to black.
    computeManual(w, QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text10->text(), QStringLiteral("0.00"));
    EXPECT_EQ(velocityColour(w), QColor(0, 0, 0));
}

TEST_F(IndoorSupplyWindowTest, PercentageTypesFillTheWideTableAtOnce) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    // Type 10 is a percentage type: the table opens wide at once, Option2 is forced on, Option1 is
    // disabled, α is emptied and the caller code is 0.
    setListIndex(w->Combo1, 10);
    Fixture* table = form<Fixture>();
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->widthTwips(), Fixture::kWideWidth);
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_TRUE(w->Text13->text().isEmpty());
    EXPECT_EQ(table->Text7->text(), QStringLiteral("0"));
    EXPECT_TRUE(table->Text6[0]->isEnabled());
    // The coefficients come from SimultaneousUseColumn(10), so row 15 shows 0.33 as in the table
    // data.
    EXPECT_EQ(table->Text6[15]->text(), QStringLiteral("0.33"));
    EXPECT_EQ(table->Text6[21]->text(), QStringLiteral("1.00"));
    EXPECT_EQ(table->Text3[kFlushValveRow]->text(), QStringLiteral("6.00"));
    EXPECT_EQ(table->Text4[kFlushValveRow]->text(), QStringLiteral("1.20"));
    EXPECT_EQ(table->Text2[22]->text(), QStringLiteral("家用洗衣机水嘴"));
    EXPECT_FALSE(table->Command5->isEnabled());

    // Another percentage type refills at once with its own column and no quantities.
    table->Text5[3]->setText(QStringLiteral("7"));
    // Changing to type 11 reloads the coefficients and zeroes the quantity typed in row 3.
    setListIndex(w->Combo1, 11);
    EXPECT_EQ(table->Text5[3]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(table->Text6[15]->text(), QStringLiteral("1.00"));
}

TEST_F(IndoorSupplyWindowTest, SquareRootTypesFillTheNarrowTableWithTheHalfEquivalentCloset) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    // Type 9 is a square-root type with α 3.0. Only choosing Option2 shows its narrow table, with
    // the coefficients disabled and the closet's equivalent at 0.50.
    setListIndex(w->Combo1, 9);
    EXPECT_EQ(w->Text13->text(), QStringLiteral("3.0"));
    w->Option2->setChecked(true);
    Fixture* table = form<Fixture>();
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->widthTwips(), Fixture::kNarrowWidth);
    EXPECT_FALSE(table->Text6[0]->isEnabled());
    EXPECT_EQ(table->Text3[kFlushValveRow]->text(), QStringLiteral("0.50"));
    EXPECT_EQ(table->Text4[kFlushValveRow]->text(), QStringLiteral("1.20"));

    // Two closets and two basins returned: Nr counts the closets at 6.0 each.
    table->Text5[kFlushValveRow]->setText(QStringLiteral("2"));
    table->Text5[2]->setText(QStringLiteral("2"));
    table->Command4->click();
    // 2 × 0.50 for the closets + 2 × 0.75 for the basins = 2.5.
    EXPECT_EQ(table->Text9->text(), QStringLiteral("2.5"));
    table->Command5->click();
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("1.20"));
    // Text14 counts the flush-valve closets returned (2), which feeds Nr.
    EXPECT_EQ(table->Text14->text(), QStringLiteral("2"));
    EXPECT_TRUE(table->Option1->isChecked());
    click(w->Command1);
    // 0.2·3·√2.5 + 1.2 = 2.1487 against the bound 0.2·(2.5 + 5.5·2) = 2.7.
    EXPECT_EQ(w->Text4->text(), QStringLiteral("13.5"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2.149"));
}

TEST_F(IndoorSupplyWindowTest, FlushValveClosetsPartlyInUseDrawOneClosetsFlow) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo1, 10);
    Fixture* table = form<Fixture>();
    table->Text5[0]->setText(QStringLiteral("10"));               // 10 × 0.33 × 1.00
    table->Text5[kFlushValveRow]->setText(QStringLiteral("5")); // 5 × 0.02 × 6.00
    table->Command4->click();
    // 3.3 + 0.6: the closets' share is taken out of the flow and replaced by one closet's flow.
    EXPECT_EQ(table->Text9->text(), QStringLiteral("3.9"));
    table->Command5->click();
    click(w->Command1);
    // 0.2·3.9 = 0.78; b·c = 0.1, so the closets' 0.12 L/s becomes 1.2 L/s: 1.86.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("1.86"));

    // Fifty closets all in use together (b·c = 1) keep their summed share.
    table->Show();
    table->Text5[kFlushValveRow]->setText(QStringLiteral("50"));
    table->Command4->click();
    table->Command5->click();
    click(w->Command1);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("9.3"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("1.86")); // 0.2·9.3
}

TEST_F(IndoorSupplyWindowTest, PercentageFlowWithoutFixtureFlowHasNoFlushValveRuleNorBound) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo1, 13);
    Fixture* table = form<Fixture>();
    table->Text5[kFlushValveRow]->setText(QStringLiteral("5"));
    table->Command4->click();
    table->Command5->click();
    // Ng and qmax are then typed over the returned values, and qmax 0 leaves plain 0.2 × 10 =
    // 2.00.
    w->Text1->setText(QStringLiteral("10"));
    w->Text2->setText(QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2.00"));
}

TEST_F(IndoorSupplyWindowTest, DoubleClickShowsTheTableAgainWithItsQuantities) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo1, 12);
    Fixture* table = form<Fixture>();
    table->Text5[4]->setText(QStringLiteral("3"));
    // Command9 hides the table without returning; double-clicking Option2 (as its tooltip asks)
    // shows it again with row 4's quantity kept.
    table->Command9->click();
    EXPECT_FALSE(table->isVisible());
    QTest::mouseDClick(w->Option2, Qt::LeftButton);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->Text5[4]->text(), QStringLiteral("3"));
}

TEST_F(IndoorSupplyWindowTest, ManualModeClearsTheTablesQuantitiesButNotItsCaller) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo1, 9);
    w->Option2->setChecked(true);
    Fixture* table = form<Fixture>();
    table->Text7->setText(QStringLiteral("1"));
    table->Text5[0]->setText(QStringLiteral("4"));
    table->Text6[0]->setText(QStringLiteral("0.5"));
    // Going back to manual mode resets Ng to 0 and the table's quantities and coefficients, but
    // keeps its caller code.
    w->Option1->setChecked(true);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(table->Text5[0]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(table->Text6[0]->text(), QStringLiteral("1.00"));
    EXPECT_EQ(table->Text7->text(), QStringLiteral("1"));
}

TEST_F(IndoorSupplyWindowTest, ResidentialTypeTakesTheFlowItIsGiven) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    setListIndex(w->Combo1, 17);
    // Type 17 disables both modes, stays in manual mode and empties α.
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_FALSE(w->Option2->isEnabled());
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Text13->text().isEmpty());
    click(w->Command1);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0.00"));
    w->Text2->setText(QStringLiteral("0.5"));
    // A flow typed into Text3 is overwritten: the flow becomes qmax 0.5, and 3.6 × 0.50 = 1.80.
    w->Text3->setText(QStringLiteral("0.3"));
    click(w->Command1);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0.50"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("1.80"));
}

TEST_F(IndoorSupplyWindowTest, MaterialsBringTheirFrictionRows) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    // Choosing a material reloads C (Text9), the items and choice of Combo6, the factor in Combo5
    // and the size list, resetting Combo2 to its first size.
    ASSERT_TRUE(setText(w->Combo3, QStringLiteral("PP-R给水管S4")));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(items(w->Combo6), QStringList({"10", "20", "30", "40"}));
    EXPECT_TRUE(w->Combo6->isEnabled());
    EXPECT_EQ(Text(w->Combo6), QStringLiteral("20"));
    EXPECT_EQ(w->Combo5->currentText(), QStringLiteral("1.0"));
    setListIndex(w->Combo6, 0);
    // Item "10" of Combo6 changes the factor from 1.0 to 1.061.
    EXPECT_EQ(w->Combo5->currentText(), QStringLiteral("1.061"));
    EXPECT_EQ(ListIndex(w->Combo2), 0);
    EXPECT_EQ(w->Text8->text(), Text(w->Combo7));

    ASSERT_TRUE(setText(w->Combo3, QStringLiteral("ABS给水管PN1.0MPa")));
    // With a single item Combo6 is disabled and the factor stays 1.0.
    EXPECT_EQ(items(w->Combo6), QStringList({"23"}));
    EXPECT_FALSE(w->Combo6->isEnabled());
    EXPECT_EQ(w->Combo5->currentText(), QStringLiteral("1.0"));

    // A material the original table left out gets its own coefficient, not the previous material's.
    ASSERT_TRUE(setText(w->Combo3, QStringLiteral("不锈钢管")));
    // Each material sets C itself: 130 here, then 140 again for the next one.
    EXPECT_EQ(w->Text9->text(), QStringLiteral("130"));
    ASSERT_TRUE(setText(w->Combo3, QStringLiteral("铝塑复合管")));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("140"));
    EXPECT_EQ(items(w->Combo6), QStringList({"10"}));
    EXPECT_FALSE(w->Combo6->isEnabled());
}

TEST_F(IndoorSupplyWindowTest, TypedInnerDiameterLastsUntilUnticked) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    const QString catalogue = w->Text8->text();
    w->Check1->setChecked(true);
    EXPECT_TRUE(w->Text8->isEnabled());
    type(w->Text8, QStringLiteral("30"));
    // Unticking throws away the typed 30 and restores the catalogue diameter.
    w->Check1->setChecked(false);
    EXPECT_EQ(w->Text8->text(), catalogue);
    EXPECT_FALSE(w->Text8->isEnabled());
}

TEST_F(IndoorSupplyWindowTest, UnusableInputsAreAskedForAndLeaveNoResults) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    computeManual(w, QStringLiteral("10"), QStringLiteral("0.2"));
    const QString flow = w->Text3->text();
    struct Case {
        QLineEdit* box;
        const char* text;
        const char* message;
    } cases[] = {
        {w->Text1, ".", "请输入当量数"},
        {w->Text13, "", "请输入建筑系数"},
        {w->Text7, ".", "请输入管段长度"},
    };
    for (const Case& c : cases) {
        const QString before = c.box->text();
        // A first compute confirms the valid baseline flow before the bad value is put in.
        click(w->Command1);
        ASSERT_EQ(w->Text3->text(), flow);
        c.box->setText(QString::fromLatin1(c.text));
        clearMessages();
        click(w->Command1);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        // Each refusal names the missing value, focuses its box and blanks all five results.
        EXPECT_TRUE(c.box->hasFocus()) << c.message;
        // None of the results of the earlier inputs is left.
        for (QLineEdit* result : {w->Text3, w->Text12, w->Text5, w->Text10, w->Text11})
            EXPECT_EQ(result->text(), QString()) << c.message << " " << result->objectName().toStdString();
        c.box->setText(before);
    }
    w->Check1->setChecked(true);
    // With Check1 ticked, an inner diameter of 0 is refused with its own message.
    w->Text8->setText(QStringLiteral("0"));
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入管道内径"));
    // An empty length is no error: the segment loss is 0.
    w->Check1->setChecked(false);
    w->Text7->clear();
    click(w->Command1);
    EXPECT_EQ(w->Text11->text(), QStringLiteral("0"));
}

TEST_F(IndoorSupplyWindowTest, ReturnBringsTheMainWindowBack) {
    Form17* w = openForm17();
    ASSERT_NE(w, nullptr);
    click(w->Command2);
    // settle() lets the close run: Form17 is unloaded and the main window is shown again.
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form17")));
    EXPECT_TRUE(home()->isVisible());
}
