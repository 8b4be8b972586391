/*
 * Drives the Form6 window through the WindowTest fixture. It opens the window, chooses entries in
 * its four size lists, and reads the text boxes of the elbow panel, the tee panel and two reducer
 * panels. A choice looks the size up and fills only the panel that belongs to its list, while
 * typed text does not. The last test checks the usage hint action and that Esc unloads the window.
 */
#include "catalogues/steel_fitting_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QGroupBox>

namespace {

class SteelFittingWindow : public WindowTest {
protected:
    // Opens the window by the name Form6 and casts the result; each test checks it for null before
    // use.
    Form6* fittings() { return static_cast<Form6*>(open(QStringLiteral("Form6"))); }
    // Picks by exact text; the fatal assertion on a missing entry ends only this helper, and the
    // calling test goes on marked as failed.
    static void pick(QComboBox* list, const char* entry) {
        const int i = list->findText(QString::fromUtf8(entry));
        ASSERT_GE(i, 0) << entry;
        list->setCurrentIndex(i);
    }
    // L1, d, D1, D2 of a reducer panel.
    static QStringList reducer(Form6* w, int i) {
        // Panel i reads element i of the indexed box arrays; the tests use 1 for the Combo3 panel
        // and 2 for the Combo4 panel.
        return {w->Text4[i]->text(), w->Text6[i]->text(), w->Text7[i]->text(), w->Text8[i]->text()};
    }
    // Boxes in the order length, wall, outside diameter, as the DN50 and DN300 cases show.
    static QStringList elbow(Form6* w) { return {w->Text1->text(), w->Text2->text(), w->Text3->text()}; }
    // L1, L2, d1, d2, D1, D2 of the tee panel.
    static QStringList tee(Form6* w) {
        // Index 0 of the arrays holds the tee panel, and Text9 adds the branch wall.
        return {w->Text4[0]->text(), w->Text5[0]->text(), w->Text6[0]->text(),
                w->Text9[0]->text(), w->Text7[0]->text(), w->Text8[0]->text()};
    }
};

// Four empty boxes, as in a reducer panel that no choice has filled.
const QStringList kEmpty4 = {"", "", "", ""};

} // namespace

// The first entry of each list shows at open yet every box is empty, so the initial selection runs
// no look-up. The list counts equal the catalogue's 13 elbow, 54 tee and 33 reducer sizes.
TEST_F(SteelFittingWindow, OpensWithTheFirstSizesShownAndEveryBoxEmpty) {
    startProgram();
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("钢制管件_"));
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(w->Combo2->currentText(), "DN50X50");
    EXPECT_EQ(w->Combo3->currentText(), "DN80X50");
    EXPECT_EQ(w->Combo4->currentText(), "DN80X50");
    EXPECT_EQ(w->Combo1->count(), 13);
    EXPECT_EQ(w->Combo2->count(), 54);
    EXPECT_EQ(w->Combo3->count(), 33);
    EXPECT_EQ(w->Combo4->count(), 33);
    EXPECT_EQ(elbow(w), (QStringList{"", "", ""}));
    EXPECT_EQ(tee(w), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(reducer(w, 1), kEmpty4);
    EXPECT_EQ(reducer(w, 2), kEmpty4);
    // The indexed controls are found by their window names.
    EXPECT_EQ(control<QLineEdit>(w, "Text4(2)"), w->Text4[2]);
    EXPECT_EQ(control<QLabel>(w, "Label12(3)"), w->Label12[3]);
    EXPECT_EQ(w->Label8[1]->text(), "d =");
    EXPECT_EQ(control<QGroupBox>(w, "Frame2(1)")->title(), "管件参数");
    // The footer and 返回 lie below the client area.
    EXPECT_GE(w->Command1->y(), w->client()->height());
    EXPECT_GE(w->Frame7->y(), w->client()->height());
}

// Panel 1 shows the concentric length and panel 2 the eccentric one: DN100X80 gives 312 and 340,
// matching the reducer table. A choice in one list leaves the other panel untouched.
TEST_F(SteelFittingWindow, ReducerPanelsShowTheirOwnLength) {
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo3, "DN450X150"); // no row: nothing written
    EXPECT_EQ(reducer(w, 1), kEmpty4);
    pick(w->Combo3, "DN100X80");
    EXPECT_EQ(reducer(w, 1), (QStringList{"312", "4", "108", "89"}));
    EXPECT_EQ(reducer(w, 2), kEmpty4);
    pick(w->Combo4, "DN100X80");
    EXPECT_EQ(reducer(w, 2), (QStringList{"340", "4", "108", "89"}));
    pick(w->Combo3, "DN150X125");
    EXPECT_EQ(reducer(w, 1), (QStringList{"330", "4.5", "159", "133"}));
    pick(w->Combo3, "DN400X350");
    EXPECT_EQ(reducer(w, 1), (QStringList{"410", "9", "426", "377"}));
    pick(w->Combo4, "DN300X250");
    EXPECT_EQ(w->Text4[2]->text(), "400");
    EXPECT_EQ(reducer(w, 1), (QStringList{"410", "9", "426", "377"}));
}

