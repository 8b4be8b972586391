#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Pressure-reducing orifice plate (caption "减压孔板"): for a given bore the orifice's resistance
// coefficient, the velocity in the pipe and the head loss; for a required reduction the coefficient
// needed, the velocity and the smallest whole-millimetre bore whose loss stays below it.
class Form27 : public FormBase {
    Q_OBJECT

public:
    Form27();
    void Form_Load() override;

    void Combo2_Click();
    void Option1_Click();
    void Option2_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label9;
    QComboBox* Combo2; // pipe size
    QLabel* Label1;
    QLineEdit* Text1; // flow Q, L/s
    QRadioButton* Option1; // mode A: bore given
    QLineEdit* Text3;      // orifice bore d, mm
    QRadioButton* Option2; // mode B: reduction given
    QLineEdit* Text2;      // required reduction H, mH2O

    QGroupBox* Frame2; // 计算结果
    QLabel* Label15;
    QLineEdit* Text9; // resistance coefficient ζ
    QLabel* Label13;
    QLineEdit* Text4; // velocity v, m/s
    QRadioButton* Option3; // marks the loss result
    QLineEdit* Text5;      // head loss of the orifice, mH2O
    QRadioButton* Option4; // marks the bore result
    QLineEdit* Text6;      // bore found, mm

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: inner diameters parallel to Combo2.
    QComboBox* Combo3;

    QAction* CAL; // 计算器

protected:
    bool Form_Unload() override;

private:
    void computeForBore();
    void computeForReduction();
    void clearResults();
    void refuse(QWidget* box, const QString& message);
};
