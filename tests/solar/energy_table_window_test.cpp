#include "common/app_paths.h"
#include "common/number_format.h"
#include "saves/file_replacement.h"
#include "saves/lock_holder.h"
#include "solar/building_solar_window.h"
#include "support/file_size_limit.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace qm::sheet;

namespace {

const QStringList kHeaders = {
    "序号", "使用功能", "热水定额（L/d）", "用水单位", "用水天数", "热水量（L/d）", "热水温度（℃）",
    "太阳能面积（m2）", "建筑面积（m2）", "循环泵功率（kW）", "运行时间(h)", "传统能耗（KW/a）",
    "太阳能耗（KW/a）", "辅助能耗（KW/a）", "传统单位能耗（KW/a.m2）", "太阳能单位能耗（KW/a.m2）",
    "辅助单位能耗（KW/a.m2）", "单位节约标煤T/A.m2"};

// A cell as the spreadsheet shows it in the General format.
QString shown(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Number:
        return qm::FullPrecision(cell.number);
    case CellKind::Text:
        return cell.text;
    case CellKind::Empty:
        break;
    }
    return {};
}

QStringList rowOf(const Worksheet& sheet, int row) {
    QStringList texts;
    for (int c = 1; c <= 18; ++c)
        texts << shown(sheet.cells.at(row, c));
    return texts;
}

class EnergyTableExport : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dataDir_.isValid());
        qm::setUserDataDirForTests(dataDir_.path());
    }
    void TearDown() override {
        qm::setUserDataDirForTests({});
        WindowTest::TearDown();
    }

    QString table() const { return dataDir_.filePath(QStringLiteral("建筑能耗表.xlsx")); }
    QStringList filesInDataDir() const {
        return QDir(dataDir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    Form23e* balance() { return static_cast<Form23e*>(open(QStringLiteral("Form23e"))); }

    Worksheet readTable() const {
        Worksheet sheet;
        QString detail;
        EXPECT_EQ(readWorksheet(table(), QStringLiteral("Sheet1"), SheetLookup::NamedOnly, &sheet, &detail),
                  SheetError::None)
            << detail.toStdString();
        return sheet;
    }

    // Exports and expects the success message.
    void exportRow(Form23e* w) {
        clearMessages();
        click(w->Command3);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(messages()[0].text, QStringLiteral("导出成功！请查看“") + table() + QStringLiteral("”"));
        EXPECT_EQ(messages()[0].buttons, QMessageBox::Ok);
    }

    QTemporaryDir dataDir_;
};

} // namespace

TEST_F(EnergyTableExport, FirstExportCreatesTheTableAndTheNextAppendsWithTheBoxesAsTheyStand) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    type(w->Text11, "1.5");
    type(w->Text9, "0");
    click(w->Command1);
    ASSERT_TRUE(messages().empty());
    exportRow(w);

    Worksheet sheet = readTable();
    EXPECT_EQ(shown(sheet.cells.at(1, 1)), "建筑能耗表");
    EXPECT_EQ(rowOf(sheet, 2), kHeaders);
    // 40 L/d × 170 units = 6800 L/d; no collector: no solar share, all the demand is auxiliary.
    const QStringList first = {"1", "", "40", "170", "365", "6800", "60", "0", "1000", "1.5", "4",
                               "133654.039", "0", "133654.039", "133.654", "0", "133.654", "0"};
    EXPECT_EQ(rowOf(sheet, 3), first);
    EXPECT_EQ(sheet.cells.lastRow(), 3);

    // Changed units without a new calculation: the row holds the new input beside the older results,
    // and the export changes nothing in the window.
    type(w->Text2, "85");
    exportRow(w);
    EXPECT_EQ(w->Text2->text(), "85");
    EXPECT_EQ(w->Text12->text(), "133654.039");
    EXPECT_TRUE(w->isVisible());
    sheet = readTable();
    EXPECT_EQ(rowOf(sheet, 3), first);
    QStringList second = first;
    second[0] = "2";
    second[3] = "85";
    second[5] = "3400"; // 40 × 85
    EXPECT_EQ(rowOf(sheet, 4), second);
    EXPECT_EQ(filesInDataDir(), QStringList{"建筑能耗表.xlsx"});
}

