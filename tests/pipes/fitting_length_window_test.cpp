/*
 * Drives the 管件当量长度 window (Form0a). In single mode it shows one fitting's equivalent length in
 * Text2, taken from the fitting in Combo1, the size in Combo2 and the connection in Combo3.
 * Ticking Check1 turns on multi mode: rows are added to List1, and five parallel lists (Combo6 to
 * Combo10) keep each row's fitting, size, connection, count and length by index. Command1 sums
 * count × length into Text3. Modify and delete recompute that total themselves, and clearing asks
 * for confirmation first.
 */
#include "pipes/fitting_length_window.h"

#include "common/list_control.h"
#include "support/window_test.h"

using namespace qm;

class FittingLengthWindowTest : public WindowTest {
protected:
    // open returns whatever the registry gives, possibly null, so every test asserts on the
    // result.
    Form0a* openForm0a() { return static_cast<Form0a*>(open(QStringLiteral("Form0a"))); }

    // Picks fitting, connection and size, types the count and presses 添加.
    void addRow(Form0a* w, int fitting, int connection, int size, const QString& count) {
        // The fitting is set before the size because choosing a fitting resets the size to DN15.
        setListIndex(w->Combo1, fitting);
        setListIndex(w->Combo3, connection);
        setListIndex(w->Combo2, size);
        // An empty count clears the box, so a row can be added without a count.
        if (count.isEmpty())
            w->Text1->clear();
        else
            type(w->Text1, count);
        click(w->Command3);
    }

    // Multi-fitting mode with 90°弯头 DN15 ×2 and 球阀 DN50 ×1, all 无凹口螺纹.
    Form0a* openWithTwoRows() {
        Form0a* w = openForm0a();
        if (!w)
            return nullptr;
        // Check1 switches to multi mode, which enables the count box and the list buttons.
        w->Check1->click();
        addRow(w, 0, 0, 0, QStringLiteral("2"));
        addRow(w, 5, 0, 5, QStringLiteral("1"));
        return w;
    }

    // Collects every item of a list, so a parallel list can be compared in one check.
    static QStringList rowsOf(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < ListCount(c); ++i)
            out << List(c, i);
        return out;
    }
};

TEST_F(FittingLengthWindowTest, OpensOnFirstFittingInSingleMode) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("管件当量长度_")));
    EXPECT_EQ(ListCount(w->Combo1), 7);
    EXPECT_EQ(List(w->Combo1, 6), QStringLiteral("角阀"));
    EXPECT_EQ(ListCount(w->Combo2), 11);
    EXPECT_EQ(List(w->Combo2, 10), QStringLiteral("DN150"));
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("90°弯头"));
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("无凹口螺纹"));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0.60"));
    EXPECT_TRUE(w->Text2->isReadOnly());
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
    // In single mode the count box, the total and add buttons and the list frame are all disabled.
    for (QWidget* off : {static_cast<QWidget*>(w->Text1), static_cast<QWidget*>(w->Command1),
                         static_cast<QWidget*>(w->Command3), static_cast<QWidget*>(w->Frame2)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(w->Command3->text(), QStringLiteral(" 添  加"));
    EXPECT_EQ(w->Check1->text(), QStringLiteral("多配件"));

    // Connection 1 halves the length: DN15 90°弯头 goes from 0.60 to 0.30.
    setListIndex(w->Combo3, 1);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0.30"));
}

TEST_F(FittingLengthWindowTest, OneFittingLengthByFittingSizeAndConnection) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    // 球阀 DN150 is 50.20 with connection 0 and 25.10 with connection 1.
    setListIndex(w->Combo1, 5);
    setListIndex(w->Combo2, 10);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("50.20"));
    setListIndex(w->Combo3, 1);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("25.10"));

    setListIndex(w->Combo3, 0);
    setListIndex(w->Combo2, 7);
    setListIndex(w->Combo1, 1); // a new fitting resets the size
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("DN15"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0.40"));
}

