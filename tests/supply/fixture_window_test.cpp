/*
 * Drives the fixture table window Fixture the way its callers do. Text7 holds the caller code: 0
 * as the supply window sets it, and 1 for the drainage caller, registered here as a fake Form16.
 * Rows come from SupplyFixtureTable. Command4 fills each row's flow (Text4), the equivalent sum
 * (Text9) and the largest flow (Text12). Command3 adds these into Text10 and Text13, and Command1,
 * Command6 and Enter in Text8 write results back to the caller. Every step validates the row boxes
 * first and leaves no earlier result behind. Command2 and Command8 clear different sets of boxes.
 */
#include "supply/fixture_window.h"

#include "common/form_registry.h"
#include "supply/supply_fixtures.h"
#include "support/window_test.h"

#include <QKeyEvent>

using namespace qm;

namespace {

// A calculator that receives the table's results in its Text1 and Text2, as the drainage window does.
class FakeDrainageWindow : public FormBase {
public:
    // Two line edits under client() with the object names Text1 and Text2, so results returned
    // with caller code 1 can be read back.
    FakeDrainageWindow() : FormBase(QStringLiteral("Form16"), QStringLiteral("室内排水系统"), 3000, 2000) {
        Text1 = new QLineEdit(client());
        Text1->setObjectName(QStringLiteral("Text1"));
        Text2 = new QLineEdit(client());
        Text2->setObjectName(QStringLiteral("Text2"));
    }
    QLineEdit* Text1;
    QLineEdit* Text2;
};

} // namespace

class FixtureWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Registered after the base SetUp so that loading Form16 builds this fake instead of the
        // real drainage window.
        forms().registerFactory(QStringLiteral("Form16"), [] { return new FakeDrainageWindow; });
    }

    // Fills the table with the supply rows as a supply caller does, for caller code `code`.
    Fixture* fillSupply(const QString& code) {
        // Sets the caller code before Command8, because the full clear keeps Text7 but resets
        // everything else. The rows are then written and Command2 resets the quantities to 0.00
        // and the coefficients to 1.00.
        Fixture* f = form<Fixture>();
        f->Text7->setText(code);
        f->Command8->click();
        for (int i = 0; i < kFixtureRows; ++i) {
            f->Text2[i]->setText(QString::fromUtf8(SupplyFixtureTable()[i].name));
            f->Text3[i]->setText(QString::fromUtf8(SupplyFixtureTable()[i].equivalent));
        }
        f->Command2->click();
        f->Show();
        return f;
    }
    // Later reads expect values written by earlier calls, so each call must reach the same loaded
    // Form16.
    FakeDrainageWindow* drainage() { return static_cast<FakeDrainageWindow*>(forms().load(QStringLiteral("Form16"))); }
};

TEST_F(FixtureWindowTest, CreatedHiddenWithItsRowsAndButtons) {
    Fixture* f = form<Fixture>();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("卫生器具表_")));
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    // Row labels are found by their indexed names and run from 1 to 23.
    EXPECT_EQ(control<QLineEdit>(f, QStringLiteral("Text1(0)"))->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(f, QStringLiteral("Text1(22)"))->text(), QStringLiteral("23"));
    EXPECT_TRUE(f->Text2[5]->isReadOnly());
    // The flow column is disabled, and the result buttons stay off until a sum has been computed.
    EXPECT_FALSE(f->Text4[0]->isEnabled());
    EXPECT_EQ(f->Text5[3]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(f->Text6[3]->text(), QStringLiteral("1.00"));
    EXPECT_EQ(f->Text7->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Text8->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->Command3->isEnabled());
    EXPECT_FALSE(f->Command5->isEnabled());
    EXPECT_FALSE(f->Command6->isEnabled());
    EXPECT_FALSE(f->Option1->isChecked());
    EXPECT_FALSE(f->Option2->isChecked());
    EXPECT_EQ(f->Command4->text(), QStringLiteral("当量计算"));
    EXPECT_EQ(f->Command1->text(), QStringLiteral("返回(&R)"));
    EXPECT_EQ(f->Command2->text(), QStringLiteral("清零(&C)"));
    EXPECT_EQ(f->defaultButton(), f->Command1);
}

