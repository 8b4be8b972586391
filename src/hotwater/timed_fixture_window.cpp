/*
 * Builds the fixture-list window of the timed hot-water system and keeps its grid of rows. The
 * constructor lays out an entry line, with a type, a temperature, a flow, a count and a use
 * factor, above a FlexGrid, and adds the menu commands. Form_Load then creates the GridCellEditor
 * on the grid, using the hidden Text4, and writes the column titles. Choosing a fixture type
 * presets the temperature, and presets the flow from the timed window's building type. 添加 writes
 * the entry line into the first free grid row. The timed window later reads the grid's rows
 * directly.
 */
#include "hotwater/timed_fixture_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/fonts.h"
#include "common/form_registry.h"
#include "common/grid_cell_editor.h"
#include "common/input_checks.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "hotwater/timed_fixtures.h"
#include "hotwater/timed_window.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace qm;

namespace {

// The grid's column widths in twips.
constexpr int kColumnWidth[5] = {1700, 850, 850, 650, 1100};
// The row count the grid starts with; row 0 holds the column titles.
constexpr int kRows = 13;
// The entry line, left to right: fixture type, use temperature, flow, count, use factor.
constexpr int kEntryWidth[5] = {1980, 750, 780, 690, 1020};
// Each entry control starts 60 twips after the one before it. For example, column 2 starts at 135
// + 1980 + 60 + 750 + 60 = 2985.
constexpr int entryLeft(int c) {
    int left = 135;
    for (int i = 0; i < c; ++i)
        left += kEntryWidth[i] + 60;
    return left;
}

const QString kReferenceText = QStringLiteral(
    "1. 住宅、旅馆、医院、疗养院病房，卫生间内浴盆或淋浴器按70%~100%计，其他器具不计，但定时连续供水时间应大于等于2h。"
    "\r\n\r\n"
    "2. 工业企业生活间、公共浴室、学校、剧院、体育馆等的浴室内的淋浴器和洗脸盆均按100%计。"
    "\r\n\r\n"
    "3. 住宅一户设有多个卫生间时，可按一个卫生间计算");

} // namespace

Form23b::Form23b() : FormBase(QStringLiteral("Form23b"), QStringLiteral("热水系统"), 5940, 6600) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("数据输入"), 120, 60, 5700, 1380);
    // Places a caption directly above its entry column, with the same left edge and width.
    auto entryLabel = [this](const char* name, const QString& caption, int column) {
        return label(Frame1, name, caption, entryLeft(column), 255, kEntryWidth[column], 255);
    };
    const int entryTop = 525;
    Label1 = entryLabel("Label1", QStringLiteral("器具类型"), 0);
    Combo1 = editableList(Frame1, "Combo1", entryLeft(0), entryTop, kEntryWidth[0], 315);
    takesText(Combo1); // a fixture's name
    Label2 = entryLabel("Label2", QStringLiteral("水温℃"), 1);
    Combo2 = editableList(Frame1, "Combo2", entryLeft(1), entryTop, kEntryWidth[1], 315);
    Label3 = entryLabel("Label3", QStringLiteral("水量L/h"), 2);
    Text3 = box(Frame1, "Text3", QString(), entryLeft(2), entryTop, kEntryWidth[2], 315);
    Label4 = entryLabel("Label4", QStringLiteral("数 量"), 3);
    Text1 = box(Frame1, "Text1", QString(), entryLeft(3), entryTop, kEntryWidth[3], 315);
    Label5 = entryLabel("Label5", QStringLiteral("使用系数%"), 4);
    Text2 = box(Frame1, "Text2", QStringLiteral("100"), entryLeft(4), entryTop, kEntryWidth[4], 315);
    // The add button sits under the use-factor box, at the same left edge and width.
    Command1 = button(Frame1, "Command1", QStringLiteral("添  加"), entryLeft(4), 930, kEntryWidth[4], 345);

    Frame2 = frame(c, "Frame2", QStringLiteral("数据列表"), 120, 1500, 5700, 5010);
    Grid1 = named(new FlexGrid(Frame2), "Grid1");
    place(Grid1, 120, 255, 5460, 4635);
    Grid1->setFont(interfaceFont(9));
    setupFlexGrid(Grid1, kRows, 5, 1, 1);
    Text4 = box(c, "Text4", QString(), 120, 6600, 1200, 315);

    // Only the three number boxes get the numeric key filter; the two editable lists accept any
    // text.
    for (QLineEdit* input : {Text1, Text2, Text3})
        behave(input, SelectAllText | NumericKeyFilter);
    // The count first: it has the focus when the window opens.
    QWidget* order[] = {Text1, Text2, Command1, Combo1, Combo2, Text3, Grid1, Text4};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    addCalculatorMenu();
    addMenuCommand("参考", QStringLiteral("取值参照表"), &Form23b::FixtureReferenceMenu_Click);
    addMenuCommand("清除数据", QStringLiteral("清除数据"), &Form23b::ClearFixtureList);
    addMenuCommand("返回", QStringLiteral("返回"), &Form23b::HideFixtureList);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form23b::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23b::Command1_Click);
}

