#pragma once

#include "common/form_base.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 人防柴油电站: the cooling water of a shelter power station's diesel sets, the make-up water from
// the storage pool, the mixing and storage pools and the fuel store, from the water-source case, the
// sets' power and fuel consumption and the water temperatures.
class Form32a : public FormBase {
    Q_OBJECT

public:
    Form32a();

    void Form_Load() override;

    void Combo1_Click();   // water storage time of the water-source case
    void Combo3_Click();   // cooling water computed or typed from the product data
    void Combo4_Click();   // the fuel figure's label names its unit
    void Combo6_Click();   // water density follows the outlet temperature
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // water-source case
    QLabel* Label2;
    QComboBox* Combo2; // engine type (shown only)
    QLabel* Label3;
    QComboBox* Combo3; // cooling water per set: computed or typed
    QLabel* Label4;
    QComboBox* Combo4; // unit of the fuel figure
    QLabel* Label5;
    QLineEdit* Text1; // water storage time T, h
    QLabel* Label6;
    QLineEdit* Text3; // power of one set P, kW
    QLabel* Label7;
    QComboBox* Combo5; // inlet temperature t1, °C
    QLabel* Label9;
    QComboBox* Combo6; // outlet temperature t2, °C
    QLabel* Label10;
    QLineEdit* Text13; // heat share of the cooling water η
    QLabel* Label11;
    QComboBox* Combo8; // storage-pool temperature t0, °C
    QLabel* Label12;
    QLineEdit* Text2; // cooling water of one set q1, m³/h
    QLabel* Label8;
    QLineEdit* Text4; // fuel consumption of one set F
    QLabel* Label13;
    QLineEdit* Text5; // number of sets n
    QLabel* Label14;
    QLineEdit* Text8; // fuel storage time D, d

    QGroupBox* Frame2; // 计算结果
    QLabel* Label15;
    QLineEdit* Text12; // total cooling water Q, m³/h
    QLabel* Label16;
    QLineEdit* Text7; // make-up water, m³/h
    QLabel* Label17;
    QLineEdit* Text6; // mixing pool, m³
    QLabel* Label18;
    QLineEdit* Text10; // storage pool, m³
    QLabel* Label19;
    QLineEdit* Text11; // fuel store, m³

    QGroupBox* Frame3; // 说明
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

    // Out of sight: the water densities parallel to the outlet temperatures, and the fuel density.
    QComboBox* Combo7;
    QLineEdit* Text9;

    QAction* 计算器;

protected:
    bool Form_Unload() override;
};
