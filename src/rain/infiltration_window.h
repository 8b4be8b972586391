#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Rainwater infiltration on a site (caption "雨水入渗"): the rain depth of a design storm over a
// duration, the runoff of the catchment less its first flush, what the soil takes up over the
// infiltration area and time, and what is left for discharge. The storm intensity comes from the
// shared storm-intensity service Form13, whose province and city lists this window mirrors.
class Form13h : public FormBase {
    Q_OBJECT

public:
    Form13h();

    void Form_Load() override;

    // --- Handlers ---
    void Combo1_Click();   // province: mirrored into the service, its entries copied
    void Combo2_Click();   // city or zone: mirrored into the service
    void Combo3_Click();   // site type: its ψc and ψm
    void Combo6_Click();   // soil: its K
    void Combo10_Click();  // unit of the duration, shown in Label15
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
    QLabel* Label5;
    QComboBox* Combo10; // unit of the duration: "Min" or "H"
    QLabel* Label15;
    QLineEdit* Text13; // rainfall duration t, in the unit of Combo10
    QLabel* Label6;
    QComboBox* Combo3; // site type
    QLabel* Label7;
    QComboBox* Combo4; // volumetric runoff coefficient ψc, editable
    QLabel* Label8;
    QComboBox* Combo5; // flow runoff coefficient ψm, editable, shown only
    QLabel* Label9;
    QComboBox* Combo6; // soil
    QLabel* Label10;
    QComboBox* Combo7; // permeability K, 10⁻⁸ m/s, editable
    QLabel* Label11;
    QLineEdit* Text11; // infiltration area As, m²
    QLabel* Label12;
    QComboBox* Combo8; // first-flush depth δ, mm
    QLabel* Label13;
    QLineEdit* Text14; // infiltration time ts, s
    QLabel* Label14;
    QComboBox* Combo9; // safety factor α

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
    QLabel* Label20;
    QLineEdit* Text10; // first-flush volume Wf, m³
    QLabel* Label21;
    QLineEdit* Text5; // collected volume Wc, m³
    QLabel* Label22;
    QLineEdit* Text4; // infiltration volume Ws, m³
    QLabel* Label23;
    QLineEdit* Text15; // discharge volume Wd, m³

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
