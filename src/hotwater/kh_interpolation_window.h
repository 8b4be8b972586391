#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Kh interpolation (caption "内插值计算器"): Kh between the two ends of a building class's user
// range, for a design user count. The all-day hot-water window opens it with the range of its chosen
// Kh reference row and receives the result in its Kh box.
class Form3 : public FormBase {
    Q_OBJECT

public:
    Form3();

    void Form_Load() override;

    void Command1_Click(); // 内插值计算
    void Command2_Click(); // 返回结果
    void Command3_Click(); // 取消计算

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1; // lower user count N1
    QLabel* Label2;
    QLineEdit* Text2; // upper user count N2
    QGroupBox* Frame2;
    QLabel* Label3;
    QLineEdit* Text3; // lower Kh K1, at N2
    QLabel* Label4;
    QLineEdit* Text4; // upper Kh K2, at N1
    QGroupBox* Frame3;
    QLabel* Label5;
    QLineEdit* Text5; // design user count N
    QLabel* Label6;
    QLineEdit* Text6; // interpolated Kh
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};
