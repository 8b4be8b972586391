/*
 * Drives the residential supply window, Form17a, through the indoor supply window Form17 that
 * opens it, with a temporary user data directory so each test can write its own settings file.
 * Each test opens Form17 and picks entry 17 of its type list, which brings up Form17a. Results are
 * read back from Form17a's boxes and from the Form17 boxes they are handed to. The tests cover the
 * defaults per residential type, the settings file quota switch, the probability method on one
 * segment or on a stored list of segments, input checks, the fixture table role, and hiding versus
 * unloading.
 */
#include "supply/residential_supply_window.h"

#include "common/app_paths.h"
#include "common/list_control.h"
#include "supply/fixture_window.h"
#include "supply/indoor_supply_window.h"
#include "support/window_test.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace qm;

class ResidentialSupplyWindowTest : public WindowTest {
protected:
    // Points user data at the temporary directory before any window reads it, so the quillmere.ini
    // a test writes stays inside that directory; an invalid directory stops the test here.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dataDir_.isValid());
        setUserDataDirForTests(dataDir_.path());
    }

    // Opens the indoor supply window and chooses 住宅建筑, which shows the residential window.
    Form17a* openForm17a() {
        supply_ = static_cast<Form17*>(open(QStringLiteral("Form17")));
        if (!supply_)
            return nullptr;
        // Choosing index 17 of Form17's type list loads Form17a. The form is then looked up by
        // name rather than opened, so the test gets the same instance that Form17 shows.
        setListIndex(supply_->Combo1, 17);
        auto* w = static_cast<Form17a*>(forms().find(QStringLiteral("Form17a")));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Replaces the whole file. The window sees the new content only when it next loads its type
    // defaults, which the tests trigger by reselecting a type.
    void writeSettings(const QByteArray& bytes) {
        QFile file(userDataFile(QStringLiteral("quillmere.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // q0, T, Kh, m, E and H typed into their boxes.
    static void enter(Form17a* w, const char* q0, const char* t, const char* kh, const char* m, const char* e,
                      const char* h) {
        w->Text1->setText(QString::fromLatin1(q0));
        w->Text2->setText(QString::fromLatin1(t));
        w->Text3->setText(QString::fromLatin1(kh));
        w->Text4->setText(QString::fromLatin1(m));
        w->Text5->setText(QString::fromLatin1(e));
        w->Text10->setText(QString::fromLatin1(h));
    }

    // Lives as long as the fixture, so the path given to setUserDataDirForTests stays valid for
    // the whole test.
    QTemporaryDir dataDir_;
    // Set by openForm17a; tests read Form17's boxes through it to see what Form17a handed over.
    Form17* supply_ = nullptr;
};

TEST_F(ResidentialSupplyWindowTest, OpensFromTheResidentialTypeWithTypeTwoDefaults) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("住宅给水_")));
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("II类住宅"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("250"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("24"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("3.5"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text10->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->Option1->isChecked());
    // With Check1 unticked the segment list is off, so its add button and Frame2 start disabled
    // and Text11 reads 0.
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_EQ(w->Text11->text(), QStringLiteral("0"));
    // The element Combo10[22] is found under the object name Combo10(22), with the array index in
    // parentheses.
    EXPECT_NE(w->findChild<QComboBox*>(QStringLiteral("Combo10(22)")), nullptr);
    EXPECT_EQ(w->类别->title(), QStringLiteral("住宅类别"));
    EXPECT_EQ(w->BIESHU->objectName(), QStringLiteral("BIESHU"));
    EXPECT_EQ(w->IA类->text(), QStringLiteral("有大便器、洗涤盆"));
    // Picking index 3 of Combo1 loads another type's defaults over the boxes: q0 320, m 4 and Kh
    // 2.3 replace 250, 3.5 and 2.5.
    setListIndex(w->Combo1, 3);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("320"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2.3"));
}

TEST_F(ResidentialSupplyWindowTest, SettingsFileSwitchesTheTypeTwoQuota) {
    struct Case {
        QByteArray file;
        const char* quota;
    } cases[] = {
        {"tianjin\r\n", "90"},
        {"beijing\r\ntianjin\r\n", "90"},
        {"Tianjin\r\n", "250"},
        {"tianjin \r\n", "250"},
        {"a\r\nb\r\ntianjin\r\n", "250"},
    };
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    // Each case rewrites the file, then moves Combo1 off index 1 and back so the type two
    // defaults, and the quota with them, load again. An exact tianjin on the first or second line
    // gives 90. Other letter case, a trailing space or a later line keep 250.
    for (const Case& c : cases) {
        writeSettings(c.file);
        setListIndex(w->Combo1, 0);
        setListIndex(w->Combo1, 1);
        EXPECT_EQ(w->Text1->text(), QString::fromLatin1(c.quota)) << c.file.toStdString();
    }
}

TEST_F(ResidentialSupplyWindowTest, SingleSegmentByTheProbabilityMethodHandedToTheSupplyWindow) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    // U0 = 100·250·3.5·2.5 / (0.2·4·24·3600) = 3.165 % and Ng = E·H = 4·100 = 400. Text6 shows U0,
    // Text12 shows Ng and Text8 shows the flow; Form17 receives Ng and the flow in its Text1 and
    // Text3.
    enter(w, "250", "24", "2.5", "3.5", "4", "100");
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    EXPECT_NEAR(w->Text6->text().toDouble(), 3.165, 0.0005);
    EXPECT_NEAR(w->Text7->text().toDouble(), 0.021, 0.0005);
    EXPECT_EQ(w->Text12->text(), QStringLiteral("400"));
    EXPECT_EQ(w->Text8->text(), QStringLiteral("5.566"));
    EXPECT_EQ(supply_->Text1->text(), QStringLiteral("400"));
    EXPECT_EQ(supply_->Text3->text(), QStringLiteral("5.566"));
    // The supply window's 计 算 rewrites the m³/h box from the flow: 5.566 × 3.6.
    EXPECT_EQ(supply_->Text12->text(), QStringLiteral("20.038"));

    const struct {
        const char* h;
        const char* flow;
        const char* ng;
    } cases[] = {{"10", "1.423", "40"}, {"1", "0.414", "4"}};
    // Only H changes, so U0 and the coefficient stay put while Ng scales with H: H 10 gives Ng 40
    // and 1.423, and H 1 gives Ng 4 and 0.414.
    for (const auto& c : cases) {
        w->Text10->setText(QString::fromLatin1(c.h));
        click(w->Command1);
        EXPECT_EQ(w->Text8->text(), QString::fromLatin1(c.flow)) << c.h;
        EXPECT_EQ(w->Text12->text(), QString::fromLatin1(c.ng)) << c.h;
    }
}

TEST_F(ResidentialSupplyWindowTest, SmallerThanTheMaximumHourFlowAsksWhichToUse) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    // Qh = 1000·3.5·2.5·1000 / (24·3600) = 101.273 L/s, above the probability flow.
    enter(w, "1000", "24", "2.5", "3.5", "4", "1000");
    // The question comes up on every run. No keeps the probability flow; a second click answered
    // Yes takes the maximum hour flow and passes it to Form17.
    answerNext(QMessageBox::No);
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("设计用水人数超过表3.6.1，是否按最高时流量计算？"));
    const QString probability = w->Text8->text();
    EXPECT_LT(probability.toDouble(), 101.273);
    answerNext(QMessageBox::Yes);
    click(w->Command1);
    EXPECT_EQ(w->Text8->text(), QStringLiteral("101.273"));
    EXPECT_EQ(supply_->Text3->text(), QStringLiteral("101.273"));
}

TEST_F(ResidentialSupplyWindowTest, SegmentChecksStopTheComputation) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(activate(w));
    const struct {
        const char* e;
        const char* h;
        const char* message;
        QLineEdit* focus;
    } cases[] = {
        {"0", "1", "请输入当量数", w->Text5},
        {"4", "", "请输入相同户数", w->Text10},
        {"4", "0", "请输入相同户数", w->Text10},
        {"0.5", "1", "当量数过小，最小当量为1.0", w->Text5},
    };
    // Each case resets all six boxes so that only the checked one is wrong. The message names that
    // box, focus moves to it and no flow is written.
    for (const auto& c : cases) {
        enter(w, "250", "24", "2.5", "3.5", c.e, c.h);
        clearMessages();
        click(w->Command1);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(c.focus->hasFocus()) << c.message;
        EXPECT_TRUE(w->Text8->text().isEmpty()) << c.message;
    }
    // E 0.5 is refused with H 1 but passes with H 2, so the minimum of 1.0 applies to the total
    // E·H = 1, which Text12 then shows.
    enter(w, "250", "24", "2.5", "3.5", "0.5", "2");
    clearMessages();
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(w->Text12->text(), QStringLiteral("1"));
    // Zero hours of use would divide by zero; nothing of the run before is left.
    enter(w, "250", "0", "2.5", "3.5", "4", "1");
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入用水时数"));
    for (QLineEdit* result : {w->Text6, w->Text7, w->Text12, w->Text8})
        EXPECT_TRUE(result->text().isEmpty()) << result->objectName().toStdString();
}

TEST_F(ResidentialSupplyWindowTest, TableRoleFillsTheNarrowTableAndReturnsHere) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    // Ticking Option2 opens the fixture table at its narrow width, with Text7 at 2 and the Text6
    // column disabled.
    w->Option2->setChecked(true);
    Fixture* table = form<Fixture>();
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->Text7->text(), QStringLiteral("2"));
    EXPECT_EQ(table->widthTwips(), Fixture::kNarrowWidth);
    EXPECT_EQ(table->Text3[kFlushValveRow]->text(), QStringLiteral("6.00"));
    EXPECT_FALSE(table->Text6[0]->isEnabled());
    table->Text5[0]->setText(QStringLiteral("1"));
    table->Text5[kFlushValveRow]->setText(QStringLiteral("1"));
    // Command4 totals the table and Command5 sends the total back. The flush valve row's 6.00 plus
    // the single fixture in row 0 gives E 7 in Text5, with 1.20 in Text9, and the table's Text14
    // is left at 0.
    table->Command4->click();
    table->Command5->click();
    EXPECT_EQ(w->Text5->text(), QStringLiteral("7"));
    EXPECT_EQ(w->Text9->text(), QStringLiteral("1.20"));
    EXPECT_EQ(table->Text14->text(), QStringLiteral("0"));
}

