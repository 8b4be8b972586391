#pragma once

#include "common/form_base.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QAction;

// The number of households (and persons) of a district of like households at which the maximum-hour
// flow reaches the design flow of the probability method.
class Form17b : public FormBase {
    Q_OBJECT

public:
    Form17b();
    void Form_Load() override;

    void Command1_Click();
    void Command3_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // quota q0, L/(person·day)
    QLabel* Label2;
    QLineEdit* Text2; // hours of use T
    QLabel* Label3;
    QLineEdit* Text3; // hourly coefficient Kh
    QLabel* Label4;
    QLineEdit* Text4; // persons per household m
    QLabel* Label5;
    QLineEdit* Text5; // equivalent of one household E
    QLabel* Label13;
    QLineEdit* Text13; // reserved

    QGroupBox* Frame2; // 计算结果: the district size
    QLabel* Label9;
    QLineEdit* Text9; // households n
    QLabel* Label12;
    QLineEdit* Text12; // persons n·m

    QGroupBox* Frame4; // 计算结果: the two flows at n
    QLabel* Label10;
    QLineEdit* Text10; // maximum-hour flow, L/s
    QLabel* Label8;
    QLineEdit* Text8; // probability-method flow, L/s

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
