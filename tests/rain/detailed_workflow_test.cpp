#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/list_control.h"
#include "common/number_format.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/rain_system_window.h"
#include "rain/segment_input_window.h"
#include "rain/segment_override_window.h"
#include "storm/storm_service_window.h"
#include "storm_sewer_golden.h"
#include "support/grid_sight.h"
#include "support/layout_check.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QRadioButton>

#include <cmath>
#include <optional>

// The detailed outdoor storm sewer driven end to end as a designer does: from the main menu to the
// face, the segment list typed, edited, exported, cleared and imported again, the hydraulic table
// computed, a pipe imposed, the table saved, faces switched and the city changed.
namespace {

// Storm intensity of 天津市 in L/s·ha: q = 3833.34 (1 + 0.85 lg P) / (t + 17)^0.85.

class DetailedWorkflow : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        qm::setFileDialogHook([this](const qm::FileDialogRequest& request) -> std::optional<qm::ChosenFile> {
            requests_.push_back(request);
            return chosen_;
        });
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        UserDataWindowTest::TearDown();
    }

    static QAction* action(QWidget* window, const QString& name) {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->objectName() == name || a->text() == name)
                return a;
        ADD_FAILURE() << "no command " << name.toStdString() << " in " << window->objectName().toStdString();
        return nullptr;
    }
    template <class T>
    static T* loaded(const char* name) {
        return qobject_cast<T*>(qm::forms().find(QString::fromUtf8(name)));
    }
    // The rain system window from the main window's menu.
    Form13a* openFromMenu() {
        FormBase* home = qm::forms().isLoaded(QStringLiteral("Home")) ? qm::forms().find(QStringLiteral("Home"))
                                                                        : startProgram();
        QAction* menu = action(home, QStringLiteral("雨水系统"));
        if (menu)
            menu->trigger();
        return loaded<Form13a>("Form13a");
    }
    // The detailed face reached from the menu, its segment list holding `segments` rows of 100 m,
    // 5000 m² and Ψ 0.6; null windows when a step fails.
    struct Faces {
        Form13a* a = nullptr;
        Form13b* b = nullptr;
        Form13c* c = nullptr;
    };
    Faces detailedFaceWithSegments(int segments) {
        Form13a* a = openFromMenu();
        if (!a)
            return {};
        if (const ::testing::AssertionResult active = activate(a); !active) {
            failed(active);
            return {};
        }
        a->Option4->click();
        Faces faces{a, loaded<Form13b>("Form13b"), loaded<Form13c>("Form13c")};
        if (!faces.c)
            return {};
        for (int r = 1; r <= segments; ++r) {
            qm::setTextMatrix(faces.c->Grid1, r, 1, QStringLiteral("100"));
            qm::setTextMatrix(faces.c->Grid1, r, 2, QStringLiteral("5000"));
            qm::setTextMatrix(faces.c->Grid1, r, 3, QStringLiteral("0.6"));
        }
        return faces;
    }
    QStringList row(qm::FlexGrid* grid, int r) const {
        QStringList cells;
        for (int col = 0; col < qm::Cols(grid); ++col)
            cells << qm::TextMatrix(grid, r, col);
        return cells;
    }
    static double number(qm::FlexGrid* grid, int r, int c) { return qm::TextMatrix(grid, r, c).toDouble(); }

    // Every row of the table follows from the row above it and from its own cells: the chain of flow
    // times, the intensity at t = t1 + m Σt2 from the formula of the city, the products of the rounded
    // cells and the flow time in the pipe.
    void expectTableFollowsItsInputs(qm::FlexGrid* grid, int segments, double P, double t1, double m,
                                     const std::function<double(double, double)>& intensity) {
        for (int r = 1; r <= segments; ++r) {
            SCOPED_TRACE(r);
            const double upstream = r == 1 ? 0 : number(grid, r - 1, 5) + number(grid, r - 1, 6);
            EXPECT_NEAR(number(grid, r, 5), upstream, 0.0011);
            EXPECT_NEAR(number(grid, r, 3), r == 1 ? 0 : number(grid, r - 1, 4), 0.00005);
            EXPECT_NEAR(number(grid, r, 4), number(grid, r, 2) + number(grid, r, 3), 0.00005);
            EXPECT_NEAR(number(grid, r, 7), intensity(P, t1 + m * number(grid, r, 5)), 0.02);
            EXPECT_NEAR(number(grid, r, 10), number(grid, r, 7) * number(grid, r, 9), 0.0051);
            EXPECT_NEAR(number(grid, r, 11), number(grid, r, 10) * number(grid, r, 4), 0.0051);
            EXPECT_NEAR(number(grid, r, 6), number(grid, r, 1) / (60 * number(grid, r, 14)), 0.0006);
            EXPECT_GE(number(grid, r, 15), number(grid, r, 11)) << "the pipe carries the design flow";
        }
        EXPECT_EQ(qm::TextMatrix(grid, segments + 1, 1), "") << "no row of an earlier list is left";
    }

    // Saves a picture of every visible window when QM_SHOTS names a folder.
    void shoot(const QString& step) {
        const QString folder = qEnvironmentVariable("QM_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->objectName().isEmpty())
                w->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, step, w->objectName()));
    }

    QTemporaryDir dir_;
    std::optional<qm::ChosenFile> chosen_;
    std::vector<qm::FileDialogRequest> requests_;
};

} // namespace

