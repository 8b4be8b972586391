/*
 * Drives Form12, the code version of septic tank sizing, which SetUp opens directly. results reads
 * the two volumes (Text9, Text7), their total (Text14), the tank type in Combo8 and the persons
 * served in Text8, and report returns the text that Command3 puts into Form9. The tests cover the
 * opening choices, the volumes, the chosen type and the persons served. They also cover the quotas
 * set by drainage form and building type, types picked by hand and refusals. Last come the
 * switches to the atlas version Form12a and to the size table Form12b, and the return to the main
 * window.
 */
#include "common/list_control.h"
#include "drainage/septic_atlas_window.h"
#include "drainage/septic_code_window.h"
#include "drainage/septic_dimension_window.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

class SepticCodeWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = static_cast<Form12*>(open(QStringLiteral("Form12")));
        ASSERT_NE(w, nullptr);
    }

    QStringList results() const {
        return {w->Text9->text(), w->Text7->text(), w->Text14->text(), w->Combo8->currentText(), w->Text8->text()};
    }

    // Returns an empty string, after a failed expectation, when no Form9 is found.
    QString report() {
        click(w->Command3);
        auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
        EXPECT_NE(viewer, nullptr);
        return viewer ? viewer->Text1->toPlainText() : QString();
    }

    Form12* w = nullptr;
};

} // namespace

TEST_F(SepticCodeWindow, OpensOnTheOfficeBuildingWithCombinedDrainage) {
    EXPECT_TRUE(w->windowTitle().startsWith("化粪池选型（2009建排版）_"));
    EXPECT_EQ(items(w->Combo1), (QStringList{"办公楼,教学楼,工业企业生活间", "医院,疗养院,幼儿园（有住宿）",
                                             "住宅,集体宿舍,旅馆,宾馆", "餐饮,影院,体育馆,商场及座位场所"}));
    EXPECT_EQ(qm::ListIndex(w->Combo1), 0);
    EXPECT_EQ(w->Combo5->currentText(), "0.40");
    EXPECT_EQ(qm::Text(w->Combo2), "污、废合流");
    EXPECT_EQ(w->Combo3->currentText(), "50");
    EXPECT_EQ(qm::ListCount(w->Combo3), 70);
    EXPECT_EQ(qm::List(w->Combo3, 69), "350");
    EXPECT_EQ(w->Text1->text(), "1000");
    EXPECT_EQ(w->Combo6->currentText(), "12");
    EXPECT_EQ(w->Combo4->currentText(), "180");
    EXPECT_EQ(items(w->Combo11), (QStringList{"有住宿", "4~10h", "≤4h"}));
    EXPECT_EQ(qm::Text(w->Combo11), "4~10h");
    EXPECT_EQ(w->Combo7->currentText(), "0.3");
    EXPECT_EQ(items(w->Combo8), (QStringList{" ", "1-2", "2-4", "3-6", "4-9", "5-12", "6-16", "7-20", "8-25", "9-30",
                                             "10-40", "11-50", "12-75", "13-100"}));
    EXPECT_EQ(qm::ListIndex(w->Combo8), 0);
    EXPECT_EQ(results(), (QStringList{"", "", "", " ", ""}));
    EXPECT_TRUE(w->Combo5->isEditable());
    EXPECT_TRUE(w->Combo8->isEditable());
    EXPECT_FALSE(w->Combo1->isEditable());
    // Combo7 holds a factor set by drainage form and building type but is not shown.
    EXPECT_FALSE(w->Combo7->isVisible());
    auto* atlas = w->findChild<QAction*>(QStringLiteral("国标"));
    auto* sizes = w->findChild<QAction*>(QStringLiteral("规格"));
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(atlas->text(), "国标图集版");
    EXPECT_EQ(sizes->text(), "规格查询");
    EXPECT_NE(w->findChild<QAction*>(QStringLiteral("计算器")), nullptr);
}

