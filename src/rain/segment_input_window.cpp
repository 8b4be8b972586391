#include "rain/segment_input_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/app_paths.h"
#include "common/background_work.h"
#include "common/file_dialog.h"
#include "common/form_registry.h"
#include "common/grid_cell_editor.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "rain/detailed_face_window.h"
#include "rain/segment_sheet.h"
#include "rain/segment_text_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr int kWidth = 5055;
constexpr int kHeight = 4605;
constexpr int kGridRows = 13;
constexpr int kColumnWidths[] = {1000, 1150, 1150, 1150};

// Each text-import line moves the row accumulator on by a little more than a third, so that three
// lines make one row whatever the rounding of the sum.
constexpr double kRowPerLine = 0.3333333334;

// The file forms of a segment list, in the order of the dialogs' filter list; the chosen name's
// ending picks the form. A further form gets an entry here and its branch in import and export.
enum class SegmentFileFormat { Sheet, Text };

struct SegmentFileType {
    SegmentFileFormat format;
    const char* suffix;       // the ending written, and read
    const char* legacySuffix; // a further ending read only, or nullptr
};

constexpr SegmentFileType kSegmentFileTypes[] = {
    {SegmentFileFormat::Sheet, "xlsx", "xls"},
    {SegmentFileFormat::Text, "txt", nullptr},
};

// The endings a form is written with, or read from.
QStringList segmentFileSuffixes(const SegmentFileType& type, qm::FileDialogRequest::Mode mode) {
    QStringList suffixes{QLatin1String(type.suffix)};
    if (type.legacySuffix && mode == qm::FileDialogRequest::Open)
        suffixes << QLatin1String(type.legacySuffix);
    return suffixes;
}

// "*.xlsx *.xls", the patterns of one form.
QString segmentFilePattern(const SegmentFileType& type, qm::FileDialogRequest::Mode mode) {
    QStringList patterns;
    for (const QString& suffix : segmentFileSuffixes(type, mode))
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

// "*.xlsx、*.xls、*.txt", every pattern read or written.
QString segmentFilePatterns(qm::FileDialogRequest::Mode mode) {
    QStringList patterns;
    for (const SegmentFileType& type : kSegmentFileTypes)
        patterns << segmentFilePattern(type, mode).split(QLatin1Char(' '));
    return patterns.join(QStringLiteral("、"));
}

// "(*.xlsx)|*.xlsx|(*.txt)|*.txt", as the dialogs list the forms.
QString segmentFileFilter(qm::FileDialogRequest::Mode mode) {
    QStringList parts;
    for (const SegmentFileType& type : kSegmentFileTypes) {
        const QString pattern = segmentFilePattern(type, mode);
        parts << QLatin1Char('(') + pattern + QLatin1Char(')') << pattern;
    }
    return parts.join(QLatin1Char('|'));
}

// The form a file name's ending names, in either case of letters.
const SegmentFileType* segmentFileTypeOf(const QString& path, qm::FileDialogRequest::Mode mode) {
    const QString suffix = QFileInfo(path).suffix();
    for (const SegmentFileType& type : kSegmentFileTypes) {
        if (segmentFileSuffixes(type, mode).contains(suffix, Qt::CaseInsensitive))
            return &type;
    }
    return nullptr;
}

// The form of the filter entry left selected in the dialog.
const SegmentFileType& selectedSegmentFileType(int filterIndex) {
    const int count = int(std::size(kSegmentFileTypes));
    return kSegmentFileTypes[filterIndex >= 0 && filterIndex < count ? filterIndex : 0];
}

// The file dialog of import and export: it opens in the user's documents folder and lists the forms.
qm::FileDialogRequest segmentFileDialog(qm::FileDialogRequest::Mode mode, const QString& title) {
    qm::FileDialogRequest request;
    request.mode = mode;
    request.title = title;
    request.initialDir = qm::documentsDir();
    request.filter = segmentFileFilter(mode);
    request.filterIndex = 0;
    request.overwritePrompt = true;
    return request;
}

// Why a workbook could not be read or written, to follow the file's name in a message.
QString sheetFailure(qm::sheet::SheetError error, const QString& detail) {
    using qm::sheet::SheetError;
    QString reason;
    switch (error) {
    case SheetError::None:
        break;
    case SheetError::CannotOpen:
        reason = QStringLiteral("无法打开文件。");
        break;
    case SheetError::NotAWorkbook:
        reason = QStringLiteral("文件不是可以读取的工作簿。");
        break;
    case SheetError::NoWorksheet:
        reason = QStringLiteral("工作簿中没有工作表。");
        break;
    case SheetError::NoSuchWorksheet:
        reason = QStringLiteral("工作簿中没有工作表“Sheet1”。");
        break;
    case SheetError::ReadOnly:
        reason = QStringLiteral("文件为只读。");
        break;
    case SheetError::CannotWrite:
        reason = QStringLiteral("文件无法写入。");
        break;
    case SheetError::PasswordProtected:
        reason = QStringLiteral("工作簿受密码保护，无法读取。");
        break;
    case SheetError::Cancelled:
        reason = QStringLiteral("导入已取消。");
        break;
    }
    // A detail that starts with the reason itself says it once.
    if (detail.isEmpty() || detail.startsWith(reason))
        return detail.isEmpty() ? reason : detail;
    return reason + QStringLiteral("\r\n") + detail;
}

// "r−1-r", made in one go: an import makes one for each of up to 65,536 rows.
QString segmentId(int row) {
    char text[24];
    char* const hyphen = std::to_chars(text, text + 11, row - 1).ptr;
    *hyphen = '-';
    const char* const end = std::to_chars(hyphen + 1, text + sizeof text, row).ptr;
    return QString::fromLatin1(text, end - text);
}

// The grid's row count once `lines` text lines are placed from row 1 on, as placing them one by one
// makes rows: line k goes to row 1 + the accumulator's integer part, and a row is appended as soon as
// the accumulator passes the last row (after the line that fills its Ψ).
int rowsAfterTextLines(int rows, qsizetype lines) {
    double rowAccumulator = 0;
    for (qsizetype k = 0; k < lines; ++k) {
        rows = std::max(rows, static_cast<int>(1 + rowAccumulator) + 1);
        rowAccumulator += kRowPerLine;
        if (rowAccumulator > rows - 1)
            ++rows;
    }
    return rows;
}

const QString kImporting = QStringLiteral("正在导入…");

} // namespace

