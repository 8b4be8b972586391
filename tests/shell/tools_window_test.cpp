// The general tools as a user drives them: weighted coefficients, elevations, coordinates.
#include "support/window_test.h"

#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "shell/coordinate_window.h"
#include "shell/elevation_window.h"
#include "shell/weighted_mean_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Collects the texts of all list items in order, so a whole list can be compared at once.
QStringList entries(const QListWidget* list) {
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

TEST_F(WindowTest, MenuOpensTheToolsAndTheChangeLog) {
    FormBase* main = startProgram();
    const std::pair<const char*, const char*> items[] = {
        {"加权计算器", "Form20"}, {"高程计算器", "Form24"}, {"坐标计算器", "Form33"}};
    // Each tool's menu action is found by its object name and must open the form registered under
    // that name.
    for (const auto& [item, window] : items) {
        auto* action = main->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        FormBase* opened = qm::forms().find(QLatin1String(window));
        ASSERT_NE(opened, nullptr) << window;
        // The class name shows the registry returned a form of the expected class, not just some
        // form under that name.
        EXPECT_EQ(QString::fromLatin1(opened->metaObject()->className()), QLatin1String(window));
        EXPECT_TRUE(opened->isVisible());
    }
    // 更新日志 opens the report viewer Form9, whose title ends in the change-log suffix.
    main->findChild<QAction*>(QStringLiteral("更新日志"))->trigger();
    FormBase* viewer = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->windowTitle().endsWith(QStringLiteral("(更新日志)")));
}

// ---- Weighted coefficient calculator -------------------------------------------------------------

class WeightedMeanWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fresh Form20 is opened for every test; Grid1 is the grid the pairs go into.
        w_ = qobject_cast<Form20*>(open(QStringLiteral("Form20")));
        ASSERT_NE(w_, nullptr);
        grid_ = control<qm::FlexGrid>(w_, QStringLiteral("Grid1"));
    }
    // Types both boxes and clicks Command1, as a user adds one pair.
    void add(const QString& coefficient, const QString& quantity) {
        type(control<QLineEdit>(w_, QStringLiteral("Text1")), coefficient);
        type(control<QLineEdit>(w_, QStringLiteral("Text2")), quantity);
        click(control<QPushButton>(w_, QStringLiteral("Command1")));
    }
    void compute() { click(control<QPushButton>(w_, QStringLiteral("Command2"))); }
    QString result() { return control<QLineEdit>(w_, QStringLiteral("Text3"))->text(); }
    // Scrolls the cell into view first, since a click at a cell rectangle outside the viewport
    // would miss it.
    void clickCell(int row, int col) {
        grid_->scrollTo(grid_->cellIndex(row, col));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->cellRect(row, col).center());
    }
    QString cell(int row, int col) { return qm::TextMatrix(grid_, row, col); }

    Form20* w_ = nullptr;
    qm::FlexGrid* grid_ = nullptr;
};

