#pragma once

#include "common/form_base.h"
#include "rain/segment_sheet.h"
#include "rain/segment_text_file.h"

#include <QStringList>

#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {
class FlexGrid;
class GridCellEditor;
}

// The segment input window of the detailed outdoor storm sewer (caption "雨水系统"): one grid row per
// pipe segment with its length, catchment area and runoff coefficient, kept as texts. It is created
// hidden on first use and never unloaded: closing it only hides it and brings back the detailed face,
// so the segment list lasts while the program runs. The list is imported from and exported to files.
class Form13c : public FormBase {
    Q_OBJECT

public:
    Form13c();

    void Form_Load() override;

    // 添  加: the three input values go into the first row whose area is empty.
    void Command1_Click();
    // 导入数据, 导出数据, 清除数据.
    void ImportSegments();
    void ExportSegments();
    void ClearSegments();
    // 返回程序, and the close box: shows the detailed face (loading it if it was closed) and hides this window.
    void ReturnToRainSystem();

    // --- Input row "数据输入" ---
    QGroupBox* Frame2;
    QLabel* Label2;
    QLineEdit* Text1; // length of the next segment, m
    QLabel* Label3;
    QLineEdit* Text2; // catchment area of the next segment, m²
    QLabel* Label4;
    QLineEdit* Text3; // runoff coefficient Ψ of the next segment
    QPushButton* Command1; // 添  加, the default button

    // --- Segment list "数据列表" ---
    QGroupBox* Frame1;
    // Row 0 the titles, column 0 the segment ids ("0-1", "1-2", …); row r holds the segment from node
    // r − 1 to node r: length in m, catchment area in m², runoff coefficient.
    qm::FlexGrid* Grid1;

    // --- Menus, directly on the bar ---
    QAction* ImportMenu; // 导入数据
    QAction* ExportMenu; // 导出数据
    QAction* ClearMenu; // 清除数据
    QAction* ReturnMenu; // 返回程序

    // --- Working controls, never seen ---
    QLabel* Label1; // "编辑单元格"
    QLineEdit* Text4; // the grid's cell editor, parked out of sight
    QLineEdit* Text5; // index of the last segment, kept by the detailed face's segment chain
    QLabel* Label5; // "单元格计数"
    QLineEdit* tongji; // lines read by the last text import

protected:
    bool Form_QueryUnload(bool closeBox) override;

private:
    // Appends empty rows with their ids until the grid has `rows` rows.
    void appendSegmentRows(int rows);
    // Empties the length, area and Ψ of every row; rows and ids stay.
    void emptySegmentCells();
    // Places the lines of a text file from row 1 on: line k goes to row 1 + k div 3, column k mod 3 + 1.
    void placeTextLines(const QStringList& lines);
    // Places the rows of a workbook from row 1 on, one grid row each.
    void placeSheetRows(const std::vector<qm::rain::SegmentRowTexts>& rows);
    // Tells what a workbook import left out or could not vouch for: results that may not be current,
    // rows below the one that ended the list.
    void showSheetNotes(const qm::rain::SegmentSheetRead& read);
    // "文件无法读取：" with the path and the reason.
    void showReadFailure(const QString& path, const QString& reason);

    qm::GridCellEditor* cellEditor_ = nullptr;
};
