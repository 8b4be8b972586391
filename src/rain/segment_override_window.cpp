#include "rain/segment_override_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "pipes/drainage_defaults.h"
#include "pipes/pipe_catalogue.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/rain_tables.h"
#include "rain/storm_sewer_override.h"
#include "rain/window_placement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;
using namespace qm::rain;

namespace {

constexpr int kWidth = 3300;
constexpr int kHeight = 1365;
constexpr int kSizeColumn = 12;
constexpr int kSlopeColumn = 13;
constexpr int kOwnAreaColumn = 2;

// Whether table row `row` holds a segment of the last calculation: the segments run from row 1 to the
// row before the first one without an own area.
bool holdsSegment(const FlexGrid* grid, int row) {
    if (row < 1 || row >= Rows(grid))
        return false;
    for (int r = 1; r <= row; ++r) {
        if (TextMatrix(grid, r, kOwnAreaColumn).isEmpty())
            return false;
    }
    return true;
}

// The catalogue's drainage material for a material of the detailed face.
int catalogueMaterial(int faceMaterial) {
    return drainPipeMaterialIndex(faceMaterial == 0 ? QStringLiteral("混凝土圆管") : QStringLiteral("PE双壁波纹管"));
}

} // namespace

Form13e::Form13e() : FormBase(QStringLiteral("Form13e"), QStringLiteral("雨水数据"), kWidth, kHeight) {
    QWidget* c = client();

    Label1 = label(c, "Label1", QStringLiteral("设计管径(mm)"), 180, 120, 1350, 255);
    Label2 = label(c, "Label2", QStringLiteral("水力坡度(‰)"), 1770, 120, 1350, 255);
    Combo1 = list(c, "Combo1", 180, 405, 1350, 315);
    Combo2 = list(c, "Combo2", 1770, 405, 1350, 315);
    Command1 = button(c, "Command1", QStringLiteral("确  定(&S)"), 180, 870, 1350, 375);
    Command2 = button(c, "Command2", QStringLiteral("取  消(&C)"), 1770, 870, 1350, 375);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    // Below the visible area.
    Text1 = box(c, "Text1", QString(), 180, kHeight + 120, 1350, 315);
    Text2 = box(c, "Text2", QString(), 1770, kHeight + 120, 1350, 315);
    Text3 = box(c, "Text3", QStringLiteral("0"), 180, kHeight + 480, 1350, 315);
    for (QLineEdit* working : {Text1, Text2, Text3})
        working->hide();
    behave(Text1, SelectAllText);
    behave(Text2, SelectAllText);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form13e::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form13e::Combo2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form13e::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13e::Command2_Click);
}

void Form13e::Form_Load() {
    Fill(Combo2, drainage::slopePermilleList());
}

void Form13e::Combo1_Click() {
    Text1->setText(Text(Combo1));
}

void Form13e::Combo2_Click() {
    Text2->setText(Text(Combo2));
}

void Form13e::Command2_Click() {
    Hide();
}

