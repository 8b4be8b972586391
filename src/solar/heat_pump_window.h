#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The water-source heat-pump plant (caption "水源热泵系统"): heat output of the unit, heat and flow taken
// from the source water, storage volume, heat-exchanger area and circulation flow. Its menu opens the heat
// calculator and the quota conversion with presets.
class Form23g : public FormBase {
    Q_OBJECT

public:
    Form23g();

    void Form_Load() override;

    void Combo9_Click();   // storage type: its volume factor follows
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回
    void HeatCalculatorMenu_Click();
    void QuotaConversionMenu_Click();

    QGroupBox* Frame1;
    QLabel* Label1;
    QLineEdit* Text13; // daily heat kJ/d
    QLabel* Label2;
    QLineEdit* Text1; // hourly heat kJ/h
    QLabel* Label3;
    QComboBox* Combo1; // running hours, editable
    QLabel* Label4;
    QComboBox* Combo3; // unit safety factor
    QLabel* Label5;
    QComboBox* Combo4; // COP
    QLabel* Label6;
    QComboBox* Combo5; // source in/out difference
    QLabel* Label7;
    QComboBox* Combo6; // storage duration h
    QLabel* Label8;
    QComboBox* Combo7; // cold-water temperature
    QLabel* Label9;
    QComboBox* Combo8; // hot-water temperature, editable
    QLabel* Label10;
    QComboBox* Combo9; // storage type
    QLabel* Label11;
    QComboBox* Combo10; // storage safety factor
    QLabel* Label12;
    QComboBox* Combo16; // exchange safety factor
    QLabel* Label13;
    QComboBox* Combo12; // heat-transfer coefficient K
    QLabel* Label14;
    QComboBox* Combo11; // exchange efficiency ε
    QLabel* Label15;
    QComboBox* Combo13; // source minus cold-water difference
    QLabel* Label16;
    QComboBox* Combo14; // rise of the heated water

    QGroupBox* Frame2;
    QLabel* Label17;
    QLineEdit* Text5; // unit heat kJ/h
    QLabel* Label18;
    QLineEdit* Text9; // unit heat W
    QLabel* Label19;
    QLineEdit* Text2; // heat from the source water kJ/h
    QLabel* Label20;
    QLineEdit* Text16; // source-water flow L/h
    QLabel* Label21;
    QLineEdit* Text3; // storage L
    QLabel* Label22;
    QLineEdit* Text11; // exchanger area m²
    QLabel* Label23;
    QLineEdit* Text19; // circulation L/h

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command2;

    // Working controls below the visible area.
    QLabel* Label24;
    QComboBox* Combo15; // volume factors, parallel to Combo9
    QLabel* Label25;
    QLineEdit* Text8; // specific heat
    QLabel* Label26;
    QComboBox* Combo2; // densities by temperature

protected:
    bool Form_Unload() override;

private:
    // The row of the temperature list that the hot-water temperature shown in Combo8 stands for; -1 for none.
    int hotRow() const;
};
