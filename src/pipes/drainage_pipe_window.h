#pragma once

#include "common/form_base.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 排水管道 calculator: velocity and flow of a circular gravity drainage pipe, full or partly full, by
// Manning's formula. The outdoor rainwater estimate also drives it as its pipe-capacity engine
// (see drainage_capacity.h).
class Form1 : public FormBase {
    Q_OBJECT

public:
    Form1();

    void Form_Load() override;

    void Combo6_Click();
    void Combo1_Click();
    void Combo5_Click();
    void Combo3_Click();
    void Check2_Click();
    void Command1_Click();
    void Command2_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo6; // material, a copy of the catalogue's drainage materials
    QLabel* Label2;
    QComboBox* Combo5; // flow state: 满流, 非满流
    QLabel* Label3;
    QComboBox* Combo4; // roughness n
    QLabel* Label4;
    QComboBox* Combo1; // size of the chosen material
    QCheckBox* Check2; // 计算内径: the inner diameter may be typed
    QLineEdit* Text3;  // inner diameter in mm
    QLabel* Label5;
    QComboBox* Combo2; // slope in per mille
    QLabel* Label6;
    QComboBox* Combo3; // filling ratio h/D
    QGroupBox* Frame2; // 计算结果
    QLabel* Label7;
    QLineEdit* Text1; // velocity in m/s
    QLabel* Label8;
    QLineEdit* Text2; // flow in L/s
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 返  回

    // Out of sight.
    QComboBox* Combo7; // inner diameters, parallel to Combo1
    QComboBox* Combo8; // half central angles θ, parallel to Combo3
    QLineEdit* Text7;  // k of the last partly full calculation, full precision
    QLineEdit* Text10; // wetted area in m² of the last partly full calculation, full precision
    QCheckBox* Check1; // ticked by the rainwater window when it shows this window to the user

protected:
    bool Form_Unload() override;
};
