#pragma once

#include "common/form_base.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

// The pipe catalogue as a hidden service window: a caller selects a material in Combo1 (water supply)
// or Combo4 (drainage), the size lists refill at once, and the caller reads them by position. It is
// loaded on first use, stays loaded for the run and is never shown.
class Pipe : public FormBase {
    Q_OBJECT

public:
    Pipe();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo4_Click();

    // Selects water-supply material `material` here and copies its size labels and inner diameters
    // into a caller's two lists, which are left without a selection.
    void copyWaterSizes(int material, QComboBox* sizes, QComboBox* innerDiameters);

    QGroupBox* Frame1;
    QLabel* Label1;
    QComboBox* Combo1; // water-supply materials
    QLabel* Label2;
    QComboBox* Combo2; // size labels of the selected water-supply material
    QLabel* Label3;
    QComboBox* Combo3; // inner diameters, parallel to Combo2
    QLabel* Label7;
    QComboBox* Combo7; // outer diameters, parallel to Combo2

    QGroupBox* Frame2;
    QLabel* Label4;
    QComboBox* Combo4; // drainage materials
    QLabel* Label5;
    QComboBox* Combo5; // nominal sizes of the selected drainage material
    QLabel* Label6;
    QComboBox* Combo6; // inner diameters, parallel to Combo5
};
