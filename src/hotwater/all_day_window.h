#pragma once

#include "common/form_base.h"
#include "hotwater/all_day_design.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The all-day hot-water system (caption "全日热水系统"): design hourly heat, hot-water and circulation
// flows, the water heater's supply and output and the heat source's consumption. Its option 定时供应热水
// switches to the timed system; its menu opens the heat calculator, the quota conversion and the Kh
// interpolation with presets.
class Form23 : public FormBase {
    Q_OBJECT

public:
    Form23();

    void Form_Load() override;

    void Combo1_Click();  // building type: quota, use time and Kh reference follow
    void Combo3_Click();  // quota into 热水定额L
    void Combo4_Click();  // Kh of the reference row into 系数Kh
    void Combo5_Click();  // heat-source presets
    void Combo6_Click();  // density follows the hot-water temperature
    void Combo10_Click(); // storage factor follows the heater type
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看
    void Option2_Click();  // switch to the timed system
    void HotWaterReferenceMenu_Click();
    void HeatCalculatorMenu_Click();
    void KhInterpolationMenu_Click();
    void QuotaConversionMenu_Click();

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Label1;
    QComboBox* Combo1; // building type
    QLabel* Label13;
    QLineEdit* Text13; // quota, L per unit and day
    QLabel* Label3;
    QLineEdit* Text1; // water-using units
    QLabel* Label7;
    QLineEdit* Text7; // cold-water temperature
    QLabel* Label6;
    QComboBox* Combo6; // hot-water temperature
    QLabel* Label2;
    QLineEdit* Text2; // Kh
    QLabel* Label4;
    QComboBox* Combo4; // Kh reference
    QLabel* Label12;
    QLineEdit* Text6; // efficiency % or heat-loss factor
    QLabel* Label5;
    QComboBox* Combo5; // heat source or medium
    QLabel* Label9;
    QComboBox* Combo9; // daily use time, editable
    QLabel* Label15;
    QLineEdit* Text14; // heat loss %
    QLabel* Label16;
    QLineEdit* Text15; // pipe temperature drop
    QLabel* Label8;
    QLineEdit* Text8; // specific heat, read-only
    QLabel* Label14;
    QLineEdit* Text10; // heat value, factor or final medium temperature
    QLabel* Label18;
    QComboBox* Combo7;  // heat value reference
    QLineEdit* Text12;  // initial medium temperature (hot-water medium)
    QLabel* Label10;
    QComboBox* Combo10; // heater type
    QLabel* Label17;
    QLineEdit* Text17; // storage volume L
    QLabel* Label11;
    QLineEdit* Text4; // storage heating duration h

    // Columns the user does not see.
    QComboBox* Combo3;  // quotas, parallel to Combo1
    QLabel* Label20;
    QComboBox* Combo2;  // densities, parallel to Combo6
    QComboBox* Combo11; // storage factors, parallel to Combo10
    QComboBox* Combo8;  // steam enthalpies

    QGroupBox* Frame2;
    QLabel* Label21;
    QLineEdit* Text9; // Qh W
    QLabel* Label22;
    QLineEdit* Text5; // Qh kJ/h
    QLabel* Label23;
    QLineEdit* Text16; // hot-water flow L/h
    QLabel* Label24;
    QLineEdit* Text3; // circulation L/h
    QLabel* Label19;
    QLineEdit* Text11; // consumption
    QLabel* Label25;
    QLineEdit* Text19; // supply W
    QLabel* Label26;
    QLineEdit* Text18; // supply kJ/h
    QLabel* Label27;
    QLineEdit* Text20; // heater output L/h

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
    // The inputs of 计算 in field order; a missing or unusable one says so and gives nothing.
    std::optional<qm::hotwater::AllDayInputs> readInputs();
};
