// The segment list's files against damaged workbooks and hostile targets: a damaged .xls is refused
// with the import's message and the list stays; exports, the hydraulic table's 保存数据 and the list
// copy kept at each 计算 never wait on or replace a pipe or a device, and say why in Chinese.
#include "common/app_paths.h"
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/segment_input_window.h"
#include "saves/other_users.h"
#include "support/hostile_files.h"
#include "support/resource_use.h"
#include "support/window_test.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <iostream>
#include <optional>

#include <sys/resource.h>

namespace {

enum Filter { Xlsx = 0, Txt = 1 };

QByteArray fixtureBytes(const char* name) {
    return bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name));
}

// The workbook that took the import down: its allocation table and directory both start at the
// sector where the workbook stream starts.
QByteArray headerLoopWorkbook() {
    QByteArray bytes = fixtureBytes("no_sheet1.xls");
    qToLittleEndian<quint32>(0, bytes.data() + 0x4C);
    qToLittleEndian<quint32>(0, bytes.data() + 0x30);
    return bytes;
}

class SegmentFiles : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        startProgram();
        b = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
        ASSERT_NE(b, nullptr);
        c = form<Form13c>();
        qm::setFileDialogHook([this](const qm::FileDialogRequest&) { return chosen_; });
        ASSERT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
    }
    void TearDown() override {
        qm::setFileDialogHook({});
        EXPECT_TRUE(hostile::isCharacterDevice(QStringLiteral("/dev/null")));
        UserDataWindowTest::TearDown();
    }

    QString file(const QString& name) const { return dir_.filePath(name); }
    void segments() {
        const char* rows[3][3] = {{"100", "3801", "0.9"}, {"80", "5000", "0.6"}, {"120", "20000", "0.65"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                qm::setTextMatrix(c->Grid1, r + 1, col + 1, QString::fromUtf8(rows[r][col]));
    }
    QStringList list() const {
        QStringList cells;
        for (int r = 1; r < qm::Rows(c->Grid1); ++r)
            for (int col = 1; col <= 3; ++col)
                cells << qm::TextMatrix(c->Grid1, r, col);
        return cells;
    }
    void menu(QWidget* window, const char* name) {
        QAction* action = window->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        clearMessages();
        action->trigger();
    }
    void exportTo(const QString& path, Filter filter) {
        chosen_ = qm::ChosenFile(path, filter);
        menu(c, "导出");
    }
    void expectOneMessage(const QString& text) {
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text.toStdString(), text.toStdString());
    }

    QTemporaryDir dir_;
    std::optional<qm::ChosenFile> chosen_;
    Form13b* b = nullptr;
    Form13c* c = nullptr;
};

} // namespace

// Under either ending, and whether the list was to be kept or not, the damaged workbook is refused
// and the list stays as it was.
TEST_F(SegmentFiles, ADamagedLegacyWorkbookIsRefusedAndTheListStays) {
    segments();
    const QStringList before = list();
    for (const char* name : {"damaged.xls", "damaged.xlsx"}) {
        for (const QMessageBox::StandardButton keep : {QMessageBox::Yes, QMessageBox::No}) {
            const QString path = file(QString::fromUtf8(name));
            writeBytes(path, headerLoopWorkbook());
            chosen_ = qm::ChosenFile(path);
            answerNext(keep);
            menu(c, "导入");
            ASSERT_EQ(messages().size(), 2u) << name;
            EXPECT_EQ(messages()[1].title, "Quillmere");
            EXPECT_EQ(messages()[1].text, QStringLiteral("文件无法读取：") + path +
                                              QStringLiteral("\r\n文件不是可以读取的工作簿。\r\n"
                                                             "文件结构已损坏（目录的扇区链循环或与其他链交叉：其第 1 个扇区是扇区 0）。"));
            EXPECT_EQ(list(), before) << name;
        }
    }
}

