/*
 * Drives the Form26a heat-tracing window through the WindowTest fixture. The tests open the form
 * by name, set list and text controls as a user would, press the compute and return buttons or
 * keys, and read back the result boxes and the message boxes the fixture records. The expected
 * powers and conductivities are the cases worked in the tracingPower tests, so the window must
 * reproduce that calculation's results. Besides results, the tests pin the list contents and
 * defaults, the enabling and relabelling on the pipe/equipment switch, the clearing of stale
 * results beside refusals, and the unloading of the form and return to the main window.
 */
#include "common/list_control.h"
#include "insulation/heat_tracing_window.h"
#include "support/layout_check.h"
#include "support/window_test.h"

#include <QAction>

namespace {

class HeatTracingWindow : public WindowTest {
protected:
    // open returns null when the form cannot be loaded, which each test catches with ASSERT_NE
    // before using the cast pointer.
    Form26a* tracing() { return static_cast<Form26a*>(open(QStringLiteral("Form26a"))); }

    // A failed ASSERT here ends only this helper, not the calling test; setText returns false when
    // the text is no item of the list, and the message then names the list and the text.
    static void choose(QComboBox* list, const char* text) {
        ASSERT_TRUE(qm::setText(list, QString::fromUtf8(text))) << list->objectName().toStdString() << " " << text;
    }
};

} // namespace

TEST_F(HeatTracingWindow, LoadsItsListsAndDefaults) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // Only the prefix is fixed; the title goes on after the underscore.
    EXPECT_TRUE(w->windowTitle().startsWith("管道/设备电伴热_"));
    EXPECT_EQ(w->Command1->text(), "计  算");
    EXPECT_EQ(w->Command2->text(), "返  回");
    EXPECT_EQ(w->Label10->text(), "绝热材料导热系数 W/m·℃");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
    // Frame4 starts at or below the client area's bottom edge, so it lies outside what the window
    // shows.
    EXPECT_GE(w->Frame4->y(), w->client()->height());

    // Combo4's 176 rows are the medium temperatures −25 to 150 in steps of 1 (rows 0, 25 and 175
    // are checked below); Combo3 and Combo8 both have 30 rows, one outside diameter per size.
    const std::pair<const char*, int> counts[] = {
        {"Combo1", 13}, {"Combo2", 20}, {"Combo3", 30}, {"Combo4", 176}, {"Combo5", 2},
        {"Combo6", 2}, {"Combo8", 30}, {"Combo9", 13}, {"Combo10", 13}, {"Combo11", 2},
    };
    for (const auto& [name, count] : counts)
        EXPECT_EQ(control<QComboBox>(w, name)->count(), count) << name;

    // Combo11 and Combo8 show the row chosen in Combo5 and Combo3, as the checks at the end of
    // this test show; Combo9 and Combo10 show the defaults of the chosen material.
    const std::pair<const char*, const char*> shown[] = {
        {"Combo1", "泡沫橡塑（PVC/NBR）"}, {"Combo9", "0.038"}, {"Combo10", "0.00012"}, {"Combo2", "5"},
        {"Combo5", "室外"}, {"Combo11", "23.26"}, {"Combo6", "管道"}, {"Combo3", "DN15"},
        {"Combo8", "21.25"}, {"Combo4", "5"},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(qm::Text(control<QComboBox>(w, name)), text) << name;
    EXPECT_TRUE(w->Combo3->isEnabled());
    EXPECT_EQ(w->Label1->text(), "电伴热功率（W/m）");
    EXPECT_EQ(w->Text4->text(), "-11.7");
    // Before any calculation the power box reads "0" and the conductivity box is empty.
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_EQ(w->Text2->text(), "");

    EXPECT_EQ(qm::List(w->Combo3, 10), "DN150");
    EXPECT_EQ(qm::List(w->Combo8, 10), "159");
    EXPECT_EQ(qm::List(w->Combo4, 0), "-25");
    EXPECT_EQ(qm::List(w->Combo4, 25), "0");
    EXPECT_EQ(qm::List(w->Combo4, 175), "150");
    EXPECT_EQ(qm::List(w->Combo5, 1), "地沟、室内");
    // Choosing the second surroundings moves the coefficient list to its matching row.
    qm::setListIndex(w->Combo5, 1);
    EXPECT_EQ(qm::Text(w->Combo11), "11.63");
    // Row 29 is the last size, DN2000, and Combo8 follows it to its own last diameter.
    qm::setListIndex(w->Combo3, 29);
    EXPECT_EQ(qm::Text(w->Combo8), "2020");
}