TEST_F(DetailedWorkflow, FromTheMenuToTheSavedTableAndBack) {
    // --- The face and the segment window behind it ---
    Form13a* a = openFromMenu();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(activate(a));
    a->Option4->click();
    Form13b* b = loaded<Form13b>("Form13b");
    Form13c* c = loaded<Form13c>("Form13c");
    ASSERT_TRUE(b && c);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(a->isVisible());
    shoot("01_face");

    ASSERT_TRUE(activate(b));
    type(b->Text1, "3");
    type(b->Text3, "12");
    type(b->Text2, "2");
    type(b->Text4, "0.6");
    ASSERT_TRUE(qm::setText(b->Combo5, QStringLiteral("HDPE管")));
    EXPECT_EQ(b->Combo7->currentText(), "0.009");
    click(b->Command3);
    EXPECT_EQ(c->Text3->text(), "0.6");
    ASSERT_TRUE(activate(c));
    EXPECT_EQ(c->focusWidget(), c->Text1);

    // --- Thirteen segments typed, the last added with Enter ---
    for (int i = 1; i <= 13; ++i) {
        type(c->Text1, QString::number(100 + 10 * (i - 1)));
        type(c->Text2, QString::number(5000 + 500 * (i - 1)));
        if (i % 2 == 0)
            type(c->Text3, QStringLiteral("0.9"));
        if (i == 13)
            QTest::keyClick(c->Text3, Qt::Key_Return);
        else
            click(c->Command1);
        EXPECT_EQ(c->Text3->text(), "0.6") << "Ψ comes back from the face";
        EXPECT_EQ(QApplication::focusWidget(), c->Text1);
        EXPECT_TRUE(c->Grid1->viewport()->rect().contains(c->Grid1->cellRect(i, 1)))
            << "segment " << i << " added in sight";
    }
    qm::FlexGrid* list = c->Grid1;
    EXPECT_GE(qm::Rows(list), 15);
    EXPECT_EQ(qm::TextMatrix(list, 13, 0), "12-13");
    EXPECT_EQ(qm::TextMatrix(list, 13, 2), "11000");
    EXPECT_EQ(qm::TextMatrix(list, 2, 3), "0.9");
    EXPECT_EQ(qm::TextMatrix(list, 3, 3), "0.6");
    shoot("02_segments");

    // --- A cell edited in place: segment 3 becomes 125 m long ---
    list->scrollTo(list->cellIndex(3, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cellRect(3, 1).center());
    EXPECT_EQ(QApplication::focusWidget(), c->Text4);
    c->Text4->selectAll();
    QTest::keyClicks(c->Text4, "125");
    EXPECT_EQ(qm::TextMatrix(list, 3, 1), "125");

    // --- Exported as text and as a workbook, cleared, imported back ---
    const QString text = dir_.filePath(QStringLiteral("segments.txt"));
    const QString book = dir_.filePath(QStringLiteral("segments.xlsx"));
    std::vector<QStringList> typed;
    for (int r = 1; r <= 13; ++r)
        typed.push_back(row(list, r));
    chosen_ = qm::ChosenFile(text);
    action(c, QStringLiteral("导出"))->trigger();
    EXPECT_EQ(lastMessage(), "导出成功！");
    chosen_ = qm::ChosenFile(book);
    action(c, QStringLiteral("导出"))->trigger();
    EXPECT_EQ(lastMessage(), "导出成功！");
    ASSERT_TRUE(QFile::exists(text) && QFile::exists(book));

    answerNext(QMessageBox::Ok);
    action(c, QStringLiteral("清除"))->trigger();
    EXPECT_EQ(qm::TextMatrix(list, 1, 2), "");

    chosen_ = qm::ChosenFile(book);
    action(c, QStringLiteral("导入"))->trigger();
    // The workbook gives Ψ back with two decimals.
    for (int r = 1; r <= 13; ++r) {
        QStringList fromBook = typed[r - 1];
        fromBook[3] += QStringLiteral("0");
        EXPECT_EQ(row(list, r), fromBook) << "workbook, row " << r;
    }
    answerNext(QMessageBox::Yes);
    chosen_ = qm::ChosenFile(text);
    action(c, QStringLiteral("导入"))->trigger();
    for (int r = 1; r <= 13; ++r)
        EXPECT_EQ(row(list, r), typed[r - 1]) << "text kept, row " << r;
    answerNext(QMessageBox::No);
    action(c, QStringLiteral("导入"))->trigger();
    for (int r = 1; r <= 13; ++r)
        EXPECT_EQ(row(list, r), typed[r - 1]) << "text, row " << r;
    EXPECT_EQ(qm::TextMatrix(list, 14, 2), "");
    shoot("03_imported");

    // --- 返回程序, 计 算 ---
    action(c, QStringLiteral("返回"))->trigger();
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(b->isVisible());
    ASSERT_TRUE(activate(b));
    clearMessages();
    click(b->Command1);
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(b->isVisible());
    qm::FlexGrid* table = d->Grid1;
    shoot("04_table");

    // Segment 0-1 by hand: 100 m, 5000 m², Ψ 0.6; HDPE (n 0.009), P 3, t1 12.
    // q = 3833.34 (1 + 0.85 lg 3) / 29^0.85 = 307.88; 307.88 × 0.6 = 184.73; × 0.5 ha = 92.36 L/s.
    // 315 mm at 3 ‰ carries 87.1 L/s, too little; at 2 ‰ the flow needs 347 mm, so 400 mm:
    // v = (1/0.009)(0.1)^(2/3)(0.002)^0.5 = 1.07 m/s, Qf = v π 0.4²/4 = 134.529 L/s; t2 = 100/(60 × 1.07) = 1.558.
    EXPECT_EQ(row(table, 1), (QStringList{"0-1", "100.00", "0.5000", "0.0000", "0.5000", "0.000", "1.558",
                                          "307.88", "0.600", "0.600", "184.73", "92.36", "400", "2.0", "1.07",
                                          "134.529"}));
    EXPECT_EQ(qm::TextMatrix(table, 3, 1), "125.00") << "the edited length";
    expectTableFollowsItsInputs(table, 13, 3, 12, 2, tianjin);
    double length = 0;
    for (int i = 1; i <= 13; ++i)
        length += i == 3 ? 125 : 100 + 10 * (i - 1);
    EXPECT_EQ(d->Text19->text().toDouble(), length);
    EXPECT_NEAR(d->Text20->text().toDouble(), number(table, 13, 4), 0.00005);

    // --- A bigger pipe imposed on segment 5; the rows below follow ---
    ASSERT_TRUE(activate(d));
    table->scrollTo(table->cellIndex(5, 12));
    const QPoint cell = table->cellRect(5, 12).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell);
    Form13e* e = loaded<Form13e>("Form13e");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    shoot("05_override");
    const QString before = qm::TextMatrix(table, 5, 12);
    const int bigger = qm::ListIndex(e->Combo1) + 2;
    ASSERT_LT(bigger, qm::ListCount(e->Combo1));
    qm::setListIndex(e->Combo1, bigger);
    const QString size = e->Combo1->currentText();
    ASSERT_GT(size.toDouble(), before.toDouble());
    const QStringList row4 = row(table, 4);
    click(e->Command1);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(qm::TextMatrix(table, 5, 12), size);
    EXPECT_EQ(row(table, 4), row4) << "rows above stay";
    expectTableFollowsItsInputs(table, 13, 3, 12, 2, tianjin);
    shoot("06_overridden");

    // --- 保存数据 as text and as a workbook; closing after that asks nothing ---
    const QString tableText = dir_.filePath(QStringLiteral("table.txt"));
    const QString tableBook = dir_.filePath(QStringLiteral("table.xlsx"));
    chosen_ = qm::ChosenFile(tableText, 0);
    d->SaveResultsMenu->trigger();
    EXPECT_EQ(lastMessage(), "导出成功！");
    chosen_ = qm::ChosenFile(tableBook, 1);
    d->SaveResultsMenu->trigger();
    EXPECT_EQ(lastMessage(), "导出成功！");
    ASSERT_TRUE(QFile::exists(tableText) && QFile::exists(tableBook));
    const QString saved = QString::fromUtf8(bytesOf(tableText)) + QString::fromLocal8Bit(bytesOf(tableText));
    EXPECT_TRUE(saved.contains(QStringLiteral("HDPE管")));
    clearMessages();
    d->close();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(b->isVisible());

    // --- Faces switched there and back: the inputs stay ---
    ASSERT_TRUE(activate(b));
    b->Option1->click();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    a->Option4->click();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->Text1->text(), "3");
    EXPECT_EQ(b->Text3->text(), "12");
    EXPECT_EQ(b->Text2->text(), "2");
    EXPECT_EQ(qm::Text(b->Combo5), "HDPE管");
    EXPECT_EQ(b->Combo7->currentText(), "0.009");
    shoot("07_back");

    // --- Another city: the table follows its formula ---
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("北京市")));
    EXPECT_EQ(b->Label6->text(), "3064×(1+0.74LgP)");
    EXPECT_EQ(b->Label29->text(), "(T+11.35)^0.912");
    ASSERT_TRUE(activate(b));
    click(b->Command1);
    ASSERT_TRUE(d->isVisible());
    // 北京市 I区: q = 3064 (1 + 0.74 lg P) / (t + 11.35)^0.912.
    expectTableFollowsItsInputs(table, 13, 3, 12, 2, [](double P, double t) {
        return 3064 * (1 + 0.74 * std::log10(P)) / std::pow(t + 11.35, 0.912);
    });
    shoot("08_other_city");

    // The saved mark stays until a segment goes to the override dialog; after that the close asks,
    // and No returns to the face.
    clearMessages();
    d->close();
    EXPECT_TRUE(messages().empty());
    a->Option4->click();
    EXPECT_TRUE(b->isVisible());
    click(b->Command1);
    ASSERT_TRUE(activate(d));
    table->scrollTo(table->cellIndex(2, 13));
    const QPoint slope = table->cellRect(2, 13).center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, slope);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, slope);
    ASSERT_TRUE(e->isVisible());
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    answerNext(QMessageBox::No);
    clearMessages();
    d->close();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "是否保留现有数据列表？");
    EXPECT_TRUE(b->isVisible());

    // --- The face closed and opened again from the menu ---
    b->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form13b")));
    Form13a* again = openFromMenu();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    ASSERT_TRUE(activate(again));
    again->Option4->click();
    Form13b* fresh = loaded<Form13b>("Form13b");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_TRUE(fresh->Option4->isChecked());
    EXPECT_EQ(fresh->Text1->text(), "2");
    EXPECT_EQ(qm::Text(fresh->Combo5), "砼管");
    EXPECT_EQ(qm::Text(fresh->Combo6), "天津市");
    shoot("09_reopened");
}

