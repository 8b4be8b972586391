/*
 * Tests Form8, the drainage fitting stacking window. It has six fittings, each with a size list
 * and two length boxes, L1 and L2, reached through sizeList, l1Box and l2Box with a kind from 1 to
 * 6. Choosing a size fills that fitting's boxes. Clicking a fitting picture appends "管件N&size" to
 * List1 and two values to List2, which must stay paired with List1's rows. 计  算 puts the stacked
 * height in Text11 and the fitting count in Text15. The tests also cover switching the material,
 * removing entries, clearing, the blinking note timer and closing back to the main window.
 */
#include "catalogues/drainage_fitting_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QListWidget>
#include <QRadioButton>

namespace {

// Each size list shows this text while no entry is chosen, that is, while its index is -1.
const QString kPrompt = QStringLiteral("请选择管件规格");

class DrainageFittingWindow : public WindowTest {
protected:
    Form8* fittings() { return static_cast<Form8*>(open(QStringLiteral("Form8"))); }

    static void pick(QComboBox* sizes, const char* size) {
        const int i = sizes->findText(QString::fromUtf8(size));
        ASSERT_GE(i, 0) << size;
        sizes->setCurrentIndex(i);
    }
    // Picture1 to Picture5 take a double click, as a desktop delivers it.
    static void doubleClick(QWidget* picture) {
        // The single click, the double click and the release are sent in this order, so each
        // picture handler sees the full sequence.
        QTest::mouseClick(picture, Qt::LeftButton);
        QTest::mouseDClick(picture, Qt::LeftButton);
        QTest::mouseRelease(picture, Qt::LeftButton);
    }
    static QStringList items(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Pictures are compared by their image contents, not by pixmap identity.
    static bool sameImage(QLabel* a, QLabel* b) { return a->pixmap().toImage() == b->pixmap().toImage(); }
    // The blinking note is read from the window-text colour of Label32's palette.
    static QColor noteColour(Form8* w) { return w->Label32->palette().color(QPalette::WindowText); }
};

} // namespace

TEST_F(DrainageFittingWindow, OpensWithPvcSizesNothingChosenAndABlueNote) {
    startProgram();
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("排水管件_"));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(w->Option1->text(), "PVC-U排水管");
    EXPECT_EQ(w->Option2->text(), "排水铸铁管");
    EXPECT_EQ(w->Frame1->title(), "管材选择");
    EXPECT_EQ(w->Frame2->title(), "计算结果");
    const char* titles[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    for (int kind = 1; kind <= 6; ++kind) {
        EXPECT_EQ(control<QLabel>(w, titles[kind - 1])->text(), QStringLiteral("管件%1").arg(kind));
        EXPECT_EQ(w->sizeList(kind)->currentText(), kPrompt) << kind;
        EXPECT_EQ(w->sizeList(kind)->currentIndex(), -1) << kind;
        EXPECT_EQ(w->l1Box(kind)->text(), "0") << kind;
        EXPECT_EQ(w->l2Box(kind)->text(), "0") << kind;
        EXPECT_TRUE(w->l1Box(kind)->isReadOnly());
    }
    const QStringList runs{"50X50", "75X75", "90X90", "110X50", "110X75", "110X110", "125X125", "160X160"};
    QStringList offered;
    for (int i = 0; i < w->Combo1->count(); ++i)
        offered << w->Combo1->itemText(i);
    EXPECT_EQ(offered, runs);
    // With PVC, Picture6 shows the same image as Picture7; after the switch to cast iron it
    // matches Picture8.
    EXPECT_TRUE(sameImage(w->Picture6, w->Picture7));
    EXPECT_FALSE(sameImage(w->Picture6, w->Picture8));
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_FALSE(w->List2->isVisible());
    EXPECT_EQ(w->Text11->text(), "");
    EXPECT_EQ(w->Text15->text(), "");
    // Text12 counts the timer ticks and starts at 0.
    EXPECT_EQ(w->Text12->text(), "0");
    EXPECT_EQ(w->Command1->text(), "清除列表");
    EXPECT_EQ(w->Command2->text(), "清除全部");
    EXPECT_EQ(w->Command3->text(), "计  算");
    EXPECT_EQ(w->Command4->text(), "返  回");
    EXPECT_EQ(w->Label26->text(), "管件列表");
    EXPECT_EQ(w->Label32->text(), "重要说明：使用本管件连接程序前请务必查看菜单中使用提示！依次选择管件及规格！");
    EXPECT_EQ(noteColour(w), QColor(0, 0, 255));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_EQ(w->defaultButton(), w->Command3);
    EXPECT_EQ(w->cancelButton(), w->Command4);
    ASSERT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    auto* hint = w->findChild<QAction*>(QStringLiteral("提示"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "使用提示");
    hint->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_TRUE(lastMessage().startsWith("本程序以各管件纵向排列为基础设计。"));
    EXPECT_TRUE(lastMessage().endsWith("当最后一个管件为管件1、2、3时不考虑L2。"));
}

TEST_F(DrainageFittingWindow, ChoosingASizeFillsOnlyThatFittingsBoxes) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    EXPECT_EQ(w->Text1->text(), "103");
    EXPECT_EQ(w->Text2->text(), "116");
    pick(w->Combo2, "110X110");
    EXPECT_EQ(w->Text3->text(), "103");
    EXPECT_EQ(w->Text4->text(), "116");
    pick(w->Combo3, "110X110");
    EXPECT_EQ(w->Text5->text(), "0");
    EXPECT_EQ(w->Text6->text(), "118");
    pick(w->Combo4, "50X50");
    // The length for fitting 4 is shown at full double precision, not rounded.
    EXPECT_EQ(w->Text7->text(), "89.3259018078045");
    EXPECT_EQ(w->Text8->text(), "0");
    pick(w->Combo5, "75X75");
    EXPECT_EQ(w->Text9->text(), "94");
    EXPECT_EQ(w->Text10->text(), "0");
    pick(w->Combo6, "160X125");
    EXPECT_EQ(w->Text13->text(), "58");
    EXPECT_EQ(w->Text14->text(), "0");
    EXPECT_EQ(w->Text1->text(), "103"); // other fittings keep theirs

    // Typing looks nothing up; a typed size is not the one the boxes show, so it is refused.
    for (const char* typed : {"110X50", "110X100"}) {
        SCOPED_TRACE(typed);
        w->Combo1->setEditText(QString::fromUtf8(typed));
        EXPECT_EQ(w->Text1->text(), "103");
        clearMessages();
        doubleClick(w->Picture1);
        EXPECT_EQ(lastMessage(), "请选择管件规格！");
        // A refused fitting adds nothing to either list, so List1 and List2 stay paired.
        EXPECT_EQ(w->List1->count(), 0);
        EXPECT_EQ(w->List2->count(), 0);
    }
    w->Combo1->setEditText(QStringLiteral("110X110"));
    doubleClick(w->Picture1);
    // As the first entry this fitting 1 stores 0 for L1 rather than the 103 shown in Text1,
    // followed by its L2 of 116.
    EXPECT_EQ(items(w->List1), QStringList{"管件1&110X110"});
    EXPECT_EQ(items(w->List2), (QStringList{"0", "116"}));
}

TEST_F(DrainageFittingWindow, TypingIntoASizeListLooksNothingUp) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    pick(w->Combo1, "110X110");
    w->Combo1->setFocus();
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1, "50X50");
    // Moving the focus away leaves the typed text in place but does not choose it, so the boxes
    // keep the 110X110 values.
    w->Combo2->setFocus(); // leaving the field chooses nothing
    EXPECT_EQ(w->Combo1->currentText(), "50X50");
    EXPECT_EQ(w->Text1->text(), "103");
    EXPECT_EQ(w->Text2->text(), "116");

    // Enter in the field neither chooses the entry typed nor completes it; it presses 计  算.
    w->Combo3->setFocus();
    w->Combo3->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo3, "11");
    EXPECT_EQ(w->Combo3->currentText(), "11");
    // Return presses 计  算 as the default button. With an empty list the count is 0 and fitting 3's
    // boxes are untouched.
    QTest::keyClick(w->Combo3, Qt::Key_Return);
    EXPECT_EQ(w->Text6->text(), "0");
    EXPECT_EQ(w->Text15->text(), "0");
}