void Form23b::Form_Load() {
    CaptionSuffix();
    // The cell editor is created here rather than in the constructor, so reloadCurrentCell checks
    // it for null.
    cellEditor_ = new GridCellEditor(Grid1, Text4);
    for (int col = 0; col < 5; ++col)
        Grid1->setColumnWidth(col, twips(kColumnWidth[col]));
    const QLabel* titles[] = {Label1, Label2, Label3, Label4, Label5};
    // The column titles are copied from the entry labels, so the grid headers match the entry
    // line.
    for (int col = 0; col < 5; ++col)
        setTextMatrix(Grid1, 0, col, titles[col]->text());
    Fill(Combo1, hotwater::TimedFixtureNames());
    Fill(Combo2, hotwater::UseTemperatureList());
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form23b::Combo1_Click() {
    const int type = ListIndex(Combo1);
    // An index outside kTimedFixtureTable changes nothing.
    if (type < 0 || type >= static_cast<int>(hotwater::kTimedFixtureTable.size()))
        return;
    const hotwater::TimedFixture& fixture = hotwater::kTimedFixtureTable[static_cast<std::size_t>(type)];
    // The fixture's temperature text picks a row of the temperature list. For example, "37" gives
    // row 7, whose text is "37".
    const int temperatureRow = hotwater::useTemperatureRow(fixture);
    setEditableText(Combo2, List(Combo2, temperatureRow)); // also over a temperature typed on the same row

    const auto* timed = qobject_cast<const Form23a*>(forms().find(QStringLiteral("Form23a")));
    // The flow is preset only when the timed window exists and its building-type text is found in
    // kTimedBuildingTypes. Otherwise Text3 keeps what it holds.
    const int building = timed ? hotwater::timedBuildingTypeRow(Text(timed->Combo1)) : -1;
    if (building >= 0)
        Text3->setText(QString::fromUtf8(fixture.flowLitresPerHour[static_cast<std::size_t>(building)]));
}

// Only the count, the use factor and the flow must be non-empty; the type and the temperature may
// be blank.
void Form23b::Command1_Click() {
    if (Text1->text().isEmpty() || Text2->text().isEmpty() || Text3->text().isEmpty())
        return;
    const int rows = Rows(Grid1);
    for (int row = 1; row < rows; ++row) {
        // A free row is one whose flow column is empty. The timed window, however, counts rows by
        // their temperature column.
        if (!TextMatrix(Grid1, row, 2).isEmpty())
            continue;
        setTextMatrix(Grid1, row, 0, Combo1->currentText());
        setTextMatrix(Grid1, row, 1, Combo2->currentText());
        setTextMatrix(Grid1, row, 2, Text3->text());
        setTextMatrix(Grid1, row, 3, Text1->text());
        setTextMatrix(Grid1, row, 4, Text2->text());
        // Two empty rows always follow the last row written.
        if (row > rows - 3)
            setRows(Grid1, rows + 1);
        // The cell editor may be showing a cell that was just overwritten, so it takes the cell's
        // new text.
        reloadCurrentCell();
        return;
    }
}

void Form23b::FixtureReferenceMenu_Click() {
    TitledMessageBox(this, kReferenceText);
}

void Form23b::ClearFixtureList() {
    // The default button is Cancel, and any answer other than OK leaves the list as it is.
    if (TitledMessageBox(this, QStringLiteral("本操作将清除数据列表！是否继续？"), QMessageBox::Critical,
                         QMessageBox::Ok | QMessageBox::Cancel, kProductTitle,
                         QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Every cell below the titles is emptied, but the grid keeps its row count.
    for (int row = 1; row < Rows(Grid1); ++row) {
        for (int col = 0; col < 5; ++col)
            setTextMatrix(Grid1, row, col, QString());
    }
    reloadCurrentCell();
}

void Form23b::HideFixtureList() {
    Hide();
}

// The close box hides the window just as 返回 does, so the grid keeps its rows for the timed window
// to read.
bool Form23b::Form_QueryUnload(bool closeBox) {
    Q_UNUSED(closeBox);
    Hide();
    return true;
}

void Form23b::reloadCurrentCell() {
    // A negative row or column means there is no current cell, and the editor is then left alone.
    const int row = Grid1->currentRow();
    const int col = Grid1->currentColumn();
    if (cellEditor_ && row >= 0 && col >= 0)
        cellEditor_->EnterCell(row, col);
}
