#include "common/app_paths.h"
#include "common/flex_grid.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "pipes/drainage_defaults.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/segment_input_window.h"
#include "rain/segment_override_window.h"
#include "storm/storm_service_window.h"
#include "support/window_test.h"
#include "storm_sewer_golden.h"

#include <QScreen>
#include <QTemporaryDir>

#include <array>

namespace {

// The table of three concrete segments in 天津市 (P 2, t1 10, m 1.0), computed by 计 算 of the detailed
// face, with the table in front.
class SegmentOverride : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dataDir_.isValid());
        qm::setUserDataDirForTests(dataDir_.path());
        b = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
        ASSERT_NE(b, nullptr);
        ASSERT_NO_FATAL_FAILURE(computeSegments(3));
        d = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(row(3), words(kRow3));
        ASSERT_TRUE(activate(d));
    }
    void TearDown() override {
        WindowTest::TearDown();
        qm::setUserDataDirForTests({});
    }

    // Types the first `count` of the three segments into the segment grid and presses 计 算.
    void computeSegments(int count) {
        const std::array<std::array<const char*, 3>, 3> segments = {
            {{"100", "3801", "0.9"}, {"80", "5000", "0.6"}, {"120", "20000", "0.65"}}};
        Form13c* c = form<Form13c>();
        for (int i = 0; i < 3; ++i) {
            for (int col = 0; col < 3; ++col)
                qm::setTextMatrix(c->Grid1, i + 1, col + 1, i < count ? QString::fromUtf8(segments[i][col]) : QString());
        }
        ASSERT_TRUE(activate(b));
        click(b->Command1);
    }

    // A press on cell (r, c) of the table, as the user's mouse does.
    void press(int r, int c, Qt::MouseButton button = Qt::LeftButton) {
        d->Grid1->scrollTo(d->Grid1->cellIndex(r, c));
        const QRect cell = d->Grid1->cellRect(r, c);
        QTest::mousePress(d->Grid1->viewport(), button, {}, cell.center());
        QTest::mouseRelease(d->Grid1->viewport(), button, {}, cell.center());
    }
    Form13e* dialog() const { return qobject_cast<Form13e*>(qm::forms().find(QStringLiteral("Form13e"))); }
    QStringList row(int r) const {
        QStringList cells;
        for (int col = 0; col < 16; ++col)
            cells << qm::TextMatrix(d->Grid1, r, col);
        return cells;
    }
    // Picks a size and a slope in the dialog's lists, as the user does.
    void pick(const char* size, const char* slope) {
        ASSERT_TRUE(qm::setText(dialog()->Combo1, QString::fromUtf8(size))) << size;
        ASSERT_TRUE(qm::setText(dialog()->Combo2, QString::fromUtf8(slope))) << slope;
    }

    QTemporaryDir dataDir_;
    Form13b* b = nullptr;
    Form13d* d = nullptr;
};

} // namespace

TEST_F(SegmentOverride, TheDialogAtLoad) {
    Form13e* e = form<Form13e>();
    EXPECT_EQ(e->windowTitle(), "雨水数据");
    EXPECT_EQ(e->client()->size(), QSize(qm::twips(3300), qm::twips(1365)));
    EXPECT_EQ(e->Label1->text(), "设计管径(mm)");
    EXPECT_EQ(e->Label2->text(), "水力坡度(‰)");
    EXPECT_EQ(e->Command1->text(), "确  定(&S)");
    EXPECT_EQ(e->Command2->text(), "取  消(&C)");
    EXPECT_EQ(e->defaultButton(), e->Command1);
    EXPECT_EQ(e->cancelButton(), e->Command2);
    EXPECT_EQ(qm::ListCount(e->Combo1), 0);
    EXPECT_FALSE(e->Combo1->isEditable());
    EXPECT_FALSE(e->Combo2->isEditable());
    EXPECT_EQ(items(e->Combo2), qm::drainage::slopePermilleList());
    EXPECT_EQ(qm::ListCount(e->Combo2), 199);
    EXPECT_EQ(qm::ListIndex(e->Combo2), -1);
    EXPECT_EQ(e->Text1->text(), "");
    EXPECT_EQ(e->Text2->text(), "");
    EXPECT_EQ(e->Text3->text(), "0");
    for (QWidget* working : {static_cast<QWidget*>(e->Text1), static_cast<QWidget*>(e->Text2),
                             static_cast<QWidget*>(e->Text3)})
        EXPECT_TRUE(working->isHidden()) << working->objectName().toStdString();
}