// A workbook whose shared strings are cut short: the import refuses it, and the export into it refuses
// it with the import's reason, leaving it as it was.
TEST_F(SegmentFiles, AWorkbookTheImportRefusesIsNotExportedInto) {
    segments();
    const QStringList before = list();
    const QString path = file(QStringLiteral("cut.xlsx"));
    writeBytes(path, fixtureBytes("foreign_shared_strings_cut.xlsx"));
    chosen_ = qm::ChosenFile(path);
    answerNext(QMessageBox::No);
    menu(c, "导入");
    ASSERT_EQ(messages().size(), 2u);
    const QString prefix = QStringLiteral("文件无法读取：") + path + QStringLiteral("\r\n文件不是可以读取的工作簿。\r\n");
    ASSERT_TRUE(messages()[1].text.startsWith(prefix)) << messages()[1].text.toStdString();
    const QString reason = messages()[1].text.mid(prefix.size());
    EXPECT_TRUE(reason.startsWith(QStringLiteral("工作簿的共享文字已损坏（部件“xl/sharedStrings.xml”的 XML"))) << reason.toStdString();
    EXPECT_EQ(list(), before);

    exportTo(path, Xlsx);
    expectOneMessage(QStringLiteral("文件未能保存：") + path + QStringLiteral("\r\n文件不是可以读取的工作簿。\r\n") + reason);
    EXPECT_EQ(bytesOf(path), fixtureBytes("foreign_shared_strings_cut.xlsx"));
}

// Imports from a pipe that never ends, a device, and files beyond the sizes read (16 MB of text, 64 MB
// of workbook): refused at once, the list as it was.
TEST_F(SegmentFiles, ImportsReadOnlyRegularFilesOfSaneSize) {
    segments();
    const QStringList before = list();
    const hostile::EndlessFifo endless(file(QStringLiteral("endless.txt")));
    const QString zero = hostile::makeLink(file(QStringLiteral("zero.xlsx")), QStringLiteral("/dev/zero"));
    const QString largeText = hostile::makeLargeFile(file(QStringLiteral("large.txt")), 16 * 1024 * 1024 + 1);
    const QString largeBook = hostile::makeLargeFile(file(QStringLiteral("large.xlsx")), 64 * 1024 * 1024 + 1);
    const QString unreadable = QStringLiteral("文件无法读取：");
    const std::pair<QString, QString> cases[] = {
        {endless.path(), unreadable + endless.path() + QStringLiteral("\r\n不是普通文件。")},
        {zero, unreadable + zero + QStringLiteral("\r\n不是普通文件。")},
        {largeText, unreadable + largeText + QStringLiteral("\r\n文件过大（超过 16 MB）。")},
        {largeBook, unreadable + largeBook + QStringLiteral("\r\n文件过大（超过 64 MB）。")},
    };
    for (const auto& [path, message] : cases) {
        chosen_ = qm::ChosenFile(path);
        answerNext(QMessageBox::No);
        menu(c, "导入");
        ASSERT_EQ(messages().size(), 2u) << path.toStdString();
        EXPECT_EQ(messages()[1].title, "Quillmere");
        EXPECT_EQ(messages()[1].text, message);
        EXPECT_EQ(list(), before) << path.toStdString();
    }
}

// A workbook whose shared strings declare an entity of 4,000 characters and use it 300,000 times took
// 4.7 GB: refused with the import's message, naming the part, and the list stays.
TEST_F(SegmentFiles, AWorkbookMadeToTakeGigabytesIsRefusedAndTheListStays) {
    segments();
    const QStringList before = list();
    const QByteArray shared = R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY e ")" + QByteArray(4000, 'x') +
                              R"(">]><sst xmlns=")" + hostile::kMainNamespace + R"("><si><t>)" +
                              QByteArray("&e;").repeated(300'000) + "</t></si></sst>";
    const QString path = hostile::workbookWith(file(QStringLiteral("entities.xlsx")), {{hostile::kSharedStringsPart, shared}});
    chosen_ = qm::ChosenFile(path);
    answerNext(QMessageBox::No);
    menu(c, "导入");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Quillmere");
    EXPECT_EQ(messages()[1].text.toStdString(),
              (QStringLiteral("文件无法读取：") + path +
               QStringLiteral("\r\n文件不是可以读取的工作簿。\r\n工作簿的部件“xl/sharedStrings.xml”含有文档类型定义（DTD），工作簿不应含有它。"))
                  .toStdString());
    EXPECT_EQ(list(), before);
}