TEST_F(HeatTracingWindow, ComputesConductivityAndPower) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // The untouched defaults give the first tracingPower case.
    w->Command1->click();
    EXPECT_EQ(w->Text2->text(), "0.0376");
    EXPECT_EQ(w->Text1->text(), "10.4856");

    // λ depends only on the two temperatures, so it stays 0.0376 while the formula switches from
    // per metre of pipe to per square metre.
    choose(w->Combo6, "设备");
    w->Command1->click();
    EXPECT_EQ(w->Text2->text(), "0.0376");
    EXPECT_EQ(w->Text1->text(), "123.3677");

    choose(w->Combo6, "管道");
    choose(w->Combo1, "岩棉");
    choose(w->Combo2, "30");
    choose(w->Combo3, "DN100");
    choose(w->Combo4, "60");
    w->Text4->setText("-20");
    w->Command1->click();
    EXPECT_EQ(w->Text2->text(), "0.0396");
    EXPECT_EQ(w->Text1->text(), "58.4881");
    EXPECT_TRUE(messages().empty());
}

TEST_F(HeatTracingWindow, NegativeAndZeroTemperatureDifference) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    choose(w->Combo4, "-25");
    w->Command1->click();
    EXPECT_EQ(w->Text1->text(), "-8.0324");
    EXPECT_EQ(w->Text2->text(), "0.0358");
    choose(w->Combo4, "5");
    // Enter in the temperature box computes like the button; with the medium and the air both at 5
    // ℃ the power is exactly zero and is shown with four decimals.
    type(w->Text4, "5");
    QTest::keyClick(w->Text4, Qt::Key_Return);
    EXPECT_EQ(w->Text1->text(), "0.0000");
    EXPECT_TRUE(messages().empty());
}

TEST_F(HeatTracingWindow, EquipmentSwitchRelabelsWithoutTouchingTheResults) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // DN80 is chosen so that its diameter, 88.5, can be checked after the round trip through
    // equipment.
    choose(w->Combo3, "DN80");
    w->Command1->click();
    const QString power = w->Text1->text();
    // The switch alone recomputes nothing: the size list is disabled and the unit becomes per m2,
    // but Text1 keeps the pipe result until the next click.
    choose(w->Combo6, "设备");
    EXPECT_FALSE(w->Combo3->isEnabled());
    EXPECT_EQ(w->Label1->text(), "电伴热功率（W/m2）");
    EXPECT_EQ(w->Text1->text(), power);
    choose(w->Combo6, "管道");
    EXPECT_TRUE(w->Combo3->isEnabled());
    // Switching back restores the earlier size and its diameter instead of resetting the list.
    EXPECT_EQ(qm::Text(w->Combo3), "DN80");
    EXPECT_EQ(qm::Text(w->Combo8), "88.5");
    EXPECT_EQ(w->Label1->text(), "电伴热功率（W/m）");
}

TEST_F(HeatTracingWindow, EmptyTemperatureAsksForInput) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // A first computation fills both result boxes, so the empty boxes checked at the end prove
    // that the request cleared them.
    w->Command1->click();
    type(w->Text4, "");
    w->Text4->clear();
    // Focus is moved off the temperature box before the click, so the check that focus lands on
    // Text4 afterwards is meaningful.
    w->Command1->setFocus();
    w->Command1->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "请输入数据！");
    // The message box carries the application's title.
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(w->focusWidget(), w->Text4);
    // No result of the earlier temperature stays beside the request.
    EXPECT_EQ(w->Text1->text(), "");
    EXPECT_EQ(w->Text2->text(), "");
}

// What the key filter lets through but spells no number: the message, and no result of earlier inputs.
TEST_F(HeatTracingWindow, TemperatureThatIsNoNumberIsRefused) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // Each round first restores a valid result, so that its clearing is seen for every typed text;
    // the check after typing proves the key filter let the text through unchanged.
    for (const char* typed : {"-", ".", "5-", "--3", "1..2"}) {
        SCOPED_TRACE(typed);
        type(w->Text4, "-11.7");
        w->Command1->click();
        ASSERT_EQ(w->Text1->text(), "10.4856");
        clearMessages();
        type(w->Text4, typed);
        EXPECT_EQ(w->Text4->text(), typed);
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "请确认数据准确性！");
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_EQ(w->Text2->text(), "");
    }
    w->Text4->clear();
    // Letters and the plus sign are dropped as they are typed, leaving "-1".
    type(w->Text4, "a-b+1");
    EXPECT_EQ(w->Text4->text(), "-1");
}

