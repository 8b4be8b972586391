#pragma once

#include "common/form_base.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The solar hot-water system (caption "太阳能热水系统"): collector area of a direct or indirect system for
// one city's irradiance, the storage tank from the daily yield per m² of collector, and the collector-loop
// flow.
class Form23c : public FormBase {
    Q_OBJECT

public:
    Form23c();

    void Form_Load() override;

    void Combo1_Click(); // city: the irradiance follows
    void Combo3_Click(); // collector type: its heat-loss coefficient into Text4
    void Combo4_Click(); // hot-water temperature: the density follows
    void Option1_Click(); // 直接加热供水
    void Option2_Click(); // 间接加热供水
    void Check1_Click();  // indirect method: fixed coefficient or heat-exchanger formula
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看

    QGroupBox* Frame1;
    QLabel* Label0;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLabel* Label1;
    QComboBox* Combo1; // city
    QLabel* Label2;
    QLineEdit* Text1; // quota, L per unit and day
    QLabel* Label3;
    QLineEdit* Text2; // water-using units
    QLabel* Label4;
    QLineEdit* Text3; // cold-water temperature
    QLabel* Label5;
    QComboBox* Combo4; // hot-water temperature
    QLabel* Label6;
    QComboBox* Combo2; // density at the hot-water temperature
    QLabel* Label7;
    QLineEdit* Text8; // specific heat, read-only
    QLabel* Label8;
    QLineEdit* Text7; // solar fraction %
    QLabel* Label9;
    QComboBox* Combo5; // irradiance, editable, follows the city
    QLabel* Label10;
    QLineEdit* Text5; // collector efficiency %
    QLabel* Label11;
    QLineEdit* Text6; // system heat loss %
    QLabel* Label12;
    QCheckBox* Check1; // ticked: fixed indirect coefficient
    QLineEdit* Text10; // indirect coefficient
    QLabel* Label13;
    QComboBox* Combo3; // collector type
    QLabel* Label14;
    QLineEdit* Text4; // collector heat-loss coefficient
    QLabel* Label15;
    QLineEdit* Text12; // heat-exchanger area
    QLabel* Label16;
    QLineEdit* Text11; // heat-exchanger heat-transfer coefficient
    QLabel* Label17;
    QLineEdit* Text14; // loop flow per m² of collector
    QLabel* Label18;
    QLineEdit* Text13; // daily yield per m² of collector

    QGroupBox* Frame2;
    QLabel* Label19;
    QLineEdit* Text9; // collector area m²
    QLabel* Label20;
    QLineEdit* Text15; // storage tank L
    QLabel* Label21;
    QLineEdit* Text16; // loop flow L/s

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
    void clearResults();
};
