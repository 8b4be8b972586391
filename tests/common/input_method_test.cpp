#include "common/box_behaviours.h"
#include "common/flex_grid.h"
#include "common/number_format.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "shell/register_windows.h"
#include "shell/report_window.h"
#include "support/window_test.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyleHints>

#include <functional>
#include <variant>

// Text typed through a Chinese input method (fcitx5, ibus) reaches a control as key events, pre-edits
// (what is being composed) and commits. The sequences here are those the engines send, measured with
// fcitx5 and ibus pinyin; what reaches the screen is read from the control's own drawing.
namespace {

// What is entered into a box of a window (committed, typed, pasted), and what the box then shows.
struct EntryCase {
    const char* window;
    const char* box;
    const char* entered;
    const char* shown;
    const char* enabledBy = nullptr; // a check box that enables the box
};

class InputMethod : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        // A cursor that does not blink, so that a control's drawing changes only with what it shows.
        flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    void TearDown() override {
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
        UserDataWindowTest::TearDown();
    }

    static void commit(QWidget* target, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(target, &event);
    }

    // The text being composed, shown by the input method with its cursor at the end.
    static void compose(QWidget* target, const QString& preedit) {
        const QList<QInputMethodEvent::Attribute> cursor{
            {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
        QInputMethodEvent event(preedit, cursor);
        QCoreApplication::sendEvent(target, &event);
    }

    // Whether the control takes an input method, asked as the input method plugins ask the focus object.
    static bool takesInputMethod(QWidget* control) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(control, &query);
        return query.value(Qt::ImEnabled).toBool();
    }

    // What the screen shows of the widget.
    static QImage shown(QWidget* widget) { return widget->grab().toImage(); }

    // The segment window with its grid, as the detailed face's 输  入 shows it, the active window.
    Form13c* showSegmentGrid() {
        startProgram();
        form<Form13b>()->Show();
        auto* segments = form<Form13c>();
        segments->Show();
        if (const ::testing::AssertionResult active = activate(segments); !active)
            return failed(active);
        return segments;
    }

    // A box or an editable list of a window opened as the menu opens it (enabled by a check box where
    // one does): the control that takes the keys, and the line holding its text; none of them where the
    // window did not open (the failure recorded).
    struct NumberEntry {
        FormBase* window = nullptr;
        QWidget* target = nullptr;
        QLineEdit* line = nullptr;
    };
    NumberEntry openNumberEntry(const char* window, const char* name, const char* enabledBy) {
        NumberEntry entry;
        entry.window = open(QString::fromUtf8(window));
        if (!entry.window)
            return entry;
        if (enabledBy)
            control<QCheckBox>(entry.window, QString::fromUtf8(enabledBy))->setChecked(true);
        entry.target = control<QWidget>(entry.window, QString::fromUtf8(name));
        if (auto* list = qobject_cast<QComboBox*>(entry.target))
            entry.line = list->lineEdit();
        else
            entry.line = qobject_cast<QLineEdit*>(entry.target);
        return entry;
    }

private:
    int flashTime_ = 0;
};

// Every box and drop-down list of every window holds a number or a size and tells the input method
// it takes no composition; the lists that hold a fixture's name or the kind of decontamination, and
// the report window's text, take compositions.
TEST_F(InputMethod, OnlyTextControlsTakeCompositions) {
    const QStringList textControls = {QStringLiteral("Form23b.Combo1"), QStringLiteral("Form32.Combo10"),
                                      QStringLiteral("Form9.Text1")};
    QStringList names = qm::forms().factoryNames();
    names.sort();
    int checked = 0;
    for (const QString& name : names) {
        FormBase* window = qm::forms().load(name);
        ASSERT_NE(window, nullptr) << name.toStdString();
        QList<QWidget*> controls;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(box->parentWidget())) // an editable list's own line answers through it
                controls.append(box);
        for (QComboBox* list : window->findChildren<QComboBox*>())
            controls.append(list);
        for (QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>())
            controls.append(text);
        for (QWidget* control : controls) {
            const QString id = name + QLatin1Char('.') + control->objectName();
            // A disabled control takes nothing; the question is asked of it once it is enabled.
            const bool enabled = control->isEnabled();
            control->setEnabled(true);
            EXPECT_EQ(takesInputMethod(control), textControls.contains(id)) << id.toStdString();
            control->setEnabled(enabled);
            ++checked;
        }
    }
    EXPECT_GT(checked, 600);

