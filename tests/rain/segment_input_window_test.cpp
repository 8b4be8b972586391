#include "common/app_paths.h"
#include "common/background_work.h"
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/grid_cell_editor.h"
#include "common/twips.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTimer>

#include <atomic>
#include <optional>
#include <semaphore>

namespace {

using qm::rain::SegmentRowTexts;

class SegmentWindow : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        startProgram();
    }
};

// The segment window as the detailed face's 输入 shows it, with the file dialog answered by the test.
class SegmentList : public SegmentWindow {
protected:
    void SetUp() override {
        SegmentWindow::SetUp();
        ASSERT_TRUE(dir_.isValid());
        form<Form13b>()->Show();
        c_ = form<Form13c>();
        c_->Show();
        ASSERT_TRUE(activate(c_));
        qm::setFileDialogHook([this](const qm::FileDialogRequest& request) -> std::optional<qm::ChosenFile> {
            requests_.push_back(request);
            return chosen_;
        });
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        SegmentWindow::TearDown();
    }

    qm::FlexGrid* grid() const { return c_->Grid1; }
    QString cell(int row, int col) const { return qm::TextMatrix(c_->Grid1, row, col); }
    // Column 1 to 3 of a row, joined by "|".
    QString row(int r) const { return cell(r, 1) + "|" + cell(r, 2) + "|" + cell(r, 3); }
    void add(const QString& length, const QString& area, const QString& psi) {
        type(c_->Text1, length);
        type(c_->Text2, area);
        type(c_->Text3, psi);
        click(c_->Command1);
    }
    void menu(const char* name) {
        QAction* action = c_->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The filter left selected in the dialog: the workbook's entry first, the text's second.
    void choose(const QString& path, int filterIndex = -1) { chosen_ = qm::ChosenFile(path, filterIndex); }
    void exportTo(const QString& path, int filterIndex = -1) {
        choose(path, filterIndex);
        menu("导出");
    }
    void importFrom(const QString& path) {
        choose(path);
        menu("导入");
    }
    static QString fixture(const char* name) { return QStringLiteral(QUILLMERE_TEST_DATA "/rain/") + name; }
    static QString sheetFixture(const char* name) { return QStringLiteral(QUILLMERE_TEST_DATA "/") + name; }
    // A writable copy of a fixture in the test's folder.
    QString copyOf(const QString& fixturePath, const QString& name) const {
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixturePath, path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        return path;
    }
    // Imports `path` with its read held at its second report of how far it has come (a read under way)
    // until `act` has been done to the progress dialog the import shows meanwhile, and, where `act`
    // stops the import, until the dialog has gone (the read is then let go only once it was told to
    // stop). Fails, saying what did not come, when the read ended or no dialog showed; `reportsAfter`
    // gets the reports the read made once it was let go.
    ::testing::AssertionResult importHeldInsideTheRead(const QString& path,
                                                       const std::function<void(QProgressDialog*)>& act,
                                                       bool stops = false, int* reportsAfter = nullptr) {
        std::binary_semaphore letGo(0);
        std::atomic<int> reports{0};
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        std::atomic<int> after{0};
        qm::setWorkProgressHook([&](double) {
            if (released.load()) {
                ++after;
            } else if (++reports == 2) {
                held.store(true);
                letGo.acquire();
            }
        });
        bool shown = false;
        bool acted = false;
        const QDeadlineTimer deadline(kStateWaitMs);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = c_->findChild<QProgressDialog*>(QStringLiteral("ProgressDialog"));
            const bool showing = dialog && dialog->isVisible();
            if (!acted && held.load() && showing) {
                shown = acted = true;
                act(dialog);
                if (stops)
                    return;
            }
            if (!deadline.hasExpired() && (!acted || (stops && showing)))
                return;
            poll.stop();
            released.store(true);
            if (held.load())
                letGo.release();
        });
        poll.start(5);
        importFrom(path);
        poll.stop();
        qm::setWorkProgressHook({});
        if (reportsAfter)
            *reportsAfter = after.load();
        if (!held.load())
            return ::testing::AssertionFailure() << "the read of " << path.toStdString()
                                                 << " ended before its second report of how far it had come";
        if (!shown)
            return ::testing::AssertionFailure() << "no progress dialog showed within " << kStateWaitMs / 1000
                                                 << " s while the read was held";
        return ::testing::AssertionSuccess();
    }
    // Every row of the grid: id, length, area, Ψ.
    QStringList wholeList() const {
        QStringList rows;
        for (int r = 0; r < qm::Rows(grid()); ++r)
            rows << cell(r, 0) + "|" + row(r);
        return rows;
    }
    // Line k of the list is the text of k: row r holds 3(r − 1), 3(r − 1) + 1 and 3(r − 1) + 2.
    QString longTextList(int rows) const {
        QByteArray bytes;
        for (int k = 0; k < 3 * rows; ++k)
            bytes += QByteArray::number(k) + "\r\n";
        const QString path = dir_.filePath("long.txt");
        writeBytes(path, bytes);
        return path;
    }
    // Row r holds the length r, the area r + 0.25 and Ψ 0.9 in odd rows, 0.125 in even ones.
    QString longSheetList(int rows) const {
        qm::sheet::Cells cells;
        for (int r = 1; r <= rows; ++r) {
            cells.set(r, 1, qm::sheet::Cell::numberCell(r));
            cells.set(r, 2, qm::sheet::Cell::numberCell(r + 0.25));
            cells.set(r, 3, qm::sheet::Cell::numberCell(r % 2 ? 0.9 : 0.125));
        }
        const QString path = dir_.filePath("long.xlsx");
        EXPECT_EQ(qm::sheet::writeWorkbook(path, {QStringLiteral("Sheet1"), cells}), qm::sheet::SheetError::None);
        return path;
    }

    std::vector<QString> messageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : messages())
            texts.push_back(m.text);
        return texts;
    }

    Form13c* c_ = nullptr;
    QTemporaryDir dir_;
    std::optional<qm::ChosenFile> chosen_;
    std::vector<qm::FileDialogRequest> requests_;
};

} // namespace

