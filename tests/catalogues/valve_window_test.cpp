/*
 * Drives the valve selection window through its twelve groups, each a size list with a read-only
 * length box, a model box and a caption. The fixture opens the window by name and finds a group's
 * four controls in a table of object names. It picks a size by its exact list text. expectShown
 * compares all four controls with one Shown row. The tests cover what each group shows when the
 * window opens, after a run of picks, and after Esc closes the window and it is opened again.
 */
#include "catalogues/valve_window.h"
#include "support/window_test.h"

#include <QGroupBox>

namespace {

class ValveWindow : public WindowTest {
protected:
    // The cast is unchecked, so a null from open() stays null; every caller asserts against null
    // before using the window.
    Form4* valves() { return static_cast<Form4*>(open(QStringLiteral("Form4"))); }

    // The list, L1 box, model box and caption of group 1..12.
    struct Group {
        QComboBox* sizes;
        QLineEdit* length;
        QLineEdit* model;
        QLabel* caption;
    };
    static Group group(Form4* w, int g) {
        // Rows are groups 1..12 and columns follow the Group fields. The box names follow no
        // single pattern (group 2 takes Text4 for its length and Text3 for its model), so this
        // table is the only mapping.
        static const char* const names[12][4] = {
            {"Combo1", "Text1", "Text2", "Label2"},     {"Combo2", "Text4", "Text3", "Label7"},
            {"Combo3", "Text6", "Text5", "Label11"},    {"Combo4", "Text8", "Text7", "Label16"},
            {"Combo5", "Text9", "Text10", "Label20"},   {"Combo6", "Text11", "Text12", "Label24"},
            {"Combo7", "Text13", "Text14", "Label25"},  {"Combo8", "Text16", "Text15", "Label26"},
            {"Combo9", "Text18", "Text17", "Label33"},  {"Combo10", "Text20", "Text19", "Label40"},
            {"Combo11", "Text22", "Text21", "Label44"}, {"Combo12", "Text23", "Text24", "Label48"},
        };
        // g must lie in 1..12, since g - 1 indexes the table directly; nothing checks the range.
        const auto* n = names[g - 1];
        return {control<QComboBox>(w, n[0]), control<QLineEdit>(w, n[1]), control<QLineEdit>(w, n[2]),
                control<QLabel>(w, n[3])};
    }
    static void pick(const Group& g, const char* size) {
        const int i = g.sizes->findText(QString::fromUtf8(size));
        // An ASSERT inside a void helper ends only the helper, so the calling test carries on and
        // then fails in the comparisons that follow.
        ASSERT_GE(i, 0) << size;
        g.sizes->setCurrentIndex(i);
    }
};

// One expected state of a group; an empty string means that box must be empty.
struct Shown {
    int group;
    const char* size;
    const char* length;
    const char* model;
    const char* caption;
};

// Every message names the group, and the size too, so a failure inside a loop points to its table
// row.
void expectShown(const Shown& s, QComboBox* sizes, QLineEdit* length, QLineEdit* model, QLabel* caption) {
    EXPECT_EQ(sizes->currentText(), QString::fromUtf8(s.size)) << "group " << s.group;
    EXPECT_EQ(length->text(), QString::fromUtf8(s.length)) << "group " << s.group << ' ' << s.size;
    EXPECT_EQ(model->text(), QString::fromUtf8(s.model)) << "group " << s.group << ' ' << s.size;
    EXPECT_EQ(caption->text(), QString::fromUtf8(s.caption)) << "group " << s.group << ' ' << s.size;
}

} // namespace

TEST_F(ValveWindow, OpensWithEachGroupsDefaultSize) {
    startProgram();
    Form4* w = valves();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("阀门选型_"));
    const Shown start[] = {
        {1, "DN50", "178", "RVHX-10", "弹性座封闸阀"},     {2, "DN40", "33", "D71X-16", "对夹式蝶阀"},
        {3, "DN80", "114", "D341-16", "法兰式蝶阀"},       {4, "DN20", "180", "100X-16", "遥控液位阀-高能"},
        {5, "DN15", "101", "", "Y型过滤器"},               {6, "DN15", "169", "HS21X -16", "倒流防止器-高桥"},
        {7, "DN40", "115", "H41X-16", "消声止回阀-高桥"},  {8, "DN32", "88", "GD1-32", "挠性接头"},
        {9, "DN15", "260", "LXS-15", "水表"},              {10, "DN20", "180", "200X-10", "可调减压阀-高能"},
        {11, "DN20", "180", "500X-16", "持压泄压阀-高能"}, {12, "DN40", "240", "745X-16", "多功能阀-高能"},
    };
    for (const Shown& s : start) {
        const Group g = group(w, s.group);
        // Each group offers the same 23 sizes, cannot be typed into, and its length box is
        // read-only.
        EXPECT_EQ(g.sizes->count(), 23);
        EXPECT_FALSE(g.sizes->isEditable());
        EXPECT_TRUE(g.length->isReadOnly());
        expectShown(s, g.sizes, g.length, g.model, g.caption);
    }
    // Positions are 0-based: DN15 is at 0 and DN1000 is at 22, the last of the 23.
    EXPECT_EQ(w->Combo1->itemText(0), "DN15");
    EXPECT_EQ(w->Combo1->itemText(22), "DN1000");
    EXPECT_EQ(w->Frame1->title(), "管件参数");
    EXPECT_EQ(w->Frame24->title(), "管件参数");
}

