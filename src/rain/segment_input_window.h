#pragma once

#include "common/form_base.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The segment input window of the detailed outdoor storm sewer (caption "雨水系统"): one grid row per
// pipe segment with its length, catchment area and runoff coefficient, kept as texts. It is created
// hidden on first use and never unloaded: closing it only hides it and brings back the detailed face,
// so the segment list lasts while the program runs.
class Form13c : public FormBase {
    Q_OBJECT

public:
    Form13c();

    void Form_Load() override;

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

    // --- Segment list "数据列表" ---
    QGroupBox* Frame1;
    // Row 0 the titles, column 0 the segment ids ("0-1", "1-2", …); row r holds the segment from node
    // r − 1 to node r: length in m, catchment area in m², runoff coefficient.
    QTableWidget* Grid1;

    // --- Menus ---
    QAction* ReturnMenu; // 返回程序

    // --- Working control, never shown ---
    QLineEdit* Text5; // index of the last segment, kept by the detailed face's segment chain

protected:
    bool Form_QueryUnload(bool closeBox) override;
};