// Temperatures the formula cannot take (below absolute zero, a λ at or below zero, a power too large
// to hold): the message, and no result of earlier inputs.
TEST_F(HeatTracingWindow, TemperaturesOutsideTheFormulaAreRefused) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // About 1.7e308: it parses as a finite double, but the power computed from it overflows.
    const QString huge = QStringLiteral("17") + QString(307, QLatin1Char('0'));
    for (const QString& ambient : {QStringLiteral("-1000"), QStringLiteral("-300"), huge}) {
        SCOPED_TRACE(ambient.left(10).toStdString());
        // Each round starts from a valid result at medium 5 and then raises the medium to 80, at
        // which −300 keeps a positive λ and is refused only for lying below absolute zero.
        choose(w->Combo4, "5");
        w->Text4->setText(QStringLiteral("-11.7"));
        w->Command1->click();
        ASSERT_EQ(w->Text1->text(), "10.4856");
        choose(w->Combo4, "80");
        clearMessages();
        w->Text4->setText(ambient);
        w->Command1->click();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().text, "请确认数据准确性！");
        EXPECT_EQ(w->Text1->text(), "");
        EXPECT_EQ(w->Text2->text(), "");
    }
    // At absolute zero itself: λ = 0.038 + 0.00012·(80 − 273.15)/2 = 0.026411.
    clearMessages();
    // The limit itself is accepted: no message, and λ is shown.
    w->Text4->setText(QStringLiteral("-273.15"));
    w->Command1->click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text2->text(), "0.0264");

    // 超细玻璃棉 at medium −25 and −200 ℃: λ = 0.025 + 0.00023·(−112.5) = −0.000875.
    ASSERT_FALSE(w->Text1->text().isEmpty());
    choose(w->Combo1, "超细玻璃棉");
    choose(w->Combo4, "-25");
    w->Text4->setText(QStringLiteral("-200"));
    // Here the refusal comes from λ alone, because −200 ℃ is above absolute zero.
    w->Command1->click();
    EXPECT_EQ(lastMessage(), "请确认数据准确性！");
    // QStringList(2) is two empty strings, so both result boxes must be empty.
    EXPECT_EQ((QStringList{w->Text1->text(), w->Text2->text()}), QStringList(2));
}

TEST_F(HeatTracingWindow, ClosingReturnsHomeAndReopeningRestoresTheDefaults) {
    // way 0 uses the return button, 1 uses Escape in the temperature box and 2 uses the window's
    // own close; each must unload the form and bring the main window back.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        Form26a* w = tracing();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(qm::Text(w->Combo1), "泡沫橡塑（PVC/NBR）");
        EXPECT_EQ(qm::Text(w->Combo6), "管道");
        EXPECT_EQ(w->Text4->text(), "-11.7");
        EXPECT_EQ(w->Text1->text(), "0");
        choose(w->Combo1, "岩棉");
        choose(w->Combo6, "设备");
        w->Text4->setText("-30");
        // The changes made in each round must not survive the close: the next round's tracing()
        // opens a new form and checks the defaults again.
        w->Command1->click();
        FormBase* main = qm::home();
        // While the form is open the main window's state is non-zero; after the close it must be
        // visible with state 0.
        EXPECT_NE(main->WindowState(), 0);
        if (way == 0)
            w->Command2->click();
        else if (way == 1)
            QTest::keyClick(w->Text4, Qt::Key_Escape);
        else
            w->close();
        // settle runs before the checks, so that work the close leaves pending has taken effect.
        settle();
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form26a")));
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
    }
}

// "地沟、室内", the sizes from "DN1000" up and the thicknesses up to "100" read whole in their lists,
// for a pipe and for equipment.
TEST_F(HeatTracingWindow, EverySurroundingsAndSizeShowsWhole) {
    Form26a* w = tracing();
    ASSERT_NE(w, nullptr);
    // Every thickness is tried first, then every combination of kind, surroundings and size;
    // layoutFaults must return an empty list each time, meaning every text reads whole.
    for (int thickness = 0; thickness < qm::ListCount(w->Combo2); ++thickness) {
        qm::setListIndex(w->Combo2, thickness);
        settle();
        EXPECT_EQ(layoutFaults(w->client()), QStringList()) << qm::Text(w->Combo2).toStdString();
    }
    for (int kind = 0; kind < 2; ++kind) {
        // The kind is set outside the size loop, so the sizes are checked both with the size list
        // enabled (pipe) and disabled (equipment).
        qm::setListIndex(w->Combo6, kind);
        for (int surroundings = 0; surroundings < qm::ListCount(w->Combo5); ++surroundings) {
            qm::setListIndex(w->Combo5, surroundings);
            for (int size = 0; size < qm::ListCount(w->Combo3); ++size) {
                qm::setListIndex(w->Combo3, size);
                settle();
                EXPECT_EQ(layoutFaults(w->client()), QStringList())
                    << qm::Text(w->Combo5).toStdString() << " " << qm::Text(w->Combo3).toStdString();
            }
        }
    }
}
