#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Sprinkler head flow and spacing (caption "自动喷水灭火系统"): the flow of one head from its flow
// coefficient and working pressure, and the spacing of the heads on a square grid or in one row along
// a corridor, from that flow and the design density of the hazard class.
class Form22 : public FormBase {
    Q_OBJECT

public:
    Form22();
    void Form_Load() override;

    void Combo1_Click();
    void Check1_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // hazard class
    QLabel* Label2;
    QLineEdit* Text1; // design density I, L/min·m²
    QLabel* Label3;
    QLineEdit* Text6; // corridor width w, m
    QLabel* Label4;
    QLineEdit* Text2; // working pressure P, MPa
    QLabel* Label5;
    QLineEdit* Text4; // flow coefficient K
    QCheckBox* Check1; // 走道单排

    QGroupBox* Frame2; // 计算结果
    QLabel* Label6;
    QLineEdit* Text3; // head flow q, L/min
    QLabel* Label7;
    QLineEdit* Text5; // head spacing S, m

    QPushButton* Command1;
    QPushButton* Command2;
    QAction* 计算器;

protected:
    bool Form_Unload() override;
};
