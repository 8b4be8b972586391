#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The piped direct drinking-water system (caption "管道直饮水系统"): daily volume, tap use probability,
// taps in use at the same time and peak flow from the building type, persons served and taps.
class Form18 : public FormBase {
    Q_OBJECT

public:
    Form18();

    void Form_Load() override;

    void Combo1_Click();   // building type chosen
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看

    QGroupBox* Frame1;
    QLabel* Label3;
    QComboBox* Combo1; // building type
    QLabel* Label2;
    QLineEdit* Text1; // persons served N
    QLabel* Label5;
    QLineEdit* Text2; // daily quota qd, L per person
    QLabel* Label4;
    QLineEdit* Text4; // number of taps n
    QLabel* Label1;
    QLineEdit* Text5; // flow of one tap q0, L/s
    QLineEdit* Text3; // empirical coefficient α, kept out of sight

    QGroupBox* Frame2;
    QLabel* Label6;
    QLineEdit* Text10; // daily volume, L/d
    QLabel* Label9;
    QLineEdit* Text8; // tap use probability p
    QLabel* Label7;
    QLineEdit* Text6; // taps in use m
    QLabel* Label8;
    QLineEdit* Text9; // peak flow, L/s

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

protected:
    bool Form_Unload() override;

private:
    void ClearResults();
};
