/*
 * Drives Form12a, the atlas version of septic tank sizing, which SetUp reaches through the 国标
 * action of Form12. results reads the two volumes (Text3, Text4), their total (Text6), the tank
 * type in Combo8 and the persons served in Text7. Command1 computes and chooses the smallest type
 * whose upper volume holds the total. Command3 reports the chosen type in Form9 and is disabled
 * while a type picked by hand stands.
 */
#include "common/list_control.h"
#include "drainage/septic_atlas_window.h"
#include "drainage/septic_code_window.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QPlainTextEdit>

namespace {

class SepticAtlasWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto* code = static_cast<Form12*>(open(QStringLiteral("Form12")));
        ASSERT_NE(code, nullptr);
        code->findChild<QAction*>(QStringLiteral("国标"))->trigger();
        // The atlas form is found by name after the action, not opened by the fixture.
        w = qobject_cast<Form12a*>(qm::forms().find(QStringLiteral("Form12a")));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(activate(w));
    }

    QStringList results() const {
        return {w->Text3->text(), w->Text4->text(), w->Text6->text(), w->Combo8->currentText(), w->Text7->text()};
    }

    Form12a* w = nullptr;
};

} // namespace

TEST_F(SepticAtlasWindow, OpensWithTheOfficeBuildingAndTheCombinedSludgeFactor) {
    EXPECT_TRUE(w->windowTitle().startsWith("化粪池选型（国标图集版）_"));
    EXPECT_EQ(qm::ListCount(w->Combo1), 4);
    EXPECT_EQ(qm::Text(w->Combo1), "办公楼、教学楼、工业企业生活间");
    EXPECT_EQ(qm::List(w->Combo1, 3), "公共食堂、影剧院、体育馆（场）、其他类似公共场所");
    EXPECT_EQ(w->Combo5->currentText(), "0.40");
    EXPECT_EQ(qm::Text(w->Combo2), "污、废合流");
    EXPECT_EQ(qm::ListCount(w->Combo3), 69);
    EXPECT_EQ(qm::List(w->Combo3, 0), "10");
    EXPECT_EQ(w->Combo3->currentText(), "50");
    EXPECT_EQ(w->Combo6->currentText(), "12");
    EXPECT_EQ(w->Combo4->currentText(), "180");
    EXPECT_EQ(w->Text2->text(), "0.00028");
    EXPECT_EQ(qm::ListCount(w->Combo8), 14);
    // Before a computation the type is the blank entry " " and every result is empty.
    EXPECT_EQ(results(), (QStringList{"", "", "", " ", ""}));
    EXPECT_TRUE(w->Command3->isEnabled());
    auto* back = w->findChild<QAction*>(QStringLiteral("新版"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), "2009建排版");
    ASSERT_NE(w->findChild<QAction*>(QStringLiteral("规格")), nullptr);
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("规格"))->text(), "规格查询");
}

TEST_F(SepticAtlasWindow, ChoicesSetUsageCoefficientAndSludgeFactor) {
    // A typed quota survives both changes here, while Combo1 sets α in Combo5 and Combo2 sets the
    // factor in Text2.
    w->Combo3->setEditText("85");
    qm::setListIndex(w->Combo1, 2);
    EXPECT_EQ(w->Combo5->currentText(), "0.70");
    EXPECT_EQ(w->Combo3->currentText(), "85");
    qm::setListIndex(w->Combo2, 1);
    EXPECT_EQ(w->Text2->text(), "0.00016");
    EXPECT_EQ(w->Combo3->currentText(), "85");
    qm::setListIndex(w->Combo2, 0);
    EXPECT_EQ(w->Text2->text(), "0.00028");
}