TEST_F(SegmentWindow, FreshGridHasTitlesIdsAndEmptyRows) {
    Form13c* c = form<Form13c>();
    EXPECT_FALSE(c->isVisible()) << "created hidden";
    EXPECT_EQ(c->windowTitle(), "雨水系统_" + qm::verShort());
    qm::FlexGrid* grid = c->Grid1;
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
    ASSERT_TRUE(activate(c));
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

// ---- 添加 -------------------------------------------------------------------------------------------

TEST_F(SegmentList, AddFillsTheFirstFreeRowAndKeepsTwoEmptyRowsBelow) {
    form<Form13b>()->Text4->setText("0.72");
    add("120", "3500", "0.9");
    EXPECT_EQ(row(1), "120|3500|0.9");
    EXPECT_EQ(c_->Text3->text(), "0.72") << "Ψ starts again from the detailed face";
    EXPECT_EQ(c_->Text1->text(), "120");
    EXPECT_EQ(c_->Text2->text(), "3500");
    EXPECT_EQ(QApplication::focusWidget(), c_->Text1);
    EXPECT_EQ(c_->Text1->selectedText(), "120");

    // Only what differs is retyped; Enter presses 添加.
    type(c_->Text2, "2800");
    QTest::keyClick(c_->Text2, Qt::Key_Return);
    EXPECT_EQ(row(2), "120|2800|0.72");

    // Rows 3 to 10 leave the grid at 13 rows; the 11th segment appends row 13, the 12th row 14.
    for (int r = 3; r <= 10; ++r)
        add(QString::number(r), "100", "0.5");
    EXPECT_EQ(qm::Rows(grid()), 13);
    add("11", "100", "0.5");
    EXPECT_EQ(row(11), "11|100|0.5");
    ASSERT_EQ(qm::Rows(grid()), 14);
    EXPECT_EQ(cell(13, 0), "12-13");
    EXPECT_EQ(row(13), "||");
    add("12", "100", "0.5");
    ASSERT_EQ(qm::Rows(grid()), 15);
    EXPECT_EQ(cell(14, 0), "13-14");
    EXPECT_EQ(row(12), "12|100|0.5");
}

TEST_F(SegmentList, AddTakesTheRowWhoseAreaIsEmptyAndNeedsAllThreeBoxes) {
    qm::setTextMatrix(grid(), 1, 1, "999");
    qm::setTextMatrix(grid(), 1, 3, "0.1");
    type(c_->Text1, "120");
    type(c_->Text2, "");
    type(c_->Text3, "0.9");
    click(c_->Command1);
    EXPECT_EQ(row(1), "999||0.1") << "an empty box: nothing happens";
    EXPECT_EQ(c_->Text3->text(), "0.9");

    add("120", "3500", "0.9");
    EXPECT_EQ(row(1), "120|3500|0.9") << "its length and Ψ are replaced";
}

TEST_F(SegmentList, AddOnAFullGridFillsNothingYetResetsPsiAndFocus) {
    for (int r = 1; r < 13; ++r)
        qm::setTextMatrix(grid(), r, 2, QString::number(r * 100));
    add("50", "60", "0.3");
    EXPECT_EQ(qm::Rows(grid()), 13);
    for (int r = 1; r < 13; ++r)
        EXPECT_EQ(row(r), "|" + QString::number(r * 100) + "|") << r;
    EXPECT_EQ(c_->Text3->text(), "0.65");
    EXPECT_EQ(QApplication::focusWidget(), c_->Text1);
}

// ---- Cell editing --------------------------------------------------------------------------------

TEST_F(SegmentList, CellsAreEditedThroughTheParkedEditorAndTitlesAndIdsAreNot) {
    EXPECT_EQ(c_->Text4->pos(), QPoint(-qm::twips(10000), -qm::twips(10000)));
    const auto clickCell = [this](int r, int col) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRect(r, col).center());
    };
    clickCell(2, 2);
    EXPECT_EQ(QApplication::focusWidget(), c_->Text4);
    EXPECT_EQ(qm::CellBackColor(grid(), 2, 2), qm::GridCellEditor::editingBackColor());
    QTest::keyClicks(c_->Text4, "4a0");
    QTest::keyClick(c_->Text4, Qt::Key_Down);
    EXPECT_EQ(cell(2, 2), "4a0") << "no key filter; the arrows do nothing";
    EXPECT_EQ(grid()->currentRow(), 2);

    clickCell(0, 2);
    clickCell(3, 0);
    EXPECT_EQ(grid()->currentRow(), 2) << "titles and ids never become current";
    QTest::keyClicks(c_->Text4, "5");
    EXPECT_EQ(cell(0, 2), "汇水面积m2");
    EXPECT_EQ(cell(3, 0), "2-3");

    clickCell(1, 1);
    EXPECT_EQ(qm::CellBackColor(grid(), 2, 2), QColor(Qt::white));
    EXPECT_EQ(qm::CellForeColor(grid(), 2, 2), QColor(Qt::black));
}

// What the list becomes by code, the editor takes up: typing on does not bring back the old text.
TEST_F(SegmentList, TypingAfterAClearStartsFromTheEmptiedCell) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRect(1, 1).center());
    QTest::keyClicks(c_->Text4, "12");
    answerNext(QMessageBox::Ok);
    menu("清除");
    c_->Text4->end(false);
    QTest::keyClicks(c_->Text4, "5");
    EXPECT_EQ(cell(1, 1), "5");
}

// ---- 清除数据 --------------------------------------------------------------------------------------

