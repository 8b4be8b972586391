/*
 * Saves the table of Form13d to a file the user picks. The chosen filter decides the format:
 * fixed-width text or a worksheet. The segment rows come from Grid1. The text form also reads the
 * design parameters off the detailed face Form13b and the totals in Text19 and Text20. Only a
 * write that succeeds sets Text22 to "1", the flag that Form_QueryUnload checks before asking
 * whether to keep the table.
 */
#include "rain/hydraulic_table_window.h"

#include "common/file_dialog.h"
#include "common/flex_grid.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "rain/detailed_face_window.h"
#include "rain/hydraulic_table_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace qm;
using qm::rain::HydraulicTableRow;

namespace {

constexpr int kLengthColumn = 1;
// These indexes follow the order of the filter string below: 0 is *.txt and 1 is *.xlsx.
enum ExportFilter { TextTable = 0, Spreadsheet = 1 };

HydraulicTableRow gridRow(const FlexGrid* grid, int row) {
    HydraulicTableRow cells;
    for (int col = 0; col < rain::kHydraulicColumns; ++col)
        cells[col] = TextMatrix(grid, row, col);
    return cells;
}

// The segment rows of the table: from row 1 down to the first row without a length.
std::vector<HydraulicTableRow> segmentRows(const FlexGrid* grid) {
    std::vector<HydraulicTableRow> rows;
    // Rows below an empty length cell are left out even when they hold data. With row 1 empty, the
    // export has no segment rows at all.
    for (int r = 1; r < Rows(grid) && !TextMatrix(grid, r, kLengthColumn).isEmpty(); ++r)
        rows.push_back(gridRow(grid, r));
    return rows;
}

} // namespace

void Form13d::Command3_Click() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Save;
    request.title = QStringLiteral("另存为");
    request.initialDir = documentsDir();
    request.filter = QStringLiteral("(*.txt)|*.txt|(*.xlsx)|*.xlsx");
    request.filterIndex = Spreadsheet;
    request.overwritePrompt = true;
    // If the dialog is cancelled, the result is empty and the method returns without writing
    // anything or touching Text22.
    const std::optional<ChosenFile> choice = chooseFileAndFilter(this, request);
    if (!choice)
        return;

    const std::vector<HydraulicTableRow> rows = segmentRows(Grid1);
    bool written = false;
    if (choice->filterIndex == TextTable) {
        const Form13b* face = form<Form13b>();
        // The braces follow the order of HydraulicTableHeader. Combo6 gives the province and
        // Combo3 the city. Label5, Label6 and Label29 give the formula parts. Text1 to Text3 give
        // the return period, reduction and inlet time, and Combo5 the material.
        const rain::HydraulicTableHeader header{
            Text(face->Combo6), Text(face->Combo3), face->Label5->text(), face->Label6->text(),
            face->Label29->text(), face->Text1->text(), face->Text2->text(), face->Text3->text(),
            Text(face->Combo5), Text19->text(), Text20->text(),
        };
        written = writeChosenFile(this, choice->path, rain::hydraulicTableText(header, rows).toUtf8());
    } else {
        // Grid row 0 supplies the titles for sheet row 1.
        written = writeChosenWorkbook(this, choice->path, rain::hydraulicTableSheet(gridRow(Grid1, 0), rows),
                                      rain::hydraulicTableSheetLayout());
    }
    // The table counts as kept only once its file is there.
    if (!written)
        return;
    TitledMessageBox(this, QStringLiteral("导出成功！"));
    Text22->setText(QStringLiteral("1"));
}