    // The box still answers the input method's other questions.
    FormBase* pipe = qm::forms().load(QStringLiteral("Form0"));
    auto* flow = control<QLineEdit>(pipe, QStringLiteral("Text8"));
    flow->setText(QStringLiteral("50"));
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImSurroundingText | Qt::ImCursorPosition);
    QCoreApplication::sendEvent(flow, &query);
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(query.value(Qt::ImSurroundingText).toString(), QStringLiteral("50"));
    EXPECT_EQ(query.value(Qt::ImCursorPosition).toInt(), 2);
}

// What the engines send, replayed into a box with a key filter (管段长度), a number box without one
// (流量), a cell of the segment grid and the report window, each holding "50" all selected as a designer
// finds a value to type over. Number controls take it as the keys it stands for and never show a
// composition (which would also take the selected "50" away); the report window shows the composition
// and takes what is committed, as it is.
TEST_F(InputMethod, EngineSequencesReachNumberControlsAsKeysAndTextAsComposed) {
    struct Key {
        const char* text;
    };
    struct Commit {
        const char* text;
    };
    struct Compose {
        const char* text;
    };
    using Step = std::variant<Key, Commit, Compose>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* filtered;
        const char* unfiltered; // also the grid cell, which has no key filter
        const char* text;
    };
    const Case cases[] = {
        {"digits, full-width off: keys", {Key{"1"}, Key{"2"}}, "12", "12", "12"},
        {"\".\" after a digit: a key", {Key{"1"}, Key{"."}, Key{"5"}}, "1.5", "1.5", "1.5"},
        {"\".\" first: a commit of \"。\"", {Commit{"。"}, Key{"5"}}, ".5", ".5", "。5"},
        {"full-width digits and point: commits", {Commit{"１"}, Commit{"２"}, Commit{"。"}, Commit{"５"}},
         "12.5", "12.5", "１２。５"},
        {"\"-\" with full-width on", {Commit{"－"}, Commit{"３"}}, "3", "-3", "－３"},
        {"\"shi\", then space", {Compose{"s"}, Compose{"sh"}, Compose{"shi"}, Commit{"是"}}, "50", "是", "是"},
        {"\"shi\", then Return or a click elsewhere", {Compose{"s"}, Compose{"sh"}, Compose{"shi"}, Commit{"shi"}},
         "50", "shi", "shi"},
        {"a digit during a composition picks a candidate",
         {Key{"1"}, Compose{"a"}, Commit{"啊"}, Key{"5"}},
         "15", "1啊5", "1啊5"},
    };

    FormBase* pipe = open(QStringLiteral("Form0"));
    ASSERT_NE(pipe, nullptr);
    auto* length = control<QLineEdit>(pipe, QStringLiteral("Text3"));
    auto* flow = control<QLineEdit>(pipe, QStringLiteral("Text8"));
    form<Form13b>()->Show();
    auto* segments = form<Form13c>();
    segments->Show();
    auto* report = form<Form9>();
    report->Show();

    enum Target { FilteredBox, NumberBox, GridCell, ReportText };
    for (const Case& c : cases) {
        for (Target target : {FilteredBox, NumberBox, GridCell, ReportText}) {
            const char* const targetNames[] = {"管段长度", "流量", "a grid cell", "the report"};
            SCOPED_TRACE(std::string(c.what) + " into " + targetNames[target]);
            QWidget* receiver = nullptr; // the control the input method talks to
            QWidget* screen = nullptr;   // where what it shows is drawn
            std::function<QString()> result;
            switch (target) {
            case FilteredBox:
            case NumberBox: {
                QLineEdit* box = target == FilteredBox ? length : flow;
                ASSERT_TRUE(activate(pipe));
                box->setFocus(Qt::OtherFocusReason);
                box->setText(QStringLiteral("50"));
                box->selectAll();
                receiver = screen = box;
                result = [box] { return box->text(); };
                break;
            }
            case GridCell: {
                ASSERT_TRUE(activate(segments));
                qm::setTextMatrix(segments->Grid1, 1, 1, QStringLiteral("50"));
                segments->Grid1->setCurrentCell(2, 1);
                const QRect cell = segments->Grid1->cellRect(1, 1);
                QTest::mouseClick(segments->Grid1->viewport(), Qt::LeftButton, {}, cell.center());
                ASSERT_EQ(segments->Text4->selectedText(), QStringLiteral("50"));
                receiver = segments->Text4;
                screen = segments->Grid1->viewport();
                result = [segments] { return qm::TextMatrix(segments->Grid1, 1, 1); };
                break;
            }
            case ReportText:
                ASSERT_TRUE(activate(report));
                report->Text1->setFocus(Qt::OtherFocusReason);
                report->Text1->setPlainText(QStringLiteral("50"));
                report->Text1->selectAll();
                receiver = screen = report->Text1;
                result = [report] { return report->Text1->toPlainText(); };
                break;
            }
            ASSERT_TRUE(receiver->hasFocus());
            for (const Step& step : c.steps) {
                if (const Key* key = std::get_if<Key>(&step)) {
                    QTest::keyClicks(receiver, QString::fromUtf8(key->text));
                } else if (const Commit* committed = std::get_if<Commit>(&step)) {
                    commit(receiver, QString::fromUtf8(committed->text));
                } else {
                    const QImage before = shown(screen);
                    compose(receiver, QString::fromUtf8(std::get<Compose>(step).text));
                    if (target == ReportText)
                        EXPECT_FALSE(shown(screen) == before) << "the report shows the composition";
                    else
                        EXPECT_TRUE(shown(screen) == before) << "a number control shows no composition";
                }
            }
            const char* expected[] = {c.filtered, c.unfiltered, c.unfiltered, c.text};
            EXPECT_EQ(result(), QString::fromUtf8(expected[target]));
        }
    }
}