TEST_F(SegmentList, ClearAsksAndEmptiesTheValuesButKeepsRowsAndIds) {
    for (int r = 1; r <= 12; ++r)
        add(QString::number(r), "100", "0.5");
    ASSERT_EQ(qm::Rows(grid()), 15);
    type(c_->Text1, "7");

    answerNext(QMessageBox::Cancel);
    menu("清除");
    ASSERT_EQ(messages().size(), 1u);
    const qm::MessageRequest& question = messages().front();
    EXPECT_EQ(question.text, "本操作将清除数据列表！是否继续？");
    EXPECT_EQ(question.icon, QMessageBox::Critical);
    EXPECT_EQ(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(row(5), "5|100|0.5");

    answerNext(QMessageBox::Ok);
    menu("清除");
    EXPECT_EQ(qm::Rows(grid()), 15);
    for (int r = 1; r < 15; ++r) {
        EXPECT_EQ(row(r), "||") << r;
        EXPECT_EQ(cell(r, 0), QString("%1-%2").arg(r - 1).arg(r));
    }
    EXPECT_EQ(c_->Text1->text(), "7");
}

// ---- 导出数据 and 导入数据 ----------------------------------------------------------------------------

TEST_F(SegmentList, MenuCommandsSitOnTheBarInOrder) {
    QStringList captions, names;
    for (QAction* action : c_->menuBar()->actions()) {
        captions << action->text();
        names << action->objectName();
    }
    EXPECT_EQ(captions, QStringList({"导入数据", "导出数据", "清除数据", "返回程序"}));
    EXPECT_EQ(names, QStringList({"导入", "导出", "清除", "返回"}));
}

TEST_F(SegmentList, FreshListExportsThirtySixEmptyLinesAndImportsThemWithOneRowAppended) {
    const QString path = dir_.filePath("fresh.txt");
    exportTo(path);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].mode, qm::FileDialogRequest::Save);
    EXPECT_EQ(requests_[0].filter, "(*.xlsx)|*.xlsx|(*.txt)|*.txt");
    EXPECT_EQ(requests_[0].initialDir, qm::documentsDir());
    EXPECT_TRUE(requests_[0].overwritePrompt);
    EXPECT_EQ(bytesOf(path), QByteArray("\r\n").repeated(36));
    EXPECT_EQ(lastMessage(), "导出成功！");

    clearMessages();
    importFrom(path);
    EXPECT_TRUE(messages().empty()) << "the first length is empty: no question";
    EXPECT_EQ(requests_.back().mode, qm::FileDialogRequest::Open);
    EXPECT_EQ(requests_.back().filter, "(*.xlsx *.xls)|*.xlsx *.xls|(*.txt)|*.txt");
    EXPECT_EQ(requests_.back().filterIndex, 0);
    EXPECT_EQ(requests_.back().fileName, "storm_in.xlsx");
    EXPECT_TRUE(requests_.back().places.contains(qm::userDataDir())) << "where the recovery copy lies";
    EXPECT_EQ(c_->tongji->text(), "36");
    ASSERT_EQ(qm::Rows(grid()), 14) << "the accumulator passes 12 after the 36th line";
    EXPECT_EQ(cell(13, 0), "12-13");
    for (int r = 1; r < 14; ++r)
        EXPECT_EQ(row(r), "||") << r;
}

