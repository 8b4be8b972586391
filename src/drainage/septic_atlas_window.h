#pragma once

#include "common/form_base.h"

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 化粪池选型（国标图集版）: the septic tank by the standard atlas — sewage volume, sludge volume from
// the sludge factor of the drainage form, the sludge-share cap of small tanks, the smallest standard
// type that holds the volume and the persons that type serves.
class Form12a : public FormBase {
    Q_OBJECT

public:
    Form12a();

    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo8_Click();
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Command2_Click(); // 返  回
    void 新版_Click();
    void 规格_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // building type
    QLabel* Label2;
    QComboBox* Combo2; // drainage form
    QLabel* Label3;
    QComboBox* Combo5; // usage coefficient α (editable)
    QLabel* Label4;
    QComboBox* Combo3; // sewage quota q, L per person and day (editable)
    QLabel* Label5;
    QLineEdit* Text1; // number of users N
    QLabel* Label7;
    QComboBox* Combo6; // sewage stay time tw, h (editable)
    QLabel* Label8;
    QComboBox* Combo4; // cleaning period T, days (editable)
    QGroupBox* Frame2; // 计算结果
    QLabel* Label9;
    QLineEdit* Text3; // sewage volume, m³
    QLabel* Label10;
    QLineEdit* Text4; // sludge volume, m³
    QLabel* Label11;
    QLineEdit* Text6; // computed volume, m³
    QLabel* Label12;
    QComboBox* Combo8; // tank type (editable): a blank item, then 1-2 … 13-100
    QLabel* Label13;
    QLineEdit* Text7; // persons served
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QAction* 新版;
    QAction* 规格;
    // Below the visible area.
    QLineEdit* Text2;   // sludge factor s, m³ per person and day
    QLineEdit* Text10;  // sludge share of the computed volume
    QComboBox* Combo9;  // type numbers
    QComboBox* Combo10; // effective volumes, m³, parallel to Combo9

protected:
    bool Form_Unload() override;

private:
    void Combo8_EditTextChanged(const QString& text);
    // Steps up to the type choice; true when the persons served of the chosen type are still to be
    // worked out (false when an input was refused or choosing a new type has worked them out already).
    bool computeVolumes();
    void showPersonsServed();
};