TEST_F(EnergyTableExport, ANewTableCarriesItsLayout) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    exportRow(w);
    const qm::zip::PackageReader package(bytesOf(table()));
    const QByteArray xml = package.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
    const QByteArray styles = package.read(QStringLiteral("xl/styles.xml")).value_or(QByteArray());

    EXPECT_TRUE(xml.contains(R"(<mergeCell ref="A1:R1"/>)"));
    EXPECT_TRUE(xml.contains(R"(ht="26.25" customHeight="1")"));
    EXPECT_TRUE(xml.contains(R"(sqref="A1:R1")")); // the title is the selection
    // Stored widths carry the spreadsheet's 5 pixels of padding at 7 pixels a character, in 1/256:
    // A's 6.13 characters are 43 pixels + 5 = 48, and 48 / 7 rounded down to 1/256 is 6.85546875.
    EXPECT_TRUE(xml.contains(R"(<col min="1" max="1" width="6.85546875" style="1" customWidth="1"/>)")) << xml.toStdString();
    // R's 13.88 characters: 97 pixels + 5 = 102, 14.5703125.
    EXPECT_TRUE(xml.contains(R"(<col min="18" max="18" width="14.5703125" style="1" customWidth="1"/>)"));
    EXPECT_EQ(xml.count(R"(style="1" customWidth="1")"), 18);
    EXPECT_TRUE(xml.contains(R"(<c r="A1" s="2" t="s">)"));
    // Style 1 boxes and centres every cell of A to R; style 2, the title's, is the same in bold.
    const QByteArray boxed = R"(<left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right>)"
                             R"(<top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom>)";
    EXPECT_TRUE(styles.contains(boxed)) << styles.toStdString();
    EXPECT_TRUE(styles.contains(R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"));
    EXPECT_TRUE(styles.contains(R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1" applyAlignment="1"><alignment horizontal="center" vertical="center" wrapText="1"/></xf>)"));
    EXPECT_TRUE(styles.contains(R"(<font><b/>)"));
}

TEST_F(EnergyTableExport, ARowEmptiedInColumnAIsWrittenAgainThenTheTableGoesOn) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 8; ++i) // rows 3 to 10
        exportRow(w);
    // The user empties A7 and leaves a note beside the table.
    Cells edit;
    edit.set(7, 1, Cell{});
    edit.set(7, 20, Cell::textCell(QStringLiteral("备注")));
    ASSERT_EQ(replaceCells(table(), QStringLiteral("Sheet1"), edit, ReplaceMode::ChangeCells), SheetError::None);

    type(w->Text1, "50");
    exportRow(w);
    Worksheet sheet = readTable();
    EXPECT_EQ(rowOf(sheet, 7).mid(0, 6), QStringList({"5", "", "50", "170", "365", "8500"}));
    EXPECT_EQ(shown(sheet.cells.at(7, 20)), "备注");
    EXPECT_EQ(rowOf(sheet, 8).mid(0, 3), QStringList({"6", "", "40"}));
    EXPECT_TRUE(sheet.cells.at(11, 1).isEmpty());

    exportRow(w);
    sheet = readTable();
    EXPECT_EQ(rowOf(sheet, 11).mid(0, 3), QStringList({"9", "", "50"}));
    EXPECT_EQ(sheet.cells.lastRow(), 11);
}

TEST_F(EnergyTableExport, EmptyBoxesGiveEmptyCells) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    w->Text4->clear();
    exportRow(w);
    // No pump data and no calculation yet: J to R are empty.
    EXPECT_EQ(rowOf(readTable(), 3), QStringList({"1", "", "40", "170", "365", "6800", "60", "500", "1000", "", "", "",
                                                   "", "", "", "", "", ""}));
}

