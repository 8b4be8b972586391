#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The heat calculator (caption "耗热计算器"): the heat in kW that warms a volume of water from the
// cold-water to the hot-water temperature within a heating time. Opened from the main menu and, with
// presets, from the hot-water design windows; the pool window also runs it unseen for its make-up water.
// Closing it only unloads it: the main window is left as it is.
class Form23d : public FormBase {
    Q_OBJECT

public:
    Form23d();

    void Form_Load() override;

    void Combo1_Click();   // the density follows the hot-water temperature
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    // Shown from a design window's 耗热计算器 menu: 1 m³ heated from 5 to 60 ℃, time left open.
    void showWithDesignPresets();

    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* Combo1; // hot-water temperature, °C
    QLabel* Label3;
    QLineEdit* Text1; // cold-water temperature, °C
    QLabel* Label5;
    QLineEdit* Text2; // volume of water, L
    QLabel* Label6;
    QLineEdit* Text4; // heating time, h
    QGroupBox* Frame2;
    QLabel* Label2;
    QComboBox* Combo2; // density at the hot-water temperature, kg/L
    QLabel* Label4;
    QLineEdit* Text3; // heat, kW
    QPushButton* Command1;
    QPushButton* Command2;
};
