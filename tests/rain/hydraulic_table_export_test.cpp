/*
 * Tests the export of the rain-system hydraulic table, Form13d, to fixed-width text and to an xlsx
 * workbook. Each test opens Form13b and replaces the file dialog with a hook that records each
 * request and returns chosen_. computeGoldenTable fills the segment grid of Form13c and presses
 * Form13b's Command1, which brings up Form13d. save() picks the file and then fires the table's
 * save menu. Results are checked byte for byte against fixture files, or by reading the workbook
 * back. Text22 turns "1" only after a successful export. Failed, read-only and cancelled saves
 * must keep old files intact and leave Text22 at "0".
 */
#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/list_control.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/segment_input_window.h"
#include "support/file_size_limit.h"
#include "support/window_test.h"
#include "workbooks/spreadsheet.h"
#include "workbooks/zip_package.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// The values are indexes into the dialog's filter list, in the order "(*.txt)", "(*.xlsx)".
enum Filter { Txt = 0, Xlsx = 1 };

// A missing or empty fixture is flagged as a failure but still returned, so the comparison that
// follows fails too and names the file.
QByteArray fixture(const char* name) {
    const QByteArray bytes = bytesOf(QStringLiteral(QUILLMERE_TEST_DATA "/") + QString::fromUtf8(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

class HydraulicExport : public UserDataWindowTest {
protected:
    void SetUp() override {
        UserDataWindowTest::SetUp();
        ASSERT_TRUE(out_.isValid());
        b = static_cast<Form13b*>(open(QStringLiteral("Form13b")));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(activate(b));
        // Each dialog request is stored in requests_. The hook returns chosen_, so an empty
        // optional acts as a cancelled dialog.
        qm::setFileDialogHook([this](const qm::FileDialogRequest& request) {
            requests_.push_back(request);
            return chosen_;
        });
    }
    void TearDown() override {
        // The hook is cleared before the base teardown so that no later test sees this fixture's
        // lambda, which captures this.
        qm::setFileDialogHook({});
        UserDataWindowTest::TearDown();
    }

    // 天津市, P 2, t1 10, m 1.0, 砼管: the three segments of the chain's golden table.
    void computeGoldenTable() {
        // Each Form13c row is entered as length, area and runoff coefficient. The area is in
        // square metres: 3801 shows as 0.3801 ha in the table, 20000 as 2.0000.
        Form13c* c = form<Form13c>();
        const char* segments[3][3] = {{"100", "3801", "0.9"}, {"80", "5000", "0.6"}, {"120", "20000", "0.65"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                qm::setTextMatrix(c->Grid1, r + 1, col + 1, QString::fromUtf8(segments[r][col]));
        // Command1 on Form13b computes the table and shows Form13d. Any message here means the
        // computation was refused.
        click(b->Command1);
        ASSERT_TRUE(messages().empty()) << lastMessage().toStdString();
        d = qobject_cast<Form13d*>(qm::forms().find(QStringLiteral("Form13d")));
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
    }

    // Saves through the menu as the user would, choosing `name` with the filter `filter`.
    void save(const QString& name, Filter filter) {
        // The filter chosen here, not the ending of the file name, decides the format.
        chosen_ = qm::ChosenFile(path(name), filter);
        clearMessages();
        d->SaveResultsMenu->trigger();
    }
    QString path(const QString& name) const { return out_.filePath(name); }
    // Hidden files are listed too, so a temporary file left behind by a save would show up here.
    QStringList filesOut() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    // The message must start with the prefix followed by the full path. Text22 must stay "0", so
    // the table still counts as not kept.
    void expectNotExported(const QString& file) {
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("文件未能保存：") + file)) << lastMessage().toStdString();
        EXPECT_EQ(messages()[0].title, "Quillmere");
        EXPECT_EQ(d->Text22->text(), "0");
    }

    QTemporaryDir out_;
    std::optional<qm::ChosenFile> chosen_;
    std::vector<qm::FileDialogRequest> requests_;
    Form13b* b = nullptr;
    Form13d* d = nullptr;
};

} // namespace

TEST_F(HydraulicExport, GoldenTableAsFixedWidthText) {
    computeGoldenTable();
    save(QStringLiteral("水力计算.txt"), Txt);

    // The dialog offers xlsx as its default filter index even when text is then chosen, starts in
    // the documents folder and asks before overwriting.
    ASSERT_EQ(requests_.size(), 1u);
    const qm::FileDialogRequest& asked = requests_[0];
    EXPECT_EQ(asked.mode, qm::FileDialogRequest::Save);
    EXPECT_EQ(qm::nameFilters(asked.filter), (QStringList{"(*.txt)", "(*.xlsx)"}));
    EXPECT_EQ(asked.filterIndex, Xlsx);
    EXPECT_EQ(asked.initialDir, qm::documentsDir());
    EXPECT_TRUE(asked.overwritePrompt);

    const QByteArray expected = fixture("hydraulic_table_tianjin.txt");
    EXPECT_EQ(bytesOf(path(QStringLiteral("水力计算.txt"))), expected);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "导出成功！");
    EXPECT_EQ(messages()[0].buttons, QMessageBox::Ok);
    // A successful export sets the hidden Text22 flag to "1".
    EXPECT_EQ(d->Text22->text(), "1");

    // Without a length in row 1 no segment line is written; the rows below it are not looked at.
    qm::setTextMatrix(d->Grid1, 1, 1, QString());
    save(QStringLiteral("空表.txt"), Txt);
    const QList<QByteArray> lines = expected.split('\n');
    const QByteArray heading = lines.mid(0, 16).join('\n') + '\n';
    EXPECT_EQ(bytesOf(path(QStringLiteral("空表.txt"))),
              heading + lines[19] + "\n\r\n" +
                  QStringLiteral("管段长度：300米        区域面积：2.8801ha        区域流量：0L/s\r\n").toUtf8());
}

// Another region, typed inputs of the face and cells that do not fit their fields; the text filter
// writes text whatever the typed name ends in.
TEST_F(HydraulicExport, RegionOfProvinceAndCityAndCellsWiderThanTheirField) {
    // qm::setText returns false if the combo has no such entry, and the ASSERT stops the test
    // there.
    ASSERT_TRUE(qm::setText(b->Combo6, QStringLiteral("广  东")));
    ASSERT_TRUE(qm::setText(b->Combo3, QStringLiteral("汕头")));
    qm::setListIndex(b->Combo5, 1);
    type(b->Text1, QStringLiteral("5"));
    type(b->Text2, QStringLiteral("2"));
    type(b->Text3, QStringLiteral("15"));
    d = form<Form13d>();
    // The first two values are wider than their fixed-width fields, and the fixture records how
    // such cells come out.
    const QStringList row1 = QStringLiteral("1234567 123456789.50 0.1000 0.0000 0.1000 0.000 1.000 300.00 0.900 0.900 "
                                            "270.00 27.00 315 3.0 1.12 87.136")
                                 .split(QLatin1Char(' '));
    for (int col = 0; col < 16; ++col) {
        qm::setTextMatrix(d->Grid1, 1, col, row1[col]);
        // Row 2 has only a label and no length, so the export stops before row 3 even though it is
        // full.
        qm::setTextMatrix(d->Grid1, 3, col, row1[col]); // below an empty length: not exported
    }
    qm::setTextMatrix(d->Grid1, 2, 0, QStringLiteral("1-2"));
    d->Text19->setText(QStringLiteral("45.5"));
    d->Text20->setText(QStringLiteral("0.1"));

    // An .xls name with the text filter must still produce the fixed-width text file.
    save(QStringLiteral("表.xls"), Txt);
    EXPECT_EQ(bytesOf(path(QStringLiteral("表.xls"))), fixture("hydraulic_table_odd_cells.txt"));
    EXPECT_EQ(lastMessage(), "导出成功！");
}

TEST_F(HydraulicExport, SpreadsheetHoldsTitlesAndSegmentsAsText) {
    computeGoldenTable();
    qm::setTextMatrix(d->Grid1, 3, 0, QStringLiteral("2-12")); // a label a spreadsheet would take for a date
    save(QStringLiteral("表.txt"), Xlsx); // the filter decides, not the ending

    const QString file = path(QStringLiteral("表.txt"));
    qm::sheet::Worksheet sheet;
    // NamedOnly finds the sheet by the name Sheet1 only.
    ASSERT_EQ(qm::sheet::readWorksheet(file, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &sheet),
              qm::sheet::SheetError::None);
    const QStringList rows[] = {
        QStringLiteral("管段编号 管段长度m 本段面积ha 转输面积ha 累计面积ha 汇流时间min 管内时间min 暴雨强度L/s.ha "
                       "径流系数 平均径流系数 单位流量L/s.ha 设计流量L/s 设计管径mm 水力坡度‰ 流速m/s 最大流量L/s")
            .split(' '),
        QStringLiteral("0-1 100.00 0.3801 0.0000 0.3801 0.000 2.083 292.32 0.900 0.900 263.09 100.00 450 2.0 0.80 127.503").split(' '),
        QStringLiteral("1-2 80.00 0.5000 0.3801 0.8801 2.083 1.375 274.43 0.600 0.730 200.33 176.31 600 2.0 0.97 274.594").split(' '),
        QStringLiteral("2-12 120.00 2.0000 0.8801 2.8801 3.458 1.695 263.86 0.650 0.674 177.84 512.20 800 2.0 1.18 591.373").split(' '),
    };
    // Sheet rows and columns are 1-based. Row 1 holds the titles, and rows 2 to 4 hold the three
    // segments. Every cell, numbers and the "2-12" label alike, must be a text cell.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 16; ++col)
            EXPECT_TRUE(sheet.cells.at(r + 1, col + 1) == qm::sheet::Cell::textCell(rows[r][col]))
                << "row " << r + 1 << " column " << col + 1;
    // 4 rows × 16 columns give 64 cells, and no stray cells may exist beyond them.
    EXPECT_EQ(sheet.cells.lastRow(), 4);
    EXPECT_EQ(sheet.cells.all().size(), 64u);
    EXPECT_EQ(lastMessage(), "导出成功！");
    EXPECT_EQ(d->Text22->text(), "1");

    // Column A carries the text format (built-in number format 49, "@") and nothing else is formatted.
    const qm::zip::PackageReader package(bytesOf(file));
    const QByteArray styles = package.read(QStringLiteral("xl/styles.xml")).value_or(QByteArray());
    const QByteArray worksheet = package.read(QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
    EXPECT_TRUE(styles.contains(R"(<xf numFmtId="49")")) << styles.toStdString();
    EXPECT_TRUE(worksheet.contains(R"(<col min="1" max="1")")) << worksheet.toStdString();
    EXPECT_EQ(worksheet.count("<col "), 1);
    // Only the exported file may remain in the folder, with no temporary file beside it.
    EXPECT_EQ(filesOut(), QStringList{"表.txt"});

    // An empty length in row 1 leaves the titles alone.
    qm::setTextMatrix(d->Grid1, 1, 1, QString());
    save(QStringLiteral("表.txt"), Xlsx);
    ASSERT_EQ(qm::sheet::readWorksheet(file, QStringLiteral("Sheet1"), qm::sheet::SheetLookup::NamedOnly, &sheet),
              qm::sheet::SheetError::None);
    // With no length in row 1 the sheet holds only the title row.
    EXPECT_EQ(sheet.cells.lastRow(), 1);
}

TEST_F(HydraulicExport, CancelledDialogChangesNothing) {
    computeGoldenTable();
    // An empty chosen_ makes the hook answer as a cancelled dialog.
    chosen_.reset();
    clearMessages();
    d->SaveResultsMenu->trigger();
    // The dialog was still asked once, yet no file, message or flag change follows.
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(filesOut().isEmpty());
    EXPECT_EQ(d->Text22->text(), "0");
}

// Nothing half-written replaces a file, a read-only file stays as it is, and the table is not marked
// as kept, so that closing still asks.
TEST_F(HydraulicExport, FailedExportsSaySoAndKeepTheOldFile) {
    computeGoldenTable();
    for (const Filter filter : {Txt, Xlsx}) {
        SCOPED_TRACE(filter == Txt ? "text" : "spreadsheet");
        const QString name = QStringLiteral("old.dat");
        const QString file = path(name);
        // Each filter's pass starts from a fresh file holding known old contents.
        QFile::remove(file);
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        {
            // The save runs only inside the scope of a 100-byte FileSizeLimit. Afterwards the old
            // contents and no other file must survive.
            const FileSizeLimit diskFull(100);
            save(name, filter);
        }
        expectNotExported(file);
        EXPECT_EQ(bytesOf(file), "old contents");
        EXPECT_EQ(filesOut(), QStringList{name});

        // The file is made read-only; the failed save must then report this and leave both the
        // contents and the permissions unchanged.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        save(name, filter);
        expectNotExported(file);
        EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("文件为只读。")));
        EXPECT_EQ(bytesOf(file), "old contents");
        EXPECT_EQ(QFile::permissions(file) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        // The file is made writable again before the next filter's pass.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // A path inside a folder that does not exist must fail with the same kind of message.
        const QString missing = path(QStringLiteral("no folder/table.dat"));
        chosen_ = qm::ChosenFile(missing, filter);
        clearMessages();
        d->SaveResultsMenu->trigger();
        expectNotExported(missing);
    }

    // The question still comes at the close; Yes with a successful save hides the table for good.
    chosen_ = qm::ChosenFile(path(QStringLiteral("kept.txt")), Txt);
    clearMessages();
    answerNext(QMessageBox::Yes);
    d->close();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "是否保留现有数据列表？");
    EXPECT_EQ(messages()[1].text, "导出成功！");
    // The saved file still matches the golden fixture, so the failed attempts did not change the
    // table.
    EXPECT_EQ(bytesOf(path(QStringLiteral("kept.txt"))), fixture("hydraulic_table_tianjin.txt"));
    EXPECT_EQ(d->Text22->text(), "1");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(b->isVisible());
}
