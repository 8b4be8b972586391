// The report window's 保存 and the coordinate tool's 保  存 against hostile targets: a pipe, /dev/null
// behind a link and a name the file system does not take are refused at once with the reason in
// Chinese, nodes left as they were; a link to a regular file is written through.
#include "support/hostile_files.h"
#include "support/window_test.h"

#include "common/file_dialog.h"
#include "common/report_viewer.h"
#include "shell/coordinate_window.h"
#include "shell/report_window.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>

#include <functional>

namespace {

class SaveTargets : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        startProgram();
        qm::setFileDialogHook([this](const qm::FileDialogRequest&) { return chosen_; });
        ASSERT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        EXPECT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
        WindowTest::TearDown();
    }
    QString file(const QString& name) const { return dir_.filePath(name); }

    // Saves through `save` onto each hostile target, then onto a link to a regular file.
    void checkSaves(const std::function<void()>& save, const QByteArray& writtenStart, const char* success) {
        const QString fifo = hostile::makeFifo(file(QStringLiteral("pipe.txt")));
        const QString nullLink = hostile::makeLink(file(QStringLiteral("null.txt")), QStringLiteral("/dev/null"));
        const QString tooLong = file(hostile::overlongName(QStringLiteral(".txt")));
        const std::pair<QString, QString> targets[] = {
            {fifo, QStringLiteral("不是普通文件。")},
            {nullLink, QStringLiteral("不是普通文件。")},
            {tooLong, QStringLiteral("文件名过长。")},
        };
        for (const auto& [path, reason] : targets) {
            chosen_ = path;
            clearMessages();
            save();
            ASSERT_EQ(messages().size(), 1u) << path.toStdString();
            EXPECT_EQ(messages()[0].title, "Quillmere");
            EXPECT_EQ(messages()[0].text, QStringLiteral("文件未能保存：") + path + QStringLiteral("\r\n") + reason);
        }
        EXPECT_TRUE(hostile::isFifo(fifo));
        EXPECT_TRUE(hostile::isSymLink(nullLink) && hostile::isCharacterDevice(nullLink));

        const QString real = file(QStringLiteral("real.txt"));
        writeBytes(real, "old");
        chosen_ = hostile::makeLink(file(QStringLiteral("link.txt")), real);
        clearMessages();
        save();
        EXPECT_TRUE(hostile::isSymLink(*chosen_));
        EXPECT_TRUE(bytesOf(real).startsWith(writtenStart)) << bytesOf(real).toStdString();
        if (success)
            EXPECT_EQ(lastMessage(), QString::fromUtf8(success));
        else
            EXPECT_TRUE(messages().empty());
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    }

    QTemporaryDir dir_;
    std::optional<QString> chosen_;
};

} // namespace

TEST_F(SaveTargets, ReportWindowSave) {
    qm::showReport(QStringLiteral("计算书"));
    auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(viewer, nullptr);
    checkSaves([viewer] { viewer->findChild<QAction*>(QStringLiteral("保存"))->trigger(); },
               QStringLiteral("计算书").toUtf8(), nullptr);
    EXPECT_EQ(viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(), QStringLiteral("计算书"));
}

TEST_F(SaveTargets, CoordinateToolSave) {
    auto* tool = qobject_cast<Form33*>(open(QStringLiteral("Form33")));
    ASSERT_NE(tool, nullptr);
    type(control<QLineEdit>(tool, QStringLiteral("Text1")), QStringLiteral("100"));
    type(control<QLineEdit>(tool, QStringLiteral("Text2")), QStringLiteral("200"));
    checkSaves([this, tool] { click(control<QPushButton>(tool, QStringLiteral("Command3"))); },
               QStringLiteral("基准坐标: X=100,Y=200").toUtf8(), "导出成功！");
}

// The report saved over a file open in LibreOffice (its lock file beside it): the question first; 否
// writes nothing and says nothing more.
TEST_F(SaveTargets, ReportWindowSaveOverAFileOpenElsewhereAsks) {
    qm::showReport(QStringLiteral("计算书"));
    auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
    ASSERT_NE(viewer, nullptr);
    chosen_ = file(QStringLiteral("report.txt"));
    writeBytes(*chosen_, "old");
    // The fixture's machine and time are fixed by scripts/make_lock_file_fixtures.py.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/libreoffice_lock_file"), file(QStringLiteral(".~lock.report.txt#"))));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        clearMessages();
        answerNext(answer);
        viewer->findChild<QAction*>(QStringLiteral("保存"))->trigger();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text,
                  QStringLiteral("“report.txt”已在 LibreOffice 中打开。\r\n用户：张三, 设计室\r\n计算机：vm\r\n打开时间：2026-12-13 19:23\r\n"
                                 "若仍然写入，LibreOffice 保存此文件时会覆盖本次保存的内容。\r\n是否仍要写入？"));
        EXPECT_EQ(bytesOf(*chosen_) == "old", answer == QMessageBox::No);
    }
}