// Picks made one after the other in a group, each with what the group then shows.
TEST_F(ValveWindow, PicksFollowTheModelRuleAndTheNoDataRule) {
    // The rows run in order on one window, so each row sees what the rows before it left. Group 2
    // DN32 empties the length and the model, and the DN40 pick that follows brings back 33 and
    // D71X-16. Group 10 DN15 shows that a size with no row can still change the caption.
    const Shown picks[] = {
        {2, "DN250", "68", "D71X-16", "对夹式蝶阀"},
        {2, "DN300", "78", "D371X-16", "对夹式蝶阀"},
        {2, "DN32", "", "", "对夹式蝶阀"},
        {2, "DN40", "33", "D71X-16", "对夹式蝶阀"},
        {1, "DN15", "", "", "弹性座封闸阀"},
        {1, "DN100", "229", "RVHX-10", "弹性座封闸阀"}, // a size with a row shows its model again
        {3, "DN65", "", "", "法兰式蝶阀"},
        {3, "DN80", "114", "D341-16", "法兰式蝶阀"},
        {4, "DN40", "240", "100X-16", "遥控液位阀-高能"},
        {4, "DN50", "256", "F741X-16", "遥控液位阀-国威"},
        {5, "DN50", "290", "SRY-1.6-F", "Y型过滤器-多元"},
        {5, "DN700", "", "", "Y型过滤器"},
        {6, "DN125", "", "", "倒流防止器"},
        {6, "DN150", "1118", "HS21X -16", "倒流防止器-高桥"},
        {6, "DN300", "1200", "HDF41X-16", "倒流防止器-株洲"},
        {7, "DN15", "", "", "消声止回阀-高桥"},
        {7, "DN600", "", "", "消声止回阀"},
        {8, "DN450", "", "", "挠性接头"},
        {8, "DN300", "260", "GD1-300", "挠性接头"},
        {9, "DN100", "250", "LXLC-100", "水表"},
        {9, "DN40", "375", "LXS-40", "水表"},
        {9, "DN500", "808", "LXLC-500", "水表"},
        {9, "DN1000", "", "", "水表"},
        {10, "DN800", "1750", "200X-10", "可调减压阀-高能"},
        {10, "DN900", "1800", "YM741X-10", "可调减压阀-国威"},
        {10, "DN15", "", "", "可调减压阀"},
        {11, "DN50", "256", "DL741X-16", "持压泄压阀-国威"},
        {12, "DN400", "900", "745X-16", "多功能阀-高能"},
        {12, "DN450", "1050", "JD745X-16", "多功能阀-株洲"},
        {12, "DN15", "", "", "多功能阀"},
    };
    Form4* w = valves();
    ASSERT_NE(w, nullptr);
    for (const Shown& s : picks) {
        const Group g = group(w, s.group);
        pick(g, s.size);
        expectShown(s, g.sizes, g.length, g.model, g.caption);
    }
    // No pick raises a message, not even a size with no row.
    EXPECT_TRUE(messages().empty());
}

TEST_F(ValveWindow, EscClosesToTheMainWindowAndTheNextOpeningStartsAfresh) {
    FormBase* main = startProgram();
    // The main window's state is set to 1 so the test can see it reset to 0 when this window
    // closes.
    main->setWindowStateValue(1);
    Form4* w = valves();
    ASSERT_NE(w, nullptr);
    // Group 1 moves off its default, so the second opening proves the state is not carried over.
    pick(group(w, 1), "DN15");
    QTest::keyClick(w, Qt::Key_Escape);
    // The close is checked only after pending events have run.
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form4")));
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(main->isVisible());
    w = valves();
    ASSERT_NE(w, nullptr);
    // 178 and RVHX-10 are group 1's defaults from the opening test.
    EXPECT_EQ(w->Text1->text(), "178");
    EXPECT_EQ(w->Text2->text(), "RVHX-10");
}