// A size without a row empties its own panel after it was filled, while the other panel keeps its
// DN400X350 values with length 405.
TEST_F(SteelFittingWindow, SizeWithoutARowEmptiesOnlyItsOwnPanel) {
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo3, "DN400X350");
    pick(w->Combo4, "DN400X350");
    pick(w->Combo3, "DN450X150");
    EXPECT_EQ(reducer(w, 1), kEmpty4);
    EXPECT_EQ(reducer(w, 2), (QStringList{"405", "9", "426", "377"}));
    pick(w->Combo4, "DN450X200");
    EXPECT_EQ(reducer(w, 2), kEmpty4);
}

// A tee choice fills the six tee boxes, here 400, 300, walls 4.5 and 4, and outsides 159 and 108,
// and leaves the DN300 elbow values in place.
TEST_F(SteelFittingWindow, ElbowAndTeePanelsFillOnlyTheirOwnBoxes) {
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "DN50");
    EXPECT_EQ(elbow(w), (QStringList{"130", "3.5", "57"}));
    pick(w->Combo1, "DN300");
    EXPECT_EQ(elbow(w), (QStringList{"310", "8", "325"}));
    pick(w->Combo2, "DN150X100");
    EXPECT_EQ(tee(w), (QStringList{"400", "300", "4.5", "4", "159", "108"}));
    EXPECT_EQ(elbow(w), (QStringList{"310", "8", "325"}));
    EXPECT_EQ(reducer(w, 1), kEmpty4);
    EXPECT_EQ(reducer(w, 2), kEmpty4);
    pick(w->Combo2, "DN450X450");
    EXPECT_EQ(tee(w), (QStringList{"900", "450", "9", "9", "480", "480"}));
}

// Text typed into a list's edit field, even with Return or a change of focus, changes the shown
// text but runs no look-up, so the DN80 elbow values 170, 4 and 89 remain.
TEST_F(SteelFittingWindow, TypingIntoAListRunsNoLookUp) {
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    // Key clicks need the window active, so the test stops here if activation fails.
    ASSERT_TRUE(activate(w));
    pick(w->Combo1, "DN80");
    w->Combo1->setFocus();
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1, "DN600");
    EXPECT_EQ(w->Combo1->currentText(), "DN600");
    EXPECT_EQ(elbow(w), (QStringList{"170", "4", "89"}));
    w->Combo3->setFocus();
    w->Combo3->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo3, "DN100X50");
    QTest::keyClick(w->Combo3, Qt::Key_Return);
    w->Combo4->setFocus(); // leaving the field chooses nothing either
    EXPECT_EQ(w->Combo3->currentText(), "DN100X50");
    EXPECT_EQ(reducer(w, 1), kEmpty4);

    // The arrow keys move the choice, and a choice looks up.
    pick(w->Combo4, "DN100X50");
    w->Combo4->setFocus();
    // Down moves from DN100X50 to the next entry DN100X80, which counts as a choice and fills
    // panel 2.
    QTest::keyClick(w->Combo4, Qt::Key_Down);
    EXPECT_EQ(w->Combo4->currentText(), "DN100X80");
    EXPECT_EQ(reducer(w, 2), (QStringList{"340", "4", "108", "89"}));
}

// Sets the main window's state value to 1 before opening, then checks that closing Form6 by Esc
// unloads it and leaves the main window's state at 0.
TEST_F(SteelFittingWindow, UsageHintAndClosingByEsc) {
    FormBase* main = startProgram();
    main->setWindowStateValue(1);
    Form6* w = fittings();
    ASSERT_NE(w, nullptr);
    auto* hint = w->findChild<QAction*>(QStringLiteral("提示"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "使用提示");
    hint->trigger();
    EXPECT_EQ(lastMessage(), "图中尺寸为管道法兰连接时的尺寸。");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form6")));
    EXPECT_EQ(main->WindowState(), 0);
}