// 16 MB of bare line feeds made a grid row of every three lines (89 s, 7.6 GB): the text import stops
// where the workbook import stops, at 65,536 rows, and says so.
TEST_F(SegmentFiles, ATextImportStopsAt65536RowsAndSaysSo) {
    const QString path = file(QStringLiteral("feeds.txt"));
    writeBytes(path, QByteArray(16 << 20, '\n'));
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const qint64 processorBefore = processorMilliseconds();
    QElapsedTimer timer;
    timer.start();
    chosen_ = qm::ChosenFile(path);
    menu(c, "导入");
    const qint64 elapsed = timer.elapsed();
    const qint64 processor = processorMilliseconds() - processorBefore;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    expectOneMessage(QStringLiteral("文件未能全部导入：") + path +
                     QStringLiteral("\r\n文件中的管段超过 65536 行，只导入了前 65536 行。"));
    EXPECT_EQ(c->tongji->text(), "196608");
    EXPECT_EQ(qm::Rows(c->Grid1), 65538) << "rows 1 to 65536, and the one appended after the last";
    EXPECT_EQ(qm::TextMatrix(c->Grid1, 65537, 0), "65536-65537");
    // Processor time, which other tests running beside this one do not lengthen; against a hang, ctest's
    // time-out.
    EXPECT_LT(processor, 2500 * kSanitizerSlowdown * kBusyMachineSlowdown);
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, 300 * kSanitizerMemoryGrowth);
    std::cout << processor << " ms of processor time (" << elapsed << " ms), " << (after.ru_maxrss - before.ru_maxrss) / 1024 << " MB\n";
}

// A text of one 16 MB line took 31 s and 625 MB to come in as one cell: a line longer than a cell holds
// (32,767 characters, as in a workbook) ends the import with a message naming it, and the list stays.
// 16 MB of the longest lines a cell holds come in within seconds too; so does a GB18030 text behind a
// UTF-8 mark, which is refused.
TEST_F(SegmentFiles, TextImportsRefuseLinesLongerThanACellAndStayQuick) {
    const QByteArray longest(32767, '7');
    const QString unreadable = QStringLiteral("文件无法读取：");
    const QString tooLong = QStringLiteral("行过长（超过 32767 个字符，超出工作表单元格的限制），没有导入任何管段，数据列表未改变。");
    const struct {
        const char* what;
        QByteArray bytes;
        QString reason; // empty: imported
    } cases[] = {
        {"one line of 16 MB", QByteArray(16 << 20, '1'), QStringLiteral("第1") + tooLong},
        {"a fifth line one character too long", QByteArray("1\r\n2\r\n3\r\n4\r\n") + longest + "7\r\n6\r\n", QStringLiteral("第5") + tooLong},
        {"a line too long after a lone CR", QByteArray("1\r") + longest + "77", QStringLiteral("第2") + tooLong},
        {"GB18030 behind a UTF-8 mark", QByteArray("\xEF\xBB\xBF" "100\r\n\xB8\xF8\xCB\xAE\r\n0.9\r\n"),
         QStringLiteral("文件已损坏（开头标明为 UTF-8 文字，其后却有不是 UTF-8 的字节）。")},
        {"16 MB of the longest lines", (longest + "\r\n").repeated((16 << 20) / (longest.size() + 2)), {}},
    };
    for (const auto& t : cases) {
        segments();
        const QStringList before = list();
        const QString path = file(QStringLiteral("long.txt"));
        writeBytes(path, t.bytes);
        rusage usageBefore{};
        ::getrusage(RUSAGE_SELF, &usageBefore);
        const qint64 processorBefore = processorMilliseconds();
        QElapsedTimer timer;
        timer.start();
        chosen_ = qm::ChosenFile(path);
        answerNext(QMessageBox::No);
        menu(c, "导入");
        const qint64 elapsed = timer.elapsed();
        const qint64 processor = processorMilliseconds() - processorBefore;
        rusage usageAfter{};
        ::getrusage(RUSAGE_SELF, &usageAfter);
        const long grownMb = (usageAfter.ru_maxrss - usageBefore.ru_maxrss) / 1024;
        std::cout << t.what << ": " << processor << " ms of processor time (" << elapsed << " ms), " << grownMb << " MB\n";
        // Processor time, as above.
        EXPECT_LT(processor, 2500 * kSanitizerSlowdown * kBusyMachineSlowdown) << t.what;
        EXPECT_LT(grownMb, 300 * kSanitizerMemoryGrowth) << t.what;
        if (t.reason.isEmpty()) {
            ASSERT_EQ(messages().size(), 1u) << t.what; // the question whether to keep the list
            EXPECT_EQ(qm::TextMatrix(c->Grid1, 1, 1), QString::fromLatin1(longest)) << t.what;
            EXPECT_EQ(qm::TextMatrix(c->Grid1, 171, 1), QString::fromLatin1(longest)) << t.what;
            continue;
        }
        ASSERT_EQ(messages().size(), 2u) << t.what;
        EXPECT_EQ(messages()[1].title, "Quillmere");
        EXPECT_EQ(messages()[1].text, unreadable + path + QStringLiteral("\r\n") + t.reason) << t.what;
        EXPECT_EQ(list(), before) << t.what;
    }
}