// A pasted text that is no number, in an input or a result box, is refused before the table is touched.
TEST_F(EnergyTableExport, ABoxThatIsNoNumberIsRefusedAndNothingIsAppended) {
    const struct Case {
        const char* box;
        const char* text;
    } cases[] = {
        {"Text11", "0。7。5"}, {"Text4", "4h"}, {"Text1", "约40"}, {"Text2", " "}, {"Text12", "１２号"}, {"Text18", "0.1t"},
    };
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    type(w->Text11, "0.75");
    click(w->Command1);
    ASSERT_TRUE(messages().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = \"" + c.text + "\"");
        auto* box = control<QLineEdit>(w, QString::fromUtf8(c.box));
        const QString kept = box->text();
        for (bool tableExists : {false, true}) {
            QFile::remove(table());
            if (tableExists)
                exportRow(w);
            const QByteArray before = bytesOf(table());
            box->setText(QString::fromUtf8(c.text));
            clearMessages();
            click(w->Command3);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].text, "请输入正确的数据！");
            EXPECT_EQ(w->focusWidget(), box);
            EXPECT_EQ(QFile::exists(table()), tableExists);
            EXPECT_EQ(bytesOf(table()), before);
            box->setText(kept);
        }
    }
}

TEST_F(EnergyTableExport, EveryFailureSaysWhichAndLeavesTheFileAsItWas) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    const QString path = table();
    const struct Case {
        const char* what;
        std::function<void()> prepare; // lays the file out as the case needs it
        const char* message;           // what the message says after the quoted path
        rlim_t sizeLimit;              // 0: none
    } cases[] = {
        {"read-only",
         [&] {
             exportRow(w);
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         },
         "为只读文件，未能导出。", 0},
        {"no Sheet1",
         [&] { ASSERT_EQ(writeWorkbook(path, Worksheet{QStringLiteral("数据"), {}}), SheetError::None); },
         "中没有工作表“Sheet1”，未能导出。", 0},
        {"full",
         [&] {
             Worksheet full{QStringLiteral("Sheet1"), {}};
             for (int r = 3; r <= 5000; ++r)
                 full.cells.set(r, 1, Cell::numberCell(r - 2));
             ASSERT_EQ(writeWorkbook(path, full), SheetError::None);
         },
         "的第3至5000行已全部使用，未能导出。", 0},
        {"no workbook",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("序号,使用功能\r\n1,\r\n");
         },
         "不是可以读取的工作簿，未能导出。\r\n文件不是 .xlsx 工作簿。", 0},
        {"a damaged workbook",
         [&] { ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/foreign_sheet1_part_missing.xlsx"), path)); },
         "不是可以读取的工作簿，未能导出。\r\n工作表“Sheet1”已损坏（其部件“xl/worksheets/sheet1.xml”不在压缩包中）。", 0},
        {"saved with a password",
         [&] { ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/password.xlsx"), path)); },
         "受密码保护，无法读取，未能导出。", 0},
        {"disk full while appending", [&] { exportRow(w); }, nullptr, 2000},
        {"disk full while creating", [] {}, nullptr, 2000},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        c.prepare();
        const QByteArray before = bytesOf(path);
        const bool existed = QFile::exists(path);
        clearMessages();
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            click(w->Command3);
        }
        ASSERT_EQ(messages().size(), 1u) << c.what;
        EXPECT_EQ(messages()[0].title, "Quillmere") << c.what;
        EXPECT_EQ(messages()[0].icon, QMessageBox::Warning) << c.what;
        const QString quoted = QStringLiteral("“") + path + QStringLiteral("”");
        if (c.message)
            EXPECT_EQ(messages()[0].text, quoted + QString::fromUtf8(c.message)) << c.what;
        else
            EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("无法写入") + quoted + QStringLiteral("，未能导出。")))
                << c.what << ": " << messages()[0].text.toStdString();
        EXPECT_EQ(QFile::exists(path), existed) << c.what;
        EXPECT_EQ(bytesOf(path), before) << c.what;
        EXPECT_EQ(filesInDataDir(), existed ? QStringList{"建筑能耗表.xlsx"} : QStringList{}) << c.what;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder in the workbook's place cannot be read.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkdir(path));
    clearMessages();
    click(w->Command3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("无法读取“") + path + QStringLiteral("”，未能导出。")))
        << messages()[0].text.toStdString();
}