TEST_F(SepticCodeWindow, VolumesTypeAndPersonsServed) {
    struct Case {
        int building;
        const char* users;
        const char* hours;
        const char* days;
        QStringList expected;
    };
    // u = total / users, so 25 / (20.368 / 1000) = 1227.4 gives 1227. Volumes show one decimal,
    // while the total drops a trailing ".0", as in "25" and "0".
    const Case cases[] = {
        // 10 + 10.368; ⌊25 / 0.020368⌋
        {0, "1000", "12", "180", {"10.0", "10.4", "20.4", "8-25", "1227"}},
        // 30 + 24.192; ⌊75 / 0.27096⌋
        {1, "200", "24", "360", {"30.0", "24.2", "54.2", "12-75", "276"}},
        // 0.025 + 0.00432 both show 0.0; ⌊2 / 0.000682⌋
        {3, "100", "12", "90", {"0.0", "0.0", "0", "1-2", "2932"}},
        // 10 + 14.976: exactly 25 takes 8-25; ⌊25 / 0.024976⌋
        {0, "1000", "12", "260", {"10.0", "15.0", "25", "8-25", "1000"}},
    };
    for (const Case& c : cases) {
        qm::setListIndex(w->Combo1, c.building);
        w->Text1->setText(c.users);
        w->Combo6->setEditText(c.hours);
        w->Combo4->setEditText(c.days);
        click(w->Command1);
        EXPECT_EQ(results(), c.expected);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(SepticCodeWindow, TooManyUsersForTheLargestTank) {
    // Building 2 with 3000 users needs more than the largest type 13-100, so no type and no
    // persons are shown.
    qm::setListIndex(w->Combo1, 2);
    type(w->Text1, "3000");
    click(w->Command1);
    // 157.5 + 127.008 shown as 127.0
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), "化粪池负担人数过多，建议分散设置！");
    EXPECT_EQ(messages().front().title, "Quillmere");
    EXPECT_EQ(results(), (QStringList{"157.5", "127.0", "284.5", " ", ""}));
}

TEST_F(SepticCodeWindow, DrainageFormAndBuildingTypeSetTheQuotas) {
    // The quota in Combo3 and the factor in Combo7 follow the pair of drainage form and building
    // type; α in Combo5 and the Combo11 entry change with the building type.
    qm::setText(w->Combo2, QStringLiteral("污、废分流"));
    EXPECT_EQ(w->Combo3->currentText(), "15");
    EXPECT_EQ(w->Combo7->currentText(), "0.2");
    qm::setListIndex(w->Combo1, 1);
    EXPECT_EQ(w->Combo5->currentText(), "1.00");
    EXPECT_EQ(qm::Text(w->Combo11), "有住宿");
    EXPECT_EQ(w->Combo7->currentText(), "0.4");
    EXPECT_EQ(w->Combo3->currentText(), "15");
    qm::setText(w->Combo2, QStringLiteral("污、废合流"));
    EXPECT_EQ(w->Combo3->currentText(), "150");
    EXPECT_EQ(w->Combo7->currentText(), "0.7");
    qm::setListIndex(w->Combo1, 3);
    EXPECT_EQ(w->Combo5->currentText(), "0.10");
    EXPECT_EQ(qm::Text(w->Combo11), "≤4h");
    EXPECT_EQ(w->Combo7->currentText(), "0.1");
    EXPECT_EQ(w->Combo3->currentText(), "5");
    qm::setText(w->Combo2, QStringLiteral("污、废分流"));
    EXPECT_EQ(w->Combo7->currentText(), "0.07");
    // A typed quota is replaced by the next building type.
    w->Combo3->setEditText("77");
    qm::setListIndex(w->Combo1, 0);
    EXPECT_EQ(w->Combo3->currentText(), "15");
}

TEST_F(SepticCodeWindow, ATypePickedByHandShowsItsPersonsServed) {
    w->Text9->setText("kept");
    // Picking 9-30 by hand fills the persons from the current inputs without computing and leaves
    // the volumes as they are.
    qm::setText(w->Combo8, QStringLiteral("9-30"));
    EXPECT_EQ(w->Text8->text(), "1472"); // ⌊30 / 0.020368⌋
    EXPECT_EQ(w->Text9->text(), "kept");
    qm::setListIndex(w->Combo8, 0);
    EXPECT_EQ(w->Text8->text(), "");
    // A typed text that names no type chooses none.
    qm::setText(w->Combo8, QStringLiteral("9-30"));
    // Text in Combo8 that matches no entry clears the persons and leaves the report's volume
    // empty.
    w->Combo8->setEditText("30");
    EXPECT_EQ(w->Text8->text(), "");
    EXPECT_TRUE(report().endsWith("人，化粪池容积m3。"));
}

