// The report window: reports replace each other, the change log, saving, the size rules.
#include "support/window_test.h"

#include "common/file_dialog.h"
#include "common/report_viewer.h"
#include "common/twips.h"
#include "shell/help_menu.h"
#include "shell/report_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Every file dialog request is recorded in requests_ and answered with chosen_. An empty chosen_
// is the cancelled case.
class ReportWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        home_ = startProgram();
        qm::setFileDialogHook([this](const qm::FileDialogRequest& request) {
            requests_.push_back(request);
            return chosen_;
        });
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        WindowTest::TearDown();
    }

    // Null while the report window is not loaded. text() and save() dereference it, so they are
    // used only after showReport.
    Form9* viewer() { return qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9"))); }
    QPlainTextEdit* text() { return control<QPlainTextEdit>(viewer(), QStringLiteral("Text1")); }
    void save() { viewer()->findChild<QAction*>(QStringLiteral("保存"))->trigger(); }

    FormBase* home_ = nullptr;
    QTemporaryDir dir_;
    std::optional<QString> chosen_;
    std::vector<qm::FileDialogRequest> requests_;
};

TEST_F(ReportWindowTest, ReportReplacesThePreviousTextAndKeepsTheCaption) {
    qm::showReport(QStringLiteral("第一份计算书"));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->isVisible());
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10"));
    qm::showReport(QStringLiteral("第二份\r\n两行"));
    // The new text replaces the old one entirely, and its CRLF ends show as plain line feeds in
    // the edit box.
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("第二份\n两行"));
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10"));
}

TEST_F(ReportWindowTest, ChangeLogShowsTheLogWithMarkedCaptionUntilTheWindowCloses) {
    qm::showReport(QStringLiteral("某计算书"));
    // The change log goes through the same report window, which already holds a report.
    qm::help::更新日志_Click(home_);
    const QString log = home_->findChild<QLabel*>(QStringLiteral("Update"))->text();
    EXPECT_TRUE(log.startsWith(QStringLiteral("版本号：4.5.10  Build_2015_03_15")));
    // The edit box holds the label's log with each CRLF turned into a line feed.
    EXPECT_EQ(text()->toPlainText(), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10(更新日志)"));
    EXPECT_TRUE(home_->isVisible());
    EXPECT_EQ(home_->WindowState(), 0);

    // A later report keeps the marked caption; a second use while open marks it again.
    qm::showReport(QStringLiteral("另一份"));
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10(更新日志)"));
    qm::help::更新日志_Click(home_);
    // Each use while the window is open appends the mark again; marks are never collapsed.
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10(更新日志)(更新日志)"));

    // Closed and reopened: a fresh window with the plain caption.
    viewer()->findChild<QAction*>(QStringLiteral("返回"))->trigger();
    // Lets the close be processed before checking that the window is no longer loaded.
    settle();
    EXPECT_FALSE(qm::forms().isLoaded(QStringLiteral("Form9")));
    qm::help::更新日志_Click(home_);
    EXPECT_EQ(viewer()->windowTitle(), QStringLiteral("Quillmere_4.5.10(更新日志)"));
}

TEST_F(ReportWindowTest, SaveWritesTheEditedTextWithCrLfEnds) {
    qm::showReport(QStringLiteral("管道长度 20 m\r\n终点标高 9.9 m"));
    text()->appendPlainText(QStringLiteral("用户补充"));
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("计算书"));
    save();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].mode, qm::FileDialogRequest::Save);
    // The filter is a list of alternating description|pattern pairs, and index 0 selects the .txt
    // pair.
    EXPECT_EQ(requests_[0].filter, QStringLiteral("(*.txt)|*.txt|(*.dat)|*.dat"));
    EXPECT_EQ(requests_[0].filterIndex, 0);
    EXPECT_TRUE(requests_[0].overwritePrompt);
    EXPECT_EQ(requests_[0].initialDir, qm::documentsDir());
    // A name without extension is used as typed.
    EXPECT_EQ(bytesOf(*chosen_), QStringLiteral("管道长度 20 m\r\n终点标高 9.9 m\r\n用户补充\r\n").toUtf8());
    // No extension is added: the file is written at the name chosen, and no .txt twin is written.
    EXPECT_FALSE(QFile::exists(*chosen_ + QStringLiteral(".txt")));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(viewer()->isVisible());
}

TEST_F(ReportWindowTest, EmptyReportSavesAsCrLfAlone) {
    qm::showReport(QString());
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("empty.dat"));
    save();
    // Even an empty report gets one line end.
    EXPECT_EQ(bytesOf(*chosen_), QByteArray("\r\n"));
}

TEST_F(ReportWindowTest, CancelledSaveWritesNothingAndSaysNothing) {
    qm::showReport(QStringLiteral("计算书"));
    chosen_.reset();
    save();
    // The dialog is still requested once, but nothing is written and no message appears.
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(ReportWindowTest, ReadOnlyFileIsNotReplacedAndTheFailureIsShown) {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("old.txt"));
    writeBytes(path, "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    qm::showReport(QStringLiteral("新计算书"));
    chosen_ = path;
    save();
    // The read-only file keeps its bytes and its permissions, and the edited text stays in the
    // window.
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_FALSE(QFile::permissions(path) & QFileDevice::WriteOwner);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("新计算书"));
    // Gives the owner write permission back at the end of the test.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ReportWindowTest, UnwritableFolderFailureIsShownAndTextStays) {
    qm::showReport(QStringLiteral("计算书"));
    // The folder does not exist, so the save fails without creating it.
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("no such folder/report.txt"));
    save();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_FALSE(QFile::exists(*chosen_));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("计算书"));
}

