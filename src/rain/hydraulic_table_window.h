#pragma once

#include "common/form_base.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class Form13e;

namespace qm {
class FlexGrid;
}

// The result window of the detailed outdoor storm sewer (caption "雨水系统"): the hydraulic table, one
// row of sixteen columns per segment, with the network's total pipe length and area below it. 计 算 of
// the detailed face fills it; closing it only hides it, after asking whether the table is to be saved
// unless it was saved already, and brings the detailed face back.
class Form13d : public FormBase {
    Q_OBJECT

public:
    Form13d();

    void Form_Load() override;

    void SaveResultsMenu_Click(); // 保存数据: presses Command3
    // The export of the table (hydraulic_table_export.cpp).
    void Command3_Click();
    // A press on a cell, any button: a size or slope cell opens the segment override dialog
    // (segment_override_window.cpp).
    void Grid1_MouseDown(int row, int col);
    // The override dialog, when open, edits a table that is going away or being rewritten: it goes.
    void hideOverrideDialog();

    // Row 0 holds the titles, column 0 the segment labels; cell (r, c) is TextMatrix(r, c).
    qm::FlexGrid* Grid1;
    QLabel* Label11;
    QLineEdit* Text19; // total pipe length, m
    QLabel* Label12;
    QLabel* Label13;
    QLineEdit* Text20; // area of the region, ha
    QLabel* Label14;

    // --- Never shown ---
    QLineEdit* Text22;     // "1" once the table was exported, "0" otherwise
    QPushButton* Command3; // the export, reached through the menu and the closing question

    QAction* SaveResultsMenu;

protected:
    bool Form_QueryUnload(bool closeBox) override;

private:
    void backToDetailedFace();
    // Puts the override dialog beside the pressed row, clear of the rows it changes (segment_override_window.cpp).
    void placeOverrideDialog(Form13e* dialog, int row, int col);
};
