/*
 * Checks the program shell: the change-log text and the version strings cut from its first header,
 * the splash timer that brings up the main window, what the main window shows once loaded, menu
 * items that follow control files in a folder, and how opening and closing calculator windows
 * minimise and restore the main window. The ChangeLog cases need no window. The fixture cases
 * share WindowTest, whose startProgram, forms registry, message log and settle helpers they all
 * drive, and each starts the program itself before touching a control.
 */
#include "shell/change_log.h"
#include "shell/main_window.h"
#include "shell/menu_tree.h"
#include "shell/splash_window.h"
#include "support/window_test.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

TEST(ChangeLog, HasTheFixedFormNewestFirst) {
    const QString log = qm::changeLogText();
    // The log uses CRLF only: it has no trailing line end, and the pattern finds any LF that has
    // no CR before it.
    EXPECT_FALSE(log.endsWith(QStringLiteral("\n")));
    EXPECT_FALSE(log.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    // Entries are separated by one empty line, so splitting on a doubled CRLF gives one piece per
    // version.
    const QStringList entries = log.split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(entries.size(), 57);
    // 57 headers, 169 change lines and 56 empty lines.
    EXPECT_EQ(log.split(QStringLiteral("\r\n")).size(), 282);
    // The length in UTF-16 code units pins the whole text, so any added, removed or changed
    // character fails this check.
    EXPECT_EQ(log.size(), 6126);
    // The newest entry comes first, and its header has two blanks before Build.
    EXPECT_TRUE(entries.first().startsWith(QStringLiteral("版本号：4.5.10  Build_2015_03_15\r\n")));
    // A header may have two or three blanks before Build, underscores or hyphens as separators,
    // and a one- or two-digit last field.
    const QRegularExpression header(QStringLiteral("^版本号：\\S.*\\S {2,3}Build[_-]\\d{4}[_-]\\d{2}[_-]\\d{1,2}$"));
    for (const QString& entry : entries) {
        const QStringList lines = entry.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(header.match(lines.first()).hasMatch()) << lines.first().toStdString();
        // Each entry has its header and one to twelve numbered change lines.
        ASSERT_GE(lines.size(), 2);
        ASSERT_LE(lines.size(), 13);
        for (int i = 1; i < lines.size(); ++i) {
            // Numbers below 10 take a dot and two blanks, larger ones a dot and one blank, so "9.
            // " and "10. " are the same width.
            const QString number = QString::number(i) + (i < 10 ? QStringLiteral(".  ") : QStringLiteral(". "));
            EXPECT_TRUE(lines[i].startsWith(number)) << lines[i].toStdString();
        }
    }
}

TEST(ChangeLog, VersionTextsComeFromTheFirstLine) {
    // verNum keeps the blanks that follow the version, and buildDate keeps the CRLF that ends the
    // header line.
    const qm::VersionTexts v = qm::versionTexts(qm::changeLogText());
    EXPECT_EQ(v.verNum, QStringLiteral("版本号：4.5.10  "));
    EXPECT_EQ(v.verShort, QStringLiteral("4.5.10"));
    EXPECT_EQ(v.buildDate, QStringLiteral("Build_2015_03_15\r\n"));
    // A header with three blanks before "Build" would leave one blank on the short version.
    EXPECT_EQ(qm::versionTexts(QStringLiteral("版本号：4.5.5   Build_2014_9_1\r\n1.  x")).verShort,
              QStringLiteral("4.5.5 "));
}

// Shell adds nothing to WindowTest; it only gives the window cases their own suite name.
class Shell : public WindowTest {};

TEST_F(Shell, SplashBringsUpTheMainWindowOnTheFourthTick) {
    // load makes the splash without showing it; Text1 starts at 0, and Show starts Timer1 at 100
    // ms.
    auto* splash = static_cast<Logo1*>(qm::forms().load(QStringLiteral("Logo1")));
    EXPECT_EQ(splash->Text1->text(), QStringLiteral("0"));
    splash->Show();
    EXPECT_TRUE(splash->Timer1->isActive());
    EXPECT_EQ(splash->Timer1->interval(), 100);
    // Ticks are called directly instead of waited for. Each one counts up in Text1 and lengthens
    // Label5 by five squares, from 10 after the first tick to 20 after the third, while Home stays
    // unloaded.
    for (int tick = 1; tick <= 3; ++tick) {
        splash->Timer1_Timer();
        EXPECT_EQ(splash->Text1->text(), QString::number(tick));
        EXPECT_EQ(splash->Label5->text(), QString(5 * (tick + 1), QChar(0x25A0)));
        EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Home")));
    }
    // The fourth tick stops the timer, hides the splash and loads and shows Home.
    splash->Timer1_Timer();
    EXPECT_FALSE(splash->Timer1->isActive());
    EXPECT_FALSE(splash->isVisible());
    ASSERT_TRUE(qm::forms().isLoaded(QStringLiteral("Home")));
    EXPECT_TRUE(qm::forms().find(QStringLiteral("Home"))->isVisible());
    EXPECT_TRUE(qm::forms().isLoaded(QStringLiteral("Logo1"))) << "the splash stays loaded for the credit lines";
}

TEST_F(Shell, MainWindowLoad) {
    auto* main = static_cast<Home*>(startProgram());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillmere_4.5.10"));
    EXPECT_EQ(main->VerShort->text(), QStringLiteral("4.5.10"));
    EXPECT_EQ(main->VerNum->text(), QStringLiteral("版本号：4.5.10  "));
    EXPECT_EQ(main->Update->text(), qm::changeLogText());
    EXPECT_TRUE(main->Check1->isChecked());
    // Label2 holds four lines separated by CRLF.
    EXPECT_EQ(main->Label2->text().split(QStringLiteral("\r\n")).size(), 4);
    EXPECT_TRUE(main->Label2->text().startsWith(QStringLiteral("本软件可通过网络等途径自由下载、传播，")));
    auto* splash = static_cast<Logo1*>(qm::forms().find(QStringLiteral("Logo1")));
    // This reads the splash's caption2, so it relies on the splash staying loaded after Home
    // appears.
    EXPECT_EQ(main->caption2->text(), splash->caption2->text());
    // Check1 is the lowest visible control; the short version lies below the visible area.
    EXPECT_LE(main->Check1->geometry().bottom(), main->client()->height());
    EXPECT_GE(main->VerShort->geometry().top(), main->client()->height());
    // Image1 is centred in Frame1 by integer division of the spare width.
    EXPECT_EQ(main->Image1->x(), (main->Frame1->width() - main->Image1->width()) / 2);
}

TEST_F(Shell, ControlFileItemsFollowTheFilesInTheProgramFolder) {
    auto* main = static_cast<Home*>(startProgram());
    struct Case {
        bool grid, dialog;
    };
    // All four combinations of the two control files. Both items are made visible first, so a
    // hidden item can only come from applyControlFileVisibility.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        QTemporaryDir dir;
        // An empty file made by opening for writing is enough; only its presence is checked.
        if (c.grid)
            QFile(dir.filePath(QStringLiteral("MSFLXGRD.OCX"))).open(QIODevice::WriteOnly);
        if (c.dialog)
            QFile(dir.filePath(QStringLiteral("comdlg32.OCX"))).open(QIODevice::WriteOnly);
        main->表格控件->setVisible(true);
        main->对话框控件->setVisible(true);
        main->applyControlFileVisibility(dir.path());
        // The parent menu shows when either file is there.
        EXPECT_EQ(main->注册控件->menuAction()->isVisible(), c.grid || c.dialog);
        // With neither file the two items are not checked, since their parent menu is hidden
        // anyway.
        if (c.grid || c.dialog) {
            EXPECT_EQ(main->表格控件->isVisible(), c.grid);
            EXPECT_EQ(main->对话框控件->isVisible(), c.dialog);
        }
    }
    QTemporaryDir dir;
    // A folder with the grid file's name and a file with another case and an added suffix must
    // both be ignored.
    QDir(dir.path()).mkdir(QStringLiteral("MSFLXGRD.OCX"));
    QFile(dir.filePath(QStringLiteral("msflxgrd.ocx.bak"))).open(QIODevice::WriteOnly);
    main->applyControlFileVisibility(dir.path());
    EXPECT_FALSE(main->注册控件->menuAction()->isVisible()) << "a folder of that name does not count";
}