TEST_F(FittingLengthWindowTest, TotalOfMixedRowsAndTheConnectionFactor) {
    Form0a* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(ListCount(w->List1), 2);
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("90°弯头（无凹口螺纹）DN15×2"));
    EXPECT_EQ(List(w->List1, 1), QStringLiteral("球阀（无凹口螺纹）DN50×1"));
    // The parallel lists hold, for each row, the fitting index, size index, connection index,
    // count and length, in List1's order.
    EXPECT_EQ(rowsOf(w->Combo6), QStringList({"0", "5"}));
    EXPECT_EQ(rowsOf(w->Combo7), QStringList({"0", "5"}));
    EXPECT_EQ(rowsOf(w->Combo8), QStringList({"0", "0"}));
    EXPECT_EQ(rowsOf(w->Combo9), QStringList({"2", "1"}));
    EXPECT_EQ(rowsOf(w->Combo10), QStringList({"0.60", "16.70"}));
    // Adding rows does not update the total; only Command1 does.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
    click(w->Command1);
    // 0.60 × 2 + 16.70 × 1 = 17.90.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("17.90"));

    // The same two rows with 凹口螺纹/等径焊接: 0.30 × 2 + 8.35.
    Form0a* halved = w;
    // The queued Ok answers the confirmation that Command5 raises, so the clear goes ahead.
    answerNext(QMessageBox::Ok);
    click(halved->Command5);
    addRow(halved, 0, 1, 0, QStringLiteral("2"));
    addRow(halved, 5, 1, 5, QStringLiteral("1"));
    click(halved->Command1);
    EXPECT_EQ(halved->Text3->text(), QStringLiteral("8.95"));
}

TEST_F(FittingLengthWindowTest, ModifyReplacesTheRowAndTheTotalFollows) {
    Form0a* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    // Selecting a row loads its fitting, size, connection and count back into the inputs.
    setListIndex(w->List1, 0); // loads the row back
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("90°弯头"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("2"));
    setListIndex(w->Combo2, 2); // DN25, 0.90
    // Command4 rewrites row 0 in List1 and in every parallel list, then recomputes: 0.90 × 2 +
    // 16.70 = 18.50, with no click on Command1.
    click(w->Command4);
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("90°弯头（无凹口螺纹）DN25×2"));
    EXPECT_EQ(List(w->Combo7, 0), QStringLiteral("2"));
    EXPECT_EQ(List(w->Combo10, 0), QStringLiteral("0.90"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("18.50"));
}

TEST_F(FittingLengthWindowTest, DeleteRemovesTheRowAndTheTotalFollows) {
    Form0a* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    setListIndex(w->List1, 0);
    // Delete removes the row from List1 and from each parallel list, clears the selection and
    // recomputes the total.
    click(w->Command6);
    EXPECT_EQ(ListCount(w->List1), 1);
    EXPECT_EQ(ListIndex(w->List1), -1);
    for (QComboBox* field : {w->Combo6, w->Combo7, w->Combo8, w->Combo9, w->Combo10})
        EXPECT_EQ(ListCount(field), 1) << field->objectName().toStdString();
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("球阀（无凹口螺纹）DN50×1"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("16.70"));

    setListIndex(w->List1, 0);
    click(w->Command6);
    EXPECT_EQ(ListCount(w->List1), 0);
    // With no rows left, the total shows 0.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
}