class ResidentialSegmentListTest : public ResidentialSupplyWindowTest {
protected:
    // Ticks Check1 so that segments can be stored; every test in this fixture works on the list.
    Form17a* openWithList() {
        Form17a* w = openForm17a();
        if (!w)
            return nullptr;
        w->Check1->setChecked(true);
        return w;
    }
};

TEST_F(ResidentialSegmentListTest, TwoSegmentsCombineIntoOneFlow) {
    Form17a* w = openWithList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_TRUE(w->Frame2->isEnabled());
    // With the list on but empty, calculating is refused until a segment has been stored.
    click(w->Command1);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入管段数据"));

    enter(w, "250", "24", "2.5", "3.5", "4", "100");
    // Command6 stores the current inputs as a new segment named 计算管段 plus a counter starting at 0,
    // and leaves no row selected.
    click(w->Command6);
    enter(w, "130", "24", "3.0", "3", "2", "50");
    click(w->Command6);
    EXPECT_EQ(ListCount(w->List1), 2);
    EXPECT_EQ(List(w->List1, 1), QStringLiteral("计算管段1"));
    EXPECT_EQ(ListIndex(w->List1), -1);
    clearMessages();
    click(w->Command1);
    EXPECT_TRUE(messages().empty());
    // Σ q0·Kh·m·H/(T·720) = 218750/17280 + 58500/17280.
    EXPECT_NEAR(w->Text13->text().toDouble(), 277250.0 / 17280, 1e-9);
    // Ng adds up over the segments, 4·100 + 2·50 = 500. The combined U0 in Text15 and Text6 equals
    // 100·Text13/Text12 = 100·16.045/500 = 3.209 %.
    EXPECT_EQ(w->Text12->text(), QStringLiteral("500"));
    EXPECT_EQ(w->Text15->text(), QStringLiteral("3.209"));
    EXPECT_NEAR(w->Text6->text().toDouble(), 3.209, 0.0005);
    EXPECT_NEAR(w->Text7->text().toDouble(), 0.022, 0.0005);
    EXPECT_EQ(w->Text8->text(), QStringLiteral("6.507"));
    EXPECT_EQ(supply_->Text1->text(), QStringLiteral("500"));
    EXPECT_EQ(supply_->Text3->text(), QStringLiteral("6.507"));
}