// The roof face and the detailed face share one storm-intensity service; each computes with the city
// it shows, whichever face chose a city last.
TEST_F(DetailedWorkflow, EachFaceComputesWithTheCityItShows) {
    const auto [a, b, c] = detailedFaceWithSegments(1);
    ASSERT_TRUE(a && b && c);

    // The roof face chooses 北京市 while the detailed face still shows 天津市.
    b->Option1->click();
    ASSERT_TRUE(a->isVisible());
    ASSERT_TRUE(qm::setText(a->Combo6, QStringLiteral("北京市")));
    a->Option4->click();
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(qm::Text(b->Combo6), "天津市");
    click(b->Command1);
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_NE(d, nullptr);
    // 天津市, P 2, t 10: q = 3833.34 (1 + 0.85 lg 2) / 27^0.85 = 292.32.
    EXPECT_EQ(qm::TextMatrix(d->Grid1, 1, 7), "292.32");
}

// The override dialog belongs to the table on the screen: it leaves with the table, and a new
// calculation does not find it showing a pipe of the table before.
TEST_F(DetailedWorkflow, TheOverrideDialogLeavesWithItsTable) {
    const auto [a, b, c] = detailedFaceWithSegments(2);
    ASSERT_TRUE(a && b && c);
    click(b->Command1);
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_TRUE(d && d->isVisible());
    const auto pressSize = [d](int r) {
        d->Grid1->scrollTo(d->Grid1->cellIndex(r, 12));
        const QPoint cell = d->Grid1->cellRect(r, 12).center();
        QTest::mousePress(d->Grid1->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(d->Grid1->viewport(), Qt::LeftButton, {}, cell);
    };
    pressSize(2);
    Form13e* e = loaded<Form13e>("Form13e");
    ASSERT_TRUE(e && e->isVisible());
    answerNext(QMessageBox::No);
    d->close();
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(e->isVisible()) << "closed with the table";

    // The face reached again through the main menu while the table and its dialog are up.
    click(b->Command1);
    ASSERT_TRUE(d->isVisible());
    pressSize(1);
    ASSERT_TRUE(e->isVisible());
    Form13a* roof = openFromMenu();
    ASSERT_EQ(roof, a);
    b->Show();
    qm::setTextMatrix(c->Grid1, 1, 2, QStringLiteral("50000"));
    click(b->Command1);
    EXPECT_FALSE(e->isVisible()) << "a new table dismisses the dialog of the old one";
}

// A custom formula typed for the detailed face's city is that face's: the roof face, showing the same
// city with its published formula, computes with the published one, and the detailed face keeps its own.
TEST_F(DetailedWorkflow, ACustomFormulaStaysWithTheFaceThatShowsIt) {
    const auto [a, b, c] = detailedFaceWithSegments(1);
    ASSERT_TRUE(a && b && c);

    Form13* s = form<Form13>();
    b->Check2->click();
    ASSERT_TRUE(s->isVisible());
    type(s->Func_167A, "2000");
    type(s->Func_C, "0.8");
    type(s->Func_b, "10");
    type(s->Func_n, "0.7");
    s->Command2->click();
    ASSERT_EQ(b->Label6->text(), "2000×(1+0.8LgP)");

    // The roof face at P 2, t 20 in 天津市: 3833.34 (1 + 0.85 lg 2) / 37^0.85 = 223.63 L/s·ha.
    b->Option3->click();
    ASSERT_TRUE(a->isVisible());
    EXPECT_EQ(a->Label6->text(), "3833.34×(1+0.85LgP)");
    ASSERT_TRUE(activate(a));
    type(a->Text12, "2");
    type(a->Text11, "20");
    click(a->Command1);
    EXPECT_NEAR(a->Text2->text().toDouble(), tianjin(2, 20) * qm::ParseNumber(qm::Text(a->Combo9)).value_or(0), 0.001);

    // The detailed face at P 2, t 10 with its own formula: 2000 (1 + 0.8 lg 2) / 20^0.7 = 304.80.
    a->Option4->click();
    ASSERT_TRUE(b->isVisible());
    click(b->Command1);
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(qm::TextMatrix(d->Grid1, 1, 7), "304.80");
    EXPECT_EQ(b->Label6->text(), "2000×(1+0.8LgP)");
}

// Segment cells holding full-width digits and points, as an input method or an imported list gives
// them, compute as the digits and points they stand for.
TEST_F(DetailedWorkflow, FullWidthSegmentCellsComputeAsTheirDigits) {
    const auto [a, b, c] = detailedFaceWithSegments(2);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(activate(b));
    click(b->Command1);
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_NE(d, nullptr);
    std::vector<QStringList> typed;
    for (int r = 1; r <= 2; ++r)
        typed.push_back(row(d->Grid1, r));

    qm::setTextMatrix(c->Grid1, 1, 1, QStringLiteral("１００"));
    qm::setTextMatrix(c->Grid1, 2, 2, QStringLiteral("５０００"));
    qm::setTextMatrix(c->Grid1, 2, 3, QStringLiteral("０。６"));
    clearMessages();
    b->Show();
    ASSERT_TRUE(activate(b));
    click(b->Command1);
    EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(row(d->Grid1, r), typed[r - 1]) << "row " << r;
}

// A list of 65,536 segments, imported and computed: both windows keep every column in sight, as with
// a few rows (no horizontal scroll bar, no heading or segment id cut, the last row reached), and read
// right as windows.
TEST_F(DetailedWorkflow, ALongListKeepsEveryColumnOfBothWindowsInSight) {
    const Faces faces = detailedFaceWithSegments(0);
    ASSERT_TRUE(faces.b && faces.c);
    constexpr int kSegments = 65536;
    qm::sheet::Cells cells;
    for (int r = 1; r <= kSegments; ++r) {
        cells.set(r, 1, qm::sheet::Cell::numberCell(50));
        cells.set(r, 2, qm::sheet::Cell::numberCell(1));
        cells.set(r, 3, qm::sheet::Cell::numberCell(0.6));
    }
    const QString book = dir_.filePath(QStringLiteral("long.xlsx"));
    ASSERT_EQ(qm::sheet::writeWorkbook(book, {QStringLiteral("Sheet1"), cells}), qm::sheet::SheetError::None);
    Form13c* c = faces.c;
    ASSERT_TRUE(activate(c));
    chosen_ = qm::ChosenFile(book);
    action(c, QStringLiteral("导入"))->trigger();
    ASSERT_EQ(qm::TextMatrix(c->Grid1, kSegments, 0), "65535-65536");
    settle();
    saveLayoutShot(c, QStringLiteral("65536segments"));
    EXPECT_EQ(gridSightFaults(c->Grid1), QStringList());
    EXPECT_EQ(layoutFaults(c->client()), QStringList());

    action(c, QStringLiteral("返回"))->trigger();
    Form13b* b = faces.b;
    ASSERT_TRUE(activate(b));
    clearMessages();
    click(b->Command1);
    Form13d* d = loaded<Form13d>("Form13d");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(qm::TextMatrix(d->Grid1, kSegments, 0), "65535-65536") << lastMessage().toStdString();
    ASSERT_TRUE(activate(d));
    settle();
    saveLayoutShot(d, QStringLiteral("65536segments"));
    EXPECT_EQ(gridSightFaults(d->Grid1), QStringList());
    EXPECT_EQ(layoutFaults(d->client()), QStringList());
}