// Line k goes to row 1 + k div 3, column k mod 3 + 1; a row is appended after the line that fills the
// last row's Ψ.
TEST_F(SegmentList, TextImportPlacesLineKInRowOnePlusKDivThree) {
    struct Case {
        int lines;
        int rowsAfter;
    };
    // 13 rows hold 36 lines; the 36th appends row 13 and the 39th row 14.
    const Case cases[] = {{1, 13}, {7, 13}, {35, 13}, {36, 14}, {38, 14}, {39, 15}, {40, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        qm::setRows(grid(), 13);
        if (!cell(1, 1).isEmpty())
            answerNext(QMessageBox::No);
        QByteArray bytes;
        for (int k = 0; k < c.lines; ++k)
            bytes += "L" + QByteArray::number(k) + "\r\n";
        const QString path = dir_.filePath(QString("lines%1.txt").arg(c.lines));
        writeBytes(path, bytes);
        importFrom(path);
        EXPECT_EQ(qm::Rows(grid()), c.rowsAfter);
        EXPECT_EQ(c_->tongji->text(), QString::number(c.lines));
        for (int k = 0; k < c.lines; ++k)
            EXPECT_EQ(cell(1 + k / 3, k % 3 + 1), "L" + QString::number(k)) << "line " << k;
        for (int r = 12; r < qm::Rows(grid()); ++r)
            EXPECT_EQ(cell(r, 0), QString("%1-%2").arg(r - 1).arg(r));
    }
}

TEST_F(SegmentList, SevenLineFileWithMixedLineEndsFillsTwoRowsAndALength) {
    importFrom(fixture("segments_seven_lines.txt"));
    EXPECT_EQ(row(1), "120|3500|0.65");
    EXPECT_EQ(row(2), "90|2800|0.9");
    EXPECT_EQ(row(3), "45||");
    EXPECT_EQ(qm::Rows(grid()), 13);
    EXPECT_EQ(c_->tongji->text(), "7");
}

TEST_F(SegmentList, AnswerYesReplacesOnlyTheRowsTheFileCovers) {
    add("1", "10", "0.1");
    add("2", "20", "0.2");
    clearMessages();
    importFrom(fixture("segments_gb18030.txt"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "现有数据列表是否保留？");
    EXPECT_EQ(messages()[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(messages()[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(row(1), "12.5|汇水区甲|0.9");
    EXPECT_EQ(row(2), "2|20|0.2");
}

TEST_F(SegmentList, AnswerNoEmptiesTheListOnlyOnceAFileHasBeenRead) {
    add("1", "10", "0.1");
    add("2", "20", "0.2");

    // No, then Cancel in the dialog: the list stays.
    answerNext(QMessageBox::No);
    chosen_.reset();
    menu("导入");
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(row(2), "2|20|0.2");

    // No, then a file that cannot be read: the list stays and the user is told.
    clearMessages();
    answerNext(QMessageBox::No);
    importFrom("/proc/self/mem");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[1].text.startsWith("文件无法读取：")) << messages()[1].text.toStdString();
    EXPECT_EQ(row(1), "1|10|0.1");

    // Cancel at the question: no dialog.
    answerNext(QMessageBox::Cancel);
    importFrom(fixture("segments_gb18030.txt"));
    EXPECT_EQ(requests_.size(), 2u);
    EXPECT_EQ(row(1), "1|10|0.1");

    // No, then a good file: the list is emptied, then read.
    answerNext(QMessageBox::No);
    importFrom(fixture("segments_gb18030.txt"));
    EXPECT_EQ(row(1), "12.5|汇水区甲|0.9");
    EXPECT_EQ(row(2), "||");
}

TEST_F(SegmentList, ImportOfAMissingFileOrAnUnknownEndingSaysSoAndChangesNothing) {
    add("1", "10", "0.1");
    clearMessages();
    importFrom(dir_.filePath("none.txt"));
    EXPECT_EQ(messageTexts().back(), "您选择的文件并不存在，请重新选择！");

    const QString other = dir_.filePath("list.dat");
    writeBytes(other, "1\r\n");
    clearMessages();
    importFrom(other);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, "无法导入此类型的文件：list.dat\r\n可导入的文件类型：*.xlsx、*.xls、*.txt");
    EXPECT_EQ(row(1), "1|10|0.1");
    EXPECT_EQ(c_->tongji->text(), "0");
}

TEST_F(SegmentList, EndingsInEitherCaseAndNamesWithoutOneKeepTheTextForm) {
    add("120", "3500", "0.9");
    // Export "list" with the text filter writes "list.txt"; an upper-case ending is kept and read back.
    exportTo(dir_.filePath("list"), 1);
    EXPECT_FALSE(QFile::exists(dir_.filePath("list")));
    EXPECT_EQ(bytesOf(dir_.filePath("list.txt")).left(16), QByteArray("120\r\n3500\r\n0.9\r\n"));
    exportTo(dir_.filePath("LIST.TXT"));
    EXPECT_EQ(bytesOf(dir_.filePath("LIST.TXT")), bytesOf(dir_.filePath("list.txt")));

    answerNext(QMessageBox::No);
    importFrom(dir_.filePath("LIST.TXT"));
    EXPECT_EQ(row(1), "120|3500|0.9");
    EXPECT_EQ(qm::Rows(grid()), 14) << "read, with its row appended";

    // An added ending that names an existing file asks before replacing it.
    writeBytes(dir_.filePath("keep.txt"), "old");
    answerNext(QMessageBox::No);
    exportTo(dir_.filePath("keep"), 1);
    EXPECT_EQ(bytesOf(dir_.filePath("keep.txt")), "old");
}

TEST_F(SegmentList, ExportedListImportsBackWithOneEmptyRowMore) {
    add("120", "3500", "0.9");
    add("", "", "");
    qm::setTextMatrix(grid(), 3, 1, " 8 ");
    qm::setTextMatrix(grid(), 12, 3, "长");
    std::vector<QString> before;
    for (int r = 1; r < 13; ++r)
        before.push_back(row(r));
    exportTo(dir_.filePath("round.txt"), 0);
    answerNext(QMessageBox::No);
    importFrom(dir_.filePath("round.txt"));
    ASSERT_EQ(qm::Rows(grid()), 14);
    for (int r = 1; r < 13; ++r)
        EXPECT_EQ(row(r), before[r - 1]) << r;
    EXPECT_EQ(row(13), "||");
}

// A cell edited in place or read from a workbook may hold a line break: the text export writes it as a
// space, so that the list imports back with every later value in its place.
TEST_F(SegmentList, ACellWithALineBreakExportsOnOneLineAndTheRowsBelowImportInPlace) {
    add("100", "3000", "0.65");
    add("50", "1.2", "0.65");
    qm::setTextMatrix(grid(), 1, 2, "3000\n");
    qm::setTextMatrix(grid(), 1, 3, "0.6\r\n5");
    const QString path = dir_.filePath("breaks.txt");
    exportTo(path, 1);
    EXPECT_EQ(bytesOf(path).count("\r\n"), 3 * (qm::Rows(grid()) - 1)) << "three lines a row";
    EXPECT_TRUE(bytesOf(path).startsWith("100\r\n3000 \r\n0.6 5\r\n50\r\n1.2\r\n0.65\r\n"));
    answerNext(QMessageBox::No);
    importFrom(path);
    EXPECT_EQ(row(1), "100|3000 |0.6 5");
    EXPECT_EQ(row(2), "50|1.2|0.65");
    EXPECT_EQ(row(3), "||");
}

// A list saved as "Unicode" by a Windows editor, UTF-16 with its byte-order mark in either byte order,
// imports as the same cells as its UTF-8 form. Bytes holding NUL without a mark are refused with the
// reason, and the list stays as it was, also after the answer to empty it.
TEST_F(SegmentList, Utf16ListsImportAndNulBytesWithoutAMarkAreRefused) {
    const QString text = QStringLiteral("100\r\n3500\r\n0.9\r\n80.5\r\n5000\r\n0.6\r\n汇水\r\n12\r\n0.65\r\n");
    struct Case {
        const char* name;
        QStringConverter::Encoding encoding;
        QByteArray mark;
    };
    const Case cases[] = {
        {"le.txt", QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2)},
        {"be.txt", QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringEncoder encode(c.encoding);
        const QByteArray body = encode(text);
        writeBytes(dir_.filePath(c.name), c.mark + body);
        clearMessages();
        if (!cell(1, 1).isEmpty())
            answerNext(QMessageBox::No);
        importFrom(dir_.filePath(c.name));
        EXPECT_EQ(c_->tongji->text(), "9");
        EXPECT_EQ(row(1), "100|3500|0.9");
        EXPECT_EQ(row(2), "80.5|5000|0.6");
        EXPECT_EQ(row(3), "汇水|12|0.65");
        EXPECT_EQ(row(4), "||");
        EXPECT_FALSE(cell(1, 1).contains(QChar(0)));
        EXPECT_EQ(qm::Rows(grid()), 13);
    }

    // The same bytes without their mark: NUL bytes in what would be read as text.
    QStringEncoder encode(QStringConverter::Utf16LE);
    writeBytes(dir_.filePath("nomark.txt"), encode(QStringLiteral("1\r\n2\r\n3\r\n")));
    clearMessages();
    answerNext(QMessageBox::No);
    importFrom(dir_.filePath("nomark.txt"));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Quillmere");
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("文件含有空字符，不是可以读取的文本文件。")))
        << lastMessage().toStdString();
    EXPECT_EQ(row(1), "100|3500|0.9");
    EXPECT_EQ(row(3), "汇水|12|0.65");
    EXPECT_EQ(c_->tongji->text(), "0");
}

TEST_F(SegmentList, AFailedExportSaysSoAndLeavesFilesAsTheyWere) {
    add("120", "3500", "0.9");
    exportTo(dir_.filePath("no such folder/list.txt"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Quillmere");
    EXPECT_NE(messages()[0].text, "导出成功！");

    // A read-only file stays read-only and unchanged, also for an administrator.
    const QString locked = dir_.filePath("locked.txt");
    writeBytes(locked, "old\r\n");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    clearMessages();
    exportTo(locked);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text, "导出成功！");
    EXPECT_EQ(bytesOf(locked), "old\r\n");
    EXPECT_FALSE(QFile::permissions(locked) & QFileDevice::WriteOwner);

    // A cancelled dialog does nothing.
    clearMessages();
    chosen_.reset();
    menu("导出");
    EXPECT_TRUE(messages().empty());
}

// ---- The list as a workbook --------------------------------------------------------------------------

// A list exported as a workbook reads back to the texts of the length and area as the grid held them;
// Ψ comes back through its mask. A sheet of 12 rows appends row 13 and leaves it empty.
TEST_F(SegmentList, SheetExportReadsBackTheLengthsAndAreasAsTheyStood) {
    const SegmentRowTexts list[12] = {
        {"120", "3500", "0.9"}, {"12.50", "12.5", "0.65"}, {"1.", "汇水区甲", "1"}, {"90", "", "0.123"},
        {" 8 ", "1200", "x"},   {"7", "1e3", ""},          {"6", "6", "0.6"},        {"5", "5", "0.5"},
        {"4", "4", "0.4"},      {"3", "3", "0.3"},         {"2", "2", "0.2"},        {"1", "1", "0.1"},
    };
    for (int r = 1; r <= 12; ++r) {
        for (int col = 1; col <= 3; ++col)
            qm::setTextMatrix(grid(), r, col, list[r - 1][col - 1]);
    }
    // A name without an ending takes that of the filter left selected, the workbook's at first.
    exportTo(dir_.filePath("list"));
    EXPECT_EQ(lastMessage(), "导出成功！");
    ASSERT_TRUE(QFile::exists(dir_.filePath("list.xlsx")));

    answerNext(QMessageBox::Ok);
    menu("清除");
    clearMessages();
    importFrom(dir_.filePath("list.xlsx"));
    EXPECT_TRUE(messages().empty()) << "the first length is empty: no question";
    const QString psi[12] = {"0.90", "0.65", "1.00", "0.123", "x", "", "0.60", "0.50", "0.40", "0.30", "0.20", "0.10"};
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(row(r), list[r - 1][0] + "|" + list[r - 1][1] + "|" + psi[r - 1]) << r;
    ASSERT_EQ(qm::Rows(grid()), 14);
    EXPECT_EQ(cell(13, 0), "12-13");
    EXPECT_EQ(row(13), "||");
    EXPECT_EQ(c_->tongji->text(), "0");
}

// Reading stops at the first empty length; with Yes the rows after the read ones keep their values.
// Legacy .xls workbooks are read too, their ending in either case.
TEST_F(SegmentList, SheetImportStopsAtTheFirstEmptyLengthAndReadsLegacyWorkbooks) {
    for (int r = 1; r <= 6; ++r)
        add(QString::number(r), "100", "0.5");
    answerNext(QMessageBox::Yes);
    importFrom(copyOf(sheetFixture("segments_second_sheet.xlsx"), "list.xlsx"));
    EXPECT_EQ(row(1), "120|12.5|0.90");
    EXPECT_EQ(row(2), "12.50|汇水区甲|0.123");
    EXPECT_EQ(row(3), "45|2800|1.00");
    EXPECT_EQ(row(4), "90|1200|0.70");
    EXPECT_EQ(row(5), "5|100|0.5") << "row 5's empty cell A ends the reading";
    EXPECT_EQ(row(6), "6|100|0.5");
    EXPECT_EQ(qm::Rows(grid()), 13);
    // Row 5 and 6 of the sheet hold values: the user is told where the list stopped.
    EXPECT_EQ(messages().back().title, "Quillmere");
    EXPECT_EQ(lastMessage(), "第5行的管段长度（A列）为空，只导入到第4行，其后的行未导入。");

    answerNext(QMessageBox::No);
    importFrom(copyOf(sheetFixture("segments_second_sheet.xls"), "LIST.XLS"));
    EXPECT_EQ(row(1), "12.5|1200|0.90");
    EXPECT_EQ(row(2), "12.50|管段|0.123");
    EXPECT_EQ(row(3), "3|-0.25|1.00");
    for (int r = 4; r < 13; ++r)
        EXPECT_EQ(row(r), "||") << r;
    EXPECT_EQ(lastMessage(), "第4行的管段长度（A列）为空，只导入到第3行，其后的行未导入。");

    // A list that ends where the sheet ends says nothing.
    answerNext(QMessageBox::No);
    clearMessages();
    importFrom(sheetFixture("one_sheet_not_sheet1.xls"));
    EXPECT_EQ(row(1), "40|600|0.90");
    EXPECT_EQ(messageTexts(), std::vector<QString>{"现有数据列表是否保留？"});

    // Other programs' .xls: Gnumeric's dual-stream form (its BIFF8 stream read, the Chinese texts
    // intact, B2 an empty text), and Excel 3's worksheet of records straight in the file.
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("xls_gnumeric_dual_stream.xls"));
    EXPECT_EQ(row(1), "12.5|管段|0.90");
    EXPECT_EQ(row(2), "80||0.60");
    EXPECT_EQ(row(3), "25|TRUE|#DIV/0!");
    EXPECT_EQ(row(4), "雨水口|1200|0.75");
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("xls_excel3_worksheet.xls"));
    EXPECT_EQ(row(1), "12.5|管段|7.00");
    EXPECT_EQ(row(2), "80|3|ab");
}

// Segment lists kept with formulas, as LibreOffice saves them in .xls and .xlsx: lengths filled down
// column A, areas computed in B, Ψ referring to the row above; every row imports its own result.
TEST_F(SegmentList, FormulaCellsImportTheResultsTheSpreadsheetShows) {
    for (const char* name : {"formula_results.xls", "formula_results.xlsx"}) {
        SCOPED_TRACE(name);
        const bool asked = !cell(1, 1).isEmpty();
        if (asked)
            answerNext(QMessageBox::No);
        clearMessages();
        importFrom(sheetFixture(name));
        const char* expected[] = {"12.5|1250|0.90", "22.5|2250|0.90", "32.5|3250|0.90",
                                  "42.5|4250|0.90", "52.5|5250|0.90", "62.5|6250|0.90"};
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(row(r), QString::fromUtf8(expected[r - 1])) << r;
        EXPECT_EQ(row(7), "||");
        EXPECT_EQ(messages().size(), asked ? 1u : 0u) << "nothing to tell but the question";
    }

    // xlwt keeps an empty text as every formula's result: A2 reads empty and ends the list there.
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("formula_xlwt.xls"));
    EXPECT_EQ(row(1), "12.5||0.90");
    EXPECT_EQ(row(2), "||");
    EXPECT_EQ(lastMessage(), "第2行的管段长度（A列）为空，只导入到第1行，其后的行未导入。");
}