// Only a size or slope cell of a segment of the last calculation opens the dialog, with any mouse
// button; nothing else changes the exported mark.
TEST_F(SegmentOverride, WhichPressesOpenTheDialog) {
    struct Case {
        int row;
        int col;
        Qt::MouseButton button;
        bool opens;
        const char* size;
        const char* slope;
    };
    const Case cases[] = {
        {2, 13, Qt::LeftButton, true, "600", "2.0"},
        {2, 12, Qt::RightButton, true, "600", "2.0"},
        {3, 12, Qt::MiddleButton, true, "800", "2.0"},
        {1, 13, Qt::LeftButton, true, "450", "2.0"},
        {2, 11, Qt::LeftButton, false, nullptr, nullptr},
        {2, 14, Qt::LeftButton, false, nullptr, nullptr},
        {2, 0, Qt::LeftButton, false, nullptr, nullptr},
        {0, 12, Qt::LeftButton, false, nullptr, nullptr},
        {0, 13, Qt::RightButton, false, nullptr, nullptr},
        {4, 12, Qt::LeftButton, false, nullptr, nullptr},
        {4, 13, Qt::LeftButton, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (dialog())
            dialog()->Hide();
        d->Text22->setText(QStringLiteral("1"));
        press(c.row, c.col, c.button);
        const std::string where = std::to_string(c.row) + "," + std::to_string(c.col);
        if (!c.opens) {
            EXPECT_TRUE(!dialog() || !dialog()->isVisible()) << where;
            EXPECT_EQ(d->Text22->text(), "1") << where;
            continue;
        }
        ASSERT_NE(dialog(), nullptr) << where;
        EXPECT_TRUE(dialog()->isVisible()) << where;
        EXPECT_EQ(d->Text22->text(), "0") << where;
        EXPECT_EQ(dialog()->Text3->text(), QString::number(c.row)) << where;
        EXPECT_EQ(qm::Text(dialog()->Combo1), c.size) << where;
        EXPECT_EQ(dialog()->Text1->text(), c.size) << where;
        EXPECT_EQ(qm::Text(dialog()->Combo2), c.slope) << where;
        EXPECT_EQ(dialog()->Text2->text(), c.slope) << where;
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(row(0)[12], "设计管径mm");
}

// The size list is the catalogue's list of the table's material, refilled at each opening.
TEST_F(SegmentOverride, TheSizeListFollowsTheMaterial) {
    press(2, 12);
    press(3, 13);
    const QStringList concrete{"200",  "250",  "300",  "350",  "400",  "450",  "500",  "600",  "700",
                               "800",  "900",  "1000", "1100", "1200", "1250", "1300", "1350", "1400",
                               "1500", "1600", "1650", "1800", "2000", "2100", "2200", "2300", "2400",
                               "2500", "2600", "2700", "2800", "2900", "3000"};
    EXPECT_EQ(items(dialog()->Combo1), concrete);
    EXPECT_EQ(dialog()->Text3->text(), "3") << "the open dialog follows the second press";

    qm::setListIndex(b->Combo5, 1);
    press(2, 12);
    const QStringList pe{"160",  "200",  "250",  "315",  "400",  "500",  "630",  "800",  "1000",
                         "1200", "1500", "1600", "1800", "2000", "2200", "2500", "3000"};
    EXPECT_EQ(items(dialog()->Combo1), pe);
    EXPECT_EQ(qm::ListIndex(dialog()->Combo1), -1) << "600 is no PE size";
}

// A value that is no item of a list gets no preset, and nothing of an earlier opening is left to be
// imposed: 确定 asks for the missing pick and writes nothing.
TEST_F(SegmentOverride, APresetOnlyWhereTheListHoldsTheValue) {
    press(2, 12);
    ASSERT_EQ(qm::Text(dialog()->Combo1), "600");
    qm::setTextMatrix(d->Grid1, 3, 12, QStringLiteral("1640"));
    press(3, 12);
    EXPECT_EQ(qm::ListIndex(dialog()->Combo1), -1);
    EXPECT_EQ(dialog()->Text1->text(), "");
    EXPECT_EQ(qm::Text(dialog()->Combo2), "2.0");
    click(dialog()->Command1);
    EXPECT_EQ(lastMessage(), "请输入管径！");
    EXPECT_EQ(row(3)[12], "1640");
    EXPECT_TRUE(dialog()->isVisible());

    qm::setTextMatrix(d->Grid1, 3, 12, QStringLiteral("800"));
    qm::setTextMatrix(d->Grid1, 3, 13, QStringLiteral("10.0"));
    press(3, 13);
    EXPECT_EQ(qm::Text(dialog()->Combo1), "800");
    EXPECT_EQ(qm::ListIndex(dialog()->Combo2), -1);
    EXPECT_EQ(dialog()->Text2->text(), "");
    clearMessages();
    click(dialog()->Command1);
    EXPECT_EQ(lastMessage(), "请输入坡度！");
    EXPECT_EQ(row(3)[13], "10.0");
}

// 1000 mm at 10 ‰ on row 2: 3.05 m/s, 2397.580 L/s, t2 0.437; row 3 then waits 2.520 min, q 270.97,
// 182.63 L/s·ha, Q 525.99 L/s: the list gives 800, the pipe above is 1000, so 1000 at 2 ‰, 1.37 m/s,
// 1072.231 L/s, t2 1.460.
TEST_F(SegmentOverride, AnImposedPipeTravelsDownTheTable) {
    press(2, 13);
    pick("1000", "10");
    click(dialog()->Command1);
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(row(1), words(kRow1));
    EXPECT_EQ(row(2),
              words("1-2 80.00 0.5000 0.3801 0.8801 2.083 0.437 274.43 0.600 0.730 200.33 176.31 1000 10 3.05 2397.580"));
    EXPECT_EQ(row(3),
              words("2-3 120.00 2.0000 0.8801 2.8801 2.520 1.460 270.97 0.650 0.674 182.63 525.99 1000 2.0 1.37 1072.231"));
    EXPECT_EQ(row(4), QStringList(16, QString()));
    EXPECT_EQ(form<Form13>()->Text5->text(), "12.52");
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Form13e"))) << "确定 only hides the dialog";
}

// The dialog opens beside the pressed row, on the screen, clear of that row and the rows below it,
// which its 确定 changes; pressing another row moves it there.
TEST_F(SegmentOverride, TheDialogLeavesTheRowsItChangesInSight) {
    for (const int r : {3, 2}) {
        SCOPED_TRACE(r);
        press(r, 12);
        QWidget* viewport = d->Grid1->viewport();
        const QRect pressed = d->Grid1->cellRect(r, 12);
        const QRect last = d->Grid1->cellRect(3, 12);
        const QRect changed(viewport->mapToGlobal(QPoint(0, pressed.top())),
                            viewport->mapToGlobal(QPoint(viewport->width() - 1, last.bottom())));
        const QRect frame = dialog()->frameGeometry();
        EXPECT_FALSE(frame.intersects(changed));
        EXPECT_TRUE(dialog()->screen()->availableGeometry().contains(frame));
        EXPECT_LE(frame.bottom(), changed.top()) << "just above the pressed row";
        EXPECT_GT(frame.bottom(), changed.top() - 40);
    }
}

// The recompute below an imposed pipe warns of the formula's range once, not once per segment: the
// face now shows 北京市 II区(P≤10，120<T≤360Min), whose range starts above 120 min.
TEST_F(SegmentOverride, ARangeWarningOfTheRecomputeComesOnce) {
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("北京市")));
    ASSERT_TRUE(qm::setText(b->Combo3, QStringLiteral("II区(P≤10，120<T≤360Min)")));
    clearMessages();
    press(1, 12);
    pick("1000", "10");
    click(dialog()->Command1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), "降雨历时超出适用范围，建议复核数据及公式！（共2个管段）");
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_NE(row(2)[7], words(kRow2)[7]) << "both rows below recomputed with the Beijing formula";
    EXPECT_NE(row(3)[7], words(kRow3)[7]);
}