TEST_F(DrainageFittingWindow, ChangingTheMaterialResetsChoicesButKeepsTheList) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    doubleClick(w->Picture1);
    w->Command3->click();
    ASSERT_EQ(w->Text15->text(), "1");

    // Switching the material clears every size choice and box but keeps the list, and the height
    // is recalculated as 0.000 for the single fitting.
    w->Option2->click();
    EXPECT_TRUE(sameImage(w->Picture6, w->Picture8));
    for (int kind = 1; kind <= 6; ++kind) {
        EXPECT_EQ(w->sizeList(kind)->currentText(), kPrompt) << kind;
        EXPECT_EQ(w->l1Box(kind)->text(), "0") << kind;
        EXPECT_EQ(w->l2Box(kind)->text(), "0") << kind;
    }
    // The cast-iron sizes differ: 110X110 is not offered, and fitting 6 has 300X200 at index 8.
    EXPECT_EQ(w->Combo1->findText("110X110"), -1);
    EXPECT_EQ(w->Combo6->itemText(8), "300X200");
    EXPECT_EQ(items(w->List1), QStringList{"管件1&110X110"});
    EXPECT_EQ(w->Text11->text(), "0.000");
    EXPECT_EQ(w->Text15->text(), "1");

    pick(w->Combo1, "50X50");
    EXPECT_EQ(w->Text1->text(), "63");
    EXPECT_EQ(w->Text2->text(), "167");
    pick(w->Combo4, "200X200");
    EXPECT_EQ(w->Text7->text(), "274.454364826301");
    // The full-precision length is shown whole, not cut after its first digits.
    EXPECT_LE(w->Text7->fontMetrics().horizontalAdvance(w->Text7->text()), w->Text7->contentsRect().width() - 8);

    // Switching back refills the PVC sizes and clears the boxes again.
    w->Option1->click();
    EXPECT_TRUE(sameImage(w->Picture6, w->Picture7));
    EXPECT_EQ(w->Combo1->itemText(0), "50X50");
    EXPECT_EQ(w->Combo1->itemText(5), "110X110");
    EXPECT_EQ(w->Text1->text(), "0");
}

