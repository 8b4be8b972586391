#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Electric heat tracing (caption "管道/设备电伴热"): the insulation's conductivity at its mean
// temperature and the tracing power per metre of pipe or per square metre of equipment that holds the
// medium at its temperature against the extreme ambient temperature.
class Form26a : public FormBase {
    Q_OBJECT

public:
    Form26a();
    void Form_Load() override;

    void Combo1_Click();
    void Combo3_Click();
    void Combo5_Click();
    void Combo6_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label2;
    QComboBox* Combo1; // insulation material
    QLabel* Label3;
    QComboBox* Combo2; // insulation thickness, mm
    QLabel* Label4;
    QComboBox* Combo5; // surroundings
    QLabel* Label5;
    QComboBox* Combo6; // 管道 / 设备
    QLabel* Label6;
    QComboBox* Combo3; // nominal pipe size
    QLabel* Label7;
    QComboBox* Combo4; // medium temperature, ℃
    QLabel* Label8;
    QLineEdit* Text4; // extreme ambient temperature, ℃

    QGroupBox* Frame2; // 计算结果
    QLabel* Label1;
    QLineEdit* Text1; // tracing power, W/m or W/m²
    QLabel* Label10;
    QLineEdit* Text2; // conductivity of the insulation, W/(m·℃)

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame4; // hidden design columns
    QLabel* Label9;
    QComboBox* Combo9; // λ0, follows Combo1
    QLabel* Label11;
    QComboBox* Combo10; // b, follows Combo1
    QLabel* Label12;
    QComboBox* Combo11; // αs, follows Combo5
    QLabel* Label13;
    QComboBox* Combo8; // outside diameter, follows Combo3

    QAction* 计算器;

protected:
    bool Form_Unload() override;
};