TEST_F(WeightedMeanWindow, OpensWithNumberedEmptyGrid) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("加权系数计算器_4.5.10"));
    // Twenty rows: header row 0 plus data rows numbered 1 to 19.
    EXPECT_EQ(qm::Rows(grid_), 20);
    EXPECT_EQ(cell(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("系数"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("数量"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(19, 0), QStringLiteral("19"));
    EXPECT_EQ(cell(1, 2), QString());
}

TEST_F(WeightedMeanWindow, AddedPairsGiveTheWeightedCoefficient) {
    add(QStringLiteral("0.9"), QStringLiteral("100"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0.9"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("100"));
    auto* text1 = control<QLineEdit>(w_, QStringLiteral("Text1"));
    // After an add, focus returns to Text1 with its text selected, so the next coefficient is
    // typed over it.
    EXPECT_TRUE(text1->hasFocus());
    EXPECT_EQ(text1->selectedText(), QStringLiteral("0.9"));
    add(QStringLiteral("0.3"), QStringLiteral("300"));
    compute();
    // (0.9 × 100 + 0.3 × 300) / 400.
    EXPECT_EQ(result(), QStringLiteral("0.45"));
    EXPECT_EQ(control<QLineEdit>(w_, QStringLiteral("Text5"))->text(), QStringLiteral("180"));
    EXPECT_EQ(control<QLineEdit>(w_, QStringLiteral("Text6"))->text(), QStringLiteral("400"));
    EXPECT_TRUE(messages().empty());
}

// Command1_Click is called directly so focus stays in the empty Text2; the add writes nothing,
// shows no message and leaves focus there.
TEST_F(WeightedMeanWindow, AddWithAnEmptyBoxDoesNothing) {
    type(control<QLineEdit>(w_, QStringLiteral("Text1")), QStringLiteral("0.9"));
    control<QLineEdit>(w_, QStringLiteral("Text2"))->clear();
    auto* text2 = control<QLineEdit>(w_, QStringLiteral("Text2"));
    text2->setFocus();
    w_->Command1_Click();
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_TRUE(text2->hasFocus());
    EXPECT_TRUE(messages().empty());
}

// After 17 pairs, rows 18 and 19 are the two empty rows. The 18th pair leaves only row 19 empty,
// so row 20 is added; the 19th pair adds row 21.
TEST_F(WeightedMeanWindow, GridGrowsToKeepTwoEmptyRowsBelowTheLastPair) {
    for (int i = 1; i <= 17; ++i)
        add(QStringLiteral("1"), QString::number(i));
    EXPECT_EQ(qm::Rows(grid_), 20);
    add(QStringLiteral("1"), QStringLiteral("18"));
    EXPECT_EQ(qm::Rows(grid_), 21);
    EXPECT_EQ(cell(20, 0), QStringLiteral("20"));
    add(QStringLiteral("1"), QStringLiteral("19"));
    EXPECT_EQ(qm::Rows(grid_), 22);
    EXPECT_EQ(cell(19, 2), QStringLiteral("19"));
}

TEST_F(WeightedMeanWindow, CellEditorHighlightsTypesIntoAndReleasesCells) {
    add(QStringLiteral("0.9"), QStringLiteral("100"));
    // Text4 is the cell editor; before any cell is clicked it lies to the left of the window.
    auto* editor = control<QLineEdit>(w_, QStringLiteral("Text4"));
    EXPECT_LT(editor->geometry().right(), 0);

    // Clicking a data cell makes it current, colours it white on blue and focuses the editor with
    // the cell text selected.
    clickCell(1, 2);
    EXPECT_EQ(grid_->currentRow(), 1);
    EXPECT_EQ(grid_->currentColumn(), 2);
    EXPECT_EQ(qm::CellBackColor(grid_, 1, 2), QColor(0, 0, 255));
    EXPECT_EQ(qm::CellForeColor(grid_, 1, 2), QColor(255, 255, 255));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("100"));

    // The first key replaces the cell text, the next ones extend it; arrows do nothing.
    QTest::keyClicks(editor, QStringLiteral("25"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("25"));
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClicks(editor, QStringLiteral("0"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("250"));
    EXPECT_EQ(grid_->currentRow(), 1);

    // Moving to another cell gives the old one back its black on white.
    clickCell(2, 1);
    EXPECT_EQ(qm::CellBackColor(grid_, 1, 2), QColor(255, 255, 255));
    EXPECT_EQ(qm::CellForeColor(grid_, 1, 2), QColor(0, 0, 0));
    EXPECT_EQ(qm::CellBackColor(grid_, 2, 1), QColor(0, 0, 255));

    // A fixed cell never becomes current.
    clickCell(0, 1);
    clickCell(3, 0);
    // Clicks on row 0 and column 0 left row 2, column 1 current.
    EXPECT_EQ(grid_->currentRow(), 2);
    EXPECT_EQ(grid_->currentColumn(), 1);
}

TEST_F(WeightedMeanWindow, ComputeStopsAtTheFirstRowWithoutQuantity) {
    add(QStringLiteral("0.9"), QStringLiteral("100"));
    add(QStringLiteral("0.3"), QStringLiteral("300"));
    add(QStringLiteral("0.5"), QStringLiteral("50"));
    add(QStringLiteral("0.1"), QStringLiteral("1000"));
    // Row 3's quantity is erased through the editor, so the sum stops before row 3 and row 4's
    // pair is left out: (90 + 90) / 400 = 0.45.
    clickCell(3, 2);
    QTest::keyClick(control<QLineEdit>(w_, QStringLiteral("Text4")), Qt::Key_Backspace);
    EXPECT_EQ(cell(3, 2), QString());
    compute();
    EXPECT_EQ(result(), QStringLiteral("0.45"));
    // The next pair added fills the emptied row.
    add(QStringLiteral("0.6"), QStringLiteral("600"));
    // The erased row is filled by the next add, not the first row below the last pair.
    EXPECT_EQ(cell(3, 1), QStringLiteral("0.6"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("600"));
}

TEST_F(WeightedMeanWindow, UncomputableListsGiveAMessageNotAResult) {
    // Computing with no pairs shows 请输入数据！ and leaves Text3 empty.
    compute();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入数据！"));
    EXPECT_EQ(result(), QString());

    // A lone zero quantity gives a message with the program title instead of a result.
    add(QStringLiteral("0.9"), QStringLiteral("0"));
    compute();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(result(), QString());

    add(QStringLiteral("0.3"), QStringLiteral("300"));
    // The editor's first key replaces the cell text, so row 2's coefficient becomes abc; the
    // message carries the row number 2, and the result shows neither nan nor inf.
    clickCell(2, 1);
    QTest::keyClicks(control<QLineEdit>(w_, QStringLiteral("Text4")), QStringLiteral("abc"));
    compute();
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("2")));
    EXPECT_FALSE(result().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    EXPECT_FALSE(result().contains(QStringLiteral("inf"), Qt::CaseInsensitive));
}

TEST_F(WeightedMeanWindow, ClosingShowsTheMainWindowAndLosesThePairs) {
    FormBase* main = qm::home();
    add(QStringLiteral("0.9"), QStringLiteral("100"));
    // Esc unloads Form20, shows the main window and sets its state to 0.
    QTest::keyClick(w_, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form20")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), 0);

    // The close box shows the main window but leaves it minimised.
    auto* again = qobject_cast<Form20*>(open(QStringLiteral("Form20")));
    ASSERT_NE(again, nullptr);
    // The reopened window is a new load, so the earlier pair is gone.
    EXPECT_EQ(qm::TextMatrix(again->Grid1, 1, 2), QString());
    // Opening Form20 minimises the main window again, state 1.
    EXPECT_EQ(main->WindowState(), 1);
    again->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form20")));
    EXPECT_EQ(main->WindowState(), 1);
}

// ---- Elevation calculator ------------------------------------------------------------------------

class ElevationWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = qobject_cast<Form24*>(open(QStringLiteral("Form24")));
        ASSERT_NE(w_, nullptr);
    }
    QLineEdit* box(const char* name) { return control<QLineEdit>(w_, QLatin1String(name)); }
    QPushButton* button(const char* name) { return control<QPushButton>(w_, QLatin1String(name)); }
    QStringList records() { return entries(control<QListWidget>(w_, QStringLiteral("List1"))); }
    // Return goes to the focused widget when there is one, else to the window, as a real keypress
    // would.
    void enter() { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w_, Qt::Key_Return); }
    // A length typed into Text2 and Return compute one segment.
    void segment(const QString& length) {
        type(box("Text2"), length);
        enter();
    }

    Form24* w_ = nullptr;
};

TEST_F(ElevationWindow, OpensAtTheBottomRightWithItsDefaults) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("高程计算器_4.5.10"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame's bottom-right corner lies on that of the primary screen's available area.
    EXPECT_EQ(w_->frameGeometry().right(), area.right());
    EXPECT_EQ(w_->frameGeometry().bottom(), area.bottom());
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("Text3")->text(), QStringLiteral("2"));
    EXPECT_TRUE(box("Text4")->isReadOnly());
    EXPECT_FALSE(button("Command4")->isVisible());
    EXPECT_TRUE(control<QRadioButton>(w_, QStringLiteral("Option1"))->isChecked());
}

// Start 0, length 0 and slope 2 give end 0, and the first segment records both start and end.
TEST_F(ElevationWindow, EnterWithTheDefaultsRecordsZeroTwice) {
    box("Text1")->setFocus();
    enter();
    EXPECT_EQ(records(), (QStringList{"0", "0"}));
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("0"));
}

TEST_F(ElevationWindow, ChainContinuesFromTheLastEndElevation) {
    type(box("Text1"), QStringLiteral("10"));
    type(box("Text3"), QStringLiteral("5"));
    segment(QStringLiteral("20"));
    // 10 − 20 × 5 / 1000.
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("9.9"));
    EXPECT_EQ(records(), (QStringList{"10", "9.9"}));
    // After the first segment Text1 locks, and Command4 appears to unlock it.
    EXPECT_TRUE(box("Text1")->isReadOnly());
    EXPECT_TRUE(button("Command4")->isVisible());
    EXPECT_TRUE(box("Text2")->hasFocus());

    // Each later segment starts from the last end: Text1 takes 9.9, the new end is 9.9 − 20 × 5 /
    // 1000 = 9.8, and only that end is added.
    segment(QStringLiteral("20"));
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("9.9"));
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("9.8"));
    EXPECT_EQ(records(), (QStringList{"10", "9.9", "9.8"}));

    // Rising from here: a separator, then 9.8 + 20 × 5 / 1000.
    control<QRadioButton>(w_, QStringLiteral("Option2"))->click();
    segment(QStringLiteral("20"));
    EXPECT_EQ(records(), (QStringList{"10", "9.9", "9.8", "", "9.9"}));
}

