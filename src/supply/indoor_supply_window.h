#pragma once

#include "common/form_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class QAction;

// Indoor water supply: the design flow of a supply pipe segment by the method of its building type
// (square root, simultaneous-use percentage, or the residential window's probability method), with the
// fixture equivalent typed or counted in the shared fixture table; then the pipe from the catalogue,
// its unit head loss by Hazen-Williams, the velocity with its check and the loss of the segment.
class Form17 : public FormBase {
    Q_OBJECT

public:
    Form17();
    void Form_Load() override;

    void Combo1_Click();
    void Combo8_Change();
    void Option1_Click();
    void Option2_Click();
    void Option2_DblClick();
    void Combo3_Click();
    void Combo2_Click();
    void Check1_Click();
    void Combo6_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // building type
    QLabel* Label13;
    QLineEdit* Text13; // building factor α
    QRadioButton* Option1; // 手写
    QRadioButton* Option2; // 表格
    QLabel* Label2;
    QLineEdit* Text1; // equivalent Ng
    QLabel* Label3;
    QLineEdit* Text2; // largest fixture flow, L/s
    QLabel* Label7;
    QLineEdit* Text7; // segment length, m
    QLabel* Label4;
    QComboBox* Combo3; // material
    QLabel* Label5;
    QComboBox* Combo2; // size label
    QCheckBox* Check1; // 计算内径
    QLineEdit* Text8;  // inner diameter used, mm
    QLabel* Label9;
    QLineEdit* Text9; // Hazen-Williams C
    QLabel* Label6;
    QComboBox* Combo6; // water temperature
    QLabel* Label8;
    QComboBox* Combo5; // temperature factor Kt, editable

    QGroupBox* Frame2; // 计算结果
    QLabel* Label10;
    QLineEdit* Text3; // design flow, L/s
    QLabel* Label12;
    QLineEdit* Text12; // flow, m³/h
    QLabel* Label11;
    QLineEdit* Text5; // velocity, m/s
    QLabel* Label14;
    QLineEdit* Text10; // unit head loss, mH2O/m
    QLabel* Label15;
    QLineEdit* Text11; // segment head loss, mH2O

    QPushButton* Command1; // 计 算
    QPushButton* Command3; // 查  看
    QPushButton* Command2; // 返  回

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area.
    QComboBox* Combo8; // α parallel to Combo1
    QLineEdit* Text4;  // rated equivalent Nr
    QComboBox* Combo7; // inner diameters parallel to Combo2

    QAction* 计算器;

protected:
    bool Form_Unload() override;

private:
    // Selects 手写; its handler runs also when it was selected already.
    void selectManual();
    // The design flow of the building type into Text3 (and Text4); false when an input is unusable.
    bool designFlow();
    // Flow in m³/h, unit loss, velocity with its check and segment loss from Text3.
    void sizePipe();
};
