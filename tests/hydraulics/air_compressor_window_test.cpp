/*
 * These tests drive the air compressor selection window, Form29, by typing into its boxes and
 * clicking Command3, which computes the result. Each test then reads the volume in Text1, the
 * delivery in Text15 and any recorded messages. Option1 means the volume is typed in. Option2
 * widens the window and instead derives the volume from nine pipe length boxes. The expected
 * numbers follow q = V·(P2 − P1)/(Patm·T), where Text1 is V, Text2 is P1, Text3 is P2, Text4 is T
 * and Text5 is Patm. The tests also cover refusals, mode switching, the key filter and closing
 * with Escape.
 */
#include "hydraulics/air_compressor_window.h"

#include "common/twips.h"
#include "support/window_test.h"

using namespace qm;

class AirCompressorWindowTest : public WindowTest {
protected:
    // Callers still assert the result is non-null, since static_cast passes a null pointer through
    // unchanged.
    Form29* openForm29() { return static_cast<Form29*>(open(QStringLiteral("Form29"))); }

    // The order matches the DN25 to DN150 labels checked below, so index i pairs a length box with
    // its nominal size; for example, index 6 (Text12) is DN100.
    static QList<QLineEdit*> lengthBoxes(Form29* w) {
        return {w->Text6, w->Text7, w->Text8, w->Text9, w->Text10, w->Text11, w->Text12, w->Text13, w->Text14};
    }
};

TEST_F(AirCompressorWindowTest, OpensNarrowWithTypedVolume) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("空压机选型_")));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(w->Option2->isChecked());
    // The narrow 3000-twip width belongs to typed mode, in which the length table is hidden off to
    // the right.
    EXPECT_EQ(w->width(), twips(3000));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("0.04"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("10"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("0.1"));
    EXPECT_TRUE(w->Text15->text().isEmpty());
    EXPECT_TRUE(w->Text15->isReadOnly());
    const QStringList labels{"DN25", "DN32", "DN40", "DN50", "DN70", "DN80", "DN100", "DN125", "DN150"};
    const char* labelNames[] = {"Label7", "Label8", "Label11", "Label12", "Label17", "Label19", "Label20", "Label18",
                                "Label21"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(control<QLabel>(w, QString::fromLatin1(labelNames[i]))->text(), labels[i]);
        EXPECT_EQ(lengthBoxes(w)[i]->text(), QStringLiteral("0"));
    }
    // The length table lies beyond the right edge of the narrow window.
    EXPECT_GE(w->Frame2->geometry().left(), w->client()->width());

    // With every default volume at zero the delivery is zero, which is shown as "0.000" and raises
    // no message.
    click(w->Command3);
    EXPECT_EQ(w->Text15->text(), QStringLiteral("0.000"));
    EXPECT_TRUE(messages().empty());
}

// q = V·(P2 − P1)/(Patm·T): 1.5·0.04/(0.1·10) = 0.06.
TEST_F(AirCompressorWindowTest, TypedVolumeIgnoresTheLengths) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    // Typed mode is still selected, so this length must not affect the delivery.
    type(w->Text12, QStringLiteral("100"));
    type(w->Text1, QStringLiteral("1.5"));
    click(w->Command3);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("1.5"));
    EXPECT_EQ(w->Text15->text(), QStringLiteral("0.060"));

    // A final pressure below the initial one charges nothing: the delivery goes negative, unrefused.
    type(w->Text2, QStringLiteral("0.05"));
    click(w->Command3);
    // Traced: 1.5·(0.04 − 0.05)/(0.1·10) = −0.015.
    EXPECT_EQ(w->Text15->text(), QStringLiteral("-0.015"));
}

// Volume Σ L·π·(d/2)² with the nominal sizes, shown to two decimals and re-read for the delivery.
TEST_F(AirCompressorWindowTest, TableVolumeIsRoundedBeforeTheDelivery) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    // Switching to table mode widens the window to 6100 twips, which brings the length table into
    // view.
    w->Option2->click();
    EXPECT_EQ(w->width(), twips(6100));
    const struct {
        // A pointer to member lets each case name the one length box it fills.
        QLineEdit* Form29::*box;
        const char *length, *volume, *delivery;
    } cases[] = {
        {&Form29::Text12, "100", "0.79", "0.0316"}, // 0.785398; 0.79·0.04/1
        {&Form29::Text14, "200", "3.53", "0.1412"}, // 3.534292
        {&Form29::Text6, "10", "0.00", "0.000"},    // 0.0049087
    };
    for (const auto& c : cases) {
        // All lengths are zeroed first so that each case measures a single pipe alone.
        for (QLineEdit* length : lengthBoxes(w))
            length->setText(QStringLiteral("0"));
        type(w->*c.box, QString::fromUtf8(c.length));
        click(w->Command3);
        EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.volume)) << c.length;
        EXPECT_EQ(w->Text15->text(), QString::fromUtf8(c.delivery)) << c.length;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(AirCompressorWindowTest, EmptyLengthsCountAsNoneAndShowZero) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    w->Option2->click();
    type(w->Text12, QStringLiteral("100"));
    // Cleared boxes must be read as zero and rewritten as "0", not refused as missing input.
    w->Text7->clear();
    w->Text13->clear();
    click(w->Command3);
    EXPECT_EQ(w->Text7->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text13->text(), QStringLiteral("0"));
    // Only Text12 contributes here, so the result equals the 100 m DN100 case.
    EXPECT_EQ(w->Text15->text(), QStringLiteral("0.0316"));
    EXPECT_TRUE(messages().empty());
}