// 500 mm at 2 ‰ carries 168.866 L/s, less than the 176.31 of row 2: nothing is written and the dialog
// stays for another choice.
TEST_F(SegmentOverride, AnUndersizedPipeIsRefused) {
    press(2, 12);
    pick("500", "2.0");
    click(dialog()->Command1);
    EXPECT_EQ(lastMessage(), "最大允许流量小于设计流量，请重新确认管径及坡度！");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(row(2), words(kRow2));
    EXPECT_EQ(row(3), words(kRow3));
    EXPECT_TRUE(dialog()->isVisible());
}

// The last row edited changes alone: 900 mm at 2 ‰, 1.27 m/s, 809.596 L/s, t2 = 120 / 76.2 = 1.575.
TEST_F(SegmentOverride, TheLastRowChangesAlone) {
    press(3, 12);
    pick("900", "2.0");
    click(dialog()->Command1);
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    EXPECT_EQ(row(2), words(kRow2));
    EXPECT_EQ(row(3),
              words("2-3 120.00 2.0000 0.8801 2.8801 3.458 1.575 263.86 0.650 0.674 177.84 512.20 900 2.0 1.27 809.596"));
}

// A row below that cannot be computed leaves the whole table as it was, with a message.
TEST_F(SegmentOverride, AFailureBelowLeavesTheTableAsItWas) {
    struct Case {
        const char* text;       // written into cell (3, column) before 确定
        int column;
        const char* returnPeriod;
        const char* message;
    };
    // 400 ha more on row 3 asks some 73000 L/s, beyond the 3000 pipe at 19.9 ‰.
    const Case cases[] = {
        {"400.0000", 2, "2", "汇水面积过大，请重新划分汇水区域！"},
        {"0.6x", 9, "2", "管段2-3的平均径流系数“0.6x”不是有效的数字，无法重新计算！"},
        {nullptr, 0, "0", nullptr}, // the storm service says why
        {nullptr, 0, "", "请输入重现期！"},
    };
    for (const Case& c : cases) {
        if (c.text)
            qm::setTextMatrix(d->Grid1, 3, c.column, QString::fromUtf8(c.text));
        const QStringList before = row(3);
        b->Text1->setText(QString::fromUtf8(c.returnPeriod));
        clearMessages();
        press(2, 12);
        pick("1000", "10");
        click(dialog()->Command1);
        ASSERT_EQ(messages().size(), 1u) << c.returnPeriod;
        if (c.message) {
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(row(2), words(kRow2)) << lastMessage().toStdString();
        EXPECT_EQ(row(3), before) << lastMessage().toStdString();
        qm::setTextMatrix(d->Grid1, 3, 2, QStringLiteral("2.0000"));
        qm::setTextMatrix(d->Grid1, 3, 9, QStringLiteral("0.674"));
        b->Text1->setText(QStringLiteral("2"));
    }
}

// A later calculation with fewer segments takes the row away from the open dialog.
TEST_F(SegmentOverride, ARowThatIsNoLongerInTheTable) {
    press(3, 12);
    pick("1000", "2.0");
    d->Text22->setText(QStringLiteral("1"));
    d->close();
    ASSERT_NO_FATAL_FAILURE(computeSegments(2));
    ASSERT_EQ(row(3), QStringList(16, QString()));
    click(dialog()->Command1);
    EXPECT_EQ(lastMessage(), "所选管段已不在水力计算表中，请在表中重新选择！");
    EXPECT_EQ(row(3), QStringList(16, QString()));
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(SegmentOverride, CancelHidesTheCloseBoxUnloads) {
    press(2, 12);
    pick("1000", "10");
    click(dialog()->Command2);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(row(2), words(kRow2));

    press(2, 12);
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_NE(dialog(), nullptr);

    // Enter applies.
    press(2, 12);
    pick("1000", "10");
    QTest::keyClick(dialog(), Qt::Key_Return);
    EXPECT_EQ(row(2)[12], "1000");

    press(2, 12);
    dialog()->close();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
}
