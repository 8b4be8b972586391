#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 隔油（器）池选型: the flow a grease interceptor of a catering establishment must treat, from the
// number of diners or from the dining area.
class Form12c : public FormBase {
    Q_OBJECT

public:
    Form12c();

    void Form_Load() override;

    void Combo1_Click();
    void Option1_Click(); // 用餐人数
    void Option2_Click(); // 用餐面积
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QComboBox* Combo1; // kind of establishment
    QLabel* Label2;
    QComboBox* Combo2; // water use per diner and meal q, L
    QLabel* Label3;
    QComboBox* Combo3; // regional factor k (editable)
    QLabel* Label4;
    QComboBox* Combo4; // duration of a meal T, h
    QLabel* Label5;
    QComboBox* Combo5; // hourly variation coefficient Kh (editable)
    QLabel* Label6;
    QComboBox* Combo6; // peak variation coefficient Ks (editable)
    QLabel* Label7;
    QComboBox* Combo7; // dining area per seat s, m² (editable)
    QLabel* Label8;
    QLineEdit* Text2; // dining area A, m²
    QLabel* Label9;
    QLineEdit* Text1; // number of diners N
    QGroupBox* Frame2; // 计算结果
    QLabel* Label10;
    QLineEdit* Text9; // flow to treat, m³/h
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;
};
