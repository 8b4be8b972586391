#pragma once

#include "common/form_base.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

// Nozzle flow and throw: the rated flow and throw of a jet nozzle brought to a design pressure by the
// square root of the pressure ratio.
class Form2 : public FormBase {
    Q_OBJECT

public:
    Form2();
    void Form_Load() override;

    void Command1_Click();
    void Command2_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // rated pressure, MPa
    QLabel* Label2;
    QLineEdit* Text2; // rated flow, L/s
    QLabel* Label3;
    QLineEdit* Text3; // rated throw, m
    QLabel* Label4;
    QLineEdit* Text4; // design pressure, MPa

    QGroupBox* Frame2; // 计算结果
    QLabel* Label5;
    QLineEdit* Text5; // design flow, L/s
    QLabel* Label6;
    QLineEdit* Text6; // design throw, m

    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 返  回

protected:
    bool Form_Unload() override;

private:
    void refuse(QLineEdit* box, const QString& message);
};