// The table open in LibreOffice (its lock file beside it, as LibreOffice writes it): 输  出 asks, naming
// who has the table open, from which machine and since when, and says that LibreOffice's next save
// overwrites the row; 否 (the default) writes nothing and says nothing more, 是 writes the row. A lock
// another program holds on the table keeps the row out, and says so.
TEST_F(EnergyTableExport, ATableOpenInAnotherProgramIsWrittenOnlyWhenTheUserSaysSo) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    exportRow(w);
    const QString lockFile = dataDir_.filePath(QStringLiteral(".~lock.建筑能耗表.xlsx#"));
    // The fixture's machine and time are fixed by scripts/make_lock_file_fixtures.py.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_TEST_DATA "/libreoffice_lock_file"), lockFile));
    const QByteArray before = bytesOf(table());
    const QString question = QStringLiteral(
        "“建筑能耗表.xlsx”已在 LibreOffice 中打开。\r\n用户：张三, 设计室\r\n计算机：vm\r\n打开时间：2026-12-13 19:23\r\n"
        "若仍然写入，LibreOffice 保存此文件时会覆盖本次写入的行。\r\n是否仍要写入？");

    clearMessages();
    answerNext(QMessageBox::No);
    click(w->Command3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, question);
    EXPECT_EQ(messages()[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(messages()[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(bytesOf(table()), before);

    clearMessages();
    answerNext(QMessageBox::Yes);
    click(w->Command3);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, question);
    EXPECT_EQ(messages()[1].text, QStringLiteral("导出成功！请查看“") + table() + QStringLiteral("”"));
    EXPECT_EQ(readTable().cells.lastRow(), 4);
    EXPECT_EQ(filesInDataDir(), (QStringList{QStringLiteral(".~lock.建筑能耗表.xlsx#"), QStringLiteral("建筑能耗表.xlsx")}));

    QFile::remove(lockFile);
    const QByteArray written = bytesOf(table());
    const LockHolder holder(table(), [](int fd) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return ::fcntl(fd, F_SETLK, &lock) == 0;
    });
    ASSERT_TRUE(holder.ready());
    clearMessages();
    click(w->Command3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("无法写入“") + table() +
                                      QStringLiteral("”，未能导出。\r\n另一个程序正在使用此文件，请稍后再试。"));
    EXPECT_EQ(bytesOf(table()), written);
}

// Another window's export holds the turn at the table all the ten seconds this one waits: the export
// says that another window is exporting to it, not that it cannot write, and the table stays as it was.
TEST_F(EnergyTableExport, AnExportWhileAnotherWindowExportsSaysSo) {
    Form23e* w = balance();
    ASSERT_NE(w, nullptr);
    exportRow(w);
    const QByteArray written = bytesOf(table());
    qm::FileReplacement otherWindow(table());
    QString reason;
    ASSERT_TRUE(otherWindow.openTarget(&reason, qm::FileReplacement::LockWait::WaitForTurn)) << reason.toStdString();
    clearMessages();
    click(w->Command3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("另一个窗口正在向“") + table() + QStringLiteral("”导出，未能导出，请稍后再试。"));
    EXPECT_EQ(bytesOf(table()), written);
}