TEST_F(ResidentialSegmentListTest, LargestStoredFlowJoinsThePresentOne) {
    Form17a* w = openWithList();
    ASSERT_NE(w, nullptr);
    enter(w, "250", "24", "2.5", "3.5", "4", "1");
    click(w->Command6); // manual: stores "0"
    // Each stored segment keeps a value in Combo9 at its own row. The test edits those rows
    // directly to set 0.20 and 1.20.
    w->Combo9->setItemText(0, QStringLiteral("0.20"));
    click(w->Command6);
    w->Combo9->setItemText(1, QStringLiteral("1.20"));
    w->Text9->setText(QStringLiteral("0"));
    // The calculation puts the largest of the stored values and the present Text9 into Text9 and
    // passes it to Form17's Text2. After row 1 drops to 0.20, the present 1.20 still wins.
    click(w->Command1);
    EXPECT_EQ(w->Text9->text(), QStringLiteral("1.20"));
    EXPECT_EQ(supply_->Text2->text(), QStringLiteral("1.20"));
    w->Combo9->setItemText(1, QStringLiteral("0.20"));
    click(w->Command1);
    EXPECT_EQ(w->Text9->text(), QStringLiteral("1.20"));
}

TEST_F(ResidentialSegmentListTest, NamesAreNeverReusedUntilTheListIsCleared) {
    Form17a* w = openWithList();
    ASSERT_NE(w, nullptr);
    enter(w, "250", "24", "2.5", "3.5", "4", "1");
    for (int i = 0; i < 3; ++i)
        click(w->Command6);
    // Deleting row 0 asks first, with a critical icon. It then removes that segment from List1 and
    // from the parallel combos Combo3 and Combo10[22], leaving no row selected.
    setListIndex(w->List1, 0);
    answerNext(QMessageBox::Ok);
    click(w->Command3);
    EXPECT_EQ(lastMessage(), QStringLiteral("确定要清除所选择的数据吗？"));
    EXPECT_EQ(messages().back().icon, QMessageBox::Critical);
    EXPECT_EQ(ListCount(w->List1), 2);
    EXPECT_EQ(ListCount(w->Combo3), 2);
    EXPECT_EQ(ListCount(w->Combo10[22]), 2);
    EXPECT_EQ(ListIndex(w->List1), -1);
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("计算管段1"));
    // The name counter is not rolled back, so the next segment is 计算管段3 even though only two
    // remain. Only Command4, which clears everything, resets the counter to 0, and Check1 stays
    // ticked.
    click(w->Command6);
    EXPECT_EQ(List(w->List1, 2), QStringLiteral("计算管段3"));

    answerNext(QMessageBox::Ok);
    click(w->Command4);
    EXPECT_EQ(ListCount(w->List1), 0);
    EXPECT_EQ(ListCount(w->Combo11), 0);
    EXPECT_TRUE(w->Check1->isChecked());
    click(w->Command6);
    EXPECT_EQ(List(w->List1, 0), QStringLiteral("计算管段0"));
}

