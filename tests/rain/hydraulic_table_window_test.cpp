/*
 * Tests the hydraulic table window, Form13d, on its own: its layout at load, its save menu, and
 * what closing it does. The fixture loads and shows the form straight from the registry and
 * replaces the file dialog with a hook that counts each request and always cancels. Closing asks
 * whether to keep the table unless the hidden Text22 flag is "1". Yes runs the export through
 * Command3, No or Yes both hide the window, and Cancel keeps it shown. The form is only hidden and
 * never unloaded, so its grid contents survive.
 */
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/twips.h"
#include "rain/hydraulic_table_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>

namespace {

class HydraulicTable : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        main = startProgram();
        // The form is loaded through the registry and shown directly, without the rain face that
        // normally opens it.
        d = static_cast<Form13d*>(qm::forms().load(QStringLiteral("Form13d")));
        ASSERT_NE(d, nullptr);
        d->Show();
        ASSERT_TRUE(activate(d));
        // The save dialog of the export is cancelled.
        qm::setFileDialogHook([this](const qm::FileDialogRequest&) {
            ++dialogs;
            return std::optional<qm::ChosenFile>();
        });
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        WindowTest::TearDown();
    }

    int dialogs = 0;
    FormBase* main = nullptr;
    Form13d* d = nullptr;
};

} // namespace

TEST_F(HydraulicTable, TitlesWidthsAndTotalsAtLoad) {
    EXPECT_EQ(d->windowTitle(), "雨水系统");
    // The grid has a fixed size of 500 rows, including the title row, and 16 columns, with both
    // header bars hidden.
    ASSERT_EQ(qm::Rows(d->Grid1), 500);
    ASSERT_EQ(qm::Cols(d->Grid1), 16);
    EXPECT_FALSE(d->Grid1->horizontalHeader()->isVisible());
    EXPECT_FALSE(d->Grid1->verticalHeader()->isVisible());
    const QStringList titles = {"管段编号",    "管段长度m",      "本段面积ha",   "转输面积ha",
                                "累计面积ha",  "汇流时间min",    "管内时间min",  "暴雨强度L/s.ha",
                                "径流系数",    "平均径流系数",   "单位流量L/s.ha", "设计流量L/s",
                                "设计管径mm",  "水力坡度‰",      "流速m/s",      "最大流量L/s"};
    // The widths are in twips and are compared after conversion with qm::twips.
    const int widths[] = {900, 900, 1000, 1000, 1000, 1100, 1100, 1400, 900, 1200, 1400, 1100, 1100, 1100, 900, 1200};
    for (int col = 0; col < 16; ++col) {
        EXPECT_EQ(qm::TextMatrix(d->Grid1, 0, col), titles[col]);
        EXPECT_EQ(d->Grid1->columnWidth(col), qm::twips(widths[col])) << col;
    }
    EXPECT_EQ(d->Label11->text(), "管段长度：");
    EXPECT_EQ(d->Label12->text(), "米");
    EXPECT_EQ(d->Label13->text(), "区域面积：");
    EXPECT_EQ(d->Label14->text(), "ha");
    EXPECT_EQ(d->Text19->text(), "0");
    EXPECT_EQ(d->Text20->text(), "0");
    EXPECT_EQ(d->Text22->text(), "0");
    // Text22 is a hidden flag, and Command3 is a hidden button reached only through the menu or
    // the close question.
    EXPECT_FALSE(d->Text22->isVisible());
    EXPECT_FALSE(d->Command3->isVisible());
    // The titles and totals lie inside the window, the total boxes below the grid.
    EXPECT_GT(d->Text19->y(), d->Grid1->geometry().bottom());
    EXPECT_LE(d->Label14->geometry().right(), d->client()->width());
}

TEST_F(HydraulicTable, SaveMenuPressesTheExportButton) {
    // The spy counts clicks on Command3, showing that the menu goes through the hidden button.
    QSignalSpy pressed(d->Command3, &QPushButton::clicked);
    ASSERT_EQ(d->SaveResultsMenu->text(), "保存数据(&S)");
    d->SaveResultsMenu->trigger();
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(HydraulicTable, ClosingAsksUnlessExportedAndOnlyHides) {
    QSignalSpy pressed(d->Command3, &QPushButton::clicked);
    // A label in row 1 gives the grid content that can be checked after the window is hidden and
    // shown again.
    qm::setTextMatrix(d->Grid1, 1, 0, QStringLiteral("0-1"));

    answerNext(QMessageBox::Cancel);
    d->close();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "是否保留现有数据列表？");
    EXPECT_EQ(messages()[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel aborts the close, and the window stays shown.
    EXPECT_TRUE(d->isVisible());

    answerNext(QMessageBox::No);
    d->close();
    EXPECT_FALSE(d->isVisible());
    // No hides the window without running the export.
    EXPECT_EQ(pressed.count(), 0);

    // Yes, then a cancelled save dialog: nothing is kept, yet the window hides.
    d->Show();
    answerNext(QMessageBox::Yes);
    d->close();
    // Yes presses Command3, whose save dialog is cancelled. Text22 stays "0", yet the window still
    // hides.
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(d->Text22->text(), "0");
    EXPECT_FALSE(d->isVisible());

    clearMessages();
    d->Show();
    // With the flag set to "1", closing asks nothing.
    d->Text22->setText(QStringLiteral("1"));
    d->close();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(d->isVisible());

    settle();
    // Even after settle() the registry returns the same object, and the grid still holds the row 1
    // label.
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form13d")), d) << "never unloaded";
    EXPECT_EQ(qm::TextMatrix(d->Grid1, 1, 0), "0-1");
}

TEST_F(HydraulicTable, ClosingTheMainWindowAsksNothing) {
    // Closing the main window ends the program exactly once, without asking about the table even
    // though it is shown.
    main->close();
    EXPECT_EQ(programEnds(), 1);
    EXPECT_TRUE(messages().empty());
}
