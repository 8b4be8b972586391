// The messages of the windows that name a file the user chose or one of the program's own (a save that
// failed, another program's lock file, an import refused, the energy table, RFInt.ini, the copy of the
// segment list): the path, the lock file's user and machine, and the reason beneath stand exactly as they
// are, "%1" and "%2" among them. The chosen files lie in a folder named "引%1号%2", the program's own in a
// data folder named "数据%2%1".
#include "support/hostile_files.h"
#include "support/window_test.h"

#include "common/app_paths.h"
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/report_viewer.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_input_window.h"
#include "saves/file_replacement.h"
#include "shell/report_window.h"
#include "solar/building_solar_window.h"
#include "storm/storm_override.h"
#include "storm/storm_service_window.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Copies the string's UTF-16 code units as raw bytes in the host's byte order, two bytes a unit,
// with no byte-order mark and no terminator. The Microsoft Office case below uses it to build the
// owner file's UTF-16 name.
QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A workbook whose only sheet, `sheet`, holds the text "%1" in its number cell A1: the reader refuses it,
// saying so (`refusedSaid`).
QString refusedWorkbook(const QString& path, const QByteArray& sheet) {
    // The sheet name is pasted into the workbook XML as it stands, with no escaping, so callers
    // pass only names without quotes or markup. The cell's value is the literal text %1, never
    // substituted.
    return hostile::workbookWith(
        path, {{hostile::kWorkbookPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")") + hostile::kMainNamespace +
                                            R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                                            R"(<sheets><sheet name=")" + sheet + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
               {hostile::kSheetPart, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns=")") + hostile::kMainNamespace +
                                         R"("><sheetData><row r="1"><c r="A1"><v>%1</v></c></row></sheetData></worksheet>)"}});
}
QString refusedSaid(const QString& sheet) {
    // Joined by concatenation and not by arg(), so a sheet name such as %2 and the literal %1
    // reach the expected text unchanged; arg() would fill them in.
    return QStringLiteral("工作表“") + sheet + QStringLiteral("”已损坏（单元格“A1”应为数值，却是“%1”）。");
}

// Each test gets a temporary directory holding two folders whose names carry %1 and %2 in opposite
// orders. A message that put a path or reason through placeholder substitution would then show
// text other than the one expected.
class WindowMessages : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Both folders exist before the program starts. The data folder is set before
        // startProgram, so the program's own files resolve inside it from the first window on.
        ASSERT_TRUE(QDir().mkdir(folder()));
        ASSERT_TRUE(QDir().mkdir(dataFolder()));
        qm::setUserDataDirForTests(dataFolder());
        startProgram();
        // From here on, every file dialog the program asks for is answered with chosen_, read at
        // the moment of the request.
        qm::setFileDialogHook([this](const qm::FileDialogRequest&) { return chosen_; });
    }
    void TearDown() override {
        // TearDown runs in the reverse order of SetUp: the hook is cleared first, and the data
        // folder is reset only after the base teardown.
        qm::setFileDialogHook({});
        WindowTest::TearDown();
        qm::setUserDataDirForTests({});
    }
    QString folder() const { return dir_.filePath(QStringLiteral("引%1号%2")); }
    QString dataFolder() const { return dir_.filePath(QStringLiteral("数据%2%1")); }

    // Saves the report as 保存 in the report window does, into `path`.
    void saveReport(const QString& path) {
        // Set before the save is triggered, because the dialog hook reads chosen_ only when the
        // save asks for a file.
        chosen_ = path;
        qm::showReport(QStringLiteral("计算书"));
        // ASSERT_NE in a void helper returns from the helper only, not from the test. The caller
        // still reads the last message, which then fails its comparison.
        auto* viewer = qobject_cast<Form9*>(qm::forms().find(QStringLiteral("Form9")));
        ASSERT_NE(viewer, nullptr);
        viewer->findChild<QAction*>(QStringLiteral("保存"))->trigger();
    }
    // The segment list of the detailed face, shown, its menu command `name` run on `path`.
    void segmentListCommand(const char* name, const QString& path) {
        chosen_ = path;
        // The detailed face is shown first, then its segment list, which is shown and activated
        // before its menu action is looked up. A missing action fails the helper with the
        // command's name.
        form<Form13b>()->Show();
        Form13c* list = form<Form13c>();
        list->Show();
        ASSERT_TRUE(activate(list));
        // Command names are passed as UTF-8 char strings, hence fromUtf8.
        QAction* action = list->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    // Exports a row into the energy table as the building's solar balance does, once it has computed.
    void exportEnergyRow() {
        // open returns the base type, so the cast relies on the form name, and the null check
        // guards a form that did not open.
        auto* balance = static_cast<Form23e*>(open(QStringLiteral("Form23e")));
        ASSERT_NE(balance, nullptr);
        // Command1 is clicked before Command3 so the balance has computed by the time the row is
        // exported.
        type(balance->Text11, QStringLiteral("1.5"));
        type(balance->Text9, QStringLiteral("0"));
        click(balance->Command1);
        click(balance->Command3);
    }

    QTemporaryDir dir_;
    // Empty until a helper sets a path.
    std::optional<qm::ChosenFile> chosen_;
};

} // namespace

