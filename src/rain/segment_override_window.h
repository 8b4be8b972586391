#pragma once

#include "common/form_base.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The segment override dialog (caption "雨水数据"): a pipe size and slope imposed on one segment of the
// hydraulic table, after which the segments below it are computed again. A press on a size or slope
// cell of the table opens it for that row (Form13d::Grid1_MouseDown); both buttons only hide it, the
// close box unloads it.
class Form13e : public FormBase {
    Q_OBJECT

public:
    Form13e();

    void Form_Load() override;

    void Combo1_Click(); // the size picked goes into Text1
    void Combo2_Click(); // the slope picked goes into Text2
    void Command1_Click(); // 确  定: imposes the pipe and recomputes the rows below
    void Command2_Click(); // 取  消

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* Combo1; // sizes in mm of the table's material, from the pipe catalogue
    QComboBox* Combo2; // SlopePermilleList
    QPushButton* Command1;
    QPushButton* Command2;

    // --- Working controls, never shown ---
    QLineEdit* Text1; // the size picked
    QLineEdit* Text2; // the slope picked
    QLineEdit* Text3; // the table row being edited
};
