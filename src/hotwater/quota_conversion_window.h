#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The quota conversion (caption "定额换算"): a hot-water quota stated at 60 °C converted to the volume
// that carries the same heat at another hot-water temperature. Opened from the main menu and, with the
// opener's values, from the hot-water design windows; closing it brings back the main window.
class Form23f : public FormBase {
    Q_OBJECT

public:
    Form23f();

    void Form_Load() override;

    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* Combo1; // hot-water temperature tr, °C
    QLabel* Label3;
    QLineEdit* Text1; // cold-water temperature tl, °C
    QLabel* Label5;
    QLineEdit* Text2; // quota at 60 °C, L
    QGroupBox* Frame2;
    QLabel* Label2;
    QLineEdit* Text3; // converted volume at tr, L
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool Form_Unload() override;
};