// A formula without a stored result (openpyxl) refuses the workbook, naming the cell; results that
// the workbook asks to compute again on opening (xlsxwriter stores 0) are imported with a warning.
TEST_F(SegmentList, FormulaResultsTheFileCannotVouchForAreNamed) {
    add("1", "10", "0.1");
    clearMessages();
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("formula_without_result.xlsx"));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Quillmere");
    EXPECT_EQ(messages()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(messages()[1].text, "单元格B2是公式，但工作簿中没有保存它的计算结果，没有导入任何管段。\r\n"
                                  "请先在电子表格程序中打开并保存此工作簿，然后再导入。");
    EXPECT_EQ(row(1), "1|10|0.1") << "the list as it was, although No was answered";
    EXPECT_EQ(row(2), "||");

    clearMessages();
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("formulas_computed_on_open.xlsx"));
    EXPECT_EQ(row(1), "50|0|0.90");
    EXPECT_EQ(row(2), "30|800|0.00");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Quillmere");
    EXPECT_EQ(messages()[1].text, "此工作簿要求打开时重新计算全部公式，导入的是文件中保存的计算结果（如单元格B1），"
                                  "可能不是最新的。如需确认，请在电子表格程序中打开并保存此工作簿，然后重新导入。");

    // A Perl writer's .xls marks each formula to be computed on opening, with 0 stored.
    clearMessages();
    answerNext(QMessageBox::No);
    importFrom(sheetFixture("xls_formulas_calc_on_load.xls"));
    EXPECT_EQ(row(1), "0|1200|0.90");
    EXPECT_EQ(row(2), "20||0.60");
    EXPECT_EQ(row(3), "0|800|0.00");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, "此工作簿要求打开时重新计算全部公式，导入的是文件中保存的计算结果（如单元格A1），"
                                  "可能不是最新的。如需确认，请在电子表格程序中打开并保存此工作簿，然后重新导入。");
}