TEST_F(FittingLengthWindowTest, ListButtonsWithoutWhatTheyNeedDoNothing) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    w->Check1->click();
    // On an empty list, sum, modify, delete and clear do nothing and raise no message.
    for (QPushButton* b : {w->Command1, w->Command4, w->Command6, w->Command5})
        click(b);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));

    addRow(w, 0, 0, 0, QStringLiteral("2"));
    click(w->Command1);
    ASSERT_EQ(ListIndex(w->List1), -1);
    // With no row selected, modify and delete leave the row and the total of 1.20 = 0.60 × 2
    // untouched.
    setListIndex(w->Combo2, 3);
    click(w->Command4); // no row selected
    click(w->Command6);
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("90°弯头（无凹口螺纹）DN15×2"));
    EXPECT_EQ(ListCount(w->Combo6), 1);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("1.20"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(FittingLengthWindowTest, ClearAsksFirstAndUntickingClears) {
    Form0a* w = openWithTwoRows();
    ASSERT_NE(w, nullptr);
    click(w->Command1);
    // Cancel keeps every row and the total.
    answerNext(QMessageBox::Cancel);
    click(w->Command5);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("确定要清除所选择的数据吗？"));
    EXPECT_EQ(messages()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(ListCount(w->List1), 2);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("17.90"));

    // Unticking with rows asks too; cancelled, the rows stay but the frame is off.
    answerNext(QMessageBox::Cancel);
    // Unticking with rows present asks the same question; after Cancel the rows stay, but single
    // mode still disables the frame and the count box.
    w->Check1->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(ListCount(w->List1), 2);
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_FALSE(w->Text1->isEnabled());

    // Ticking again and then unticking with Ok empties List1 and all five parallel lists, and
    // disables the add button.
    w->Check1->click();
    answerNext(QMessageBox::Ok);
    w->Check1->click();
    EXPECT_EQ(ListCount(w->List1), 0);
    for (QComboBox* field : {w->Combo6, w->Combo7, w->Combo8, w->Combo9, w->Combo10})
        EXPECT_EQ(ListCount(field), 0);
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->Command3->isEnabled());
}

TEST_F(FittingLengthWindowTest, CountTakesDigitsOnly) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    w->Check1->click();
    // The count box drops every character that is not a digit, so "1.5a-2" becomes "152".
    type(w->Text1, QStringLiteral("1.5a-2"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("152"));
}

TEST_F(FittingLengthWindowTest, RowWithoutCountIsReportedNotSummed) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    w->Check1->click();
    addRow(w, 0, 0, 0, QStringLiteral("2"));
    click(w->Command1);
    ASSERT_EQ(w->Text3->text(), QStringLiteral("1.20"));
    addRow(w, 6, 0, 1, QString());
    // A row without a count ends in × with nothing after it.
    EXPECT_EQ(List(w->List1, 1), QStringLiteral("角阀（无凹口螺纹）DN20×"));
    click(w->Command1);
    // The sum stops at that row: it reports it, selects it, loads it into the inputs and blanks
    // the total.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入管件数量！"));
    EXPECT_EQ(ListIndex(w->List1), 1);
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("角阀"));
    EXPECT_EQ(w->Text3->text(), QString()); // the total of the first row alone is not left standing

    type(w->Text1, QStringLiteral("3"));
    click(w->Command4); // 1.20 + 3 × 3.60
    EXPECT_EQ(w->Text3->text(), QStringLiteral("12.00"));
}

// A count of 308 digits times 50.20 m is beyond the range of a number: the row is reported like a row
// without a count, not left out of a total that would then be plainly wrong.
TEST_F(FittingLengthWindowTest, CountWhoseTotalOverflowsIsReportedNotSummed) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    w->Check1->click();
    addRow(w, 0, 0, 0, QStringLiteral("2"));
    // This row comes second, and a valid row follows it; the selected index shows the sum stops at
    // the overflowing row.
    addRow(w, 5, 0, 10, QString(308, QLatin1Char('9')));
    addRow(w, 0, 0, 0, QStringLiteral("1"));
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入管件数量！"));
    EXPECT_EQ(ListIndex(w->List1), 1);
    EXPECT_EQ(w->Text3->text(), QString());
}

TEST_F(FittingLengthWindowTest, ReturnAndCloseBoxGoHome) {
    Form0a* w = openForm0a();
    ASSERT_NE(w, nullptr);
    // Command2 unloads the window and shows the main window in state 0.
    click(w->Command2);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0a")));
    EXPECT_TRUE(home()->isVisible());
    EXPECT_EQ(home()->WindowState(), 0);

    w = openForm0a();
    ASSERT_NE(w, nullptr);
    // The close box also unloads the window and shows the main window.
    w->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0a")));
    EXPECT_TRUE(home()->isVisible());
}
