#pragma once

#include "common/form_base.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// 人防给排水: the war-time drinking, domestic and decontamination water of a civil-air-defence
// basement shelter, and the regulating, reserve and effective volumes of its sewage sump, from the
// shelter category, the water-source case and the head count. Each category brings its own quotas,
// storage periods, protection time and decontamination settings.
class Form32 : public FormBase {
    Q_OBJECT

public:
    Form32();

    void Form_Load() override;

    void Combo1_Click();  // category defaults
    void Option1_Click(); // reliable internal water source: domestic storage in hours
    void Option2_Click(); // no reliable internal source: external source chosen, storage in days
    void Option3_Click();
    void Option4_Click();
    void Check1_Click();   // flush volume or flushed area × quota
    void Command1_Click(); // 计 算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 查  看
    void DrinkingWaterHelpMenu_Click();
    void DeconWaterHelpMenu_Click();
    void ProtectionTimeHelpMenu_Click();

    QGroupBox* Frame4; // 内水源情况
    QRadioButton* Option1;
    QRadioButton* Option2;
    QGroupBox* Frame5; // 外水源情况
    QRadioButton* Option3;
    QRadioButton* Option4;

    QGroupBox* Frame1; // 设计参数
    QLabel* Label4;
    QComboBox* Combo1; // shelter category
    QLabel* Label1;
    QComboBox* Combo2; // drinking-water quota qd, L/person·day
    QLabel* Label2;
    QComboBox* Combo3; // drinking-water storage td, d
    QLabel* Label3;
    QComboBox* Combo4; // domestic-water quota ql, L/person·day
    QLabel* Label10;
    QComboBox* Combo5; // domestic-water storage, d (h with a reliable internal source)
    QLabel* Label5;
    QComboBox* Combo9; // decontamination quota qx, L/person·wash
    QLabel* Label6;
    QComboBox* Combo8; // share decontaminated p, %
    QLabel* Label7;
    QComboBox* Combo11; // simple-decontamination volume Vs, m³
    QLabel* Label8;
    QComboBox* Combo10; // decontamination mode (shown only)
    QLabel* Label11;
    QComboBox* Combo13; // flushing quota of contaminated areas qf, L/m²
    QLabel* Label12;
    QLineEdit* Text6; // flushed area A, m²
    QCheckBox* Check1;
    QLineEdit* Text1; // flush volume Vf, m³
    QLabel* Label9;
    QLineEdit* Text2; // design head count N
    QLabel* Label13;
    QLineEdit* Text12; // sewage pump flow Qp, m³/h
    QLabel* Label14;
    QComboBox* Combo14; // protection time T, h

    QGroupBox* Frame2; // 计算结果
    QLabel* Label15;
    QLineEdit* Text9; // drinking water, m³
    QLabel* Label16;
    QLineEdit* Text3; // domestic water, m³
    QLabel* Label17;
    QLineEdit* Text4; // decontamination water, m³
    QLabel* Label18;
    QLineEdit* Text5; // domestic and decontamination water, m³
    QLabel* Label19;
    QLineEdit* Text15; // sump regulating volume, m³
    QLabel* Label20;
    QLineEdit* Text14; // sump reserve volume, m³
    QLabel* Label21;
    QLineEdit* Text13; // sump effective volume, m³

    QGroupBox* Frame3; // 说明
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;

    // Out of sight: the domestic storage period in days, and the report's fragments.
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text10;
    QLineEdit* Text11;

    QAction* 计算器;
    QAction* 饮用;
    QAction* 洗消;
    QAction* 防护时间;

protected:
    bool Form_Unload() override;

private:
    void writeCategoryDefaults();
};