TEST_F(ReportWindowTest, WindowKeepsItsMinimumSizeAndTheTextBoxFollows) {
    qm::showReport(QStringLiteral("计算书"));
    Form9* w = viewer();
    ASSERT_TRUE(activate(w));
    const auto outer = [w] { return w->frameGeometry().size(); };
    const auto expectTextBoxFollows = [&] {
        // The text box is 200 twips narrower and 780 twips lower than the window's outer frame,
        // and this holds after every resize.
        EXPECT_EQ(text()->width(), outer().width() - qm::twips(200));
        EXPECT_EQ(text()->height(), outer().height() - qm::twips(780));
    };
    settle();
    expectTextBoxFollows();
    EXPECT_EQ(w->BorderStyle(), 2);

    w->resize(w->width() + 60, w->height() + 40);
    settle();
    expectTextBoxFollows();
    EXPECT_EQ(w->BorderStyle(), 2);

    // Lower than 2000 twips: the height goes back to 2000, the border stays sizable.
    w->resize(w->width(), 60);
    settle();
    EXPECT_EQ(outer().height(), qm::twips(2000));
    EXPECT_EQ(w->BorderStyle(), 2);

    // Narrower than 4000 twips: the width goes back to 4000 and the border is fixed.
    w->resize(100, w->height());
    settle();
    EXPECT_EQ(outer().width(), qm::twips(4000));
    EXPECT_EQ(w->BorderStyle(), 1);
    // Minimum equal to maximum is how the fixed size shows.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    expectTextBoxFollows();
}

// Help menu commands other than the change log.
TEST_F(ReportWindowTest, DisclaimerIsFiveParagraphsWithoutTrailingBreak) {
    qm::help::免责声明_Click(home_);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    EXPECT_EQ(messages()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Paragraphs are split at blank lines, CRLF twice. Five pieces means four separators and no
    // blank line at the end.
    const QStringList paragraphs = messages()[0].text.split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(paragraphs.size(), 5);
    EXPECT_TRUE(paragraphs[0].startsWith(QStringLiteral("本软件可通过网络等途径自由下载、传播")));
    EXPECT_EQ(paragraphs[4], QStringLiteral("软件使用过程中，您有任何建议或意见，欢迎随时与作者联系，以便完善。谢谢!"));
    EXPECT_FALSE(messages()[0].text.endsWith(QLatin1Char('\n')));
}

TEST_F(ReportWindowTest, DesignBasisListsSixteenEntriesEachFollowedByAnEmptyLine) {
    qm::help::编制依据_Click(home_);
    ASSERT_EQ(messages().size(), 1u);
    const QString text = messages()[0].text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n")));
    QStringList entries = text.split(QStringLiteral("\r\n\r\n"));
    // Because the text ends in a blank line, the split yields a trailing empty piece; taking it
    // off leaves exactly the 16 entries.
    EXPECT_EQ(entries.takeLast(), QString());
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(entries[0], QStringLiteral("《防水套管》02S404"));
    EXPECT_EQ(entries[10], QStringLiteral("《给水排水设计手册》第1、2、5、12册 （第二版）"));
    // The trailing space is part of the entry as the text holds it.
    EXPECT_EQ(entries[14], QStringLiteral("《民用建筑太阳能热水系统应用技术规范》GB50364-2005 "));
    EXPECT_EQ(entries[15], QStringLiteral("《自动喷水灭火系统设计规范》GB50084-2001（2005年版）"));
}

TEST_F(ReportWindowTest, RegisterCommandsAskThenExplainNothingIsNeeded) {
    // Answering No leaves the question as the only message.
    answerNext(QMessageBox::No);
    qm::help::表格控件_Click(home_);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("程序运行出现“MSFLXGRD.OCX未注册”提示时请选择此项，是否继续？"));
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);

    clearMessages();
    // Answering Yes brings a second message explaining that no registration is needed.
    answerNext(QMessageBox::Yes);
    qm::help::对话框控件_Click(home_);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("程序运行出现“COMDLG32.ocx未注册”提示时请选择此项，是否继续？"));
    EXPECT_TRUE(messages()[1].text.contains(QStringLiteral("无需注册")));
    EXPECT_EQ(messages()[1].title, QStringLiteral("Quillmere"));
}

TEST_F(ReportWindowTest, WebPageCommandsOpenTheHomePageAndSayWhenTheyCannot) {
    std::vector<QUrl> opened;
    bool succeed = true;
    // The opener records each URL and reports success or failure through succeed, so no browser is
    // started.
    qm::help::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return succeed;
    });
    qm::help::我的网盘_Click(home_);
    qm::help::我的微博_Click(home_);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(qm::help::kHomePageUrl)));
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_TRUE(messages().empty());
    // The home window stays visible and its window state is unchanged after opening a page.
    EXPECT_EQ(home_->WindowState(), 0);
    EXPECT_TRUE(home_->isVisible());

    succeed = false;
    qm::help::我的网盘_Click(home_);
    // A failed open is reported to the user once.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    // Restores the default opener so later tests do not use this recorder.
    qm::help::setUrlOpener({});
}

TEST_F(ReportWindowTest, ContactMessageNamesTheHomePage) {
    qm::help::联系作者_Click(home_);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("Quillmere"));
    // The contact message names the same home page the web commands open.
    EXPECT_TRUE(messages()[0].text.contains(QString::fromLatin1(qm::help::kHomePageUrl)));
}

} // namespace
