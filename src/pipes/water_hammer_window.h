#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 水锤压力: the pressure rise of a sudden stop of the flow for three pipe materials.
class Form0b : public FormBase {
    Q_OBJECT

public:
    Form0b();

    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo6_Click();
    void Command1_Click();
    void Command2_Click();

    QLabel* Label1;
    QComboBox* Combo1; // material
    QLabel* Label2;
    QComboBox* Combo2; // size label
    QLabel* Label4;
    QComboBox* Combo6; // input kind: 流量T/h, 流量L/s, 流速m/s
    QLabel* Label3;    // shows the input kind
    QLineEdit* Text1;  // flow or velocity
    QGroupBox* Frame1; // 计算结果
    QLabel* Label15;
    QLineEdit* Text2; // pressure rise in MPa
    QPushButton* Command1;
    QPushButton* Command2;
    QGroupBox* Frame2; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Out of sight: the rows of the selected size and material.
    QComboBox* Combo3; // inner diameter (mm), parallel to Combo2
    QComboBox* Combo5; // wall thickness (mm), parallel to Combo2
    QComboBox* Combo4; // elastic modulus (Pa), parallel to Combo1
    QLineEdit* Text3;  // the velocity (m/s) the calculation uses

protected:
    bool Form_Unload() override;
};
