#pragma once

#include "common/form_base.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The valve selection catalogue (caption "阀门选型"): twelve valve groups, each with a size list, its
// installed length L1 and its model code. Closing it brings back the main window.
class Form4 : public FormBase {
    Q_OBJECT

public:
    Form4();

    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Combo6_Click();
    void Combo7_Click();
    void Combo8_Click();
    void Combo9_Click();
    void Combo10_Click();
    void Combo11_Click();
    void Combo12_Click();
    void Command1_Click(); // 返回

    // Group frames and their "管件参数" sub-frames.
    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame6, *Frame7, *Frame8, *Frame9, *Frame10, *Frame11,
        *Frame12, *Frame13, *Frame14, *Frame15, *Frame16, *Frame17, *Frame18, *Frame19, *Frame20, *Frame21, *Frame22,
        *Frame23, *Frame24;
    // Caption labels of groups 1 to 12.
    QLabel *Label2, *Label7, *Label11, *Label16, *Label20, *Label24, *Label25, *Label26, *Label33, *Label40, *Label44,
        *Label48;
    // Size lists of groups 1 to 12.
    QComboBox *Combo1, *Combo2, *Combo3, *Combo4, *Combo5, *Combo6, *Combo7, *Combo8, *Combo9, *Combo10, *Combo11,
        *Combo12;
    // L1 and model boxes.
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text11, *Text12,
        *Text13, *Text14, *Text15, *Text16, *Text17, *Text18, *Text19, *Text20, *Text21, *Text22, *Text23, *Text24;
    QPushButton* Command1;

protected:
    bool Form_Unload() override;

private:
    struct Group {
        QLabel* caption;
        QComboBox* sizes;
        QLineEdit* length;
        QLineEdit* model;
    };
    // The size handler every group shares; `group` counts from 1.
    void sizeChosen(int group);

    std::array<Group, 12> groups_{};
};