TEST_F(ElevationWindow, CorrectedEndElevationIsRecordedAndContinuesTheChain) {
    type(box("Text1"), QStringLiteral("10"));
    type(box("Text3"), QStringLiteral("5"));
    segment(QStringLiteral("20"));
    // Command5 makes Text4 editable, so the end can be corrected by hand.
    click(button("Command5"));
    EXPECT_FALSE(box("Text4")->isReadOnly());
    type(box("Text4"), QStringLiteral("9.5"));
    type(box("Text2"), QStringLiteral("10"));
    enter();
    // 9.5 − 10 × 5 / 1000.
    EXPECT_EQ(records(), (QStringList{"10", "9.9", "", "9.5", "9.45"}));
    // The corrected end becomes the next start, and Text4 locks again.
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("9.5"));
    EXPECT_TRUE(box("Text4")->isReadOnly());
}

TEST_F(ElevationWindow, ReopenedStartElevationStartsANewChain) {
    type(box("Text1"), QStringLiteral("10"));
    type(box("Text3"), QStringLiteral("5"));
    segment(QStringLiteral("20"));
    // Command4 unlocks Text1; the next segment begins a new chain, recorded as an empty entry,
    // then its start 20 and end 20 − 0.1 = 19.9.
    click(button("Command4"));
    EXPECT_FALSE(box("Text1")->isReadOnly());
    type(box("Text1"), QStringLiteral("20"));
    segment(QStringLiteral("20"));
    EXPECT_EQ(records(), (QStringList{"10", "9.9", "", "20", "19.9"}));
}

