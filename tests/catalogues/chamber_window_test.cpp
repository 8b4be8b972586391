/*
 * Exercises the chamber selection window Form12e, which has a water-meter chamber group and a
 * valve chamber group. The fixture opens the form by name, and pick selects a list entry by its
 * exact text. The tests check the proposals shown on opening, and how arrangement, pipe-size and
 * chamber-size choices rewrite the effective and outer sizes and wall thicknesses. They also check
 * how the valve-chamber type options refill the pipe list, that every list entry fits the layout,
 * and closing by Escape.
 */
#include "catalogues/chamber_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

class ChamberWindow : public WindowTest {
protected:
    Form12e* chambers() { return static_cast<Form12e*>(open(QStringLiteral("Form12e"))); }
    static void pick(QComboBox* list, const char* entry) {
        const int i = list->findText(QString::fromUtf8(entry));
        // A fatal assertion in this void helper returns only from pick, so the calling test goes
        // on and can report further failures.
        ASSERT_GE(i, 0) << entry;
        list->setCurrentIndex(i);
    }
};

} // namespace

TEST_F(ChamberWindow, OpensWithBothProposalsShown) {
    startProgram();
    Form12e* w = chambers();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("阀门井选型_"));
    EXPECT_EQ(w->Frame11->title(), "室外水表井");
    EXPECT_EQ(w->Frame2->title(), "给水阀门井");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(w->Combo1->count(), 8);
    EXPECT_EQ(w->Combo2->count(), 25);
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(w->Combo2->currentText(), "1000×1250");
    EXPECT_EQ(w->Text1->text(), "1000×1250");
    // Both walls are 240 because both spans of 1000×1250 are below 2000; the outer size adds 2 ×
    // 240 to each span.
    EXPECT_EQ(w->Text4->text(), "240");
    EXPECT_EQ(w->Text3->text(), "240");
    EXPECT_EQ(w->Text2->text(), "1480×1730");
    EXPECT_TRUE(w->Option5->isChecked());
    EXPECT_EQ(w->Combo3->count(), 7);
    EXPECT_EQ(w->Combo3->currentText(), "DN80");
    EXPECT_EQ(w->Combo4->currentText(), "Φ1200");
    EXPECT_EQ(w->Text5->text(), "Φ1200");
    EXPECT_EQ(w->Text6->text(), "Φ1680");
    EXPECT_GE(w->Command1->y(), w->client()->height()); // out of sight, reached by Esc
}

TEST_F(ChamberWindow, ChoosingAnArrangementProposesForDN50Again) {
    Form12e* w = chambers();
    ASSERT_NE(w, nullptr);
    // DN50 already shown: the arrangement still gives its own proposal.
    w->Option4->click();
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(w->Text1->text(), "1250×2000");
    EXPECT_EQ(w->Text2->text(), "1990×2480");

    pick(w->Combo1, "DN200");
    EXPECT_EQ(w->Text1->text(), "1750×3500");
    // Another arrangement resets the pipe size to DN50 and proposes that arrangement's chamber for
    // it.
    w->Option3->click();
    EXPECT_EQ(w->Combo1->currentText(), "DN50");
    EXPECT_EQ(w->Combo2->currentText(), "1250×2000");

    w->Option4->click();
    pick(w->Combo1, "DN400");
    EXPECT_EQ(w->Text1->text(), "2250×5000");
    // For 2250×5000 the 370 wall comes from the 2250 width and the 490 wall from the 5000 length,
    // giving 2250 + 2 × 490 = 3230 by 5000 + 2 × 370 = 5740.
    EXPECT_EQ(w->Text4->text(), "370");
    EXPECT_EQ(w->Text3->text(), "490");
    EXPECT_EQ(w->Text2->text(), "3230×5740");

    // Picking a chamber size by hand keeps the pipe size and recomputes only the outer size. For
    // 1500×3000 this is 1500 + 2 × 370 = 2240 by 3000 + 2 × 240 = 3480.
    pick(w->Combo2, "1500×3000");
    EXPECT_EQ(w->Combo1->currentText(), "DN400");
    EXPECT_EQ(w->Text2->text(), "2240×3480");
    pick(w->Combo2, "1500×3500");
    EXPECT_EQ(w->Text2->text(), "2480×3980");
}

TEST_F(ChamberWindow, ValveChamberTypeRefillsThePipeSizes) {
    Form12e* w = chambers();
    ASSERT_NE(w, nullptr);
    // This type replaces the seven plain pipe sizes with 18 branched sizes, selects the first one
    // and proposes its chamber.
    w->Option6->click();
    EXPECT_EQ(w->Combo3->count(), 18);
    EXPECT_EQ(w->Combo3->currentText(), "DN 80×80");
    EXPECT_EQ(w->Text5->text(), "Φ1400");
    pick(w->Combo3, "DN150×80");
    EXPECT_EQ(w->Text5->text(), "Φ1600");
    pick(w->Combo3, "DN300×150");
    EXPECT_EQ(w->Text5->text(), "Φ1800");
    pick(w->Combo3, "DN300×200");
    EXPECT_EQ(w->Text5->text(), "Φ2000");

    w->Option7->click();
    EXPECT_EQ(w->Combo3->count(), 18);
    EXPECT_EQ(w->Combo3->currentText(), "DN 80×80");
    EXPECT_EQ(w->Text5->text(), "Φ1400");
    // The outer diameter is the inner one plus 480: 1400 + 480 = 1880.
    EXPECT_EQ(w->Text6->text(), "Φ1880");
    pick(w->Combo3, "DN250×100");
    EXPECT_EQ(w->Text5->text(), "Φ2000");

    w->Option5->click();
    EXPECT_EQ(w->Combo3->count(), 7);
    EXPECT_EQ(w->Combo3->currentText(), "DN80");
    EXPECT_EQ(w->Text5->text(), "Φ1200");

    // Picking a diameter by hand overrides the proposal, and the outer size follows it: 2800 + 480
    // = 3280.
    pick(w->Combo4, "Φ2800");
    EXPECT_EQ(w->Text5->text(), "Φ2800");
    EXPECT_EQ(w->Text6->text(), "Φ3280");
}

TEST_F(ChamberWindow, EveryPipeSizeIsShownWholeInItsList) {
    Form12e* w = chambers();
    ASSERT_NE(w, nullptr);
    // Both lists that Combo3 can hold are walked, and then the meter pipe sizes, so that no entry
    // overflows the laid-out client area.
    for (QRadioButton* type : {w->Option5, w->Option6}) {
        type->click();
        for (int i = 0; i < w->Combo3->count(); ++i) {
            w->Combo3->setCurrentIndex(i);
            EXPECT_EQ(layoutFaults(w->client()), QStringList()) << w->Combo3->currentText().toStdString();
        }
    }
    for (int i = 0; i < w->Combo1->count(); ++i) {
        w->Combo1->setCurrentIndex(i);
        EXPECT_EQ(layoutFaults(w->client()), QStringList()) << w->Combo1->currentText().toStdString();
    }
}

TEST_F(ChamberWindow, EscClosesToTheMainWindowInItsNormalState) {
    FormBase* main = startProgram();
    // The main window is first put in state 1, so the check after Escape shows that closing
    // returns it to state 0.
    main->setWindowStateValue(1);
    Form12e* w = chambers();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12e")));
    EXPECT_EQ(main->WindowState(), 0);
}