TEST_F(DrainageFittingWindow, TwoStackedFittingsGiveTheirHeight) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    doubleClick(w->Picture1);
    doubleClick(w->Picture1);
    EXPECT_EQ(items(w->List1), (QStringList{"管件1&110X110", "管件1&110X110"}));
    EXPECT_EQ(items(w->List2), (QStringList{"0", "116", "103", "116"}));
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(items(w->List2), (QStringList{"0", "116", "103", "116"})) << "the calculation leaves the list alone";
    // 219 is the top fitting's L2 of 116 plus the lower fitting's L1 of 103; the bottom fitting 1
    // adds no L2.
    EXPECT_EQ(w->Text11->text(), "219.000");
    EXPECT_EQ(w->Text15->text(), "2");

    // A third fitting below: the former bottom counts its L2 again, 116 + 103 + 116 + 103.
    doubleClick(w->Picture1);
    w->Command3->click();
    EXPECT_EQ(w->Text11->text(), "438.000");
    EXPECT_EQ(w->Text15->text(), "3");
}

TEST_F(DrainageFittingWindow, FailedChecksShowTheirMessagesAndZeroHeight) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    pick(w->Combo6, "110X75");
    doubleClick(w->Picture1);
    // Picture6 appends on a single click, so 110X75 goes below the 110X110. The size check then
    // refuses the pair, giving height 0, while the count still shows 2.
    QTest::mouseClick(w->Picture6, Qt::LeftButton);
    w->Command3->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "请确认管件规格");
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_EQ(w->Text11->text(), "0");
    EXPECT_EQ(w->Text15->text(), "2");
}

