/*
 * Drives the wall sleeve window. Four option buttons pick a sleeve type, which refills the size
 * list; a size fills a first column of four boxes. A second column and its label show only for the
 * types with two values. Helpers read a column's four texts in the same order, check the second
 * column's visibility, and check that the unit labels lie right of the last column shown with no
 * layout faults.
 */
#include "catalogues/wall_sleeve_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

class WallSleeveWindow : public WindowTest {
protected:
    Form7* sleeves() { return static_cast<Form7*>(open(QStringLiteral("Form7"))); }
    static void pick(QComboBox* list, const char* entry) {
        const int i = list->findText(QString::fromUtf8(entry));
        ASSERT_GE(i, 0) << entry;
        list->setCurrentIndex(i);
    }
    // Returns the four texts in the order given, so first() and second() line up value by value.
    static QStringList column(QLineEdit* a, QLineEdit* b, QLineEdit* c, QLineEdit* d) {
        return {a->text(), b->text(), c->text(), d->text()};
    }
    static QStringList first(Form7* w) { return column(w->Text1, w->Text2, w->Text3, w->Text4); }
    // Text7 pairs with Text1, Text6 with Text2 and Text5 with Text3. At DN400, Text2 and Text6
    // both read 585.
    static QStringList second(Form7* w) { return column(w->Text7, w->Text6, w->Text5, w->Text8); }
    // isVisibleTo(w) judges visibility within the window, whether or not the window is on screen
    // yet.
    static bool secondShown(Form7* w) {
        return w->Label4->isVisibleTo(w) && w->Text5->isVisibleTo(w) && w->Text6->isVisibleTo(w) &&
               w->Text7->isVisibleTo(w) && w->Text8->isVisibleTo(w);
    }
    // This is not just !secondShown: a mix of shown and hidden boxes fails both checks.
    static bool secondHidden(Form7* w) {
        return !w->Label4->isVisibleTo(w) && !w->Text5->isVisibleTo(w) && !w->Text6->isVisibleTo(w) &&
               !w->Text7->isVisibleTo(w) && !w->Text8->isVisibleTo(w);
    }
    // The units follow the last column shown, whole and clear of it, and nothing else is cut or covered.
    static void expectUnitsAfter(Form7* w, QLineEdit* lastBox) {
        // Each unit label must start right of the last shown box's right edge.
        for (QLabel* unit : {w->Label12, w->Label13, w->Label14, w->Label15})
            EXPECT_GT(unit->x(), lastBox->geometry().right()) << unit->objectName().toStdString();
        // layoutFaults lists every cut or covered control, so an empty list means none.
        EXPECT_EQ(layoutFaults(w->client()), QStringList());
    }
};

} // namespace

TEST_F(WallSleeveWindow, OpensWithTheFlexibleTypeAAtDN50) {
    startProgram();
    Form7* w = sleeves();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("防水套管_"));
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_EQ(w->Combo1->count(), 18);
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(first(w), (QStringList{"60", "95", "200", "4"}));
    EXPECT_EQ(w->Label2->text(), "钢 管");
    EXPECT_TRUE(secondHidden(w));
    expectUnitsAfter(w, w->Text1);
    EXPECT_FALSE(w->caption1->text().isEmpty());
    EXPECT_FALSE(w->Picture1->pixmap().isNull());
}

TEST_F(WallSleeveWindow, RigidTypesShowTheirRowsAndTheSecondColumn) {
    Form7* w = sleeves();
    ASSERT_NE(w, nullptr);
    // Rigid A keeps DN50, since both A types offer the same sizes, but its values differ.
    w->Option1->click();
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(first(w), (QStringList{"60", "114", "225", "3.5"}));

    w->Option2->click();
    // Type B's list has 13 sizes and starts at DN75, so the pick moves from DN50.
    EXPECT_EQ(w->Combo1->count(), 13);
    EXPECT_EQ(w->Combo1->currentText(), "DN75");
    EXPECT_EQ(w->Label2->text(), "铸铁管");
    EXPECT_EQ(w->Label4->text(), "球铁管");
    EXPECT_TRUE(secondShown(w));
    EXPECT_EQ(first(w), (QStringList{"93", "140", "250", "4"}));
    // At DN75 the second column's first box is empty, and its other three copy the first column.
    EXPECT_EQ(second(w), (QStringList{"", "140", "250", "4"}));
    expectUnitsAfter(w, w->Text7);
    pick(w->Combo1, "DN250");
    EXPECT_EQ(w->Text1->text(), "271.6");
    EXPECT_EQ(w->Text7->text(), "274");

    w->Option3->click();
    pick(w->Combo1, "DN450");
    EXPECT_EQ(first(w), (QStringList{"476.8", "535", "655", "10"}));
    EXPECT_EQ(second(w), (QStringList{"", "535", "655", "10"}));
    pick(w->Combo1, "DN400");
    EXPECT_EQ(w->Text2->text(), "585");
    EXPECT_EQ(w->Text6->text(), "585");
    EXPECT_EQ(w->Text3->text(), "605");
    EXPECT_EQ(w->Text5->text(), "605");

    // Back to a type A: the second column hides but keeps its texts.
    w->Option4->click();
    // The list is refilled to 18 sizes and returns to DN50.
    EXPECT_EQ(w->Combo1->count(), 18);
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(w->Label2->text(), "钢 管");
    EXPECT_TRUE(secondHidden(w));
    expectUnitsAfter(w, w->Text1);
    EXPECT_EQ(first(w), (QStringList{"60", "95", "200", "4"}));
    // 585 stays from the DN400 pick made before the column was hidden.
    EXPECT_EQ(w->Text6->text(), "585");
}

TEST_F(WallSleeveWindow, TypedTextStaysUntilTheNextSizeWritesTheBox) {
    Form7* w = sleeves();
    ASSERT_NE(w, nullptr);
    type(w->Text3, "999");
    EXPECT_EQ(w->Text3->text(), "999");
    pick(w->Combo1, "DN80");
    // Picking a size overwrites the typed 999 with that size's value, 235 for DN80.
    EXPECT_EQ(w->Text3->text(), "235");
}

TEST_F(WallSleeveWindow, ReturnBringsBackTheMainWindowAndTheNextOpeningStartsAfresh) {
    FormBase* main = startProgram();
    main->setWindowStateValue(1);
    Form7* w = sleeves();
    ASSERT_NE(w, nullptr);
    // Type C is selected so the next opening, back on type A, proves it starts afresh.
    w->Option3->click();
    click(w->Command1);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form7")));
    EXPECT_EQ(main->WindowState(), 0);
    w = sleeves();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option4->isChecked());
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
}
