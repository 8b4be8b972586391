#pragma once

#include "common/form_base.h"
#include "hotwater/timed_design.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The timed hot-water system (caption "定时热水系统"): the design hourly heat summed over the fixture
// list of Form23b, the hot-water flow, the water heater's supply and output and the heat source's
// consumption. Choosing a building type shows the fixture list with its entry line preset; the option
// 全日供应热水 switches to the all-day system; the menu opens the heat calculator and the quota
// conversion with presets.
class Form23a : public FormBase {
    Q_OBJECT

public:
    Form23a();

    void Form_Load() override;

    void Combo1_Click();  // building type: shows the fixture list and presets its entry line
    void Combo5_Click();  // heat-source presets
    void Combo6_Click();  // density follows the hot-water temperature
    void Combo10_Click(); // storage factor follows the heater type
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看
    void Option1_Click();  // switch to the all-day system
    void HeatCalculatorMenu_Click();
    void QuotaConversionMenu_Click();

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Label1;
    QComboBox* Combo1; // building type
    QLabel* Label5;
    QComboBox* Combo5; // heat source or medium
    QLabel* Label7;
    QLineEdit* Text7; // cold-water temperature
    QLabel* Label6;
    QComboBox* Combo6; // hot-water temperature
    QLabel* Label11;
    QLineEdit* Text4; // use time h: spreads the storage credit
    QLabel* Label12;
    QLineEdit* Text6; // efficiency % or heat-loss factor
    QLabel* Label8;
    QLineEdit* Text8; // specific heat, read-only
    QLabel* Label14;
    QLineEdit* Text10; // heat value, factor or final medium temperature
    QLabel* Label18;
    QComboBox* Combo7; // heat value reference
    QLineEdit* Text12; // initial medium temperature (hot-water medium)
    QLabel* Label10;
    QComboBox* Combo10; // heater type
    QLabel* Label17;
    QLineEdit* Text17; // storage volume L

    // Not shown: the columns beside the visible lists, and the all-day inputs this form has no use for.
    QLabel* Label20;
    QComboBox* Combo2;  // densities, parallel to Combo6
    QComboBox* Combo11; // storage factors, parallel to Combo10
    QComboBox* Combo8;  // steam enthalpies
    QComboBox* Combo3;  // stays empty
    QLabel* Label4;
    QComboBox* Combo4;  // stays empty
    QLabel* Label13;
    QLineEdit* Text13; // quota, stays empty
    QLabel* Label3;
    QLineEdit* Text1;
    QLabel* Label2;
    QLineEdit* Text2;

    QGroupBox* Frame2;
    QLabel* Label21;
    QLineEdit* Text9; // Qh W
    QLabel* Label22;
    QLineEdit* Text5; // Qh kJ/h
    QLabel* Label23;
    QLineEdit* Text16; // hot-water flow L/h
    QLabel* Label24;
    QLineEdit* Text3; // circulation, not shown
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
    // The inputs of 计算 and the counting rows of the fixture list; a box or row that holds no usable
    // number says so, and nothing is given.
    std::optional<qm::hotwater::TimedInputs> readInputs();
    // Writes the consumption from the hourly heat now shown, or empties it and says what is missing.
    void writeConsumption();
};
