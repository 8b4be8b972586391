#pragma once

#include "common/form_base.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// 化粪池规格（国标图集）: the plan size of a standard septic tank by material, site conditions and type.
// Every choice updates the size at once; opened from the two septic tank calculators.
class Form12b : public FormBase {
    Q_OBJECT

public:
    Form12b();

    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // material: concrete, brick
    QLabel* Label2;
    QComboBox* Combo2; // groundwater
    QComboBox* Combo3; // vehicle loading
    QComboBox* Combo4; // soil cover
    QLabel* Label3;
    QComboBox* Combo5; // tank type: an empty item, then 1-2 … 13-100
    QLabel* Label4;
    QComboBox* Combo8; // the plan size shown
    QPushButton* Command2;
    // Below the visible area: the credit footer and the size lists.
    QGroupBox* Frame2;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QComboBox* Combo6;  // type numbers
    QComboBox* Combo7;  // effective volumes, m³
    QComboBox* Combo9;  // concrete sizes
    QComboBox* Combo10; // brick sizes, one list per groundwater, vehicle and cover combination
    QComboBox* Combo11;
    QComboBox* Combo12;
    QComboBox* Combo13;
    QComboBox* Combo14;
    QComboBox* Combo15;
    QComboBox* Combo16;
    QComboBox* Combo17;

protected:
    bool Form_Unload() override;

private:
    void concreteRefill();
    void brickRefill();
    QComboBox* brickList(int groundwater, int vehicles, int cover) const;
};