// Imports that find no segment, workbooks of several worksheets without "Sheet1", workbooks saved
// with a password and damaged ones say so and leave the list as it was, even after No.
TEST_F(SegmentList, ImportsThatTakeNothingSayWhyAndKeepTheList) {
    add("1", "10", "0.1");
    const QString noLength = dir_.filePath("no_length.xlsx");
    qm::sheet::Cells cells;
    cells.set(1, 2, qm::sheet::Cell::numberCell(1200));
    cells.set(2, 1, qm::sheet::Cell::numberCell(40));
    ASSERT_EQ(qm::sheet::writeWorkbook(noLength, {QStringLiteral("Sheet1"), cells}), qm::sheet::SheetError::None);
    const QString emptyText = dir_.filePath("empty.txt");
    writeBytes(emptyText, "");

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {noLength, "单元格A1（第一个管段的长度）为空，没有导入任何管段，数据列表未改变。"},
        {emptyText, "文件中没有任何行，没有导入任何管段，数据列表未改变。"},
        {sheetFixture("no_sheet1.xls"), "文件无法读取：" + sheetFixture("no_sheet1.xls") +
                                            "\r\n工作簿中没有工作表“Sheet1”。\r\n工作簿中的工作表：管段、其它。"},
        {sheetFixture("password.xls"), "文件无法读取：" + sheetFixture("password.xls") + "\r\n工作簿受密码保护，无法读取。"},
        {sheetFixture("password.xlsx"), "文件无法读取：" + sheetFixture("password.xlsx") + "\r\n工作簿受密码保护，无法读取。"},
        // ExcelJS writes "NaN" for a number that is none; zip records sharing one entry make a damaged package.
        {sheetFixture("foreign_exceljs_nan.xlsx"),
         "文件无法读取：" + sheetFixture("foreign_exceljs_nan.xlsx") +
             "\r\n文件不是可以读取的工作簿。\r\n工作表“Sheet1”已损坏（单元格“B1”应为数值，却是“NaN”）。"},
        {sheetFixture("foreign_zip_shared_local_header.xlsx"),
         "文件无法读取：" + sheetFixture("foreign_zip_shared_local_header.xlsx") +
             "\r\n文件不是可以读取的工作簿。\r\n文件的压缩包结构已损坏（条目“xl/media/noise00.bin”的本地文件头已损坏，或与中央目录中的记录不符）。"},
        {sheetFixture("xls_excel4_workbook.xls"),
         "文件无法读取：" + sheetFixture("xls_excel4_workbook.xls") +
             "\r\n文件不是可以读取的工作簿。\r\n工作簿是 Excel 4.0 的格式（Excel 97 以前的版本），无法读取，"
             "请在电子表格程序中另存为 .xlsx 后再导入。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        clearMessages();
        answerNext(QMessageBox::No);
        importFrom(c.path);
        ASSERT_EQ(messages().size(), 2u);
        EXPECT_EQ(messages()[1].title, "Quillmere");
        EXPECT_EQ(messages()[1].text, c.message);
        EXPECT_EQ(row(1), "1|10|0.1");
        EXPECT_EQ(qm::Rows(grid()), 13);
    }
}