TEST_F(WindowMessages, QuoteThePathsAndTheLockFileAsTheyStand) {
    // Captures the fixture, so each case reads the most recent message at the moment it runs.
    const auto last = [this] { return lastMessage(); };
    const struct {
        const char* what;
        std::function<QString()> shown; // acts as the user does; the message to read
        QString said;
    } cases[] = {
        {"a report that cannot be saved",
         [&] {
             // A FIFO at the chosen path is not a regular file. The save fails, and the reason
             // stands on the line below the path.
             saveReport(hostile::makeFifo(folder() + QStringLiteral("/报告%2.txt")));
             return last();
         },
         QStringLiteral("文件未能保存：") + folder() + QStringLiteral("/报告%2.txt\r\n不是普通文件。")},
        {"a report saved over a file open in LibreOffice",
         [&] {
             writeBytes(folder() + QStringLiteral("/报告%1.txt"), "旧");
             // The lock file gives user, machine and time as day.month.year, for example
             // 13.12.2026 19:23. The message shows the time reordered as 2026-12-13 19:23, and the
             // names keep their %1 and %2 as written.
             writeBytes(folder() + QStringLiteral("/.~lock.报告%1.txt#"), QStringLiteral("用户%1,user,机器%2,13.12.2026 19:23,file:///x;").toUtf8());
             // Declining means nothing is written. The question itself is the message the case
             // reads.
             answerNext(QMessageBox::No);
             saveReport(folder() + QStringLiteral("/报告%1.txt"));
             return last();
         },
         QStringLiteral("“报告%1.txt”已在 LibreOffice 中打开。\r\n用户：用户%1\r\n计算机：机器%2\r\n打开时间：2026-12-13 19:23\r\n"
                        "若仍然写入，LibreOffice 保存此文件时会覆盖本次保存的内容。\r\n是否仍要写入？")},
        {"a report saved over a file open in Microsoft Office",
         [&] {
             writeBytes(folder() + QStringLiteral("/报告%2.txt"), "旧");
             // The user's name in the machine's code page, padded to 54 bytes, then in UTF-16 after its length.
             const QString owner = folder() + QStringLiteral("/~$报告%2.txt");
             // Both name fields carry %2 and %1; the expected message shows the UTF-16 name after
             // the length, not the padded one.
             writeBytes(owner, (QByteArray(1, 4) + "%2%1").leftJustified(54, '\0') + QByteArray("\x06\x00", 2) + utf16(QStringLiteral("设计%2%1")));
             QFile file(owner);
             // The modification time set here is the one the message gives as the opening time.
             EXPECT_TRUE(file.open(QIODevice::ReadWrite) &&
                         file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(19, 23)), QFileDevice::FileModificationTime));
             file.close();
             answerNext(QMessageBox::No);
             saveReport(folder() + QStringLiteral("/报告%2.txt"));
             return last();
         },
         QStringLiteral("“报告%2.txt”已在 Microsoft Office 中打开。\r\n用户：设计%2%1\r\n打开时间：2026-12-13 19:23\r\n"
                        "若仍然写入，Microsoft Office 保存此文件时会覆盖本次保存的内容。\r\n是否仍要写入？")},
        {"a workbook the segment list's import refuses",
         [&] {
             // The only sheet is named %2, and its A1 holds text where a number is required, so
             // the import refuses it. The message shows the path, a general line and the sheet's
             // own reason.
             segmentListCommand("导入", refusedWorkbook(folder() + QStringLiteral("/管段%1.xlsx"), "%2"));
             return last();
         },
         QStringLiteral("文件无法读取：") + folder() + QStringLiteral("/管段%1.xlsx\r\n文件不是可以读取的工作簿。\r\n") + refusedSaid(QStringLiteral("%2"))},
        {"a workbook without Sheet1 the segment list's export is to write into",
         [&] {
             // The workbook lacks Sheet1, so the export refuses to write into it and lists the
             // sheets it does hold.
             segmentListCommand("导出", refusedWorkbook(folder() + QStringLiteral("/管段%2.xlsx"), "%2"));
             return last();
         },
         QStringLiteral("文件未能保存：") + folder() + QStringLiteral("/管段%2.xlsx\r\n工作簿中没有工作表“Sheet1”。\r\n工作簿中的工作表：%2。")},
        {"a text import of more segments than the list takes",
         [&] {
             const QString path = folder() + QStringLiteral("/管段%2.txt");
             // 196611 empty lines, three times 65537, far past the 65536-line limit the message
             // names.
             writeBytes(path, QByteArray(3 * 65537, '\n'));
             segmentListCommand("导入", path);
             return last();
         },
         QStringLiteral("文件未能全部导入：") + folder() + QStringLiteral("/管段%2.txt\r\n文件中的管段超过 65536 行，只导入了前 65536 行。")},
        {"the energy table exported",
         [&] {
             // No energy table exists yet in the fresh data folder, so the export succeeds and
             // names the table's path.
             exportEnergyRow();
             return last();
         },
         QStringLiteral("导出成功！请查看“") + dataFolder() + QStringLiteral("/建筑能耗表.xlsx”")},
        {"an energy table the export refuses",
         [&] {
             // Only the file left at the table's path matters; the returned path is not needed.
             refusedWorkbook(dataFolder() + QStringLiteral("/建筑能耗表.xlsx"), "Sheet1");
             exportEnergyRow();
             return last();
         },
         QStringLiteral("“") + dataFolder() + QStringLiteral("/建筑能耗表.xlsx”不是可以读取的工作簿，未能导出。\r\n") + refusedSaid(QStringLiteral("Sheet1"))},
        {"RFInt.ini that cannot be read",
         [&] {
             // RFInt.ini becomes a link to /dev/zero, which is not a regular file. Creating the
             // window is enough to bring up the message that the built-in parameters are used.
             hostile::makeLink(qm::storm::overrideFilePath(), QStringLiteral("/dev/zero"));
             form<Form13>();
             return last();
         },
         QStringLiteral("无法读取“") + dataFolder() + QStringLiteral("/RFInt.ini”：不是普通文件。\r\n其中保存的暴雨强度公式参数未能使用，现用内置参数。")},
        {"RFInt.ini that cannot be saved",
         [&] {
             hostile::makeLink(qm::storm::overrideFilePath(), QStringLiteral("/dev/zero"));
             // The save refuses to write over a file it could not read, and says so.
             form<Form13>()->Command4->click();
             return last();
         },
         QStringLiteral("未能保存：无法读取“") + dataFolder() +
             QStringLiteral("/RFInt.ini”：不是普通文件。\r\n其中保存的暴雨强度公式参数未能使用，为免丢失它们，本次未写入此文件。")},
        {"RFInt.ini whose turn's name holds something else",
         [&] {
             // The turn's name is made a symbolic link, to a name in the data folder, so the save
             // stops and asks the user to move it.
             hostile::makeLink(dataFolder() + QStringLiteral("/.RFInt.ini.quillmere-turn"), dataFolder() + QStringLiteral("/别处"));
             form<Form13>()->Command4->click();
             return last();
         },
         QStringLiteral("未能保存“") + dataFolder() + QStringLiteral("/RFInt.ini”：“") + dataFolder() +
             QStringLiteral("/.RFInt.ini.quillmere-turn”是本程序在几台计算机同时保存此文件时轮流使用的名称，现在那里却是一个符号链接，"
                            "可能是有权写入此文件夹的人放在那里的。为免同时保存时丢失记录，本次未保存。请查看并移走它后再试。")},
        {"RFInt.ini while another window saves it",
         [&] {
             // This object holds the turn for the rest of the lambda. The window's save runs while
             // it is held, and the turn is given up when the lambda returns.
             qm::FileReplacement otherWindow(qm::storm::overrideFilePath());
             QString reason;
             EXPECT_TRUE(otherWindow.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
             form<Form13>()->Command4->click();
             return last();
         },
         QStringLiteral("未能保存：另一个窗口正在保存“") + dataFolder() + QStringLiteral("/RFInt.ini”，请稍后再试。")},
        {"the segment list's copy that cannot be written",
         [&] {
             // The copy's path is made a link to /dev/null, so writing it fails as not a regular
             // file.
             hostile::makeLink(qm::userDataFile(QStringLiteral("storm_in_temp.txt")), QStringLiteral("/dev/null"));
             auto* face = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
             EXPECT_NE(face, nullptr);
             if (!face)
                 return QString();
             // One segment's three values, written into row 1, columns 1 to 3 of the list's grid.
             const char* segment[] = {"100", "3801", "0.9"};
             for (int col = 1; col <= 3; ++col)
                 qm::setTextMatrix(form<Form13c>()->Grid1, 1, col, QString::fromUtf8(segment[col - 1]));
             click(face->Command1);
             // The first message is the one about the copy; later ones come from the table's
             // computation.
             return messages().empty() ? QString() : messages().front().text; // the table's own messages follow
         },
         QStringLiteral("管段数据未能写入文件“") + dataFolder() + QStringLiteral("/storm_in_temp.txt”：不是普通文件。\n计算继续进行。")},
    };
    // After each case, the windows are destroyed and their events settled, messages are cleared,
    // both folders are emptied and made again, and the program restarts. No case sees the files,
    // windows or messages of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as std::string so that a mismatch prints both texts.
        EXPECT_EQ(c.shown().toStdString(), c.said.toStdString());
        qm::forms().destroyAll();
        settle();
        clearMessages();
        ASSERT_TRUE(QDir(folder()).removeRecursively() && QDir().mkdir(folder()));
        ASSERT_TRUE(QDir(dataFolder()).removeRecursively() && QDir().mkdir(dataFolder()));
        startProgram();
    }
}
