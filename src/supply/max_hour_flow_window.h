#pragma once

#include "common/form_base.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QAction;

// Maximum-hour design flow of a building or district from the daily quota per unit, the number of
// units, the hours of use and the hourly variation coefficient, in L/s and m³/h.
class Form17c : public FormBase {
    Q_OBJECT

public:
    Form17c();
    void Form_Load() override;

    void Command1_Click();
    void Command3_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // quota q, L/(unit·day)
    QLabel* Label2;
    QLineEdit* Text2; // hours of use T
    QLabel* Label3;
    QLineEdit* Text3; // hourly coefficient Kh
    QLabel* Label4;
    QLineEdit* Text4; // units n

    QGroupBox* Frame2; // 计算结果
    QLabel* Label6;
    QLineEdit* Text6; // L/s
    QLabel* Label5;
    QLineEdit* Text5; // m³/h

    QPushButton* Command1; // 计  算
    QPushButton* Command3; // 返  回

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QAction* 计算器;

protected:
    bool Form_Unload() override;
};
