#pragma once

#include "common/form_base.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The swimming-pool window (caption "泳池系统"): evaporation and conduction losses of a heated pool,
// the heat for its daily make-up water (computed by the heat calculator, run unseen), the total heat,
// the purification circulation flow and the temperature rise across the heater.
class Form31 : public FormBase {
    Q_OBJECT

public:
    Form31();

    void Form_Load() override;

    void Combo1_Click(); // relative humidity: shows its vapour-pressure list
    void Combo5_Click(); // pool water temperature: γ and pb follow
    void Combo6_Click(); // air temperature: pa follows in all three lists
    void Check1_Click(); // part of the circulation flow through the heater
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回
    void PoolReferenceMenu_Click();
    void HeatCalculatorMenu_Click();

    QGroupBox* Frame1;
    QLabel* Label3;
    QComboBox* Combo5; // pool water temperature, °C
    QLabel* Label4;
    QComboBox* Combo6; // air temperature, °C
    QLabel* Label9;
    QComboBox* Combo1; // relative humidity, %
    QLabel* Label16;
    QLineEdit* Text10; // make-up water temperature, °C
    QLabel* Label1;
    QLineEdit* Text1; // pool area F, m²
    QLabel* Label2;
    QLineEdit* Text2; // mean depth h, m
    QLabel* Label5;
    QLineEdit* Text5; // circulation period T, h
    QLabel* Label6;
    QLineEdit* Text6; // daily make-up, % of the pool volume
    QLabel* Label7;
    QLineEdit* Text7; // circulation coefficient α
    QLabel* Label10;
    QLineEdit* Text9; // heating time of the make-up water, h
    QLabel* Label14;
    QLineEdit* Text3; // air speed v, m/s
    QLabel* Label15;
    QLineEdit* Text4; // pressure ratio B
    QCheckBox* Check1;
    QComboBox* Combo7; // share of the circulation flow through the heater, %

    QGroupBox* Frame2;
    QLabel* Label11;
    QComboBox* Combo2; // latent heat γ, kcal/kg
    QLabel* Label12;
    QComboBox* Combo3; // pb, mmHg
    QLabel* Label13;
    QComboBox* Combo4[3]; // pa, mmHg, at 50 %, 55 %, 60 % ("Combo4(0)" to "Combo4(2)")
    QLabel* Label17;
    QLineEdit* Text11; // evaporation loss Qz, kW
    QLabel* Label18;
    QLineEdit* Text12; // conduction loss Qc, kW
    QLabel* Label19;
    QLineEdit* Text13; // make-up heat Qb, kW
    QLabel* Label24;
    QLineEdit* Text16; // total heat, kW
    QLabel* Label23;
    QLineEdit* Text14; // heater temperature difference, °C
    QLabel* Label22;
    QLineEdit* Text15; // circulation flow qc, m³/h
    QLabel* Label20;
    QLineEdit* Text17; // make-up water, m³/d

    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool Form_Unload() override;

private:
    std::optional<double> number(QWidget* control, const QString& text, const QString& name);
    std::optional<double> positive(QLineEdit* box, const QString& name);
    // Empties the seven results, as a refused calculation leaves them.
    void clearResults();
    bool computeMakeUpHeat();
};