// Supply callers get a flow of 0.2 × equivalent per row: 1.00 gives 0.20 and 0.75 gives 0.15. The
// largest flow is 0.20.
TEST_F(FixtureWindowTest, EquivalentSumCountsCoefficientsAndIdenticalSegments) {
    Fixture* f = fillSupply(QStringLiteral("0"));
    type(f->Text5[0], QStringLiteral("2"));  // 2 × 1.00
    type(f->Text5[2], QStringLiteral("3"));  // 3 × 0.75 at b 0.5
    type(f->Text6[2], QStringLiteral("0.5"));
    f->Text8->setText(QStringLiteral("3"));
    click(f->Command4);
    // (2·1·1.00 + 3·0.5·0.75) · 3 = 9.375
    EXPECT_EQ(f->Text9->text(), QStringLiteral("9.375"));
    // Expected row flows for a supply caller: 0.2 × equivalent, so 1.00 gives 0.20 and 0.75 gives
    // 0.15.
    EXPECT_EQ(f->Text4[0]->text(), QStringLiteral("0.20"));
    EXPECT_EQ(f->Text4[2]->text(), QStringLiteral("0.15"));
    EXPECT_EQ(f->Text12->text(), QStringLiteral("0.20"));
    EXPECT_TRUE(f->Command3->isEnabled());
    EXPECT_TRUE(f->Command5->isEnabled());
    EXPECT_TRUE(f->Command6->isEnabled());
    EXPECT_TRUE(f->isVisible());
}

// With every quantity 0 the sum is written as a bare "0", and no row counts toward the largest
// flow, even though each row still shows its flow.
TEST_F(FixtureWindowTest, EmptyTableSumsToZero) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    click(f->Command4);
    EXPECT_EQ(f->Text9->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Text12->text(), QStringLiteral("0"));
    f->Command1->click();
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(drainage()->Text2->text(), QStringLiteral("0"));
}

