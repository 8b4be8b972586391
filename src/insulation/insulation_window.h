#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Pipe and equipment insulation (caption "管道/设备绝热"): the insulation thickness by the maximum
// allowed heat loss or against condensation, from list choices only. Pipe diameters are read from the
// pipe catalogue at the row of the size list; the material constants sit in hidden lists below the
// visible area that follow the visible lists' rows.
class Form26 : public FormBase {
    Q_OBJECT

public:
    Form26();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // insulation case
    QLabel* Label2;
    QComboBox* Combo2; // insulation material
    QLabel* Label3;
    QComboBox* Combo3; // pipe material, as the catalogue lists them
    QLabel* Label14;
    QComboBox* Combo14; // pipe-wall conductivity, W/(m·℃)
    QLabel* Label4;
    QComboBox* Combo4; // pipe size, row for row with the catalogue
    QLabel* Label5;
    QComboBox* Combo5; // medium temperature, ℃
    QLabel* Label6;
    QComboBox* Combo6; // ambient temperature, ℃
    QLabel* Label15;
    QComboBox* Combo15; // dew point, ℃

    QGroupBox* Frame2; // 计算结果
    QLabel* Label16;
    QLineEdit* Text5; // surface temperature of the pipe or equipment
    QLabel* Label17;
    QLineEdit* Text3; // conductivity of the insulation
    QLabel* Label18;
    QLineEdit* Text1; // insulation thickness, mm
    QLabel* Label19;
    QLineEdit* Text2; // outer-surface temperature of the insulation
    QLabel* Label20;
    QLineEdit* Text4; // heat loss, W/m²
    QLabel* Label21;
    QLineEdit* Text6; // outer diameter of the insulated pipe, mm

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame4; // hidden design columns
    QLabel* Label11;
    QComboBox* Combo11; // αs, follows Combo1
    QLabel* Label12;
    QComboBox* Combo12; // [Q], follows Combo5
    QLabel* Label13;
    QComboBox* Combo13; // K, follows Combo2
    QLabel* Label9;
    QComboBox* Combo9; // λ0, follows Combo2
    QLabel* Label10;
    QComboBox* Combo10; // b, follows Combo2
    QLabel* Label7;
    QComboBox* Combo7; // candidate thicknesses, mm

    QAction* 计算器;

protected:
    bool Form_Unload() override;
};