// Over an existing workbook only its "Sheet1" changes: cleared, then written; the first sheet stays.
TEST_F(SegmentList, SheetExportOverAWorkbookKeepsItsOtherSheets) {
    const QString path = copyOf(sheetFixture("segments_second_sheet.xlsx"), "kept.xlsx");
    add("30", "300", "0.3");
    exportTo(path);
    EXPECT_EQ(lastMessage(), "导出成功！");

    qm::sheet::Worksheet notes;
    ASSERT_EQ(qm::sheet::readWorksheet(path, "说明", qm::sheet::SheetLookup::NamedOnly, &notes),
              qm::sheet::SheetError::None);
    EXPECT_TRUE(notes.cells.at(1, 1) == qm::sheet::Cell::textCell("管段表"));
    EXPECT_TRUE(notes.cells.at(2, 1) == qm::sheet::Cell::numberCell(42));

    answerNext(QMessageBox::No);
    importFrom(path);
    EXPECT_EQ(row(1), "30|300|0.30");
    EXPECT_EQ(row(2), "||") << "the workbook's old rows are gone";
    EXPECT_EQ(row(6), "||");
}

// A workbook that cannot be read or written is named in a message; the grid and the file stay as they were.
TEST_F(SegmentList, SheetFailuresSayWhichAndChangeNothing) {
    add("1", "10", "0.1");
    const QString garbled = dir_.filePath("garbled.xlsx");
    writeBytes(garbled, "not a workbook");
    clearMessages();
    answerNext(QMessageBox::No);
    importFrom(garbled);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Quillmere");
    EXPECT_TRUE(messages()[1].text.startsWith("文件无法读取：" + garbled + "\r\n文件不是可以读取的工作簿。"))
        << messages()[1].text.toStdString();
    EXPECT_EQ(row(1), "1|10|0.1");

    struct Case {
        QString path;
        const char* reason;
    };
    const QString locked = copyOf(sheetFixture("segments_second_sheet.xlsx"), "locked.xlsx");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const Case cases[] = {
        {dir_.filePath("no such folder/list.xlsx"), "文件无法写入。"},
        {garbled, "文件不是可以读取的工作簿。"},
        {copyOf(sheetFixture("foreign_zip_shared_local_header.xlsx"), "shared.xlsx"), "文件不是可以读取的工作簿。"},
        {locked, "文件为只读。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const QByteArray before = bytesOf(c.path);
        clearMessages();
        exportTo(c.path);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(messages()[0].text.startsWith("文件未能保存：" + c.path + "\r\n" + c.reason))
            << messages()[0].text.toStdString();
        // Each reason is said once.
        EXPECT_EQ(messages()[0].text.count(QString::fromUtf8(c.reason)), 1) << messages()[0].text.toStdString();
        EXPECT_EQ(bytesOf(c.path), before);
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("no such folder")));
}

// ---- Long lists ----------------------------------------------------------------------------------------