TEST_F(ElevationWindow, StartAfreshAndClearRecordsAskFirst) {
    type(box("Text1"), QStringLiteral("10"));
    type(box("Text3"), QStringLiteral("5"));
    segment(QStringLiteral("20"));

    // Command2 asks first; No leaves every box as it was.
    answerNext(QMessageBox::No);
    click(button("Command2"));
    EXPECT_EQ(lastMessage(), QStringLiteral("清除起、终点标高及管长？"));
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("9.9"));

    // Yes resets Text1, Text2 and Text4 to 0, keeps the slope in Text3, adds an empty entry and
    // unlocks Text1 with Command4 hidden.
    answerNext(QMessageBox::Yes);
    click(button("Command2"));
    EXPECT_EQ(box("Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("Text2")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("Text4")->text(), QStringLiteral("0"));
    EXPECT_EQ(box("Text3")->text(), QStringLiteral("5"));
    EXPECT_EQ(records(), (QStringList{"10", "9.9", ""}));
    EXPECT_FALSE(button("Command4")->isVisible());
    EXPECT_FALSE(box("Text1")->isReadOnly());

    // Cleared in a running chain: the next segment records only its end elevation.
    type(box("Text1"), QStringLiteral("10"));
    segment(QStringLiteral("20"));
    answerNext(QMessageBox::Yes);
    // Command3 asks, then empties the list.
    click(button("Command3"));
    EXPECT_EQ(lastMessage(), QStringLiteral("清除列表记录？"));
    EXPECT_TRUE(records().isEmpty());
    // The chain goes on from end 9.9 after the list is emptied, so 9.9 − 0.1 = 9.8 is the only
    // record.
    segment(QStringLiteral("20"));
    EXPECT_EQ(records(), (QStringList{"9.8"}));
}

TEST_F(ElevationWindow, ReportListsTheRecordsAfterALeadingBreak) {
    type(box("Text1"), QStringLiteral("10"));
    type(box("Text3"), QStringLiteral("5"));
    segment(QStringLiteral("20"));
    // Command6 opens the report viewer with the records joined by line feeds after a leading one.
    click(button("Command6"));
    FormBase* viewer = qm::forms().find(QStringLiteral("Form9"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(control<QPlainTextEdit>(viewer, QStringLiteral("Text1"))->toPlainText(), QStringLiteral("\n10\n9.9"));
}

TEST_F(ElevationWindow, TextThatIsNoNumberGivesAMessageAndChangesNothing) {
    // Text, and numbers whose fall overflows (1e300 m at 1e10 ‰), are refused alike.
    const std::pair<const char*, const char*> cases[] = {{"abc", "2"}, {"1e300", "1e10"}};
    for (const auto& [length, slope] : cases) {
        clearMessages();
        type(box("Text2"), QLatin1String(length));
        type(box("Text3"), QLatin1String(slope));
        enter();
        // Each refusal shows one message, records nothing, keeps the end at 0 and leaves Text1
        // unlocked.
        ASSERT_EQ(messages().size(), 1u) << length;
        EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
        EXPECT_TRUE(records().isEmpty());
        EXPECT_EQ(box("Text4")->text(), QStringLiteral("0"));
        EXPECT_FALSE(box("Text1")->isReadOnly());
    }
}

TEST_F(ElevationWindow, PinKeepsTheWindowOnTopWithoutMovingIt) {
    const QPoint where = w_->pos();
    auto* pin = control<QCheckBox>(w_, QStringLiteral("Check2"));
    EXPECT_EQ(pin->text(), QStringLiteral("  窗口最前"));
    // Changing a Qt window's flags can hide and move it, so visibility and position are checked
    // after each toggle.
    pin->click();
    EXPECT_TRUE(w_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w_->isVisible());
    EXPECT_EQ(w_->pos(), where);
    pin->click();
    EXPECT_FALSE(w_->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w_->pos(), where);
}

TEST_F(ElevationWindow, EscOnlyHidesTheCloseBoxUnloads) {
    type(box("Text1"), QStringLiteral("10"));
    segment(QStringLiteral("20"));
    // Esc only hides Form24: it stays loaded, and the main window is shown.
    QTest::keyClick(box("Text2"), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(w_->isVisible());
    ASSERT_TRUE(qm::forms().isLoaded(QStringLiteral("Form24")));
    EXPECT_TRUE(qm::home()->isVisible());

    // Opening again reuses the same hidden object with its two records.
    FormBase* again = open(QStringLiteral("Form24"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, w_);
    EXPECT_EQ(records().size(), 2);

    // The close box unloads Form24 and sets the main window state to 0, and a fresh load has an
    // empty list.
    w_->close();
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form24")));
    EXPECT_EQ(qm::home()->WindowState(), 0);
    auto* fresh = open(QStringLiteral("Form24"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(control<QListWidget>(fresh, QStringLiteral("List1"))->count(), 0);
}

// ---- Coordinate calculator -----------------------------------------------------------------------

class CoordinateWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w_ = qobject_cast<Form33*>(open(QStringLiteral("Form33")));
        ASSERT_NE(w_, nullptr);
        // The hook records every request and answers with chosen_; an empty optional acts as a
        // cancelled dialog.
        qm::setFileDialogHook([this](const qm::FileDialogRequest& request) {
            requests_.push_back(request);
            return chosen_;
        });
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        WindowTest::TearDown();
    }
    QLineEdit* box(const char* name) { return control<QLineEdit>(w_, QLatin1String(name)); }
    QListWidget* list(const char* name) { return control<QListWidget>(w_, QLatin1String(name)); }
    void base(const QString& x, const QString& y) {
        type(box("Text1"), x);
        type(box("Text2"), y);
    }
    // Return in Text4 adds the point to the lists.
    void point(const QString& x, const QString& y) {
        type(box("Text3"), x);
        type(box("Text4"), y);
        QTest::keyClick(box("Text4"), Qt::Key_Return);
    }
    // Returns a marker text when the file cannot be opened, so a missing export fails the
    // comparison.
    QByteArray exported() {
        QFile f(*chosen_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    Form33* w_ = nullptr;
    QTemporaryDir dir_;
    std::optional<QString> chosen_;
    std::vector<qm::FileDialogRequest> requests_;
};

TEST_F(CoordinateWindow, PointGetsItsDifferencesFromTheBasePoint) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("坐标计算器_4.5.10"));
    base(QStringLiteral("100"), QStringLiteral("200"));
    point(QStringLiteral("103.5"), QStringLiteral("198"));
    // One point fills five lists: its X and Y, dx and dy, and the joined pair, while Text3 keeps
    // the typed X.
    EXPECT_EQ(entries(list("List1")), QStringList{"X=103.5"});
    EXPECT_EQ(entries(list("List5")), QStringList{"Y=198"});
    EXPECT_EQ(entries(list("List3")), QStringList{"3.500"});
    EXPECT_EQ(entries(list("List4")), QStringList{"-2.000"});
    EXPECT_EQ(entries(list("List2")), QStringList{"3.500,-2.000"});
    EXPECT_EQ(box("Text3")->text(), QStringLiteral("103.5"));
    point(QStringLiteral("100"), QStringLiteral("200"));
    // A point equal to the base gives 0.000,0.000 with no sign.
    EXPECT_EQ(entries(list("List2")).last(), QStringLiteral("0.000,0.000"));
}

TEST_F(CoordinateWindow, SwapRebuildsThePairsAndNewRowsFollowIt) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    point(QStringLiteral("103.5"), QStringLiteral("198"));
    auto* swap = control<QCheckBox>(w_, QStringLiteral("Check3"));
    // Check3 rebuilds the existing pairs in swapped order.
    swap->click();
    EXPECT_EQ(entries(list("List2")), QStringList{"-2.000,3.500"});
    point(QStringLiteral("101"), QStringLiteral("201"));
    // Rows added while Check3 is on are swapped too; 101 − 100 and 201 − 200 read 1.000 in either
    // order.
    EXPECT_EQ(entries(list("List2")), (QStringList{"-2.000,3.500", "1.000,1.000"}));
    swap->click();
    EXPECT_EQ(entries(list("List2")), (QStringList{"3.500,-2.000", "1.000,1.000"}));
}

TEST_F(CoordinateWindow, DifferencesAreExactDecimals) {
    base(QStringLiteral("3456789.1"), QStringLiteral("212.5"));
    point(QStringLiteral("3456790.123"), QStringLiteral("204.75"));
    // 3456790.123 − 3456789.1 = 1.023 and 204.75 − 212.5 = −7.75, exact to the typed digits.
    EXPECT_EQ(entries(list("List2")), QStringList{"1.023,-7.750"});
}

TEST_F(CoordinateWindow, BoxesTakeDigitsAndPointsOnly) {
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        // The boxes drop the minus sign and letters, so -12.5a keeps only 12.5.
        type(box(name), QStringLiteral("-12.5a"));
        EXPECT_EQ(box(name)->text(), QStringLiteral("12.5")) << name;
    }
}

TEST_F(CoordinateWindow, EmptyBoxAddsNothingSilentlyAndBadTextSaysSo) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    type(box("Text3"), QStringLiteral("103.5"));
    box("Text4")->clear();
    // Return with Y empty adds nothing and shows no message.
    QTest::keyClick(box("Text3"), Qt::Key_Return);
    EXPECT_EQ(list("List1")->count(), 0);
    EXPECT_TRUE(messages().empty());

    // 1.2.3 gets through the box filter as digits and points but does not parse, so it gives one
    // message and no row.
    point(QStringLiteral("1.2.3"), QStringLiteral("5"));
    EXPECT_EQ(list("List1")->count(), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
}

TEST_F(CoordinateWindow, SelectingARowSelectsItInTheOtherLists) {
    base(QStringLiteral("0"), QStringLiteral("0"));
    for (int i = 1; i <= 3; ++i)
        point(QString::number(i), QString::number(-i));
    // Setting the current row in any list moves the others to the same row.
    list("List5")->setCurrentRow(2);
    EXPECT_EQ(list("List1")->currentRow(), 2);
    EXPECT_EQ(list("List2")->currentRow(), 2);
    list("List2")->setCurrentRow(0);
    EXPECT_EQ(list("List1")->currentRow(), 0);
    EXPECT_EQ(list("List5")->currentRow(), 0);
}

TEST_F(CoordinateWindow, LockedBaseBoxCannotBeEditedButIsStillUsed) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    // Check1 disables Text1 without clearing it, so its 100 still gives dx 3.500.
    control<QCheckBox>(w_, QStringLiteral("Check1"))->click();
    EXPECT_FALSE(box("Text1")->isEnabled());
    point(QStringLiteral("103.5"), QStringLiteral("198"));
    EXPECT_EQ(entries(list("List3")), QStringList{"3.500"});
    control<QCheckBox>(w_, QStringLiteral("Check1"))->click();
    EXPECT_TRUE(box("Text1")->isEnabled());
}

TEST_F(CoordinateWindow, ExportWritesBasePointAndRowsThenSaysSo) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("points.txt"));
    // Export asks the dialog with a txt filter and an overwrite prompt, writes the base header and
    // an empty line, then shows 导出成功！.
    click(control<QPushButton>(w_, QStringLiteral("Command3")));
    EXPECT_EQ(exported(), QStringLiteral("基准坐标: X=100,Y=200\r\n\r\n").toUtf8());
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].filter, QStringLiteral("(*.txt)|*.txt|"));
    EXPECT_TRUE(requests_[0].overwritePrompt);
    EXPECT_EQ(lastMessage(), QStringLiteral("导出成功！"));

    // Rows keep the differences of their own time; the header shows the base point now in force.
    point(QStringLiteral("103.5"), QStringLiteral("198"));
    control<QCheckBox>(w_, QStringLiteral("Check3"))->click();
    base(QStringLiteral("0"), QStringLiteral("0"));
    click(control<QPushButton>(w_, QStringLiteral("Command3")));
    EXPECT_EQ(exported(),
              QStringLiteral("基准坐标: X=0,Y=0\r\n\r\n坐标点: X=103.5,Y=198\r\n坐标距离: X=3.500,Y=-2.000\r\n\r\n").toUtf8());
}

