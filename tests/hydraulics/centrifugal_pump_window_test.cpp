/*
 * Drives the centrifugal-pump estimate window through its combo boxes, text boxes and compute
 * button, and checks the captions, results and messages it shows. The fixture's compute helper
 * sets mode, flow unit and efficiency, then types the two inputs and clicks, so every case starts
 * from fresh inputs on one open window. The cases cover the three modes, the edges of the
 * drive-factor bands, relabelling when mode or unit changes, and the refusal of empty, zero and
 * non-numeric input, which must also clear earlier results. The last case checks that Escape
 * closes the window and brings back the main window.
 */
#include "hydraulics/centrifugal_pump_window.h"

#include "common/list_control.h"
#include "support/window_test.h"

using namespace qm;

class CentrifugalPumpWindowTest : public WindowTest {
protected:
    Form25* openForm25() { return static_cast<Form25*>(open(QStringLiteral("Form25"))); }

    // The mode index decides what the two typed boxes mean, following the list texts checked at
    // load: 0 is flow and head giving power, 1 is flow and motor power giving head, and 2 is head
    // and motor power giving flow. The efficiency is set as a percent string through the combo's
    // text.
    void compute(Form25* w, int mode, int unit, const char* first, const char* second, const char* efficiency) {
        setListIndex(w->Combo3, mode);
        setListIndex(w->Combo1, unit);
        setText(w->Combo2, QString::fromUtf8(efficiency));
        type(w->Text1, QString::fromUtf8(first));
        type(w->Text2, QString::fromUtf8(second));
        click(w->Command1);
    }
};

