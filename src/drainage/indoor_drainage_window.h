#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 室内排水系统: the design flow of an indoor drainage stack from the fixture load, typed or counted in
// the shared fixture table, and the stack size its venting arrangement needs.
class Form16 : public FormBase {
    Q_OBJECT

public:
    Form16();

    void Form_Load() override;

    void Combo1_Click();
    void Combo3_Click();
    void Option1_Click();   // 手写
    void Option2_Click();   // 表格
    void Option2_DblClick();
    void Command1_Click(); // 计 算
    void Command3_Click(); // 清  零
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // building type
    QLabel* Label2;
    QLineEdit* Text1; // drainage equivalent sum Np
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Label3;
    QLineEdit* Text2; // largest discharge of one fixture qmax, L/s
    QLabel* Label4;
    QComboBox* Combo6; // building factor α
    QLabel* Label5;
    QComboBox* Combo3; // stack type
    QLabel* Label6;
    QComboBox* Combo2; // branch material
    QGroupBox* Frame2; // 计算结果
    QLabel* Label7;
    QLineEdit* Text3; // design flow, L/s
    QLabel* Label8;
    QComboBox* Combo8; // branch size (nothing fills it)
    QLabel* Label9;
    QComboBox* Combo4; // stack sizes, mm; the chosen one selected
    QLabel* Label10;
    QComboBox* Combo5; // capacities, L/s, parallel to Combo4
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

protected:
    bool Form_Unload() override;

private:
    void selectManual();
};
