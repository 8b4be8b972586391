#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The relief-vent check (caption "泄压口"): the average discharge rate and the relief-vent area of a
// given filled mass of agent, with the discharge time, surplus, vent coefficient and structure
// pressure read from the gas extinguishing window Form28 at each calculation.
class Form28a : public FormBase {
    Q_OBJECT

public:
    Form28a();

    void Command1_Click(); // 计  算

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // filled mass of agent m, kg
    QGroupBox* Frame2; // 计算结果
    QLabel* Label2;
    QLineEdit* Text2; // discharge rate Q, kg/s
    QLabel* Label3;
    QLineEdit* Text3; // relief-vent area F, m2
    QPushButton* Command1;

private:
    void clearResults();
    void refuse(QWidget* focus, const QString& message);
};