TEST_F(CentrifugalPumpWindowTest, LoadShowsThePowerEstimateInCubicMetresPerHour) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    // Only the prefix is compared, so whatever follows the underscore in the title is not fixed by
    // this test.
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("离心泵估算_")));
    EXPECT_EQ(ListCount(w->Combo3), 3);
    EXPECT_EQ(Text(w->Combo3), QStringLiteral("已知流量、扬程，估算功率"));
    EXPECT_EQ(List(w->Combo3, 1), QStringLiteral("已知流量、功率，估算扬程"));
    EXPECT_EQ(List(w->Combo3, 2), QStringLiteral("已知扬程、功率，估算流量"));
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("m3/h"));
    // The efficiency list runs from 1 through 100 entries with 60 preselected, so the efficiencies
    // typed in the cases are ordinary list values.
    EXPECT_EQ(ListCount(w->Combo2), 100);
    EXPECT_EQ(List(w->Combo2, 0), QStringLiteral("1"));
    EXPECT_EQ(Text(w->Combo2), QStringLiteral("60"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("水泵流量m3/h"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("扬程(m)"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("电机功率kW"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("轴功率kW"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("传动系数"));
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(w->QS->isVisibleTo(w) && w->QS->geometry().intersects(w->client()->rect()));
}

// N = H·Q·9.81/(3.6·η); the factor follows the shaft power as shown; every result two decimals.
TEST_F(CentrifugalPumpWindowTest, PowerFromFlowAndHead) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    // Every result is compared as the exact box text, so rounding to two decimals is part of each
    // expectation. Rows three and four are the same flow, since 10 L/s is 36 m3/h, and they still
    // differ in the last digit because the L/s path rounds before it scales.
    const struct {
        int unit;
        const char *flow, *head, *efficiency, *shaft, *factor, *motor;
    } cases[] = {
        {0, "100", "50", "60", "22.71", "1.15", "26.12"}, // 22.7083; 22.71·1.15 = 26.1165
        {0, "200", "80", "70", "62.29", "1", "62.29"},
        {1, "10", "20", "75", "2.63", "1.25", "3.29"}, // 0.73 re-read, × 3.6 = 2.628; 2.63·1.25 = 3.2875
        {0, "36", "20", "75", "2.62", "1.25", "3.27"}, // 2.616 directly; 3.275 is stored just below, as 2.675 is
    };
    // One window is reused, so each case overwrites the previous inputs, and a failure prints the
    // flow to tell the rows apart.
    for (const auto& c : cases) {
        compute(w, 0, c.unit, c.flow, c.head, c.efficiency);
        EXPECT_EQ(w->Text3->text(), QString::fromUtf8(c.shaft)) << c.flow;
        EXPECT_EQ(w->Text5->text(), QString::fromUtf8(c.factor)) << c.flow;
        EXPECT_EQ(w->Text4->text(), QString::fromUtf8(c.motor)) << c.flow;
    }
    // Valid input must never raise a message box.
    EXPECT_TRUE(messages().empty());
}

// The factor bands, by the shaft power as shown: 22.00 and 55.00 still take the lower band's factor.
TEST_F(CentrifugalPumpWindowTest, DriveFactorBoundsBelongToTheBandBelow) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    // Q = N·2160/(9.81·H) with η 60 and H 100 gives exactly the shaft power N wanted.
    const struct {
        const char *flow, *shaft, *factor;
    } cases[] = {
        {"48.43", "22.00", "1.25"}, // 48.43·9.81·100/2160 = 21.9953
        {"48.46", "22.01", "1.15"}, // 22.0089
        {"121.1", "55.00", "1.15"}, // 55.0025
        {"121.12", "55.01", "1"},   // 55.0116
    };
    for (const auto& c : cases) {
        // Head 100 and efficiency 60 stay fixed so that only the flow moves the shaft power, and
        // each pair straddles an edge by one hundredth of the shown value.
        compute(w, 0, 0, c.flow, "100", "60");
        EXPECT_EQ(w->Text3->text(), QString::fromUtf8(c.shaft)) << c.flow;
        EXPECT_EQ(w->Text5->text(), QString::fromUtf8(c.factor)) << c.flow;
    }
}

// Head = N_shaft·3.6·η/(9.81·Q): the factor follows the typed motor power.
TEST_F(CentrifugalPumpWindowTest, HeadOrFlowFromTheMotorPower) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    // In the first row, 30 kW lies in the 22 to 55 band, so the factor is 1.15 and the shaft power
    // is 30/1.15 = 26.087, shown as 26.09. The head of 57.45 comes from that rounded 26.09,
    // because 26.087 would give 57.44. In the last row, −30 falls in the lowest band with factor
    // 1.25, giving −24.00.
    const struct {
        int mode, unit;
        const char *first, *second, *efficiency, *factor, *shaft, *result;
    } cases[] = {
        {1, 0, "100", "30", "60", "1.15", "26.09", "57.45"},
        {1, 0, "50", "15", "60", "1.25", "12.00", "52.84"},
        {2, 0, "30", "50", "60", "1.15", "26.09", "114.89"},
        {2, 1, "30", "50", "60", "1.15", "26.09", "31.91"},
        {2, 0, "75", "40", "80", "1", "75.00", "550.46"},
        {1, 0, "100", "-30", "60", "1.25", "-24.00", "-52.84"}, // a negative power is not refused
    };
    for (const auto& c : cases) {
        compute(w, c.mode, c.unit, c.first, c.second, c.efficiency);
        EXPECT_EQ(w->Text5->text(), QString::fromUtf8(c.factor)) << c.mode << " " << c.first;
        EXPECT_EQ(w->Text3->text(), QString::fromUtf8(c.shaft)) << c.mode << " " << c.first;
        EXPECT_EQ(w->Text4->text(), QString::fromUtf8(c.result)) << c.mode << " " << c.first;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(CentrifugalPumpWindowTest, ModeAndUnitOnlyRelabel) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    compute(w, 0, 0, "100", "50", "60");
    // Mode 2 swaps the captions, so the first box reads as motor power and the result box reads as
    // flow. The typed value and the earlier result stay as they were.
    setListIndex(w->Combo3, 2);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("电机功率kW"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("扬程(m)"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("水泵流量m3/h"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("100"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("26.12"));

    // A unit change rewrites only the flow caption, wherever that caption currently sits.
    setListIndex(w->Combo1, 1);
    EXPECT_EQ(w->Label8->text(), QStringLiteral("水泵流量L/s"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("电机功率kW"));

    setListIndex(w->Combo3, 1);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("水泵流量L/s"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("电机功率kW"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("扬程(m)"));
    // The shaft result of the mode-0 run still stands after two relabellings, because nothing is
    // recomputed until the button is clicked.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("22.71"));
}

TEST_F(CentrifugalPumpWindowTest, EmptyInputStopsSilentlyAndEmptiesTheResults) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    for (QLineEdit* box : {w->Text1, w->Text2}) {
        compute(w, 0, 0, "100", "50", "60");
        ASSERT_EQ(w->Text4->text(), QStringLiteral("26.12"));
        // Clearing a single input after a good run must empty all three results without any
        // message, so no stale result is left beside an empty box.
        box->clear();
        click(w->Command1);
        EXPECT_TRUE(messages().empty());
        for (QLineEdit* result : {w->Text3, w->Text4, w->Text5})
            EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
    }
}

TEST_F(CentrifugalPumpWindowTest, ZeroDivisorsAndTextsThatAreNoNumberAreRefused) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    compute(w, 0, 0, "100", "50", "60");
    const struct {
        int mode;
        const char *first, *second;
        // The pointer to member names the box that must hold the focus once the message has been
        // shown.
        QLineEdit* Form25::*focus;
        const char* message;
    } cases[] = {
        {1, "0", "30", &Form25::Text1, "流量不能为0！"},
        {2, "30", "0", &Form25::Text2, "扬程不能为0！"},
        {0, "   ", "50", &Form25::Text1, "请输入正确的数据！"},
        {0, "100", ".", &Form25::Text2, "请输入正确的数据！"},
    };
    for (const auto& c : cases) {
        // A valid run fills the results first, so empty boxes afterwards prove that the refusal
        // itself cleared them. In the zero cases, the zero sits in the value the mode divides by.
        compute(w, 0, 0, "100", "50", "60");
        ASSERT_EQ(w->Text4->text(), QStringLiteral("26.12"));
        clearMessages();
        compute(w, c.mode, 0, c.first, c.second, "60");
        ASSERT_EQ(messages().size(), 1u) << c.mode << " " << c.first;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
        // Focus lands on the box whose value was refused, ready to be retyped.
        EXPECT_TRUE((w->*c.focus)->hasFocus());
        // No result of the earlier inputs stays beside the refused ones.
        for (QLineEdit* result : {w->Text3, w->Text4, w->Text5})
            EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
    }
}

TEST_F(CentrifugalPumpWindowTest, EscapeReturnsToTheMainWindow) {
    Form25* w = openForm25();
    ASSERT_NE(w, nullptr);
    FormBase* main = home();
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    // The close is processed before anything is checked. The main window must then be visible with
    // a window state of 0.
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form25")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
