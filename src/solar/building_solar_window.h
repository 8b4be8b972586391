#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Building solar hot-water energy (caption "建筑太阳能热水能耗"): a year balanced day by day with the
// built-in daily irradiance and cold-water temperature of 天津; heat demand, solar share and auxiliary
// energy per year and per m² of building area, and the standard coal saved.
class Form23e : public FormBase {
    Q_OBJECT

public:
    Form23e();

    void Form_Load() override;

    void Combo4_Click(); // hot-water temperature: the density follows
    void Combo5_Click(); // daily irradiance: the cold-water temperature of the same day follows
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 输  出

    QGroupBox* Frame1;
    QLabel* Label12;
    QComboBox* Combo1; // city of the built-in climate
    QLabel* Label1;
    QLineEdit* Text1; // quota per unit and day, L
    QLabel* Label6;
    QLineEdit* Text2; // water-using units
    QLabel* Label10;
    QComboBox* Combo4; // hot-water temperature, °C
    QLabel* Label3;
    QLineEdit* Text9; // collector area, m²
    QLabel* Label5;
    QLineEdit* Text5; // collector efficiency, %
    QLabel* Label4;
    QLineEdit* Text3; // days of use per year
    QLabel* Label7;
    QLineEdit* Text6; // system heat loss, %
    QLabel* Label21;
    QLineEdit* Text19; // building area, m²
    QLabel* Label8;
    QLineEdit* Text4; // circulation pump running time, h/d
    QLabel* Label11;
    QLineEdit* Text11; // circulation pump power, kW

    QGroupBox* Frame2;
    QLabel* Label13;
    QLineEdit* Text12; // heat demand, kWh per year
    QLabel* Label19;
    QLineEdit* Text15; // solar share, kWh per year
    QLabel* Label20;
    QLineEdit* Text16; // auxiliary energy, kWh per year
    QLabel* Label17;
    QLineEdit* Text17; // heat demand per m²
    QLabel* Label15;
    QLineEdit* Text14; // solar share per m²
    QLabel* Label14;
    QLineEdit* Text13; // auxiliary energy per m²
    QLabel* Label18;
    QLineEdit* Text18; // standard coal saved per m², t

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

    // Below the visible area: the density at the hot-water temperature and the two daily columns.
    QComboBox* Combo2;
    QComboBox* Combo5; // daily irradiance, MJ/m²
    QComboBox* Combo6; // daily cold-water temperature, °C

protected:
    bool Form_Unload() override;
};
