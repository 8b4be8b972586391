#pragma once

#include "common/form_base.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Centrifugal pump estimate: shaft power, drive factor and motor power from flow, head and efficiency,
// or the head or the flow that a motor power drives.
class Form25 : public FormBase {
    Q_OBJECT

public:
    Form25();
    void Form_Load() override;

    void Combo1_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command2_Click();

    QGroupBox* Frame1; // 设计参数
    QComboBox* Combo3; // computation mode
    QLabel* Label1;
    QComboBox* Combo1; // flow unit
    QLabel* Label4;
    QComboBox* Combo2; // pump efficiency, percent
    QLabel* Label2;
    QLineEdit* Text1; // first input
    QLabel* Label3;
    QLineEdit* Text2; // second input

    QGroupBox* Frame2; // 计算结果
    QLabel* Label7;
    QLineEdit* Text3; // shaft power, kW
    QLabel* Label5;
    QLineEdit* Text5; // drive factor
    QLabel* Label8;
    QLineEdit* Text4; // main result

    QGroupBox* Frame4; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 返  回

    // Below the client area: the captions the handlers copy into the visible labels.
    QLabel* QS;
    QLabel* QH;
    QLabel* H;
    QLabel* P;

protected:
    bool Form_Unload() override;

private:
    QString flowCaption() const;
    void clearResults();
    void refuse(QLineEdit* box, const QString& message);
};
