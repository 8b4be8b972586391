/*
 * Exercises the window layer through a probe window and the qm helpers. ProbeWindow builds the two
 * boxes and two buttons a calculator window has, and counts its loads, unloads, computes and
 * selection changes. WindowLayer registers its factory, so each test opens it by name through the
 * form registry. The tests then drive it with keys, clicks and the list helpers, and check the
 * counters, the registry's loaded state and the recorded messages. Plain TEST cases check twips
 * conversion, the interface face, group-box caption geometry, message boxes and the file dialog,
 * which timers must close because choosing does not return while it is open.
 */
#include "common/box_behaviours.h"
#include "common/file_dialog.h"
#include "common/fonts.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "support/window_test.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

// A small calculator of the shape every window has: two boxes, a compute and a return button.
class ProbeWindow : public FormBase {
public:
    // Every control is parented to client() and named. Each connection only bumps a counter or
    // calls ReturnToHome, so a test reads what ran straight from the public fields.
    ProbeWindow() : FormBase(QStringLiteral("ProbeWindow"), QStringLiteral("探针"), 3000, 2000) {
        Text1 = new QLineEdit(client());
        Text1->setObjectName(QStringLiteral("Text1"));
        Combo1 = new QComboBox(client());
        Combo1->setObjectName(QStringLiteral("Combo1"));
        Command1 = new QPushButton(QStringLiteral("计  算"), client());
        Command1->setObjectName(QStringLiteral("Command1"));
        Command2 = new QPushButton(QStringLiteral("返  回"), client());
        Command2->setObjectName(QStringLiteral("Command2"));
        qm::place(Command2, 0, 5000, 1000, 400); // below the visible area
        // Enter presses the default button and Esc the cancel button, wherever that button lies.
        // This is why the Esc test can use a button placed out of sight.
        setDefaultButton(Command1);
        setCancelButton(Command2);
        connect(Command1, &QPushButton::clicked, this, [this] { ++computes; });
        connect(Command2, &QPushButton::clicked, this, [this] { ReturnToHome(); });
        // This signal fires for index changes made by code as well. comboClicks therefore shows
        // which qm list helpers let a change through and which hold it back.
        connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { ++comboClicks; });
    }
    using FormBase::CreditFooter;
    // Form_Load runs once per instance. CaptionSuffix turns the caption "探针" into "探针_4.5.10", as
    // the load test expects.
    void Form_Load() override {
        ++loads;
        CaptionSuffix();
    }
    // Returning true keeps the form loaded, as the close-box test shows. unloads counts every
    // call, cancelled or not.
    bool Form_Unload() override {
        ++unloads;
        return cancelUnload;
    }
    QLineEdit* Text1;
    QComboBox* Combo1;
    QPushButton* Command1;
    QPushButton* Command2;
    // These counters start at zero for each new instance. A fresh window after an unload shows
    // loads back at 1.
    int loads = 0, unloads = 0, computes = 0, comboClicks = 0;
    bool cancelUnload = false;
};

class WindowLayer : public WindowTest {
protected:
    // The factory is registered after the base SetUp, so every open of "ProbeWindow" in the test
    // finds it.
    void SetUp() override {
        WindowTest::SetUp();
        qm::forms().registerFactory(QStringLiteral("ProbeWindow"), [] { return new ProbeWindow; });
    }
    // The static_cast holds because the factory registered above only makes ProbeWindow. It is
    // null only if open returns null, which each test asserts against.
    ProbeWindow* probe() { return static_cast<ProbeWindow*>(open(QStringLiteral("ProbeWindow"))); }
};

// At 15 twips to the pixel, 1440 → 96 and 4200 → 280. 7 → 0.47 rounds to 0 and 8 → 0.53 rounds to
// 1. -45 → -3 keeps its sign.
TEST(Twips, FifteenToThePixelRoundedHalfAwayFromZero) {
    EXPECT_EQ(qm::twips(1440), 96);
    EXPECT_EQ(qm::twips(4200), 280);
    EXPECT_EQ(qm::twips(7), 0);
    EXPECT_EQ(qm::twips(8), 1);
    EXPECT_EQ(qm::twips(-45), -3);
}

TEST_F(WindowLayer, LoadsOnceAndCaptionCarriesTheShortVersion) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("探针_4.5.10"));
    // A second open must return the same instance without running Form_Load again, so loads stays
    // 1.
    ASSERT_EQ(w, open(QStringLiteral("ProbeWindow")));
    EXPECT_EQ(w->loads, 1);
}