TEST_F(DrainageFittingWindow, PicturesAppendByTheirOwnClick) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    // A single click on Picture1 appends nothing, unlike Picture6, which takes both a single and a
    // double click.
    QTest::mouseClick(w->Picture1, Qt::LeftButton);
    EXPECT_EQ(w->List1->count(), 0);

    pick(w->Combo6, "110X50");
    doubleClick(w->Picture6);
    EXPECT_EQ(items(w->List1), QStringList{"管件6&110X50"});
    EXPECT_EQ(items(w->List2), (QStringList{"48", "0"}));
    // A double click delivered without its first click still counts once.
    w->Command1->click();
    QTest::mouseDClick(w->Picture6, Qt::LeftButton);
    EXPECT_EQ(w->List1->count(), 1);
    QTest::mouseClick(w->Picture6, Qt::LeftButton);
    EXPECT_EQ(w->List1->count(), 2);
}

TEST_F(DrainageFittingWindow, RefusedFittingsLeaveTheListAlone) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    doubleClick(w->Picture1);
    EXPECT_EQ(lastMessage(), "请选择管件规格！");
    EXPECT_EQ(w->List1->count(), 0);

    pick(w->Combo1, "110X110");
    pick(w->Combo4, "110X110");
    pick(w->Combo5, "110X110");
    doubleClick(w->Picture1);
    doubleClick(w->Picture4);
    // Fitting 4 below fitting 1 stores its full-precision length as L1 and 0 for L2.
    EXPECT_EQ(items(w->List2), (QStringList{"0", "116", "176.237590053236", "0"}));
    clearMessages();
    doubleClick(w->Picture5);
    // Fitting 5 is refused below fitting 4, and both lists keep their lengths. Fitting 1 is then
    // accepted below it, with L1 stored as 0.
    EXPECT_EQ(lastMessage(), "请确认管件连接！");
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List2->count(), 4);
    doubleClick(w->Picture1);
    EXPECT_EQ(items(w->List1).last(), "管件1&110X110");
    EXPECT_EQ(items(w->List2).mid(4), (QStringList{"0", "116"}));
}

TEST_F(DrainageFittingWindow, DoubleClickingAnEntryRemovesItWithItsValues) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    pick(w->Combo2, "75X75");
    pick(w->Combo6, "110X50");
    doubleClick(w->Picture1);
    doubleClick(w->Picture2);
    QTest::mouseClick(w->Picture6, Qt::LeftButton);
    ASSERT_EQ(items(w->List2), (QStringList{"0", "116", "79", "87", "48", "0"}));

    QListWidgetItem* middle = w->List1->item(1);
    w->List1->setCurrentItem(middle);
    // The double click is sent at the centre of the middle item. It removes that entry and its two
    // List2 values, the pair at rows 2 and 3.
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(middle).center());
    EXPECT_EQ(items(w->List1), (QStringList{"管件1&110X110", "管件6&110X50"}));
    EXPECT_EQ(items(w->List2), (QStringList{"0", "116", "48", "0"}));

    // With no current row, the double-click handler removes nothing.
    w->List1->setCurrentRow(-1);
    w->List1_DblClick();
    EXPECT_EQ(w->List1->count(), 2);
}

