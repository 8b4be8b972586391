#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Steel pipe fittings (caption "钢制管件"): four panels, elbows, tees and crosses, concentric and
// eccentric reducers, each with a drawing, a size list and its dimension boxes in mm.
// Control arrays are members indexed as the window names them: Text4[1] is "Text4(1)".
class Form6 : public FormBase {
    Q_OBJECT

public:
    Form6();

    void Form_Load() override;

    void Combo1_Click(); // elbow size chosen
    void Combo2_Click(); // tee or cross size chosen
    void Combo3_Click(); // concentric reducer size chosen
    void Combo4_Click(); // eccentric reducer size chosen
    void Command1_Click(); // 返回

    QGroupBox* Frame3; // 弯头
    QGroupBox* Frame4; // 三通
    QGroupBox* Frame6; // 同心异径管
    QGroupBox* Frame5; // 偏心异径管
    QLabel* Picture1;
    QLabel* Picture2;
    QLabel* Picture3;
    QLabel* Picture4;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QComboBox* Combo4;

    // 管件参数 of the elbow panel.
    QGroupBox* Frame1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit* Text1; // La
    QLineEdit* Text2; // d
    QLineEdit* Text3; // D

    // 管件参数 of the tee (0), concentric (1) and eccentric (2) panels.
    QGroupBox* Frame2[3];
    QLineEdit* Text4[3]; // L1
    QLineEdit* Text6[3]; // d1, or d of a reducer
    QLineEdit* Text7[3]; // D1
    QLineEdit* Text8[3]; // D2
    QLineEdit* Text5[1]; // L2 of the tee
    QLineEdit* Text9[1]; // d2 of the tee
    QLabel* Label7[3];
    QLabel* Label8[3];
    QLabel* Label9[3];
    QLabel* Label10[3];
    QLabel* Label11[3];
    QLabel* Label12[4];
    QLabel* Label28[3];
    QLabel* Label29[3];
    QLabel* Label14[1];
    QLabel* Label15[1];
    QLabel* Label16[1];

    QGroupBox* Frame7; // credit footer, below the client area
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;

protected:
    bool Form_Unload() override;

private:
    // Reducer look-up into the boxes of panel `index` (1 concentric, 2 eccentric).
    void reducerChosen(QComboBox* list, int index);
};