TEST_F(WindowLayer, EnterPressesTheDefaultAndEscTheCancelButtonOutsideTheVisibleArea) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->Text1, Qt::Key_Return);
    // Return and keypad Enter each press Command1 once, so computes reaches 2.
    QTest::keyClick(w->Text1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->computes, 2);
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    // Esc presses Command2, whose ReturnToHome unloads the form. settle() lets the resulting
    // events run before the loaded check.
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("ProbeWindow")));
}

TEST_F(WindowLayer, ReturnToHomeRestoresTheMinimisedMainWindowAndUnloads) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    FormBase* main = qm::home();
    // WindowState is 1 while the probe is open and 0 once the return button has run ReturnToHome.
    EXPECT_EQ(main->WindowState(), 1);
    click(w->Command2);
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(main->isVisible());
    // The unload is already visible right after the click, before any settle().
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("ProbeWindow")));
    settle();
    ProbeWindow* again = probe();
    ASSERT_NE(again, nullptr);
    // A loads of 1 proves a new instance, since the old one would show 2.
    EXPECT_EQ(again->loads, 1) << "a fresh instance after the unload";
}

TEST_F(WindowLayer, CloseBoxRunsUnloadOnceAndMayBeCancelled) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    // With cancelUnload set, the first close runs Form_Unload and keeps the form loaded. The
    // second close lets it go. unloads going 1 then 2 shows each close runs Form_Unload exactly
    // once.
    w->cancelUnload = true;
    w->close();
    EXPECT_EQ(w->unloads, 1);
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("ProbeWindow")));
    w->cancelUnload = false;
    w->close();
    EXPECT_EQ(w->unloads, 2);
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("ProbeWindow")));
}

TEST_F(WindowLayer, ListSemantics) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    // Fill leaves no selection and fires nothing. AddItem keeps index -1. setListIndex(1) fires
    // once, and repeating it fires nothing. setText on the third item moves to index 2 and fires a
    // second time. An absent item returns false.
    qm::Fill(w->Combo1, {QStringLiteral("钢管"), QStringLiteral("铸铁管")});
    EXPECT_EQ(qm::ListCount(w->Combo1), 2);
    EXPECT_EQ(qm::ListIndex(w->Combo1), -1) << "a freshly filled list has no selection";
    EXPECT_EQ(qm::Text(w->Combo1), QString());
    EXPECT_EQ(w->comboClicks, 0);
    qm::AddItem(w->Combo1, QStringLiteral("塑料管"));
    EXPECT_EQ(qm::ListIndex(w->Combo1), -1);
    qm::setListIndex(w->Combo1, 1);
    EXPECT_EQ(w->comboClicks, 1) << "setting the selection runs the click handler";
    qm::setListIndex(w->Combo1, 1);
    EXPECT_EQ(w->comboClicks, 1) << "the item already shown runs nothing";
    EXPECT_TRUE(qm::setText(w->Combo1, QStringLiteral("塑料管")));
    EXPECT_EQ(qm::ListIndex(w->Combo1), 2);
    EXPECT_EQ(w->comboClicks, 2);
    EXPECT_FALSE(qm::setText(w->Combo1, QStringLiteral("铜管")));
    EXPECT_EQ(qm::List(w->Combo1, 0), QStringLiteral("钢管"));
    qm::Clear(w->Combo1);
    EXPECT_EQ(w->comboClicks, 2) << "clearing runs no click handler";
}

// A list narrower than its items, typed into or not, opens a drop-down that holds each item whole,
// also items added after the window was first shown.
TEST_F(WindowLayer, DropDownHoldsItsLongestItemWhole) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    // The box is made narrower than the long item, so only the drop-down can show it whole.
    qm::place(w->Combo1, 120, 120, 600, 300);
    const QString longer = QStringLiteral("钢丝网骨架PE复合管PN2.0MPa");
    // Both modes are tried on the same box. The long item is added with AddItem after Fill,
    // covering items added after the window was shown.
    for (bool editable : {false, true}) {
        w->Combo1->setEditable(editable);
        qm::Fill(w->Combo1, {QStringLiteral("钢管")});
        qm::AddItem(w->Combo1, longer);
        w->Combo1->showPopup();
        QAbstractItemView* view = w->Combo1->view();
        // The viewport must be wider than the text's advance, so the frame and scroll bar take
        // none of the room the text needs.
        EXPECT_GT(view->viewport()->width(), QFontMetrics(view->font()).horizontalAdvance(longer))
            << (editable ? "typed-into list" : "pick-only list");
        w->Combo1->hidePopup();
    }
}

