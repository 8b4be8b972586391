/*
 * Drives the water-hammer form Form0b as a user would: it opens the form from the main menu, picks
 * from the combo boxes, types into Text1, presses the buttons and reads the boxes the form fills.
 * The fixture wraps the pick, type and compute steps, so each test starts from the form's opening
 * state. The cases cover the starting selections, results shown to two decimals with the velocity
 * in Text3, the refilling of the size list when the material changes, the refusal of empty or
 * malformed input, and how each way of leaving the form treats the main window's state.
 */
#include "pipes/water_hammer_window.h"

#include "common/list_control.h"
#include "shell/main_window.h"
#include "support/window_test.h"

using namespace qm;

class WaterHammerWindowTest : public WindowTest {
protected:
    // Opens 水锤压力 from the main menu.
    Form0b* openFromMenu() {
        // The form only exists after the menu action fires, so the lookup by name has to come
        // after trigger.
        Home* main = static_cast<Home*>(startProgram());
        QAction* item = main->menuControl(QStringLiteral("水锤"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        // qobject_cast yields null if the name belongs to some other class, and the EXPECT then
        // reports it.
        auto* f = qobject_cast<Form0b*>(forms().find(QStringLiteral("Form0b")));
        EXPECT_NE(f, nullptr);
        return f;
    }
    QComboBox* combo(QWidget* w, const char* name) { return control<QComboBox>(w, QString::fromLatin1(name)); }
    QLineEdit* box(QWidget* w, const char* name) { return control<QLineEdit>(w, QString::fromLatin1(name)); }

    // Material, size, input kind and value as a user picks and types them, then 计  算; returns Text2.
    QString compute(QWidget* w, const char* material, const char* size, const char* kind, const char* value) {
        // The order matters. The material goes first, because changing it refills Combo2 and
        // resets the size to its first row; then come the size, the input kind and finally the
        // value.
        EXPECT_TRUE(setText(combo(w, "Combo1"), QString::fromUtf8(material)));
        EXPECT_TRUE(setText(combo(w, "Combo2"), QString::fromLatin1(size)));
        EXPECT_TRUE(setText(combo(w, "Combo6"), QString::fromUtf8(kind)));
        type(box(w, "Text1"), QString::fromLatin1(value));
        click(control<QPushButton>(w, QStringLiteral("Command1")));
        // Text2 is read straight after the click, so the form must fill it while handling the
        // click.
        return box(w, "Text2")->text();
    }
};

TEST_F(WaterHammerWindowTest, OpensOnSteelDN15ByFlowInTonnesPerHour) {
    Form0b* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("水锤压力_") + verShort());
    QComboBox* materials = combo(f, "Combo1");
    ASSERT_EQ(ListCount(materials), 3);
    EXPECT_EQ(List(materials, 2), QStringLiteral("钢丝网骨架PE复合管1.6MPa"));
    EXPECT_EQ(Text(materials), QStringLiteral("钢管"));
    EXPECT_EQ(ListCount(combo(f, "Combo2")), 30);
    EXPECT_EQ(Text(combo(f, "Combo2")), QStringLiteral("DN15"));
    EXPECT_EQ(Text(combo(f, "Combo3")), QStringLiteral("14.75"));
    EXPECT_EQ(Text(combo(f, "Combo5")), QStringLiteral("2.75"));
    // Combo4 shows the selected material's modulus in pascals, as the same digits as
    // HammerMaterials.
    EXPECT_EQ(Text(combo(f, "Combo4")), QStringLiteral("206000000000"));
    QComboBox* kinds = combo(f, "Combo6");
    ASSERT_EQ(ListCount(kinds), 3);
    EXPECT_EQ(List(kinds, 0), QStringLiteral("流量T/h"));
    EXPECT_EQ(List(kinds, 1), QStringLiteral("流量L/s"));
    EXPECT_EQ(List(kinds, 2), QStringLiteral("流速m/s"));
    // Flow in T/h is the default input kind, and Label3 above Text1 carries the text of the chosen
    // kind.
    EXPECT_EQ(ListIndex(kinds), 0);
    EXPECT_EQ(control<QLabel>(f, QStringLiteral("Label3"))->text(), QStringLiteral("流量T/h"));
    EXPECT_EQ(control<QLabel>(f, QStringLiteral("Label15"))->text(), QStringLiteral("水锤压力MPa"));
    EXPECT_EQ(box(f, "Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QPushButton>(f, QStringLiteral("Command1"))->text(), QStringLiteral("计  算"));
    EXPECT_EQ(control<QPushButton>(f, QStringLiteral("Command2"))->text(), QStringLiteral("返  回"));
}

TEST_F(WaterHammerWindowTest, PressureRiseByMaterialSizeAndInputKind) {
    Form0b* f = openFromMenu();
    struct Case {
        const char* material;
        const char* size;
        const char* kind;
        const char* value;
        const char* velocity; // Text3
        const char* rise;     // Text2
    };
    // The rises match the library test rounded to two decimals: 1.274563 shows as 1.27 and
    // 1.472120 as 1.47. A velocity derived from flow shows three decimals (1.155), and zero flow
    // gives 0.0 and 0.00.
    const Case cases[] = {
        {"钢管", "DN100", "流速m/s", "1", "1", "1.27"},
        {"钢管", "DN100", "流量L/s", "10", "1.155", "1.47"},
        {"钢管", "DN100", "流量T/h", "36", "1.155", "1.47"},
        {"铸铁管", "DN200", "流速m/s", "1", "1", "1.03"},
        {"钢丝网骨架PE复合管1.6MPa", "De110", "流速m/s", "1.5", "1.5", "1.79"},
        {"铸铁管", "DN50", "流量L/s", "0", "0.0", "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compute(f, c.material, c.size, c.kind, c.value), QString::fromLatin1(c.rise)) << c.material << c.size;
        EXPECT_EQ(box(f, "Text3")->text(), QString::fromLatin1(c.velocity)) << c.material << c.size;
    }
    // None of these inputs, zero flow included, raises a message box.
    EXPECT_TRUE(messages().empty());
}

TEST_F(WaterHammerWindowTest, MaterialResetsSizeAndKindOnlyRenamesTheBox) {
    Form0b* f = openFromMenu();
    // DN300 is picked first so that the reset to DN50 is visible when the material switches to
    // cast iron.
    setText(f->Combo2, QStringLiteral("DN300"));
    setText(f->Combo1, QStringLiteral("铸铁管"));
    EXPECT_EQ(Text(f->Combo2), QStringLiteral("DN50"));
    EXPECT_EQ(ListCount(f->Combo2), 15);
    // Combo3 and Combo5 follow the size: cast iron DN50 has a 49 mm bore and a 3.5 mm wall.
    EXPECT_EQ(Text(f->Combo3), QStringLiteral("49"));
    EXPECT_EQ(Text(f->Combo5), QStringLiteral("3.5"));
    EXPECT_EQ(Text(f->Combo4), QStringLiteral("98000000000"));

    // 10 typed as L/s, then read as 10 m/s: 1.435 × 10 / √(1 + 2.1e9 × 105 / (2.06e11 × 4)) = 12.75
    EXPECT_EQ(compute(f, "钢管", "DN100", "流量L/s", "10"), QStringLiteral("1.47"));
    // Changing the kind only relabels Label3 and leaves Text1 as typed. The next Command1 reads
    // the same 10 as m/s, so 1.435 × 10 / 1.125876 = 12.75.
    setText(f->Combo6, QStringLiteral("流速m/s"));
    EXPECT_EQ(f->Label3->text(), QStringLiteral("流速m/s"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("10"));
    click(f->Command1);
    EXPECT_EQ(f->Text3->text(), QStringLiteral("10"));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("12.75"));
}

TEST_F(WaterHammerWindowTest, InputThatIsNoNumberShowsAMessageAndEmptiesTheRise) {
    Form0b* f = openFromMenu();
    EXPECT_EQ(compute(f, "钢管", "DN100", "流速m/s", "1"), QStringLiteral("1.27"));

    type(f->Text1, QStringLiteral("1a-2"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("12")); // the key filter lets digits through only

    // An empty Text1 is handled apart from malformed text: it gets its own message, and focus
    // returns to Text1.
    f->Text1->clear();
    click(f->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back().title, QStringLiteral("Quillmere"));
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入数据！"));
    EXPECT_EQ(f->focusWidget(), f->Text1);
    EXPECT_EQ(f->Text2->text(), QString()); // no rise of the earlier input is left standing

    // setText goes around the key filter, so these strings reach the number check. Each is
    // refused, and the 1.27 computed just before it must be emptied from Text2.
    for (const char* pasted : {".", "1.2.3", "-3"}) {
        // Cleared each round so that lastMessage belongs to this string alone.
        clearMessages();
        EXPECT_EQ(compute(f, "钢管", "DN100", "流速m/s", "1"), QStringLiteral("1.27"));
        f->Text1->setText(QString::fromLatin1(pasted));
        click(f->Command1);
        EXPECT_EQ(lastMessage(), QStringLiteral("请输入正确的数据！")) << pasted;
        EXPECT_EQ(f->Text2->text(), QString()) << pasted;
    }
}

TEST_F(WaterHammerWindowTest, ReturnRestoresTheMainWindowButTheCloseBoxLeavesItsState) {
    Form0b* f = openFromMenu();
    FormBase* main = forms().find(QStringLiteral("Home"));
    ASSERT_NE(main, nullptr);
    // A state other than 0 is set on the main window so that the two ways of leaving can be told
    // apart.
    main->setWindowStateValue(1);
    // The close box unloads the form but leaves the main window's state as it was set.
    f->close();
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0b")));
    EXPECT_EQ(main->WindowState(), 1);

    f = openFromMenu();
    main->setWindowStateValue(1);
    // Escape in Text1 acts as 返  回: the form unloads and the main window comes back visible, in
    // state 0.
    QTest::keyClick(f->Text1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("Form0b")));
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(main->isVisible());
}
