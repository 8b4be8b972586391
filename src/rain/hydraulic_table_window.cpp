/*
 * Builds the result window Form13d. It holds a 500-row grid of sixteen titled columns, with the
 * total length and area boxes below it, plus a hidden flag box and a hidden export button that the
 * 保存数据 menu presses. Form_Load sets the column widths and titles. Closing goes through
 * Form_QueryUnload, which returns true on every path. It sends the user back to the detailed face
 * Form13b, first offering the export unless Text22 shows the table was already exported.
 */
#include "rain/hydraulic_table_window.h"

#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/fonts.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <iterator>

using namespace qm;

namespace {

// The columns of the table: title and width in twips.
struct Column {
    const char* title;
    int width;
};

// The widths add up to 17300 twips, which is 400 less than kGridWidth.
constexpr Column kColumns[] = {
    {"管段编号", 900},        {"管段长度m", 900},       {"本段面积ha", 1000},     {"转输面积ha", 1000},
    {"累计面积ha", 1000},     {"汇流时间min", 1100},    {"管内时间min", 1100},    {"暴雨强度L/s.ha", 1400},
    {"径流系数", 900},        {"平均径流系数", 1200},   {"单位流量L/s.ha", 1400}, {"设计流量L/s", 1100},
    {"设计管径mm", 1100},     {"水力坡度‰", 1100},      {"流速m/s", 900},         {"最大流量L/s", 1200},
};

// Row 0 holds the titles, so at most 499 segments fit.
constexpr int kGridRows = 500;
// The grid shows its columns whole beside the vertical scroll bar.
constexpr int kGridWidth = 17700;
constexpr int kGridHeight = 6600;
constexpr int kLineTop = kGridHeight + 240;

} // namespace

// The width adds 120 twips of margin on each side of the grid. The height reaches 540 twips below
// the totals line.
Form13d::Form13d() : FormBase(QStringLiteral("Form13d"), QStringLiteral("雨水系统"), kGridWidth + 240, kLineTop + 540) {
    QWidget* c = client();
    Grid1 = named(new FlexGrid(c), "Grid1");
    place(Grid1, 120, 120, kGridWidth, kGridHeight);
    Grid1->setFont(interfaceFont(9));
    setupFlexGrid(Grid1, kGridRows, static_cast<int>(std::size(kColumns)), 1, 1);

    Label11 = label(c, "Label11", QStringLiteral("管段长度："), 120, kLineTop, 1100, 300);
    // The boxes are 330 twips high and start 15 twips above the 300-twip labels, so boxes and
    // labels share the same centre line.
    Text19 = box(c, "Text19", QStringLiteral("0"), 1260, kLineTop - 15, 1500, 330);
    Label12 = label(c, "Label12", QStringLiteral("米"), 2820, kLineTop, 400, 300);
    Label13 = label(c, "Label13", QStringLiteral("区域面积："), 3420, kLineTop, 1100, 300);
    Text20 = box(c, "Text20", QStringLiteral("0"), 4560, kLineTop - 15, 1500, 330);
    Label14 = label(c, "Label14", QStringLiteral("ha"), 6120, kLineTop, 400, 300);

    Text22 = box(c, "Text22", QStringLiteral("0"), 120, kLineTop + 1200, 600, 300);
    Text22->hide();
    Command3 = button(c, "Command3", QStringLiteral("Command3"), 840, kLineTop + 1200, 600, 300);
    Command3->hide();

    SaveResultsMenu = menuBar()->addAction(QStringLiteral("保存数据(&S)"));
    SaveResultsMenu->setObjectName(QStringLiteral("保存数据"));

    connect(SaveResultsMenu, &QAction::triggered, this, &Form13d::SaveResultsMenu_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13d::Command3_Click);
    connect(Grid1, &FlexGrid::cellPressed, this, &Form13d::Grid1_MouseDown);
}

void Form13d::Form_Load() {
    for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col) {
        Grid1->setColumnWidth(col, twips(kColumns[col].width));
        setTextMatrix(Grid1, 0, col, QString::fromUtf8(kColumns[col].title));
    }
    // A title wider than its column goes on to a second line rather than being cut.
    Grid1->setWordWrap(true);
    // The title row is two lines of the grid font plus 6 pixels, so wrapped titles fit.
    Grid1->setRowHeight(0, 2 * Grid1->fontMetrics().height() + 6);
}

void Form13d::SaveResultsMenu_Click() {
    // The menu and the closing question both go through Command3, so the export code lives in one
    // place.
    Command3->click();
}

void Form13d::backToDetailedFace() {
    // The face is shown only when the registry returns it.
    if (FormBase* face = forms().load(QStringLiteral("Form13b")))
        face->Show();
    hideOverrideDialog();
    Hide();
}

void Form13d::hideOverrideDialog() {
    if (FormBase* dialog = forms().find(QStringLiteral("Form13e")))
        dialog->Hide();
}

bool Form13d::Form_QueryUnload(bool closeBox) {
    Q_UNUSED(closeBox);
    // The window is never unloaded: its table stays for the export and the next visit.
    if (Val(Text22->text()) != 0) {
        backToDetailedFace();
        return true;
    }
    switch (TitledMessageBox(this, QStringLiteral("是否保留现有数据列表？"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // If the export is cancelled or fails, Text22 stays "0" but the window still goes back to
        // the face.
        Command3->click();
        backToDetailedFace();
        break;
    case QMessageBox::No:
        backToDetailedFace();
        break;
    // Cancel, or closing the message box, leaves the window as it is with its table.
    default:
        break;
    }
    return true;
}