TEST_F(SepticAtlasWindow, VolumesCapTypeAndPersonsServed) {
    struct Case {
        const char* users;
        int form;
        const char* quota;
        const char* days;
        QStringList expected;
    };
    // Persons served are ⌊upper volume / u⌋, where u is the uncapped total per user and does not
    // depend on the number of users: in the last row 2 / 0.0342 = 58.5 gives 58.
    const Case cases[] = {
        // 10 + 24.192; share 0.7075 but above 25 m³ no cap; ⌊40 / 0.0342⌋
        {"1000", 0, "50", "180", {"10.00", "24.19", "34.19", "10-40", "1169"}},
        // 5 + 12.096 = 17.10, share 0.7076: 5 / 0.3 = 16.67 and 16.67 × 0.7 = 11.669; ⌊20 / 0.0342⌋
        {"500", 0, "50", "180", {"5.00", "11.67", "16.67", "7-20", "584"}},
        // 5 + 6.912, share 0.58; ⌊12 / 0.023832⌋
        {"500", 1, "50", "180", {"5.00", "6.91", "11.91", "5-12", "503"}},
        // 6 + 19.000128 = 25.00 exactly, share 0.76: capped to 6 / 0.3 = 20 and 14;
        // u = 10⁻⁵ × 0.4 × (1501.2 + 4750.032) = 0.025004928, ⌊20 / u⌋ = ⌊799.84⌋
        {"1000", 0, "30", "141.37", {"6.00", "14.00", "20.00", "7-20", "799"}},
        // nothing to hold: no share to cap
        {"0", 0, "50", "180", {"0.00", "0.00", "0.00", "1-2", "58"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.users);
        w->Text1->setText(c.users);
        qm::setListIndex(w->Combo2, c.form);
        w->Combo3->setEditText(c.quota);
        w->Combo4->setEditText(c.days);
        click(w->Command1);
        EXPECT_EQ(results(), c.expected);
        EXPECT_TRUE(w->Command3->isEnabled());
    }
    EXPECT_TRUE(messages().empty());
    // The last row had no total, so the stored share is zero.
    EXPECT_EQ(w->Text10->text(), "0");
}

TEST_F(SepticAtlasWindow, ShareOfTheComputedVolumeIsKeptInFullPrecision) {
    // Text10 holds the share unrounded, although the volumes show two decimals.
    click(w->Command1);
    EXPECT_EQ(w->Text10->text(), "0.707516817782978"); // 24.19 / 34.19
}

TEST_F(SepticAtlasWindow, EmptyUsersStillRecomputesThePersonsOfTheChosenType) {
    click(w->Command1);
    EXPECT_EQ(w->Text7->text(), "1169");
    w->Text1->setText("");
    // α 1.00 in place of 0.40 raises u 2.5 times, from 0.0342 to 0.0855. Command3 is disabled
    // beforehand to show that the refused click enables it again.
    w->Combo5->setEditText("1.00");
    w->Command3->setEnabled(false);
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入设计人数！");
    EXPECT_EQ(w->focusWidget(), w->Text1);
    // The volumes of the earlier number of users are gone; the type stays.
    EXPECT_EQ(results(), (QStringList{"", "", "", "10-40", "467"})); // ⌊40 / 0.0855⌋
    EXPECT_TRUE(w->Command3->isEnabled());
}

TEST_F(SepticAtlasWindow, EmptyUsersRightAfterOpeningChangesNothing) {
    w->Text1->setText("");
    // With no type chosen yet there is nothing to recompute, so the results stay blank.
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "请输入设计人数！");
    EXPECT_EQ(results(), (QStringList{"", "", "", " ", ""}));
    EXPECT_TRUE(w->Command3->isEnabled());
}

TEST_F(SepticAtlasWindow, ATypePickedByHandDisablesTheReportUntilTheNextComputation) {
    // A type picked by hand before any computation takes u from the opening inputs; the next
    // computation chooses 10-40 again and re-enables the report.
    qm::setText(w->Combo8, QStringLiteral("9-30"));
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_EQ(w->Text7->text(), "877"); // ⌊30 / 0.0342⌋
    click(w->Command1);
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_EQ(w->Combo8->currentText(), "10-40");
}

TEST_F(SepticAtlasWindow, TooManyUsersLeavesNoPersonsServedOfTheEarlierType) {
    click(w->Command1);
    ASSERT_EQ(w->Text7->text(), "1169");
    // 5000 users give 170.96 m³, above every type, so the type returns to blank and the persons of
    // 10-40 are cleared.
    type(w->Text1, "5000");
    click(w->Command1);
    EXPECT_EQ(lastMessage(), "化粪池负担人数过多，建议分散设置！");
    // 50 + 120.96
    EXPECT_EQ(results(), (QStringList{"50.00", "120.96", "170.96", " ", ""}));
    EXPECT_TRUE(w->Command3->isEnabled());
}

// α 0 gives no volume per person: one click says so once, also when it chooses a new type.
TEST_F(SepticAtlasWindow, ZeroUsageCoefficientIsReportedOncePerClick) {
    w->Combo5->setEditText("0");
    // The first click chooses a type and the message comes once; the second keeps the type and
    // still gives exactly one.
    click(w->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, "每人所需容积为0，无法计算服务人数！");
    EXPECT_EQ(w->Text7->text(), "");
    clearMessages();
    click(w->Command1); // the same type again
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(SepticAtlasWindow, ReportOfTheChosenType) {
    click(w->Command1);
    // The report names building type, quota, drainage form, hours, cleaning days, users and the
    // chosen type's volume, 40 m³.
    click(w->Command3);
    auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Text1->toPlainText(),
              "建筑类别：办公楼、教学楼、工业企业生活间，污水定额50L/d，排水形式为污、废合流，污水停留时间12小时，"
              "清掏周期180天，使用人数为1000人，化粪池容积40m3。");
}

TEST_F(SepticAtlasWindow, ClosingShowsTheMainWindowAndUnloads) {
    FormBase* main = qm::home();
    // Esc unloads Form12a and shows the main window with WindowState 0.
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form12a")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);
}