// A box that is no number is named with its row; nothing is written, also not to the caller.
TEST_F(FixtureWindowTest, BoxThatIsNoNumberIsNamedAndNoEarlierSumIsLeft) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    ASSERT_TRUE(activate(f));
    f->Text5[0]->setText(QStringLiteral("2"));
    f->Command4->click();
    // A valid sum of 2 first, so each case can show that it is cleared rather than kept.
    ASSERT_EQ(f->Text9->text(), QStringLiteral("2"));
    const QString name = f->Text2[2]->text();
    struct Case {
        QLineEdit* box;
        const char* text;
        QString message;
    };
    // Row numbers in the messages are one-based (index 2 is row 3). An empty box or a lone "."
    // counts as no number.
    const Case cases[] = {
        {f->Text5[2], "1.2.3", QStringLiteral("第3行“%1”的数量不是数字，请重新输入！").arg(name)},
        {f->Text5[2], "", QStringLiteral("第3行“%1”的数量不是数字，请重新输入！").arg(name)},
        {f->Text6[2], ".", QStringLiteral("第3行“%1”的同时使用系数不是数字，请重新输入！").arg(name)},
        {f->Text3[2], "x", QStringLiteral("第3行“%1”的当量不是数字，请重新输入！").arg(name)},
        {f->Text8, ".", QStringLiteral("相同管段数不是数字，请重新输入！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.text);
        // Each bad text is undone after its case and the table is computed again, so every case
        // starts from a valid table with the sum of 2.
        const QString kept = c.box->text();
        c.box->setText(QString::fromUtf8(c.text));
        clearMessages();
        f->Command4->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, c.message);
        // Focus moves to the box that holds the bad text.
        EXPECT_EQ(f->focusWidget(), c.box);
        // The sum of the earlier quantities can be neither seen, added up nor returned.
        EXPECT_EQ(f->Text9->text(), QString());
        EXPECT_EQ(f->Text12->text(), QStringLiteral("0"));
        EXPECT_FALSE(f->Command3->isEnabled());
        EXPECT_FALSE(f->Command5->isEnabled());
        c.box->setText(kept);
        f->Command4->click();
        ASSERT_EQ(f->Text9->text(), QStringLiteral("2"));
        ASSERT_TRUE(f->Command5->isEnabled());
    }
    // 返回 reads no segment count, but the rows must hold numbers before anything reaches the caller.
    drainage()->Text1->setText(QStringLiteral("earlier"));
    f->Text5[4]->setText(QStringLiteral("1.2.3"));
    clearMessages();
    // Command1 checks the quantities before it returns anything, so the caller's Text1 keeps its
    // earlier text and the table stays open.
    f->Command1->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("第5行“%1”的数量不是数字，请重新输入！").arg(f->Text2[4]->text()));
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("earlier"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FixtureWindowTest, SumBeyondTheRangeOfNumbersIsRefused) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    ASSERT_TRUE(activate(f));
    f->Text5[0]->setText(QStringLiteral("2"));
    f->Command4->click();
    ASSERT_EQ(f->Text9->text(), QStringLiteral("2"));
    // 2 × 1.00 × 1.00 × 1e308 segments is no number: not a sum of 0, nor the earlier 2.
    f->Text8->setText(QStringLiteral("1e308"));
    clearMessages();
    f->Command4->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("计算结果超出范围，请检查输入数据"));
    // The overflow message puts focus on the first quantity box, not on the segment count that
    // caused the overflow.
    EXPECT_EQ(f->focusWidget(), f->Text5[0]);
    EXPECT_EQ(f->Text9->text(), QString());
    EXPECT_FALSE(f->Command5->isEnabled());
    // 返回 leaves the segment count out, but an equivalent of 1e308 overflows as well.
    f->Text8->setText(QStringLiteral("1"));
    f->Text3[0]->setText(QStringLiteral("1e308"));
    drainage()->Text1->setText(QStringLiteral("earlier"));
    clearMessages();
    f->Command1->click();
    EXPECT_EQ(lastMessage(), QStringLiteral("计算结果超出范围，请检查输入数据"));
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("earlier"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FixtureWindowTest, FlushValveClosetDrawsItsFullFlowForSupplyCallers) {
    // The same form is refilled by fillSupply on each pass; for a supply caller the flush-valve
    // row flows 1.20 whether its equivalent is 0.50 or 6.00.
    for (const char* equivalent : {"0.50", "6.00"}) {
        Fixture* f = fillSupply(QStringLiteral("0"));
        f->Text3[kFlushValveRow]->setText(QString::fromLatin1(equivalent));
        f->Text5[kFlushValveRow]->setText(QStringLiteral("1"));
        f->Command4->click();
        EXPECT_EQ(f->Text4[kFlushValveRow]->text(), QStringLiteral("1.20")) << equivalent;
        EXPECT_EQ(f->Text12->text(), QStringLiteral("1.20")) << equivalent;
    }
}

TEST_F(FixtureWindowTest, DrainageCallerFlowsAreAThirdOfTheEquivalent) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    f->Command4->click();
    // Drainage callers divide by three: 1.00 × 0.3333334 shows as 0.33.
    EXPECT_EQ(f->Text4[kFlushValveRow]->text(), QStringLiteral("2.00")); // 6.00 × 0.3333334
    EXPECT_EQ(f->Text4[0]->text(), QStringLiteral("0.33"));
}