// A commit goes through the key filter as typed keys do, in place of the selection or at the cursor.
TEST_F(InputMethod, FilteredBoxesTakeTheCommitAsTheTypedKeys) {
    const EntryCase cases[] = {
        // Number boxes: digits and ".".
        {"Form21", "Text1", "2。5", "2.5"},
        {"Form21", "Text1", "１００", "100"},
        {"Form21", "Text1", "１２．５", "12.5"},
        {"Form21", "Text1", "ａｂ", ""},
        {"Form21", "Text1", "约3米", "3"},
        {"Form21", "Text1", "－３", "3"},
        // A temperature box also takes "-".
        {"Form26a", "Text4", "－１１。７", "-11.7"},
        {"Form26a", "Text4", "-2.5℃", "-2.5"},
        // A count box: digits only.
        {"Form0a", "Text1", "１２", "12", "Check1"},
        {"Form0a", "Text1", "2。5", "25", "Check1"},
        // A number box without a key filter takes the keys the commit stands for.
        {"Form23e", "Text11", "0。75", "0.75"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← " + c.entered);
        FormBase* w = open(QString::fromUtf8(c.window));
        ASSERT_NE(w, nullptr);
        auto* box = control<QLineEdit>(w, QString::fromUtf8(c.box));
        ASSERT_NE(box, nullptr);
        if (c.enabledBy)
            control<QCheckBox>(w, QString::fromUtf8(c.enabledBy))->setChecked(true);
        box->clear();
        commit(box, QString::fromUtf8(c.entered));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        w->Unload();
        settle();
    }

    FormBase* w = open(QStringLiteral("Form21"));
    ASSERT_NE(w, nullptr);
    auto* box = control<QLineEdit>(w, QStringLiteral("Text1"));
    box->setText(QStringLiteral("123"));
    box->selectAll();
    // A commit of which nothing passes leaves the box and its selection as they were.
    commit(box, QStringLiteral("一"));
    EXPECT_EQ(box->text(), QStringLiteral("123"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("123"));
    commit(box, QStringLiteral("４"));
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_EQ(box->cursorPosition(), 1);
    // Into the middle of a number, the cursor after what was committed.
    box->setText(QStringLiteral("15"));
    box->setCursorPosition(1);
    commit(box, QStringLiteral("。"));
    EXPECT_EQ(box->text(), QStringLiteral("1.5"));
    EXPECT_EQ(box->cursorPosition(), 2);
}

// Full-width digits in a number box, with a key filter or without, compute as the digits: pasted,
// they become the digits, and a text holding them (as code may write it) reads as the digits.
TEST_F(InputMethod, FullWidthNumbersComputeAsTheirDigits) {
    struct Case {
        const char* window;
        const char* box;
        const char* digits;
        const char* fullWidth;
        const char* otherBox = nullptr; // another input the calculation needs
        const char* otherText = nullptr;
    };
    const Case cases[] = {
        {"Form0", "Text8", "3", "３"},                     // 给水管道 流量, no key filter
        {"Form0", "Text3", "12.5", "１２。５", "Text8", "3"}, // 管段长度, filtered
        {"Form23", "Text1", "200", "２００"},               // 全日热水系统 用水单位数
        {"Form21", "Text1", "0.25", "０．２５"},
    };
    enum Entry { Typed, Pasted, Written };
    const auto computed = [this](const Case& c, Entry entry, QStringList* shown) {
        FormBase* w = open(QString::fromUtf8(c.window));
        ASSERT_NE(w, nullptr);
        if (c.otherBox)
            control<QLineEdit>(w, QString::fromUtf8(c.otherBox))->setText(QString::fromUtf8(c.otherText));
        auto* box = control<QLineEdit>(w, QString::fromUtf8(c.box));
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        if (entry == Pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.fullWidth));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.digits)) << "pasted";
        } else {
            box->setText(QString::fromUtf8(entry == Typed ? c.digits : c.fullWidth));
        }
        clearMessages();
        w->defaultButton()->click();
        EXPECT_TRUE(messages().empty()) << lastMessage().toStdString();
        // Every other box: a result that copies the input shows it as it came.
        for (QLineEdit* result : w->findChildren<QLineEdit*>())
            if (result != box)
                *shown << result->objectName() + QLatin1Char('=') + qm::keysPassing(result->text());
        w->Unload();
        settle();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← " + c.fullWidth);
        QStringList typed, pasted, written;
        ASSERT_NO_FATAL_FAILURE(computed(c, Typed, &typed));
        ASSERT_NO_FATAL_FAILURE(computed(c, Pasted, &pasted));
        ASSERT_NO_FATAL_FAILURE(computed(c, Written, &written));
        EXPECT_EQ(pasted, typed);
        EXPECT_EQ(written, typed);
    }
}