// While a long list is read the window answers: a progress dialog shows, and Esc or 取消 stops the
// read under way, which goes no further; the list stays as it was, rows, ids and texts, also after the
// answer to empty it (the list is emptied only as the rows read are put in). Workbooks and text files
// alike.
TEST_F(SegmentList, AStoppedImportLeavesTheListAsItWas) {
    for (int r = 1; r <= 12; ++r)
        add(QString::number(r), QString::number(100 * r), "0.5");
    qm::setTextMatrix(grid(), 14, 3, "0.7");
    const QStringList before = wholeList();
    ASSERT_EQ(before.size(), 15);
    const QString text = longTextList(65536);
    const QString book = longSheetList(65536);
    const struct {
        const char* what;
        QString path;
        QMessageBox::StandardButton answer;
        bool escape; // else the 取消 button
    } cases[] = {
        {"text, keep, Esc", text, QMessageBox::Yes, true},
        {"text, empty, 取消", text, QMessageBox::No, false},
        {"workbook, empty, Esc", book, QMessageBox::No, true},
        {"workbook, keep, 取消", book, QMessageBox::Yes, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        clearMessages();
        answerNext(t.answer);
        int reportsAfter = -1;
        const auto stop = [&](QProgressDialog* dialog) {
            // The window's thread runs this while the file is being read.
            EXPECT_EQ(dialog->labelText(), "正在导入…");
            EXPECT_EQ(dialog->windowTitle(), "Quillmere");
            EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "the windows wait for the import";
            auto* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "取消");
            if (t.escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        };
        ASSERT_TRUE(importHeldInsideTheRead(t.path, stop, true, &reportsAfter));
        EXPECT_EQ(reportsAfter, 0) << "the read went on after it was stopped";
        EXPECT_EQ(c_->findChild<QProgressDialog*>(), nullptr) << "the dialog is gone";
        EXPECT_EQ(messageTexts(), std::vector<QString>{"现有数据列表是否保留？"});
        EXPECT_EQ(wholeList(), before);
        EXPECT_EQ(c_->tongji->text(), "0");
    }
}

// A read that ends within a moment shows no progress dialog; a longer one shows it only after that
// moment (300 ms), so that a quick import does not flash a dialog.
TEST_F(SegmentList, TheProgressShowsOnlyForAnImportThatTakesMoreThanAMoment) {
    struct DialogsShown : QObject {
        QElapsedTimer since;
        std::vector<qint64> at; // ms after `since`
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched))
                at.push_back(since.elapsed());
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    const auto unwatch = qScopeGuard([&shown] { qApp->removeEventFilter(&shown); });
    add("1", "10", "0.5");
    const QString book = dir_.filePath("short.xlsx");
    const QString text = dir_.filePath("short.txt");
    exportTo(book);
    exportTo(text);
    for (const QString& path : {book, text}) {
        answerNext(QMessageBox::Yes);
        shown.since.start();
        importFrom(path);
        EXPECT_EQ(cell(1, 2), "10") << path.toStdString();
    }
    EXPECT_TRUE(shown.at.empty()) << "a progress dialog showed " << shown.at.front() << " ms into a quick import";

    shown.at.clear();
    const QString longBook = longSheetList(65536);
    answerNext(QMessageBox::Yes);
    shown.since.start();
    ASSERT_TRUE(importHeldInsideTheRead(longBook, [](QProgressDialog*) {}));
    ASSERT_EQ(shown.at.size(), 1u);
    EXPECT_GE(shown.at.front(), 250) << "the progress showed before the import had taken a moment";
}

// A list of 65,536 rows comes in whole, while the progress shows: from a workbook (the row limit of the
// legacy format, with one empty row made after it) and from a text file (its 196,608 lines, with the row
// appended after the last Ψ); every row has its id and its texts.
TEST_F(SegmentList, ALongListImportsEveryRowWithItsId) {
    add("1", "10", "0.1");
    answerNext(QMessageBox::No);
    ASSERT_TRUE(importHeldInsideTheRead(longSheetList(65536), [](QProgressDialog*) {}));
    EXPECT_EQ(messageTexts(), std::vector<QString>{"现有数据列表是否保留？"}) << "the list ends with the sheet";
    ASSERT_EQ(qm::Rows(grid()), 65537);
    EXPECT_EQ(row(1), "1|1.25|0.90");
    EXPECT_EQ(row(2), "2|2.25|0.125");
    EXPECT_EQ(row(40000), "40000|40000.25|0.125");
    EXPECT_EQ(row(65535), "65535|65535.25|0.90");
    EXPECT_EQ(row(65536), "65536|65536.25|0.125");
    EXPECT_EQ(cell(65536, 0), "65535-65536");
    EXPECT_EQ(c_->tongji->text(), "0");

    clearMessages();
    answerNext(QMessageBox::No);
    ASSERT_TRUE(importHeldInsideTheRead(longTextList(65536), [](QProgressDialog*) {}));
    EXPECT_EQ(messageTexts(), std::vector<QString>{"现有数据列表是否保留？"});
    EXPECT_EQ(c_->tongji->text(), "196608");
    ASSERT_EQ(qm::Rows(grid()), 65538);
    EXPECT_EQ(row(1), "0|1|2");
    EXPECT_EQ(row(40000), "119997|119998|119999");
    EXPECT_EQ(row(65536), "196605|196606|196607");
    EXPECT_EQ(row(65537), "||");
    EXPECT_EQ(cell(65537, 0), "65536-65537");
    EXPECT_EQ(cell(1, 0), "0-1");
}

// A workbook whose cells all hold one text of the longest length a cell takes comes in with the text
// kept once, and the grid draws it from its start.
TEST_F(SegmentList, ATextManyCellsShareStaysOneText) {
    QString longest;
    for (int i = 0; i < 32767; ++i)
        longest += QChar(u'a' + i % 26);
    qm::sheet::Cells cells;
    for (int r = 1; r <= 2000; ++r) {
        for (int col = 1; col <= 3; ++col)
            cells.set(r, col, qm::sheet::Cell::textCell(longest));
    }
    const QString path = dir_.filePath("shared.xlsx");
    ASSERT_EQ(qm::sheet::writeWorkbook(path, {QStringLiteral("Sheet1"), cells}), qm::sheet::SheetError::None);
    importFrom(path);
    ASSERT_EQ(qm::Rows(grid()), 2002);
    const QString first = cell(1, 1);
    EXPECT_EQ(first, longest);
    for (int r : {1, 999, 2000}) {
        for (int col = 1; col <= 3; ++col)
            EXPECT_TRUE(cell(r, col).isSharedWith(first)) << r << "," << col;
    }
    // Drawn from its start: ink in the left half of the cell, where its first letters stand.
    qm::scrollToCell(grid(), 1, 1);
    const QRect rect = grid()->cellRect(1, 1);
    const QImage drawn = grid()->viewport()->grab(rect).toImage();
    int ink = 0;
    for (int x = 0; x < rect.width() / 2; ++x) {
        for (int y = 0; y < rect.height(); ++y)
            ink += qGray(drawn.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 0) << "the cell shows the start of its text";
}
