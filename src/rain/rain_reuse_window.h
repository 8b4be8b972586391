#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Rainwater reuse on a site (caption "雨水回用"): the rain depth of the 24-hour design storm, the runoff
// of the catchment, the part that can be reused, the first flush, the collection tank, and the
// clear-water tank from the highest daily water use, with a warning when the use is small against the
// runoff. The storm intensity comes from the shared storm-intensity service Form13, whose province
// and city lists this window mirrors.
class Form13I : public FormBase {
    Q_OBJECT

public:
    Form13I();

    void Form_Load() override;

    // --- Handlers ---
    void Combo1_Click();   // province: mirrored into the service, its entries copied
    void Combo2_Click();   // city or zone: mirrored into the service
    void Combo3_Click();   // site type: its ψc and ψm
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Command2_Click(); // 返  回

    // --- Design parameters "设计参数" ---
    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* Combo1; // province
    QLabel* Label2;
    QComboBox* Combo2; // city or zone
    QLabel* Label3;
    QLineEdit* Text12; // return period P, years
    QLabel* Label4;
    QLineEdit* Text9; // catchment area F, m²
    QLabel* Label15;
    QLineEdit* Text13; // rainfall duration t, h: always 24
    QLabel* Label12;
    QComboBox* Combo8; // first-flush depth δ, mm
    QLabel* Label6;
    QComboBox* Combo3; // site type
    QLabel* Label7;
    QComboBox* Combo4; // volumetric runoff coefficient ψc, editable
    QLabel* Label8;
    QComboBox* Combo5; // flow runoff coefficient ψm, editable, shown only
    QLabel* Label11;
    QLineEdit* Text11; // highest daily water use Qd, m³

    // --- Results "计算结果" ---
    QGroupBox* Frame2;
    QLabel* Label16;
    QLineEdit* Text2; // storm intensity q, L/s·ha
    QLabel* Label17;
    QLineEdit* Text16; // rainfall intensity, mm/h
    QLabel* Label18;
    QLineEdit* Text8; // rain depth H, mm
    QLabel* Label19;
    QLineEdit* Text3; // runoff volume W, m³
    QLabel* Label22;
    QLineEdit* Text4; // reusable volume Wr, m³
    QLabel* Label20;
    QLineEdit* Text10; // first-flush volume Wf, m³
    QLabel* Label21;
    QLineEdit* Text5; // collection tank Wc, m³
    QLabel* Label23;
    QLineEdit* Text15; // clear-water tank Vq, m³

    // --- Buttons and footer ---
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;
};