TEST_F(FixtureWindowTest, LargestFlowKeepsTheEarlierRowAndComparesNumbers) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    // Flows are equivalent / 3 here: 27.00 gives 9.00 and 30.00 gives 10.00.
    f->Text3[3]->setText(QStringLiteral("27.00")); // 9.00 L/s
    f->Text3[4]->setText(QStringLiteral("30.00")); // 10.00 L/s, larger although "1" < "9" as text
    f->Text3[5]->setText(QStringLiteral("30.000"));
    for (int row : {3, 4, 5})
        f->Text5[row]->setText(QStringLiteral("1"));
    f->Command4->click();
    EXPECT_EQ(f->Text12->text(), QStringLiteral("10.00"));
    // Ties keep the earlier row's text.
    f->Text4[5]->setEnabled(true);
    f->Text3[4]->setText(QStringLiteral("3"));
    f->Text3[5]->setText(QStringLiteral("3.0"));
    // A quantity of 0 takes row 3 out of the largest-flow search, leaving rows 4 and 5 tied at
    // 1.00.
    f->Text5[3]->setText(QStringLiteral("0"));
    f->Command4->click();
    EXPECT_EQ(f->Text12->text(), QStringLiteral("1.00"));
}

TEST_F(FixtureWindowTest, AccumulationAddsEachPressAndReturnsTheAccumulatedResult) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    f->Text5[0]->setText(QStringLiteral("2"));
    f->Command4->click();
    // Each press adds the current sum of 2 to Text10, giving 4. Text13 stays 0.33, so the largest
    // flows are not added together.
    f->Command3->click();
    f->Command3->click(); // nothing guards against adding one table twice
    EXPECT_EQ(f->Text10->text(), QStringLiteral("4"));
    EXPECT_EQ(f->Text13->text(), QStringLiteral("0.33"));
    // Command6 hides the table and returns the accumulated pair, not the current one.
    f->Command6->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("4"));
    EXPECT_EQ(drainage()->Text2->text(), QStringLiteral("0.33"));
    // Only a supply caller's returns touch the flush-valve counts and the 当前/累计 pair.
    EXPECT_FALSE(f->Option2->isChecked());
    EXPECT_EQ(f->Text15->text(), QStringLiteral("0"));
}

TEST_F(FixtureWindowTest, QuickReturnOnEnterLeavesOutTheIdenticalSegmentFactor) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    ASSERT_TRUE(activate(f));
    f->Text5[0]->setText(QStringLiteral("2"));
    f->Text8->setText(QStringLiteral("3"));
    f->Command4->click();
    EXPECT_EQ(f->Text9->text(), QStringLiteral("6"));
    f->Text8->setFocus();
    // Enter in the segment box returns Ng without the segment factor (6 / 3 = 2) while Text9 keeps
    // showing 6.
    QTest::keyClick(f->Text8, Qt::Key_Return);
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("2"));
    EXPECT_EQ(drainage()->Text2->text(), QStringLiteral("0.33"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(drainage()->isVisible());
    EXPECT_EQ(f->Text9->text(), QStringLiteral("6"));
}

TEST_F(FixtureWindowTest, ClearingKeepsWhatEachButtonDoesNotOwn) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    f->Text5[1]->setText(QStringLiteral("4"));
    f->Text6[1]->setText(QStringLiteral("0.3"));
    f->Text8->setText(QStringLiteral("2"));
    f->Command4->click();
    f->Command3->click();
    // Command8 resets the quantities and the segment count to their defaults and every result box
    // to 0. It keeps the coefficients and the caller code.
    f->Command8->click(); // 全部清零
    EXPECT_EQ(f->Text5[1]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(f->Text6[1]->text(), QStringLiteral("0.3"));
    EXPECT_EQ(f->Text8->text(), QStringLiteral("1"));
    for (QLineEdit* box : {f->Text9, f->Text10, f->Text12, f->Text13, f->Text14, f->Text15})
        EXPECT_EQ(box->text(), QStringLiteral("0")) << box->objectName().toStdString();
    EXPECT_EQ(f->Text7->text(), QStringLiteral("1"));
    f->Text5[1]->setText(QStringLiteral("4"));
    // Command2 resets only the quantities and the coefficients.
    f->Command2->click(); // 清零
    EXPECT_EQ(f->Text5[1]->text(), QStringLiteral("0.00"));
    EXPECT_EQ(f->Text6[1]->text(), QStringLiteral("1.00"));
}

TEST_F(FixtureWindowTest, AccessKeysReachTheButtonsOutOfView) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    ASSERT_TRUE(activate(f));
    f->Text5[0]->setText(QStringLiteral("2"));
    f->Text6[0]->setText(QStringLiteral("0.5"));
    f->Text8->setFocus();
    // An access key presses its button the way a click shows it, a moment later.
    QTest::keyClick(f->Text8, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->Text5[0]->text() == QStringLiteral("0.00"); }, kStateWaitMs))
        << "Alt+C did not press 清零 within " << kStateWaitMs / 1000 << " s: the count reads "
        << f->Text5[0]->text().toStdString();
    EXPECT_EQ(f->Text6[0]->text(), QStringLiteral("1.00"));
    f->Text5[0]->setText(QStringLiteral("3"));
    QTest::keyClick(f->Text8, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }, kStateWaitMs));
    EXPECT_EQ(drainage()->Text1->text(), QStringLiteral("3"));
}

