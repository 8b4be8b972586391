#include "rain/segment_input_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/form_registry.h"
#include "common/twips.h"
#include "rain/detailed_face_window.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableWidget>

namespace {

constexpr int kWidth = 5055;
constexpr int kHeight = 4605;
constexpr int kGridRows = 13;
constexpr int kColumnWidths[] = {1000, 1150, 1150, 1150};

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
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);

    // Segment list.
    Frame1 = frame(c, "Frame1", QStringLiteral("数据列表"), 45, 1050, 4965, 3450);
    Grid1 = named(new QTableWidget(Frame1), "Grid1");
    place(Grid1, 90, 240, 4785, 3120);
    setupFlexGrid(Grid1, kGridRows, 4, 1, 1);

    // Below the visible area.
    Text5 = box(c, "Text5", QStringLiteral("0"), 120, kHeight + 120, 1080, 315);
    Text5->hide();

    ReturnMenu = menuBar()->addAction(QStringLiteral("返回程序"));
    ReturnMenu->setObjectName(QStringLiteral("返回"));
    connect(ReturnMenu, &QAction::triggered, this, &Form13c::ReturnToRainSystem);
}

void Form13c::Form_Load() {
    CaptionSuffix();
    for (int col = 0; col < 4; ++col)
        Grid1->setColumnWidth(col, twips(kColumnWidths[col]));
    setTextMatrix(Grid1, 0, 0, QStringLiteral("管段编号"));
    setTextMatrix(Grid1, 0, 1, Label2->text());
    setTextMatrix(Grid1, 0, 2, Label3->text());
    setTextMatrix(Grid1, 0, 3, Label4->text());
    for (int row = 1; row < Rows(Grid1); ++row)
        setTextMatrix(Grid1, row, 0, QStringLiteral("%1-%2").arg(row - 1).arg(row));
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