// A grid cell left while an input method composes keeps its value, and the next cell keeps its own.
TEST_F(InputMethod, ACellLeftDuringACompositionKeepsItsValue) {
    Form13c* segments = showSegmentGrid();
    ASSERT_NE(segments, nullptr);
    qm::FlexGrid* grid = segments->Grid1;
    qm::setTextMatrix(grid, 1, 1, QStringLiteral("50"));
    qm::setTextMatrix(grid, 2, 1, QStringLiteral("30"));
    const auto clickCell = [grid](int row, int col) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, col).center());
    };
    clickCell(1, 1);
    compose(segments->Text4, QStringLiteral("shi"));
    clickCell(2, 1);
    EXPECT_EQ(qm::TextMatrix(grid, 1, 1), QStringLiteral("50"));
    EXPECT_EQ(qm::TextMatrix(grid, 2, 1), QStringLiteral("30"));
    // Full-width digits typed there read as the digits.
    commit(segments->Text4, QStringLiteral("６０"));
    EXPECT_EQ(qm::TextMatrix(grid, 2, 1), QStringLiteral("60"));
    EXPECT_EQ(qm::TextMatrix(grid, 1, 1), QStringLiteral("50"));
}

// Text pasted into a number box goes in as its keys typed would (through the box's key filter, full-width
// forms as their ASCII keys), by every way of pasting, as one step that Ctrl+Z takes back whole. Each box
// holds "3", all selected, as a designer finds a value to paste over.
TEST_F(InputMethod, PasteIsTypedThroughTheKeyFilterAndUndoneWhole) {
    const EntryCase cases[] = {
        {"Form0a", "Text1", "1a25", "125", "Check1"},      // 管件数量: digits only
        {"Form0a", "Text1", "１２", "12", "Check1"},
        {"Form0a", "Text1", "约２。５个", "25", "Check1"},
        {"Form0a", "Text1", "abc", "3", "Check1"},         // nothing a key would give: the box as it was
        {"Form21", "Text1", "１２．５", "12.5"},              // digits and "."
        {"Form21", "Text1", " 0.75\n", "0.75"},
        {"Form26a", "Text4", "－１１。７", "-11.7"},          // digits, "." and "-"
        {"Form0", "Text8", "１２．５", "12.5"},               // 流量: no key filter
        {"Form0", "Text8", "1a25", "1a25"},
        {"Form23", "Combo9", "１６", "16"},                 // 使用时间: an editable list
    };
    enum Way { CtrlV, ShiftInsert, ContextMenu, Drop };
    const char* const wayNames[] = {"Ctrl+V", "Shift+Insert", "the context menu", "a drop"};
    for (const EntryCase& c : cases) {
        for (Way way : {CtrlV, ShiftInsert, ContextMenu, Drop}) {
            SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← " + c.entered + " by " + wayNames[way]);
            const auto [w, target, line] = openNumberEntry(c.window, c.box, c.enabledBy);
            ASSERT_NE(line, nullptr);
            target->setFocus(Qt::OtherFocusReason);
            line->setText(QStringLiteral("3"));
            line->selectAll();
            const QString pasted = QString::fromUtf8(c.entered);
            QGuiApplication::clipboard()->setText(pasted);
            switch (way) {
            case CtrlV:
                QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
                break;
            case ShiftInsert:
                QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
                break;
            case ContextMenu: {
                QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, line->rect().center(),
                                            line->mapToGlobal(line->rect().center()));
                QCoreApplication::sendEvent(line, &menuEvent);
                auto* menu = line->findChild<QMenu*>();
                ASSERT_NE(menu, nullptr);
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().startsWith(QStringLiteral("粘贴")))
                        paste = action;
                ASSERT_NE(paste, nullptr);
                paste->trigger();
                menu->close();
                break;
            }
            case Drop: {
                // Dropped at the end of the text: it comes after the "3" rather than in its place.
                QMimeData data;
                data.setText(pasted);
                const QPoint end(line->width() - 4, line->height() / 2);
                QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(line, &enter);
                QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(line, &drop);
                const QString kept = QString::fromUtf8(c.shown) == QStringLiteral("3") ? QString() : QString::fromUtf8(c.shown);
                EXPECT_EQ(line->text(), QStringLiteral("3") + kept);
                w->Unload();
                settle();
                continue;
            }
            }
            EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(line->text(), QStringLiteral("3")) << "Ctrl+Z brings the old text back";
            w->Unload();
            settle();
        }
    }

    // Pasted after typed digits, at the cursor: Ctrl+Z takes back the paste, not the typing before it.
    FormBase* w = open(QStringLiteral("Form21"));
    ASSERT_NE(w, nullptr);
    auto* box = control<QLineEdit>(w, QStringLiteral("Text1"));
    type(box, QStringLiteral("1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("２。５"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(box->text(), QStringLiteral("12.50"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("12.5"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("1"));

    // Pasted into a box just emptied by Delete: Ctrl+Z takes back the paste, then the deletion.
    box->setText(QStringLiteral("3"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("3"));
}

// A grid cell takes a paste as its editor box does, and Ctrl+Z brings its value back.
TEST_F(InputMethod, PasteIntoAGridCellIsUndoneWhole) {
    Form13c* segments = showSegmentGrid();
    ASSERT_NE(segments, nullptr);
    qm::FlexGrid* grid = segments->Grid1;
    qm::setTextMatrix(grid, 1, 1, QStringLiteral("50"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
    ASSERT_TRUE(segments->Text4->hasFocus());
    QGuiApplication::clipboard()->setText(QStringLiteral("１２．５"));
    QTest::keyClick(segments->Text4, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(qm::TextMatrix(grid, 1, 1), QStringLiteral("12.5"));
    QTest::keyClick(segments->Text4, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qm::TextMatrix(grid, 1, 1), QStringLiteral("50"));
}

// Key presses whose text is a full-width digit, point or minus (as xdotool types "１２．５") reach every
// number box as their ASCII keys, through its key filter, one undo step as typed keys are. Each box holds
// "3", all selected.
TEST_F(InputMethod, FullWidthKeyPressesAreTheirKeys) {
    const EntryCase cases[] = {
        {"Form21", "Text1", "１２．５", "12.5"},      // digits and "."
        {"Form21", "Text1", "－１", "1"},
        {"Form0a", "Text1", "１。２", "12", "Check1"}, // digits only
        {"Form26a", "Text4", "－１１。７", "-11.7"},  // digits, "." and "-"
        {"Form0", "Text8", "１２．５", "12.5"},       // no key filter
        {"Form23", "Combo9", "１６", "16"},          // an editable list
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← keys " + c.entered);
        const auto [w, target, line] = openNumberEntry(c.window, c.box, c.enabledBy);
        ASSERT_NE(line, nullptr);
        // What the keys give, and what Ctrl+Z then leaves: as with the ASCII keys.
        const auto typed = [&](bool fullWidth) {
            target->setFocus(Qt::OtherFocusReason);
            line->setText(QStringLiteral("3"));
            line->selectAll();
            for (QChar key : QString::fromUtf8(c.entered)) {
                if (fullWidth) // the key code X gives a full-width character's key
                    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key.unicode()), QString(key), Qt::NoModifier);
                else
                    QTest::keyClick(target, qm::asciiKeyOf(key).toLatin1());
            }
            const QString shown = line->text();
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            return shown + QLatin1Char('|') + line->text();
        };
        const QString fullWidth = typed(true);
        EXPECT_EQ(fullWidth.section(QLatin1Char('|'), 0, 0), QString::fromUtf8(c.shown));
        EXPECT_EQ(fullWidth, typed(false));
        w->Unload();
        settle();
    }

    // A key whose text lies beyond 16 bits (xdotool typing "𝟏", a mathematical digit, as a surrogate
    // pair) is no key a number box takes; a box without a key filter takes it as typed.
    const QString beyond = QString::fromUtf8("𝟏");
    ASSERT_EQ(beyond.size(), 2);
    const struct {
        const char* window;
        const char* box;
        const char* enabledBy;
        QString shown;
    } beyondCases[] = {
        {"Form21", "Text1", nullptr, QStringLiteral("3")},
        {"Form0a", "Text1", "Check1", QStringLiteral("3")},
        {"Form0", "Text8", nullptr, beyond},
    };
    for (const auto& c : beyondCases) {
        SCOPED_TRACE(std::string(c.window) + "." + c.box + " ← key 𝟏");
        const auto [w, target, line] = openNumberEntry(c.window, c.box, c.enabledBy);
        ASSERT_NE(line, nullptr);
        target->setFocus(Qt::OtherFocusReason);
        line->setText(QStringLiteral("3"));
        line->selectAll();
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(beyond.toUcs4().at(0)), beyond, Qt::NoModifier);
        EXPECT_EQ(line->text(), c.shown);
        w->Unload();
        settle();
    }
}

} // namespace