TEST_F(FixtureWindowTest, CloseBoxOnlyHidesTheTable) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    f->Text5[2]->setText(QStringLiteral("5"));
    // close() only hides: the form stays loaded and keeps its quantities. settle() lets any
    // deferred close run first.
    f->close();
    settle();
    EXPECT_TRUE(forms().isLoaded(QStringLiteral("Fixture")));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(form<Fixture>()->Text5[2]->text(), QStringLiteral("5"));
    f->Show();
    // Command9 also hides the table.
    click(f->Command9);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FixtureWindowTest, QuantityBoxesTakeOnlyNumericKeys) {
    Fixture* f = fillSupply(QStringLiteral("1"));
    // Quantity boxes drop non-numeric keys, while equivalent boxes accept any text and are checked
    // only when computing.
    type(f->Text5[0], QStringLiteral("1a2.5"));
    EXPECT_EQ(f->Text5[0]->text(), QStringLiteral("12.5"));
    type(f->Text3[0], QStringLiteral("x1"));
    EXPECT_EQ(f->Text3[0]->text(), QStringLiteral("x1"));
}

TEST_F(FixtureWindowTest, WidthFollowsTheCallersChoice) {
    Fixture* f = form<Fixture>();
    // setWidthTwips resizes the shown window at once, so the narrow width is smaller than the wide
    // one.
    f->setWidthTwips(Fixture::kWideWidth);
    f->Show();
    const int wide = f->client()->width();
    f->setWidthTwips(Fixture::kNarrowWidth);
    EXPECT_LT(f->client()->width(), wide);
    // The narrow window ends before the coefficient column's contents.
    EXPECT_LT(f->client()->width(), f->Text6[0]->geometry().left() + 10);
}

TEST(SupplyFixtureTableData, RowsAndCoefficientsAsTabulated) {
    EXPECT_STREQ(SupplyFixtureTable()[kFlushValveRow].name, "自闭式冲洗阀大便器");
    EXPECT_STREQ(SupplyFixtureTable()[kFlushValveRow].equivalent, "6.00");
    EXPECT_STREQ(SupplyFixtureTable()[22].name, "家用洗衣机水嘴");
    EXPECT_STREQ(SupplyFixtureTable()[14].equivalent, "0.25");
    // SimultaneousUseColumn gives nullptr for types 9 and 17 and a pointer to a column of text
    // values, indexed by row, for the others checked.
    EXPECT_EQ(SimultaneousUseColumn(9), nullptr);
    EXPECT_EQ(SimultaneousUseColumn(17), nullptr);
    EXPECT_STREQ((*SimultaneousUseColumn(10))[15], "0.33");
    EXPECT_STREQ((*SimultaneousUseColumn(10))[21], "1.00");
    EXPECT_STREQ((*SimultaneousUseColumn(12))[kFlushValveRow], "0.05");
    EXPECT_STREQ((*SimultaneousUseColumn(16))[0], "0.50");
    // Type 15: row 13 is the only one of rows 13 to 22 that counts.
    for (int row = 13; row < kFixtureRows; ++row)
        EXPECT_EQ(QString::fromLatin1((*SimultaneousUseColumn(15))[row]) != QStringLiteral("0.00"), row == 13) << row;
}