void Form13e::Command1_Click() {
    // Only what the lists show now is imposed.
    if (ListIndex(Combo1) < 0 || Text1->text().isEmpty()) {
        TitledMessageBox(this, QStringLiteral("请输入管径！"));
        return;
    }
    if (ListIndex(Combo2) < 0 || Text2->text().isEmpty()) {
        TitledMessageBox(this, QStringLiteral("请输入坡度！"));
        return;
    }
    auto* table = qobject_cast<Form13d*>(forms().find(QStringLiteral("Form13d")));
    auto* face = qobject_cast<Form13b*>(forms().find(QStringLiteral("Form13b")));
    // The row the hand-over wrote, read as every number is; a text that is no row number names none.
    const double shownRow = ParseNumber(Text3->text()).value_or(0);
    const int row = shownRow >= 1 && shownRow < 1e6 ? static_cast<int>(shownRow) : 0;
    if (!table || !face || !holdsSegment(table->Grid1, row)) {
        // The table was computed again with fewer segments, or its face was closed, since the opening.
        Hide();
        TitledMessageBox(this, QStringLiteral("所选管段已不在水力计算表中，请在表中重新选择！"));
        return;
    }
    const std::optional<ChainInputs> inputs = face->designParameters();
    if (!inputs)
        return;

    FlexGrid* grid = table->Grid1;
    std::vector<HydraulicTableRow> rows;
    for (int r = row; r < Rows(grid); ++r) {
        HydraulicTableRow cells;
        for (int col = 0; col < kHydraulicColumns; ++col)
            cells[col] = TextMatrix(grid, r, col);
        rows.push_back(cells);
    }
    RangeWarnings warnings;
    const OverrideResult result =
        imposePipe(rows, Text(Combo1), Text(Combo2), *inputs, face->ownCityIntensity(&warnings));
    const int failedRow = row + result.failedRow;
    switch (result.status) {
    case OverrideResult::Status::Ok:
        break;
    case OverrideResult::Status::Undersized:
        TitledMessageBox(this, QStringLiteral("最大允许流量小于设计流量，请重新确认管径及坡度！"));
        return;
    case OverrideResult::Status::NotANumber:
        TitledMessageBox(this, QStringLiteral("管段%1的%2“%3”不是有效的数字，无法重新计算！")
                                   .arg(TextMatrix(grid, failedRow, 0), TextMatrix(grid, 0, result.failedColumn),
                                        TextMatrix(grid, failedRow, result.failedColumn)));
        return;
    case OverrideResult::Status::NoIntensity:
        return; // the storm service has said why
    case OverrideResult::Status::ZeroVelocity:
        TitledMessageBox(this, QStringLiteral("管段%1的流速为0，无法计算管内时间！").arg(TextMatrix(grid, failedRow, 0)));
        return;
    case OverrideResult::Status::PipeTooSmall:
        TitledMessageBox(this, kAreaTooLarge);
        return;
    }

    {
        const GridBatch batch(grid);
        for (int i = 0; i < static_cast<int>(result.rows.size()); ++i) {
            for (int col : kRecomputedColumns)
                setTextMatrix(grid, row + i, col, result.rows[i][col]);
        }
    }
    Hide();
    // As in the table's calculation: the segments outside the formula's range are named once.
    if (!warnings.isEmpty())
        TitledMessageBox(table, warnings.message());
}

// The dialog goes beside the pressed row, clear of the rows it will change: that row and the segments
// below it, as far as the table shows them.
void Form13d::placeOverrideDialog(Form13e* dialog, int row, int col) {
    int last = row;
    while (last + 1 < Rows(Grid1) && !TextMatrix(Grid1, last + 1, kOwnAreaColumn).isEmpty())
        ++last;
    QWidget* viewport = Grid1->viewport();
    const QRect pressed = Grid1->cellRect(row, col);
    const QRect lastRow = Grid1->cellRect(last, col);
    const QRect changed = QRect(QPoint(0, pressed.top()), QPoint(viewport->width() - 1, lastRow.bottom()))
                              .intersected(viewport->rect());
    const QRect onScreen(viewport->mapToGlobal(changed.topLeft()), changed.size());
    const int nearX = viewport->mapToGlobal(pressed.center()).x();
    dialog->adjustSize();
    dialog->placeAt(placeClearOf(onScreen, nearX, windowFrame(this), windowFrame(dialog).size(),
                                 availableScreenArea(this)));
}

// A press on a size or slope cell of a segment hands that segment to the override dialog; a press on
// another row while the dialog is open retargets it.
void Form13d::Grid1_MouseDown(int row, int col) {
    if (col != kSizeColumn && col != kSlopeColumn)
        return;
    auto* face = qobject_cast<Form13b*>(forms().find(QStringLiteral("Form13b")));
    if (!face || !holdsSegment(Grid1, row))
        return;

    Form13e* dialog = form<Form13e>();
    Fill(dialog->Combo1, drainPipeSizes(catalogueMaterial(ListIndex(face->Combo5))));
    // Nothing of an earlier opening stays selected: the lists show exactly what 确定 will use.
    setListIndex(dialog->Combo2, -1);
    dialog->Text1->clear();
    dialog->Text2->clear();
    placeOverrideDialog(dialog, row, col);
    dialog->Show();
    Text22->setText(QStringLiteral("0"));
    setText(dialog->Combo1, TextMatrix(Grid1, row, kSizeColumn));
    setText(dialog->Combo2, TextMatrix(Grid1, row, kSlopeColumn));
    dialog->Text3->setText(QString::number(row));
}