TEST_F(Shell, EveryMenuItemOpensItsWindowAndClosingBringsTheMainWindowBack) {
    auto* main = static_cast<Home*>(startProgram());
    // For each window that menuWindows lists, every calculator menu is scanned for the item whose
    // target names it; if several do, the last one found is used.
    for (const qm::WindowInfo& info : qm::menuWindows()) {
        const QString name = QString::fromUtf8(info.name);
        SCOPED_TRACE(name.toStdString());
        // The main window is shown and set to state 0 before each item, so every case starts
        // alike.
        main->Show();
        main->setWindowStateValue(0);
        QAction* item = nullptr;
        for (const qm::MenuDefinition& menu : qm::calculatorMenus())
            for (const qm::MenuItem& m : menu.items)
                if (m.target && name == QString::fromUtf8(m.target))
                    item = main->menuControl(QString::fromUtf8(m.control));
        ASSERT_NE(item, nullptr);
        item->trigger();
        FormBase* window = qm::forms().find(name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(info.caption) + QStringLiteral("_4.5.10"));
        // These windows open and close without changing the main window's state.
        if (info.leavesHomeAlone) {
            EXPECT_EQ(main->WindowState(), 0);
            window->close();
            EXPECT_EQ(main->WindowState(), 0);
            settle();
            continue;
        }
        // Any other window minimises the main window, state 1, when it opens; closing brings the
        // main window back.
        EXPECT_EQ(main->WindowState(), 1);
        window->close();
        settle();
        EXPECT_TRUE(main->isVisible());
        // A few windows leave a minimised main window minimised when closed by the close box.
        const QStringList keepMinimised{QStringLiteral("Form0a"), QStringLiteral("Form0b"), QStringLiteral("Form20")};
        if (!keepMinimised.contains(name)) {
            EXPECT_EQ(main->WindowState(), 0);
        }
        // After closing, the window is either unloaded or hidden.
        EXPECT_FALSE(qm::forms().find(name) && qm::forms().find(name)->isVisible());
    }
}

