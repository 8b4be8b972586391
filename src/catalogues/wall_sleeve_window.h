#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Waterproof wall sleeves (caption "防水套管"): the dimensions D1, D2, D3 and d of a flexible or rigid
// sleeve by type and nominal size, in one column for steel pipe or two for cast and ductile iron.
class Form7 : public FormBase {
    Q_OBJECT

public:
    Form7();

    void Form_Load() override;

    void Option4_Click(); // 柔性防水套管A型
    void Option1_Click(); // 刚性防水套管A型
    void Option2_Click(); // 刚性防水套管B型
    void Option3_Click(); // 刚性防水套管C型
    void Combo1_Click();
    void Command1_Click(); // 返  回

    QLabel* Picture1;
    QComboBox* Combo1;
    QPushButton* Command1;
    QGroupBox* Frame1; // 套管类型
    QRadioButton* Option4;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QGroupBox* Frame2; // 套管参数
    QLabel* Label2;    // first column header
    QLabel* Label4;    // second column header
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label11;
    QLineEdit* Text1; // D1
    QLineEdit* Text2; // D2
    QLineEdit* Text3; // D3
    QLineEdit* Text4; // d
    QLineEdit* Text7; // D1, second column
    QLineEdit* Text6; // D2, second column
    QLineEdit* Text5; // D3, second column
    QLineEdit* Text8; // d, second column
    QLabel* Label14;
    QLabel* Label13;
    QLabel* Label12;
    QLabel* Label15;
    QGroupBox* Frame3; // credit footer, below the client area
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;

private:
    void typeAChosen();
    void typeBCChosen();
    // Puts the four unit labels at one left edge, in twips from the parameter frame's left.
    void placeUnitLabels(int leftTwips);
};