// A pipe, /dev/null behind a link and a name the file system does not take, as text and as a
// workbook: refused at once with the reason, the nodes left as they were.
TEST_F(SegmentFiles, ExportsRefuseWhatIsNoRegularFileAndSayWhy) {
    segments();
    const QString fifoText = hostile::makeFifo(file(QStringLiteral("pipe.txt")));
    const QString fifoBook = hostile::makeFifo(file(QStringLiteral("pipe.xlsx")));
    const QString nullText = hostile::makeLink(file(QStringLiteral("null.txt")), QStringLiteral("/dev/null"));
    const QString nullBook = hostile::makeLink(file(QStringLiteral("null.xlsx")), QStringLiteral("/dev/null"));
    const QString longText = file(hostile::overlongName(QStringLiteral(".txt")));
    const QString longBook = file(hostile::overlongName(QStringLiteral(".xlsx")));
    const QString unsaved = QStringLiteral("文件未能保存：");
    const QString sheetReason = QStringLiteral("\r\n文件无法写入。");
    const struct {
        QString path;
        Filter filter;
        QString message;
    } cases[] = {
        {fifoText, Txt, unsaved + fifoText + QStringLiteral("\r\n不是普通文件。")},
        {fifoBook, Xlsx, unsaved + fifoBook + sheetReason + QStringLiteral("\r\n不是普通文件。")},
        {nullText, Txt, unsaved + nullText + QStringLiteral("\r\n不是普通文件。")},
        {nullBook, Xlsx, unsaved + nullBook + sheetReason + QStringLiteral("\r\n不是普通文件。")},
        {longText, Txt, unsaved + longText + QStringLiteral("\r\n文件名过长。")},
        {longBook, Xlsx, unsaved + longBook + sheetReason + QStringLiteral("\r\n文件名过长。")},
    };
    for (const auto& t : cases) {
        exportTo(t.path, t.filter);
        expectOneMessage(t.message);
    }
    EXPECT_TRUE(hostile::isFifo(fifoText) && hostile::isFifo(fifoBook));
    EXPECT_TRUE(hostile::isSymLink(nullText) && hostile::isCharacterDevice(nullText));
    EXPECT_TRUE(hostile::isSymLink(nullBook) && hostile::isCharacterDevice(nullBook));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);

    // A link to a regular file is written through and stays a link.
    const QString real = file(QStringLiteral("real.txt"));
    writeBytes(real, "old");
    const QString link = hostile::makeLink(file(QStringLiteral("link.txt")), real);
    exportTo(link, Txt);
    expectOneMessage(QStringLiteral("导出成功！"));
    EXPECT_TRUE(hostile::isSymLink(link));
    EXPECT_TRUE(bytesOf(real).startsWith("100\r\n3801\r\n0.9\r\n")) << bytesOf(real).toStdString();
}

// 保存数据 of the hydraulic table, as text and as a workbook, onto a pipe and onto /dev/null.
TEST_F(SegmentFiles, TheHydraulicTableIsNotSavedOntoAPipeOrADevice) {
    segments();
    click(b->Command1);
    Form13d* d = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible()) << lastMessage().toStdString();
    const QString fifo = hostile::makeFifo(file(QStringLiteral("pipe.xlsx")));
    const QString nullLink = hostile::makeLink(file(QStringLiteral("null.txt")), QStringLiteral("/dev/null"));
    enum { TableTxt = 0, TableXlsx = 1 };
    for (const auto& [path, filter] : {std::pair{fifo, TableXlsx}, std::pair{fifo, TableTxt},
                                       std::pair{nullLink, TableXlsx}, std::pair{nullLink, TableTxt}}) {
        chosen_ = qm::ChosenFile(path, filter);
        clearMessages();
        d->SaveResultsMenu->trigger();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text, QStringLiteral("文件未能保存：") + path + QStringLiteral("\r\n不是普通文件。"));
    }
    EXPECT_TRUE(hostile::isFifo(fifo));
    EXPECT_TRUE(hostile::isSymLink(nullLink) && hostile::isCharacterDevice(nullLink));
}