TEST_F(Shell, OpeningFollowsTheNewWindowCheckBoxAndReusesAnOpenWindow) {
    auto* main = static_cast<Home*>(startProgram());
    // With Check1 off, opening a calculator hides the main window instead of minimising it.
    main->Check1->setChecked(false);
    main->OpenCalculator(QStringLiteral("Form11"));
    EXPECT_FALSE(main->isVisible());
    FormBase* first = qm::forms().find(QStringLiteral("Form11"));
    first->setWindowTitle(QStringLiteral("kept"));
    main->Show();
    main->Check1->setChecked(true);
    // A second open of a loaded window returns the same object without running its load again,
    // which the kept title proves.
    main->OpenCalculator(QStringLiteral("Form11"));
    EXPECT_EQ(main->WindowState(), 1);
    EXPECT_EQ(qm::forms().find(QStringLiteral("Form11")), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("kept")) << "Form_Load does not run again";
    // Command3 on Form11 returns to the main window, restoring state 0 and making it visible.
    click(first->findChild<QPushButton*>(QStringLiteral("Command3")));
    EXPECT_EQ(main->WindowState(), 0);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(Shell, ClosingTheMainWindowEndsTheProgramWithoutOtherClosingCode) {
    auto* main = static_cast<Home*>(startProgram());
    main->OpenCalculator(QStringLiteral("Form14"));
    main->Show();
    // Closing Home counts one program end while Form14 stays visible; the 退出 item then counts a
    // second.
    main->close();
    EXPECT_EQ(programEnds(), 1);
    EXPECT_TRUE(qm::forms().find(QStringLiteral("Form14"))->isVisible()) << "no other window ran its closing code";
    main->menuControl(QStringLiteral("退出"))->trigger();
    EXPECT_EQ(programEnds(), 2);
}

TEST_F(Shell, CalculatorCommandStartsTheDesktopCalculatorOrSaysThereIsNone) {
    auto* main = static_cast<Home*>(startProgram());
    // PATH points at an empty temporary folder, so no desktop calculator can be found; the command
    // shows one message and leaves the main window at state 0.
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir bin;
    qputenv("PATH", bin.path().toLocal8Bit());
    main->menuControl(QStringLiteral("计算器"))->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(main->WindowState(), 0);

    // An executable script named xcalc on that PATH touches a marker file, so its run can be seen.
    const QString marker = bin.filePath(QStringLiteral("started"));
    QFile script(bin.filePath(QStringLiteral("xcalc")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    main->menuControl(QStringLiteral("计算器"))->trigger();
    // PATH is restored right after the trigger; the count staying at one shows the second trigger
    // gave no message.
    qputenv("PATH", oldPath);
    EXPECT_EQ(messages().size(), 1u);
    // The process starts asynchronously, so the marker is polled for up to kStateWaitMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, kStateWaitMs));
}

} // namespace