TEST_F(WindowLayer, KeyFiltersLetThroughOnlyTheirCharacters) {
    struct Case {
        qm::BoxBehaviours filter;
        const char* typed;
        const char* kept;
    };
    // Each kept string is what survives typing the characters. With DigitKeyFilter, "1.5-x3" keeps
    // "153", and Backspace then leaves "15". The empty filter {} keeps everything.
    const Case cases[] = {
        {qm::NumericKeyFilter, "a1.5-e2.", "1.52."},
        {qm::DigitKeyFilter, "1.5-x3", "153"},
        {qm::SignedNumericKeyFilter, "-1.5+e", "-1.5"},
        {{}, "ab 1", "ab 1"},
    };
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        auto* box = new QLineEdit(w->client());
        qm::behave(box, c.filter);
        box->show();
        type(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << c.typed;
        QTest::keyClick(box, Qt::Key_Backspace);
        // Backspace must pass every filter, so the last kept character is removed.
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept).chopped(1)) << "Backspace passes";
    }
}

TEST_F(WindowLayer, BoxBehavioursOnFocusAndDoubleClick) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    // The three behaviours combine: a Tab focus-in selects all, a double-click clears the box, and
    // leaving it empty writes 0.
    qm::behave(w->Text1, qm::SelectAllText | qm::ClearOnDoubleClick | qm::EmptyToZero);
    auto* other = new QLineEdit(w->client());
    other->show();
    w->activateWindow();
    w->Text1->setText(QStringLiteral("12.5"));
    other->setFocus();
    // Focus is first moved to other so that this Tab focus is a real focus-in, which is what
    // selects the text.
    w->Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->Text1->selectedText(), QStringLiteral("12.5"));
    QTest::mouseDClick(w->Text1, Qt::LeftButton);
    EXPECT_EQ(w->Text1->text(), QString());
    other->setFocus();
    // Moving focus away from the emptied box writes "0".
    EXPECT_EQ(w->Text1->text(), QStringLiteral("0"));
}

TEST_F(WindowLayer, RequireInputStopsWithATitledMessageAndTheFocusBack) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    w->Command1->setFocus();
    // On an empty box, RequireInput returns false, records one message titled with the product
    // name, and puts the focus back on the box.
    EXPECT_FALSE(qm::RequireInput(w->Text1, QStringLiteral("请输入数据！")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(messages()[0].text, QStringLiteral("请输入数据！"));
    EXPECT_TRUE(w->Text1->hasFocus());
    w->Text1->setText(QStringLiteral("1"));
    // With text present it returns true and adds no message, so the count stays 1.
    EXPECT_TRUE(qm::RequireInput(w->Text1, QStringLiteral("请输入数据！")));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(WindowLayer, CreditFooterCopiesTheSplashLines) {
    // startProgram brings up the splash Logo1, whose caption labels the footer copies.
    startProgram();
    auto* a = new QLabel;
    auto* b = new QLabel;
    auto* c = new QLabel;
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    w->CreditFooter(a, b, c);
    FormBase* splash = qm::forms().find(QStringLiteral("Logo1"));
    EXPECT_EQ(a->text(), splash->findChild<QLabel*>(QStringLiteral("caption1"))->text());
    EXPECT_EQ(c->text(), splash->findChild<QLabel*>(QStringLiteral("caption3"))->text());
    EXPECT_FALSE(a->text().isEmpty());
    // The three labels have no parent, so the test deletes them itself.
    delete a;
    delete b;
    delete c;
}

} // namespace

TEST_F(WindowLayer, BoxWrittenByTheProgramShowsItsFirstCharacter) {
    ProbeWindow* w = probe();
    ASSERT_NE(w, nullptr);
    w->Command1->setFocus();
    const QString flow = QStringLiteral("0.985900603509299123456789");
    w->Text1->setText(flow);
    // Text the program writes leaves the cursor at 0, so a long number shows its first digits.
    EXPECT_EQ(w->Text1->cursorPosition(), 0);
    // The same text written again, after the cursor was left at the end.
    w->Text1->setCursorPosition(int(flow.size()));
    w->Text1->setText(flow);
    // The same holds when the cursor stood at the end before the same text was written again.
    EXPECT_EQ(w->Text1->cursorPosition(), 0);
    // A selection the program makes stays.
    w->Text1->selectAll();
    EXPECT_EQ(w->Text1->selectedText(), flow);
    // What the user types stays where the user typed it.
    type(w->Text1, QStringLiteral("3.16478"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("3.16478"));
    // Typing is left alone: after seven typed characters the cursor is at 7.
    EXPECT_EQ(w->Text1->cursorPosition(), 7);
}

TEST(InterfaceFace, EveryControlDrawsInTheOneCjkSansFace) {
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(QFontInfo(qm::interfaceFont(10.5, true)).family(), QStringLiteral("Noto Sans CJK SC"));
    // The application font is 9 pt, the size the caption geometry test below relies on.
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 9.0);
}

TEST(InterfaceFace, FrameCaptionIsAsTallAsItsCharactersAndTheFrameLineRunsThroughIt) {
    QGroupBox frame(QStringLiteral("设计参数"));
    frame.resize(200, 100);
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
    const QRect border = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &frame);
    // 9 pt at 96 dpi is a 12-pixel em; the face's line box would be 17 pixels.
    EXPECT_EQ(caption.top(), 0);
    EXPECT_EQ(caption.height(), 13);
    // With the caption from y = 0 and 13 high, center().y() is 6, so the frame's top edge runs
    // through the caption's middle row.
    EXPECT_EQ(border.top(), caption.center().y());
    EXPECT_GE(caption.width(), QFontMetrics(frame.font()).horizontalAdvance(frame.title()));
}

