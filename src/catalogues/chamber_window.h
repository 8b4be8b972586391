#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Valve and water-meter chambers (caption "阀门井选型"): proposes the outdoor water-meter chamber for
// a pipe size and meter arrangement and the valve chamber for a pipe size and chamber type, and shows
// their effective and outer sizes. Closing it brings back the main window.
class Form12e : public FormBase {
    Q_OBJECT

public:
    Form12e();

    void Form_Load() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Combo1_Click(); // meter-chamber pipe size
    void Combo2_Click(); // meter-chamber size
    void Combo3_Click(); // valve-chamber pipe size
    void Combo4_Click(); // valve-chamber size
    void Command1_Click(); // 返  回

    // 室外水表井
    QGroupBox* Frame11;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text1; // effective size B×L
    QLabel* Label3;
    QLineEdit* Text2; // outer size B×L
    QLabel* Label2;
    QComboBox* Combo1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QLabel* Label4;
    QComboBox* Combo2;
    QLineEdit* Text4; // hidden: wall thickness chosen by B
    QLineEdit* Text3; // hidden: wall thickness chosen by L

    // 给水阀门井
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QLabel* Label6;
    QLineEdit* Text5; // effective diameter
    QLabel* Label5;
    QLineEdit* Text6; // outer diameter
    QLabel* Label8;
    QComboBox* Combo3;
    QRadioButton* Option5;
    QRadioButton* Option6;
    QRadioButton* Option7;
    QLabel* Label7;
    QComboBox* Combo4;

    QPushButton* Command1;

protected:
    bool Form_Unload() override;

private:
    void arrangementChosen();
    void valveTypeChosen(bool straight);
};