TEST_F(SepticCodeWindow, ComputingAgainOnTheSameTypeUpdatesPersonsServed) {
    // The type is 8-25 both times, yet the persons follow the new cleaning period: 25 / 0.024976 =
    // 1000.96.
    click(w->Command1);
    EXPECT_EQ(w->Text8->text(), "1227");
    w->Combo4->setEditText("260");
    click(w->Command1);
    EXPECT_EQ(w->Combo8->currentText(), "8-25");
    EXPECT_EQ(w->Text8->text(), "1000");
}

TEST_F(SepticCodeWindow, ReportBeforeAndAfterComputing) {
    // Before any computation the volume in the report is empty.
    EXPECT_EQ(report(), "建筑类别：办公楼,教学楼,工业企业生活间，污水定额50L/d，排水形式为污、废合流，污水停留时间12小时，"
                        "清掏周期180天，使用人数为1000人，化粪池容积m3。");
    click(w->Command1);
    EXPECT_EQ(report(), "建筑类别：办公楼,教学楼,工业企业生活间，污水定额50L/d，排水形式为污、废合流，污水停留时间12小时，"
                        "清掏周期180天，使用人数为1000人，化粪池容积25m3。");
}

TEST_F(SepticCodeWindow, RefusesMissingOrUnusableInput) {
    struct Case {
        const char* users;
        const char* alpha;
        const char* quota;
        const char* message;
        const char* focus;
    };
    // An empty and an unreadable users box get different messages, and the α and quota refusals
    // put the focus on their combos. 1e308 users with α 1 and quota 350 overflow the volumes, and
    // the focus returns to Text1.
    const Case cases[] = {
        {"", "0.40", "50", "请输入设计人数！", "Text1"},
        {".", "0.40", "50", "请输入正确的设计人数！", "Text1"},
        {"1000", "", "50", "请输入正确的使用系数α！", "Combo5"},
        {"1000", "0.40", "abc", "请输入正确的污水定额！", "Combo3"},
        {"1e308", "1.00", "350", "计算结果超出范围，请检查输入数据", "Text1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        w->Text1->setText(c.users);
        w->Combo5->setEditText(c.alpha);
        w->Combo3->setEditText(c.quota);
        w->Text9->setText("kept");
        w->Text14->setText("kept");
        clearMessages();
        click(w->Command1);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(w->focusWidget()->objectName(), c.focus);
        // No volume of earlier inputs is left beside the refused one.
        EXPECT_EQ(w->Text9->text(), "");
        EXPECT_EQ(w->Text14->text(), "");
    }
}

// α 0 makes both volumes zero, so the smallest type holds them, but no number of persons follows.
TEST_F(SepticCodeWindow, ZeroUsageCoefficientGivesNoPersonsServed) {
    w->Combo5->setEditText("0");
    click(w->Command1);
    EXPECT_EQ(results(), (QStringList{"0.0", "0.0", "0", "1-2", ""}));
    EXPECT_EQ(lastMessage(), "每人所需容积为0，无法计算服务人数！");
}

TEST_F(SepticCodeWindow, SwitchesToTheAtlasVersionAndBackKeepingItsInputs) {
    type(w->Text1, "500");
    // Switching hides Form12 and shows Form12a, whose users box keeps its own "1000" rather than
    // the typed 500; switching back shows Form12 with 500 intact.
    w->findChild<QAction*>(QStringLiteral("国标"))->trigger();
    EXPECT_FALSE(w->isVisible());
    auto* atlas = qobject_cast<Form12a*>(qm::forms().find(QStringLiteral("Form12a")));
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->isVisible());
    EXPECT_EQ(atlas->Text1->text(), "1000");
    atlas->findChild<QAction*>(QStringLiteral("新版"))->trigger();
    EXPECT_FALSE(atlas->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1->text(), "500");

    // The size table Form12b opens beside Form12, which stays visible.
    w->findChild<QAction*>(QStringLiteral("规格"))->trigger();
    auto* sizes = qm::forms().find(QStringLiteral("Form12b"));
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(sizes->isVisible());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SepticCodeWindow, ReturnShowsTheMainWindow) {
    FormBase* main = qm::home();
    // Command2 unloads Form12 and brings back the main window with WindowState 0.
    click(w->Command2);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