TEST_F(DrainageFittingWindow, AnEntryThatMovesUpTakesItsOwnValuesAgain) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "90X90");
    pick(w->Combo4, "90X90");
    doubleClick(w->Picture1);
    doubleClick(w->Picture4);
    doubleClick(w->Picture1);
    // In the sequence 1, 4, 1 the last fitting 1 stores 0 for its L1.
    ASSERT_EQ(items(w->List2).mid(4), (QStringList{"0", "102"})) << "below fitting 4 its L1 is not counted";
    w->List1->setCurrentRow(1);
    // Once fitting 4 is removed, the lower fitting 1 gets its own L1 of 93 back, giving a height
    // of 102 + 93 = 195.
    w->List1_DblClick();
    EXPECT_EQ(items(w->List1), (QStringList{"管件1&90X90", "管件1&90X90"}));
    EXPECT_EQ(items(w->List2), (QStringList{"0", "102", "93", "102"}));
    w->Command3->click();
    EXPECT_EQ(w->Text11->text(), "195.000"); // 102 + 93

    // The top entry removed: the new top gets its own values, the calculation leaves out its L1.
    w->List1->setCurrentRow(0);
    // A single remaining entry keeps both of its values, but the calculation leaves out its L1
    // and, as a bottom fitting 1, its L2, so the height is 0.000.
    w->List1_DblClick();
    EXPECT_EQ(items(w->List2), (QStringList{"93", "102"}));
    w->Command3->click();
    EXPECT_EQ(w->Text11->text(), "0.000");
}

TEST_F(DrainageFittingWindow, ClearingTheListOrEverything) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    pick(w->Combo1, "110X110");
    doubleClick(w->Picture1);
    doubleClick(w->Picture1);
    w->Command3->click();
    ASSERT_EQ(w->Text15->text(), "2");

    // 清除列表 empties both lists and sets the height to 0, but keeps the count from the last
    // calculation and every size choice.
    w->Command1->click();
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->Text11->text(), "0");
    EXPECT_EQ(w->Text15->text(), "2");
    EXPECT_EQ(w->Combo1->currentText(), "110X110");
    EXPECT_EQ(w->Text1->text(), "103");

    doubleClick(w->Picture1);
    // 清除全部 also clears every size choice and box while keeping all eight sizes offered. The next
    // picture click is then refused for want of a size.
    w->Command2->click();
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->Text15->text(), "2");
    for (int kind = 1; kind <= 6; ++kind) {
        EXPECT_EQ(w->sizeList(kind)->currentText(), kPrompt) << kind;
        EXPECT_EQ(w->sizeList(kind)->currentIndex(), -1) << kind;
        EXPECT_EQ(w->l1Box(kind)->text(), "0") << kind;
    }
    EXPECT_EQ(w->Combo1->count(), 8);
    doubleClick(w->Picture1);
    EXPECT_EQ(lastMessage(), "请选择管件规格！");
    // The same size can be chosen again after the reset.
    pick(w->Combo1, "110X110");
    EXPECT_EQ(w->Text1->text(), "103");
}

TEST_F(DrainageFittingWindow, NoteBlinksRedAndBlue) {
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    // The timer slot is called directly. Each tick raises the counter, and odd counts show the
    // note in red, even counts in blue.
    w->Timer1_Timer();
    EXPECT_EQ(w->Text12->text(), "1");
    EXPECT_EQ(noteColour(w), QColor(255, 0, 0));
    w->Timer1_Timer();
    EXPECT_EQ(w->Text12->text(), "2");
    EXPECT_EQ(noteColour(w), QColor(0, 0, 255));
}

TEST_F(DrainageFittingWindow, ReturnAndCloseBoxBringTheMainWindowBackWithAFreshWindowNextTime) {
    FormBase* main = startProgram();
    Form8* w = fittings();
    ASSERT_NE(w, nullptr);
    // The main window is set to state 1 before each close, so each check shows the return to state
    // 0. The reopened form starts with an empty list and zero boxes.
    main->setWindowStateValue(1);
    pick(w->Combo1, "110X110");
    doubleClick(w->Picture1);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form8")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);

    w = fittings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(w->Text1->text(), "0");
    main->setWindowStateValue(1);
    // Closing by the close box has the same effect as Escape.
    w->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form8")));
    EXPECT_EQ(main->WindowState(), 0);
}