TEST(MessageBoxes, StandardButtonsReadInChinese) {
    const auto box = qm::makeMessageBox(nullptr, {qm::kProductTitle, QStringLiteral("是否保存？"), QMessageBox::Question,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    auto* message = qobject_cast<QMessageBox*>(box.get());
    ASSERT_NE(message, nullptr);
    // Yes and No carry their mnemonics in parentheses, while Cancel and Ok have none.
    EXPECT_EQ(message->button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(message->button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(message->button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    const auto ok = qm::makeMessageBox(nullptr, {qm::kProductTitle, QStringLiteral("完成")});
    EXPECT_EQ(qobject_cast<QMessageBox*>(ok.get())->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

TEST(MessageBoxes, TextTallerThanTheScreenScrollsAndTheButtonsStayOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("%1. 取值参照表的第 %1 行").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    // Eighty lines are taller than the screens this suite runs on, so the box must scroll. The
    // label keeps the whole text and the Ok button stays inside the box.
    const auto box = qm::makeMessageBox(nullptr, {qm::kProductTitle, text, QMessageBox::NoIcon, QMessageBox::Ok});
    box->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height() << " in " << screen.height();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    EXPECT_NE(box->findChild<QScrollArea*>(), nullptr);
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    ok->click();
    // Clicking Ok sets the dialog's result to QMessageBox::Ok.
    EXPECT_EQ(box->result(), int(QMessageBox::Ok));
}

// The dialog itself, driven as a user would: the extra place is listed, and the filter the user
// leaves selected comes back with the chosen path.
TEST_F(WindowLayer, FileDialogListsExtraPlacesAndReportsTheFilterLeftSelected) {
    QTemporaryDir place;
    QTemporaryDir target;
    qm::FileDialogRequest request;
    request.mode = qm::FileDialogRequest::Save;
    request.initialDir = target.path();
    // Entries alternate label and pattern. Leaving "(*.dat)", the second label, selected must
    // report filterIndex 1.
    request.filter = QStringLiteral("(*.txt)|*.txt|(*.dat)|*.dat");
    request.places = {place.path()};
    QList<QUrl> sidebar;
    const QString typed = target.filePath(QStringLiteral("list.dat"));
    QTimer driver;
    // Every 20 ms the driver looks for a visible file dialog, since chooseFileAndFilter does not
    // return until the dialog closes. It stops at the first one found, so it acts only once.
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            driver.stop();
            sidebar = dialog->sidebarUrls();
            dialog->selectNameFilter(QStringLiteral("(*.dat)"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name box";
                dialog->reject();
                return;
            }
            name->setText(QFileInfo(typed).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    driver.start();
    bool gaveUp = false;
    // The single-shot timer rejects any file dialog after kStateWaitMs, so a missing dialog fails
    // the test instead of hanging it. Tied to driver, it is dropped if driver goes first.
    QTimer::singleShot(kStateWaitMs, &driver, [&] { // never hang the suite
        gaveUp = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                dialog->reject();
    });
    const auto chosen = qm::chooseFileAndFilter(nullptr, request);
    ASSERT_FALSE(gaveUp) << "no file dialog was shown within " << kStateWaitMs / 1000 << " s";
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, typed);
    EXPECT_EQ(chosen->filterIndex, 1);
    // The extra place must appear among the dialog's sidebar URLs.
    EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(place.path())));
}

// The save dialog itself: it opens in the folder asked for with the preselected filter, and reports the
// filter the user switched to and the name exactly as typed.
TEST(FileDialog, ReportsTheChosenFilterAndTheNameAsTyped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qm::FileDialogRequest request;
    request.title = QStringLiteral("另存为");
    request.initialDir = dir.path();
    request.filter = QStringLiteral("(*.txt)|*.txt|(*.xlsx)|*.xlsx");
    // filterIndex 1 preselects the second label, "(*.xlsx)", as shownFilter confirms.
    request.filterIndex = 1;
    QString shownFilter, shownFolder;
    // A zero-time timer fires once the dialog's modal loop runs, when the dialog is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Whatever shows instead is closed, so that the test ends here.
            ADD_FAILURE() << "the dialog in front is no file dialog";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<QDialog*>(w))
                    other->reject();
            return;
        }
        EXPECT_EQ(dialog->objectName(), "CommonDialog1");
        shownFilter = dialog->selectedNameFilter();
        shownFolder = dialog->directory().absolutePath();
        // When QUILLMERE_LAYOUT_SHOTS names a folder, the dialog is saved there as an image for
        // inspection.
        if (const QString shots = qEnvironmentVariable("QUILLMERE_LAYOUT_SHOTS"); !shots.isEmpty())
            dialog->grab().save(QDir(shots).filePath(QStringLiteral("CommonDialog1.png")));
        dialog->selectNameFilter(QStringLiteral("(*.txt)"));
        // The typed name matches neither filter's suffix. It must come back unchanged as "表.xls",
        // with filterIndex 0 for the switched-to "(*.txt)".
        dialog->selectFile(QStringLiteral("表.xls"));
        static_cast<QDialog*>(dialog)->accept(); // as the 保存 button does
    });
    const std::optional<qm::ChosenFile> choice = qm::chooseFileAndFilter(nullptr, request);
    EXPECT_EQ(shownFilter, "(*.xlsx)");
    EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->filterIndex, 0);
    EXPECT_EQ(QFileInfo(choice->path).fileName(), "表.xls");
}

// An open dialog proposes the request's file name and lists an entry of several patterns as one filter.
TEST_F(WindowLayer, FileDialogProposesTheFileNameAndListsSeveralPatternsAsOneFilter) {
    QTemporaryDir folder;
    // A real file must exist for an open dialog to accept the name "old.xls".
    writeBytes(folder.filePath(QStringLiteral("old.xls")), "legacy");
    qm::FileDialogRequest request;
    request.mode = qm::FileDialogRequest::Open;
    request.initialDir = folder.path();
    request.fileName = QStringLiteral("storm_in.xlsx");
    // Several patterns in one entry, "*.xlsx *.xls", must be listed as a single filter labelled
    // "(*.xlsx *.xls)".
    request.filter = QStringLiteral("(*.xlsx *.xls)|*.xlsx *.xls|(*.txt)|*.txt");
    QString proposed;
    QStringList filters;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            driver.stop();
            filters = dialog->nameFilters();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the file dialog has no name box";
                dialog->reject();
                return;
            }
            // The name box is read before being overwritten, to see the request's fileName
            // proposed.
            proposed = name->text();
            name->setText(QStringLiteral("old.xls"));
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    driver.start();
    bool gaveUp = false;
    QTimer::singleShot(kStateWaitMs, &driver, [&] { // never hang the suite
        gaveUp = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w))
                dialog->reject();
    });
    const auto chosen = qm::chooseFileAndFilter(nullptr, request);
    ASSERT_FALSE(gaveUp) << "no file dialog was shown within " << kStateWaitMs / 1000 << " s";
    EXPECT_EQ(proposed, QStringLiteral("storm_in.xlsx"));
    EXPECT_EQ(filters, QStringList({QStringLiteral("(*.xlsx *.xls)"), QStringLiteral("(*.txt)")}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, folder.filePath(QStringLiteral("old.xls")));
    // Accepting under the first filter returns index 0 and the full path inside the folder.
    EXPECT_EQ(chosen->filterIndex, 0);
}