// A mode switch in either direction zeroes Text1 but keeps the lengths and the time.
TEST_F(AirCompressorWindowTest, SwitchingModesResetsOnlyTheVolume) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    type(w->Text1, QStringLiteral("2.5"));
    type(w->Text12, QStringLiteral("100"));
    type(w->Text4, QStringLiteral("15"));
    w->Option2->click();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("100"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("15"));
    type(w->Text1, QStringLiteral("7"));
    w->Option1->click();
    EXPECT_EQ(w->width(), twips(3000));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text12->text(), QStringLiteral("100"));
    w->Option2->click();
    click(w->Command3);
    // The kept length of 100 in Text12 gives the same 0.79 volume once table mode computes again.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0.79"));
}

TEST_F(AirCompressorWindowTest, InputsThatCannotBeComputedAreRefused) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    type(w->Text1, QStringLiteral("1.5"));
    click(w->Command3);
    ASSERT_EQ(w->Text15->text(), QStringLiteral("0.060"));
    const struct {
        QLineEdit* Form29::*box;
        const char *text, *message;
    } cases[] = {
        {&Form29::Text1, "", "请输入数据！"},
        {&Form29::Text3, ".", "请输入正确的数据！"},
        {&Form29::Text2, "1.2.3", "请输入正确的数据！"},
        {&Form29::Text4, "0", "充气时间不能为0！"},
        {&Form29::Text5, "0", "大气压力不能为0！"},
    };
    for (const auto& c : cases) {
        clearMessages();
        // Valid inputs are restored and computed before each case, so a delivery is on screen and
        // the test can show that the refusal clears it.
        w->Text1->setText(QStringLiteral("1.5"));
        w->Text2->setText(QStringLiteral("0"));
        w->Text3->setText(QStringLiteral("0.04"));
        w->Text4->setText(QStringLiteral("10"));
        w->Text5->setText(QStringLiteral("0.1"));
        click(w->Command3);
        ASSERT_EQ(w->Text15->text(), QStringLiteral("0.060"));
        (w->*c.box)->setText(QString::fromUtf8(c.text));
        click(w->Command3);
        // Each refused click must raise exactly one message.
        ASSERT_EQ(messages().size(), 1u) << c.text;
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
        // Focus moves to the box that was refused, so the user can correct it directly.
        EXPECT_TRUE((w->*c.box)->hasFocus());
        // No delivery of the earlier inputs stays beside the refused ones.
        EXPECT_TRUE(w->Text15->text().isEmpty()) << c.text;
    }

}

// In table mode the volume is a result as well: a refusal leaves neither it nor the delivery of earlier inputs.
TEST_F(AirCompressorWindowTest, RefusalsInTableModeEmptyTheVolumeAndTheDelivery) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    w->Option2->click();
    const struct {
        QLineEdit* Form29::*box;
        const char *text, *message;
    } cases[] = {
        {&Form29::Text9, ".", "请输入正确的数据！"},
        {&Form29::Text2, "", "请输入数据！"},
        {&Form29::Text4, "0", "充气时间不能为0！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (QLineEdit* length : lengthBoxes(w))
            length->setText(QStringLiteral("0"));
        // Text12 alone at 100 yields a volume of 0.79 and a delivery of 0.0316 before the bad
        // input is set.
        w->Text12->setText(QStringLiteral("100"));
        w->Text2->setText(QStringLiteral("0"));
        w->Text4->setText(QStringLiteral("10"));
        click(w->Command3);
        ASSERT_EQ(w->Text1->text(), QStringLiteral("0.79"));
        ASSERT_EQ(w->Text15->text(), QStringLiteral("0.0316"));
        clearMessages();
        (w->*c.box)->setText(QString::fromUtf8(c.text));
        click(w->Command3);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE((w->*c.box)->hasFocus());
        EXPECT_TRUE(w->Text1->text().isEmpty());
        EXPECT_TRUE(w->Text15->text().isEmpty());
        // The refusal empties only the results; the length inputs stay as typed.
        EXPECT_EQ(w->Text12->text(), QStringLiteral("100"));
    }
}

TEST_F(AirCompressorWindowTest, KeyFilterSizableBorderAndEscape) {
    Form29* w = openForm29();
    ASSERT_NE(w, nullptr);
    // The key filter drops the minus sign and the letter, keeping only the digits "15".
    type(w->Text4, QStringLiteral("-1x5"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("15"));
    // The border is sizable, so the window takes a width other than either mode's width.
    w->resize(twips(4500), w->height());
    EXPECT_EQ(w->width(), twips(4500));
    FormBase* main = home();
    // Escape unloads Form29 and hands control back to the home window, which must be visible with
    // window state 0.
    QTest::keyClick(w->Text4, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form29")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
