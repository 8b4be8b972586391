#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 排水沟渠: velocity and flow of a rectangular covered channel (full or part full) or a trapezoidal
// open channel by Manning's formula.
class Form1_a : public FormBase {
    Q_OBJECT

public:
    Form1_a();

    void Form_Load() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 排水形式
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QGroupBox* Frame2; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // slope i, a fraction
    QLabel* Label3;
    QLineEdit* Text3; // side slope m of the trapezoid
    QLabel* Label5;
    QLineEdit* Text5; // roughness n
    QLabel* Label2;
    QLineEdit* Text2; // width B, m
    QLabel* Label4;
    QLineEdit* Text4; // water depth H, m
    QGroupBox* Frame3; // 计算结果
    QLabel* Label6;
    QLineEdit* Text6; // velocity, m/s
    QLabel* Label7;
    QLineEdit* Text7; // flow, m³/s
    QPushButton* Command1;
    QPushButton* Command2;
    // The credit footer lies below the visible area.
    QGroupBox* Frame4;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;

private:
    void setFormDefaults(const QString& roughness);
};
