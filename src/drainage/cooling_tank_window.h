#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 降温池: the effective volume of a cooling tank that takes hot waste water in batches and cools it
// with cold water before it enters the drains.
class Form12d : public FormBase {
    Q_OBJECT

public:
    Form12d();

    void Form_Load() override;

    void Command1_Click(); // 计 算
    void Command2_Click(); // 查  看
    void Command3_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // volume of one discharge Q, m³
    QLabel* Label2;
    QLineEdit* Text2; // inlet temperature t1, °C
    QLabel* Label3;
    QLineEdit* Text3; // outlet temperature t2, °C
    QLabel* Label4;
    QLineEdit* Text4; // cooling water temperature tc, °C
    QLabel* Label5;
    QLineEdit* Text5; // unevenness factor K
    QGroupBox* Frame2; // 计算结果
    QLabel* Label6;
    QLineEdit* Text6; // tank volume, m³
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

protected:
    bool Form_Unload() override;
};
