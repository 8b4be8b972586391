#include "common/flex_grid.h"
#include "common/twips.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QTableWidget>

namespace {

class SegmentWindow : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        startProgram();
    }
};

} // namespace

TEST_F(SegmentWindow, FreshGridHasTitlesIdsAndEmptyRows) {
    Form13c* c = form<Form13c>();
    EXPECT_FALSE(c->isVisible()) << "created hidden";
    EXPECT_EQ(c->windowTitle(), "雨水系统_" + qm::verShort());
    QTableWidget* grid = c->Grid1;
    ASSERT_EQ(qm::Rows(grid), 13);
    ASSERT_EQ(qm::Cols(grid), 4);
    EXPECT_EQ(qm::FixedRows(grid), 1);
    EXPECT_EQ(qm::FixedCols(grid), 1);
    const QStringList titles{"管段编号", "管段长度m", "汇水面积m2", "径流系数Ψ"};
    const int widths[] = {1000, 1150, 1150, 1150};
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(qm::TextMatrix(grid, 0, col), titles[col]);
        EXPECT_EQ(grid->columnWidth(col), qm::twips(widths[col]));
    }
    EXPECT_EQ(qm::TextMatrix(grid, 1, 0), "0-1");
    EXPECT_EQ(qm::TextMatrix(grid, 2, 0), "1-2");
    EXPECT_EQ(qm::TextMatrix(grid, 12, 0), "11-12");
    for (int row = 1; row < 13; ++row) {
        for (int col = 1; col < 4; ++col)
            EXPECT_EQ(qm::TextMatrix(grid, row, col), "") << row << "," << col;
    }
    for (QLineEdit* input : {c->Text1, c->Text2, c->Text3})
        EXPECT_EQ(input->text(), "");
    EXPECT_EQ(c->Text5->text(), "0");
    c->Show();
    EXPECT_FALSE(c->Text5->isVisible());
}

TEST_F(SegmentWindow, InputBoxesTakeDigitsAndPoints) {
    Form13c* c = form<Form13c>();
    c->Show();
    activate(c);
    for (QLineEdit* input : {c->Text1, c->Text2, c->Text3}) {
        type(input, "3x5.-2");
        EXPECT_EQ(input->text(), "35.2") << input->objectName().toStdString();
    }
}

// Closing only hides the window, so the segment list lasts; the detailed face comes to the front.
TEST_F(SegmentWindow, CloseBoxAndReturnHideTheWindowAndShowTheDetailedFace) {
    Form13c* c = form<Form13c>();
    c->Show();
    qm::setTextMatrix(c->Grid1, 1, 2, QStringLiteral("1200"));
    c->close();
    settle();
    ASSERT_EQ(qm::forms().find(QStringLiteral("Form13c")), c) << "still loaded";
    EXPECT_FALSE(c->isVisible());
    auto* b = qobject_cast<Form13b*>(qm::forms().find(QStringLiteral("Form13b")));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(qm::TextMatrix(c->Grid1, 1, 2), "1200");

    auto* back = c->findChild<QAction*>(QStringLiteral("返回"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), "返回程序");
    c->Show();
    b->Hide();
    back->trigger();
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form13b")), b) << "a loaded face is shown as it was left";
}

TEST_F(SegmentWindow, ClosingAfterTheFaceWasClosedCreatesTheFaceAnew) {
    Form13b* b = form<Form13b>();
    b->Show();
    Form13c* c = qobject_cast<Form13c*>(qm::forms().find(QStringLiteral("Form13c")));
    ASSERT_NE(c, nullptr) << "the face's load opens the segment window";
    type(b->Text1, "7");
    b->close();
    settle();
    ASSERT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13b")));
    EXPECT_TRUE(c->isVisible());

    c->close();
    settle();
    auto* fresh = qobject_cast<Form13b*>(qm::forms().find(QStringLiteral("Form13b")));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->Text1->text(), "2") << "load-time defaults";
    EXPECT_FALSE(c->isVisible()) << "its load showed the segment window, which the closing then hid";
}
