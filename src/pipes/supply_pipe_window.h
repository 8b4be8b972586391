#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Water-supply pipe sizing: material and size from the pipe catalogue, a flow in L/s or T/h or a
// velocity, the segment length; shows both flows, the velocity (red above the size's limit), the unit
// friction loss by Hazen-Williams and the loss of the segment.
class Form0 : public FormBase {
    Q_OBJECT

public:
    Form0();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Check1_Click();
    void Combo6_Click();
    void Combo4_Click();
    void Combo5_Change();
    void Command1_Click();
    void Command2_Click();
    void Text3_Click();
    void FittingLengthMenu_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // material
    QLabel* Label2;
    QComboBox* Combo2; // size label
    QCheckBox* Check1; // 计算内径
    QLineEdit* Text12; // inner diameter used, mm
    QLabel* Label4;
    QComboBox* Combo6; // input mode
    QLabel* Label3;    // shows the input mode
    QLineEdit* Text8;  // input value
    QLabel* Label5;
    QLineEdit* Text3; // segment length, m
    QLabel* Label6;
    QComboBox* Combo4; // water temperature

    QGroupBox* Frame2; // 计算结果
    QLabel* Label7;
    QLineEdit* Text9; // Hazen-Williams C
    QLabel* Label8;
    QLineEdit* Text7; // temperature factor Kt
    QLabel* Label9;
    QLineEdit* Text4; // velocity, m/s
    QLabel* Label10;
    QLineEdit* Text1; // flow, L/s
    QLabel* Label11;
    QLineEdit* Text2; // flow, T/h
    QLabel* Label12;
    QLineEdit* Text6; // unit loss i, mH2O/m
    QLabel* Label13;
    QLineEdit* Text5; // segment loss iL, mH2O

    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 返  回

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: catalogue inner diameters parallel to Combo2, and temperature factors
    // parallel to Combo4.
    QComboBox* Combo3;
    QComboBox* Combo5;

    QAction* 管件当量;
    QAction* 计算器;

protected:
    bool Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the result boxes.
    void clearResults();
    // Empties the results, shows `message`, gives `box` the focus and returns false.
    bool refuse(QWidget* box, const QString& message);
};