// The copy of the list kept at each 计算 is not written into a pipe or a device in its place: the
// run says so, names it, and goes on.
TEST_F(SegmentFiles, TheListCopyIsNotWrittenIntoAPipeOrADevice) {
    const QString copy = qm::userDataFile(QStringLiteral("storm_in_temp.txt"));
    for (const bool fifo : {true, false}) {
        QFile::remove(copy);
        if (fifo)
            hostile::makeFifo(copy);
        else
            hostile::makeLink(copy, QStringLiteral("/dev/null"));
        segments();
        clearMessages();
        click(b->Command1);
        ASSERT_GE(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text, QStringLiteral("管段数据未能写入文件“%1”：不是普通文件。\n计算继续进行。").arg(copy));
        EXPECT_TRUE(fifo ? hostile::isFifo(copy) : hostile::isSymLink(copy) && hostile::isCharacterDevice(copy));
        Form13d* d = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        d->Text22->setText(QStringLiteral("1"));
        d->close();
        ASSERT_TRUE(activate(b));
    }
}

// The export into a workbook open in LibreOffice (its lock file beside it) asks first; 否 writes
// nothing and says nothing more, 是 exports. A link another user planted in a folder others may write
// is refused, naming its owner, and the file it leads to stays as it was.
TEST_F(SegmentFiles, AnExportIntoAWorkbookOpenElsewhereAsksAndOneThroughAnotherUsersLinkIsRefused) {
    segments();
    const QString book = file(QStringLiteral("list.xlsx"));
    exportTo(book, Xlsx);
    expectOneMessage(QStringLiteral("导出成功！"));
    // The fixture's machine and time are fixed by scripts/make_lock_file_fixtures.py.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/libreoffice_lock_file"), file(QStringLiteral(".~lock.list.xlsx#"))));
    const QByteArray before = bytesOf(book);
    qm::setTextMatrix(c->Grid1, 1, 1, QStringLiteral("200"));
    const QString question = QStringLiteral(
        "“list.xlsx”已在 LibreOffice 中打开。\r\n用户：张三, 设计室\r\n计算机：vm\r\n打开时间：2026-12-13 19:23\r\n"
        "若仍然写入，LibreOffice 保存此文件时会覆盖本次导出的数据。\r\n是否仍要写入？");
    answerNext(QMessageBox::No);
    exportTo(book, Xlsx);
    expectOneMessage(question);
    EXPECT_EQ(messages()[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(bytesOf(book), before);
    answerNext(QMessageBox::Yes);
    exportTo(book, Xlsx);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("导出成功！"));
    EXPECT_NE(bytesOf(book), before);

    if (::geteuid() != 0)
        GTEST_SKIP() << "planting another user's link takes an administrator";
    ASSERT_EQ(::chmod(others::encoded(dir_.path()).constData(), 0755), 0);
    const QString shared = file(QStringLiteral("shared"));
    others::makeShared(shared, 02775);
    const QString link = shared + QStringLiteral("/list.xlsx");
    ASSERT_TRUE(others::runAs(others::kColleague, [&](QString*) {
                    return ::symlink(others::encoded(book).constData(), others::encoded(link).constData()) == 0;
                }).ok);
    const QByteArray linked = bytesOf(book);
    exportTo(link, Xlsx);
    // A group's folder without the sticky bit: no link is followed there, whoever made it.
    expectOneMessage(QStringLiteral("文件未能保存：") + link + QStringLiteral("\r\n文件无法写入。\r\n“") + link +
                     QStringLiteral("”是符号链接，它所在的文件夹其他用户也可以写入且未设粘滞位，任何人都可以换掉此链接，"
                                    "为安全起见不经此链接读写。"));
    EXPECT_EQ(bytesOf(book), linked);
    EXPECT_TRUE(hostile::isSymLink(link));
}