TEST_F(CoordinateWindow, FailedOrCancelledExportDoesNotClaimSuccess) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    // With no path chosen there is no message at all.
    chosen_.reset();
    click(control<QPushButton>(w_, QStringLiteral("Command3")));
    EXPECT_TRUE(messages().empty());

    // A path inside a missing folder gives one message that is not the success text, and no file
    // is made.
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("missing/points.txt"));
    click(control<QPushButton>(w_, QStringLiteral("Command3")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(lastMessage(), QStringLiteral("导出成功！"));
    EXPECT_FALSE(QFile::exists(*chosen_));
}

TEST_F(CoordinateWindow, ReturnShowsTheMainWindowAndLosesTheRows) {
    base(QStringLiteral("100"), QStringLiteral("200"));
    point(QStringLiteral("103.5"), QStringLiteral("198"));
    // Esc unloads Form33 and restores the main window; once reopened, the lists and the base box
    // are empty.
    QTest::keyClick(box("Text4"), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form33")));
    EXPECT_EQ(qm::home()->WindowState(), 0);
    EXPECT_TRUE(qm::home()->isVisible());
    auto* again = open(QStringLiteral("Form33"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(control<QListWidget>(again, QStringLiteral("List1"))->count(), 0);
    EXPECT_EQ(control<QLineEdit>(again, QStringLiteral("Text1"))->text(), QString());
}

} // namespace