TEST_F(ResidentialSegmentListTest, UntickingAsksBeforeClearing) {
    Form17a* w = openWithList();
    ASSERT_NE(w, nullptr);
    enter(w, "250", "24", "2.5", "3.5", "4", "1");
    click(w->Command6);
    // Unticking Check1 asks first. Cancel ticks it again and keeps the list; Ok clears every
    // segment, sets Text11 to 0 and disables the list controls.
    answerNext(QMessageBox::Cancel);
    w->Check1->setChecked(false);
    EXPECT_EQ(lastMessage(), QStringLiteral("本操作将清除所有管段数据，是否继续"));
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_EQ(ListCount(w->List1), 1);
    answerNext(QMessageBox::Ok);
    w->Check1->setChecked(false);
    EXPECT_EQ(ListCount(w->List1), 0);
    EXPECT_EQ(w->Text11->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
}

TEST_F(ResidentialSegmentListTest, SelectingASegmentRestoresItsInputsAndTable) {
    Form17a* w = openWithList();
    ASSERT_NE(w, nullptr);
    // A manual segment, then one counted in the table.
    enter(w, "130", "24", "3.0", "3", "2", "50");
    // Changing Combo1 loads the type defaults over the boxes, so the inputs are typed again after
    // picking index 0.
    setListIndex(w->Combo1, 0);
    enter(w, "130", "24", "3.0", "3", "2", "50");
    click(w->Command6);
    setListIndex(w->Combo1, 1);
    w->Option2->setChecked(true);
    Fixture* table = form<Fixture>();
    table->Text5[2]->setText(QStringLiteral("3"));
    table->Command4->click();
    table->Command5->click();
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.25"));
    click(w->Command6);
    // A segment's inputs are kept per row in parallel combos. For the table-counted row 1, Combo11
    // reads 1 and Combo10[2] holds the count 3; for the manual row 0, Combo10[2] holds 0.00 and
    // Combo9 holds 0.
    EXPECT_EQ(List(w->Combo11, 1), QStringLiteral("1"));
    EXPECT_EQ(List(w->Combo10[2], 1), QStringLiteral("3"));
    EXPECT_EQ(List(w->Combo10[2], 0), QStringLiteral("0.00"));
    EXPECT_EQ(List(w->Combo9, 0), QStringLiteral("0"));

    // The table is hidden first, to show that selecting the manual segment leaves it closed while
    // selecting the counted one reopens it with its counts restored.
    table->Hide();
    setListIndex(w->List1, 0);
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("I类住宅"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("130"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Text10->text(), QStringLiteral("50"));

    setListIndex(w->List1, 1);
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->Text5[2]->text(), QStringLiteral("3"));
    EXPECT_EQ(table->Text6[2]->text(), QStringLiteral("1.00"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("2.25"));
    EXPECT_EQ(Text(w->Combo1), QStringLiteral("II类住宅"));

    // 修改 overwrites the selected segment and keeps it selected.
    w->Text10->setText(QStringLiteral("7"));
    click(w->Command2);
    EXPECT_EQ(List(w->Combo8, 1), QStringLiteral("7"));
    EXPECT_EQ(ListIndex(w->List1), 1);
}

TEST_F(ResidentialSupplyWindowTest, ReturnHidesAndTheCloseBoxUnloads) {
    Form17a* w = openForm17a();
    ASSERT_NE(w, nullptr);
    w->Text10->setText(QStringLiteral("12"));
    // Command5 only hides the window, so the form stays loaded and keeps the typed 12. Closing it
    // through the close box unloads it once settle has run the pending events, and Form17 stays
    // shown.
    click(w->Command5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(forms().isLoaded(QStringLiteral("Form17a")));
    EXPECT_EQ(form<Form17a>()->Text10->text(), QStringLiteral("12"));
    form<Form17a>()->Show();
    form<Form17a>()->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form17a")));
    EXPECT_TRUE(supply_->isVisible());
}