using namespace qm;

Form13c::Form13c() : FormBase(QStringLiteral("Form13c"), QStringLiteral("雨水系统"), kWidth, kHeight) {
    QWidget* c = client();

    // Input row: a caption over each box; the box takes only digits and ".".
    Frame2 = frame(c, "Frame2", QStringLiteral("数据输入"), 45, 45, 4965, 960);
    Label2 = label(Frame2, "Label2", QStringLiteral("管段长度m"), 120, 240, 1080, 255);
    Text1 = box(Frame2, "Text1", QString(), 120, 510, 1080, 315);
    Label3 = label(Frame2, "Label3", QStringLiteral("汇水面积m2"), 1320, 240, 1080, 255);
    Text2 = box(Frame2, "Text2", QString(), 1320, 510, 1080, 315);
    Label4 = label(Frame2, "Label4", QStringLiteral("径流系数Ψ"), 2520, 240, 1080, 255);
    Text3 = box(Frame2, "Text3", QString(), 2520, 510, 1080, 315);
    for (QLineEdit* input : {Text1, Text2, Text3})
        behave(input, SelectAllText | NumericKeyFilter);
    Command1 = button(Frame2, "Command1", QStringLiteral("添  加"), 3720, 495, 1080, 345);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setDefaultButton(Command1);

    // Segment list.
    Frame1 = frame(c, "Frame1", QStringLiteral("数据列表"), 45, 1050, 4965, 3450);
    Grid1 = named(new FlexGrid(Frame1), "Grid1");
    place(Grid1, 90, 240, 4785, 3120);
    setupFlexGrid(Grid1, kGridRows, 4, 1, 1);

    // Below the visible area: working boxes that only code reads. The cell editor stays shown, since
    // it takes the focus; its load parks it out of the window.
    Text5 = box(c, "Text5", QStringLiteral("0"), 120, kHeight + 120, 1080, 315);
    Label5 = label(c, "Label5", QStringLiteral("单元格计数"), 1320, kHeight + 120, 1080, 255);
    tongji = box(c, "tongji", QStringLiteral("统计"), 1320, kHeight + 420, 1080, 315);
    Label1 = label(c, "Label1", QStringLiteral("编辑单元格"), 2520, kHeight + 120, 1080, 255);
    Text4 = box(c, "Text4", QStringLiteral("TEXT4"), 2520, kHeight + 420, 1080, 315);
    for (QWidget* working : std::initializer_list<QWidget*>{Text5, Label5, tongji, Label1})
        working->hide();

    const auto barCommand = [this](const QString& caption, const char* name, void (Form13c::*handler)()) {
        QAction* action = menuBar()->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    ImportMenu = barCommand(QStringLiteral("导入数据"), "导入", &Form13c::ImportSegments);
    ExportMenu = barCommand(QStringLiteral("导出数据"), "导出", &Form13c::ExportSegments);
    ClearMenu = barCommand(QStringLiteral("清除数据"), "清除", &Form13c::ClearSegments);
    ReturnMenu = barCommand(QStringLiteral("返回程序"), "返回", &Form13c::ReturnToRainSystem);
    connect(Command1, &QPushButton::clicked, this, &Form13c::Command1_Click);
}

void Form13c::Form_Load() {
    CaptionSuffix();
    cellEditor_ = new GridCellEditor(Grid1, Text4);
    for (int col = 0; col < 4; ++col)
        Grid1->setColumnWidth(col, twips(kColumnWidths[col]));
    setTextMatrix(Grid1, 0, 0, QStringLiteral("管段编号"));
    setTextMatrix(Grid1, 0, 1, Label2->text());
    setTextMatrix(Grid1, 0, 2, Label3->text());
    setTextMatrix(Grid1, 0, 3, Label4->text());
    for (int row = 1; row < Rows(Grid1); ++row)
        setTextMatrix(Grid1, row, 0, segmentId(row));
}

void Form13c::Command1_Click() {
    if (Text1->text().isEmpty() || Text2->text().isEmpty() || Text3->text().isEmpty())
        return;
    // Two empty rows stay below the last segment added with the button.
    const int filled = fillFirstFreeRow(Grid1, 2, {Text1->text(), Text2->text(), Text3->text()}, segmentId);
    // The segment just added stays in sight, also below the rows the list shows at once.
    if (filled > 0)
        scrollToCell(Grid1, filled, 1);
    cellEditor_->reloadEditor();
    // Ψ starts again from the detailed face; length and area stay for the next segment.
    Text3->setText(form<Form13b>()->Text4->text());
    Text1->setFocus(Qt::OtherFocusReason);
    Text1->selectAll();
}

void Form13c::ClearSegments() {
    if (TitledMessageBox(this, QStringLiteral("本操作将清除数据列表！是否继续？"), QMessageBox::Critical,
                         QMessageBox::Ok | QMessageBox::Cancel, kProductTitle, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    emptySegmentCells();
    cellEditor_->reloadEditor();
}

void Form13c::ExportSegments() {
    const std::optional<ChosenFile> chosen =
        chooseFileAndFilter(this, segmentFileDialog(FileDialogRequest::Save, QStringLiteral("导出数据")));
    if (!chosen)
        return;

    QString path = chosen->path;
    const SegmentFileType* type = segmentFileTypeOf(path, FileDialogRequest::Save);
    if (!type) {
        // A name without a known ending is saved in the form of the selected filter, with its ending.
        type = &selectedSegmentFileType(chosen->filterIndex);
        path += QLatin1Char('.') + QLatin1String(type->suffix);
        if (QFileInfo::exists(path) &&
            TitledMessageBox(this, QDir::toNativeSeparators(path) + QStringLiteral(" 已存在。\r\n要替换它吗？"),
                             QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, kProductTitle,
                             QMessageBox::No) != QMessageBox::Yes)
            return;
    }

    std::vector<rain::SegmentRowTexts> rows;
    for (int row = 1; row < Rows(Grid1); ++row)
        rows.push_back({TextMatrix(Grid1, row, 1), TextMatrix(Grid1, row, 2), TextMatrix(Grid1, row, 3)});

    bool written = false;
    switch (type->format) {
    case SegmentFileFormat::Text:
        written = writeChosenFile(this, path, rain::segmentListText(rows).toUtf8());
        break;
    case SegmentFileFormat::Sheet: {
        QString detail;
        bool declined = false;
        sheet::SheetError error = sheet::SheetError::None;
        written = writeAskingAboutUnmountedFolder(this, path, &declined, [&] {
            error = rain::writeSegmentSheet(path, rows, &detail, askAboutLockFile(this, path, QStringLiteral("本次导出的数据"), &declined));
            return error == sheet::SheetError::None;
        });
        if (!written && !declined)
            TitledMessageBox(this,
                             QStringLiteral("文件未能保存：") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n") +
                                 sheetFailure(error, detail),
                             QMessageBox::Warning);
        break;
    }
    }
    if (written)
        TitledMessageBox(this, QStringLiteral("导出成功！"));
}

void Form13c::ImportSegments() {
    tongji->setText(QStringLiteral("0"));
    bool keepList = true;
    if (!TextMatrix(Grid1, 1, 1).isEmpty()) {
        const auto answer = TitledMessageBox(this, QStringLiteral("现有数据列表是否保留？"), QMessageBox::Question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, kProductTitle,
                                             QMessageBox::Yes);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        // No empties the list only once a file has been read.
        keepList = answer == QMessageBox::Yes;
    }

    FileDialogRequest request = segmentFileDialog(FileDialogRequest::Open, QStringLiteral("导入数据"));
    request.fileName = QStringLiteral("storm_in.xlsx");
    // The detailed face keeps a copy of the last list it computed there.
    request.places = {userDataDir()};
    const std::optional<ChosenFile> chosen = chooseFileAndFilter(this, request);
    if (!chosen)
        return;

    const QString& path = chosen->path;
    if (!QFileInfo::exists(path)) {
        TitledMessageBox(this, QStringLiteral("您选择的文件并不存在，请重新选择！"));
        return;
    }
    const SegmentFileType* type = segmentFileTypeOf(path, FileDialogRequest::Open);
    if (!type && QFileInfo(path).suffix().isEmpty())
        type = &selectedSegmentFileType(chosen->filterIndex);
    if (!type) {
        TitledMessageBox(this,
                         QStringLiteral("无法导入此类型的文件：") + QFileInfo(path).fileName() +
                             QStringLiteral("\r\n可导入的文件类型：") + segmentFilePatterns(FileDialogRequest::Open),
                         QMessageBox::Warning);
        return;
    }

    switch (type->format) {
    case SegmentFileFormat::Text: {
        QString error;
        bool cutShort = false;
        std::optional<QStringList> lines;
        // Read off the window's thread; an import stopped by the user leaves the list as it was.
        const auto readText = [&](WorkProgress& progress) {
            lines = rain::readSegmentTextFile(path, &error, &cutShort, [&progress](double share) {
                progress.report(share);
                return !progress.stopped();
            });
        };
        if (!runWithProgress(this, kImporting, readText))
            return;
        if (!lines) {
            showReadFailure(path, error);
            return;
        }
        if (lines->isEmpty()) {
            TitledMessageBox(this, QStringLiteral("文件中没有任何行，没有导入任何管段，数据列表未改变。"),
                             QMessageBox::Warning);
            return;
        }
        if (!keepList)
            emptySegmentCells();
        placeTextLines(*lines);
        // The list holds as many rows as a workbook import reads; the rest of the file is left out.
        if (cutShort)
            TitledMessageBox(this,
                             QStringLiteral("文件未能全部导入：") + QDir::toNativeSeparators(path) +
                                 QStringLiteral("\r\n文件中的管段超过 %1 行，只导入了前 %1 行。").arg(rain::kSegmentListMaxRows),
                             QMessageBox::Warning);
        break;
    }
    case SegmentFileFormat::Sheet: {
        QString detail;
        rain::SegmentSheetRead read;
        sheet::SheetError error = sheet::SheetError::None;
        const auto readSheet = [&](WorkProgress& progress) {
            error = rain::readSegmentSheet(path, &read, &detail, [&progress](double share) {
                progress.report(share);
                return !progress.stopped();
            });
        };
        if (!runWithProgress(this, kImporting, readSheet))
            return;
        if (error != sheet::SheetError::None) {
            // A file that cannot be opened (a pipe, a device, a folder, too large) is named for what it is.
            showReadFailure(path, error == sheet::SheetError::CannotOpen && !detail.isEmpty() ? detail
                                                                                             : sheetFailure(error, detail));
            return;
        }
        // A formula whose result the file does not hold would come in as an empty cell.
        if (!read.formulaWithoutResult.isEmpty()) {
            TitledMessageBox(this,
                             QStringLiteral("单元格%1是公式，但工作簿中没有保存它的计算结果，没有导入任何管段。\r\n"
                                            "请先在电子表格程序中打开并保存此工作簿，然后再导入。")
                                 .arg(read.formulaWithoutResult),
                             QMessageBox::Warning);
            return;
        }
        if (read.rows.empty()) {
            TitledMessageBox(this,
                             QStringLiteral("单元格A1（第一个管段的长度）为空，没有导入任何管段，数据列表未改变。"),
                             QMessageBox::Warning);
            return;
        }
        if (!keepList)
            emptySegmentCells();
        placeSheetRows(read.rows);
        showSheetNotes(read);
        break;
    }
    }
    cellEditor_->reloadEditor();
}

void Form13c::showReadFailure(const QString& path, const QString& reason) {
    TitledMessageBox(this,
                     QStringLiteral("文件无法读取：") + QDir::toNativeSeparators(path) +
                         (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason),
                     QMessageBox::Warning);
}

void Form13c::showSheetNotes(const rain::SegmentSheetRead& read) {
    QStringList notes;
    if (!read.formulaMayBeStale.isEmpty())
        notes << QStringLiteral("此工作簿要求打开时重新计算全部公式，导入的是文件中保存的计算结果（如单元格%1），"
                                "可能不是最新的。如需确认，请在电子表格程序中打开并保存此工作簿，然后重新导入。")
                     .arg(read.formulaMayBeStale);
    const int taken = int(read.rows.size());
    if (read.stoppedAt > rain::kSegmentSheetMaxRows)
        notes << QStringLiteral("只导入到第%1行（可导入的最多行数），其后的行未导入。").arg(taken);
    else if (read.stoppedAt > 0)
        notes << QStringLiteral("第%1行的管段长度（A列）为空，只导入到第%2行，其后的行未导入。").arg(read.stoppedAt).arg(taken);
    if (!notes.isEmpty())
        TitledMessageBox(this, notes.join(QStringLiteral("\r\n")));
}

void Form13c::placeSheetRows(const std::vector<rain::SegmentRowTexts>& rows) {
    const GridBatch batch(Grid1);
    // The row after the last one read is made before its empty cell A ends the reading.
    const int lastRow = std::min(int(rows.size()) + 1, rain::kSegmentSheetMaxRows);
    appendSegmentRows(lastRow + 1);
    for (int row = 1; row <= int(rows.size()); ++row) {
        for (int col = 1; col <= 3; ++col)
            setTextMatrix(Grid1, row, col, rows[row - 1][col - 1]);
    }
}

void Form13c::appendSegmentRows(int rows) {
    const int first = Rows(Grid1);
    if (rows <= first)
        return;
    setRows(Grid1, rows);
    for (int row = first; row < rows; ++row)
        setTextMatrix(Grid1, row, 0, segmentId(row));
}

void Form13c::emptySegmentCells() {
    const GridBatch batch(Grid1);
    for (int row = 1; row < Rows(Grid1); ++row) {
        for (int col = 1; col <= 3; ++col)
            setTextMatrix(Grid1, row, col, QString());
    }
}

void Form13c::placeTextLines(const QStringList& lines) {
    const GridBatch batch(Grid1);
    appendSegmentRows(rowsAfterTextLines(Rows(Grid1), lines.size()));
    double rowAccumulator = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        setTextMatrix(Grid1, static_cast<int>(1 + rowAccumulator), int(k % 3) + 1, lines.at(k));
        rowAccumulator += kRowPerLine;
    }
    tongji->setText(QString::number(lines.size()));
}

void Form13c::ReturnToRainSystem() {
    form<Form13b>()->Show();
    Hide();
}

bool Form13c::Form_QueryUnload(bool closeBox) {
    Q_UNUSED(closeBox);
    // The segment list must outlive the window's closing: it is hidden, never unloaded.
    ReturnToRainSystem();
    return true;
}
