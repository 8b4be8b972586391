#pragma once

#include "common/form_base.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The stand-alone storm-intensity calculator (caption "暴雨强度计算器"): a typed formula in one of two
// numerator shapes and three units gives the intensity in L/s·ha, mm/min and mm/h.
class Form13J : public FormBase {
    Q_OBJECT

public:
    Form13J();

    void Form_Load() override;

    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1;
    QComboBox* Combo1;
    QRadioButton* Option1;
    QLabel* Label1;
    QFrame* Line1;
    QLabel* Label2;
    QRadioButton* Option2;
    QLabel* Label3;
    QFrame* Line2;
    QLabel* Label4;

    QGroupBox* Frame2;
    QLabel* Label5;
    QLineEdit* Text7;
    QLabel* Label6;
    QLineEdit* Text8;
    QLabel* Label7;
    QLineEdit* Text9;
    QLabel* Label8;
    QLineEdit* Text10;
    QLabel* Label9;
    QLineEdit* Text2;
    QLabel* Label10;
    QLineEdit* Text1;

    QGroupBox* Frame3;
    QLabel* Label11;
    QLineEdit* Text3;
    QLabel* Label12;
    QLineEdit* Text4;
    QLabel* Label13;
    QLineEdit* Text5;

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame4;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;
};
