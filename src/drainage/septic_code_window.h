#pragma once

#include "common/form_base.h"

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 化粪池选型（2009建排版）: the septic tank by the design-code formula — sewage and sludge volumes,
// the smallest standard type that holds them and the persons that type serves.
class Form12 : public FormBase {
    Q_OBJECT

public:
    Form12();

    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo11_Click();
    void Combo8_Click();
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Command2_Click(); // 返  回
    void 国标_Click();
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
    QLabel* Label6;
    QComboBox* Combo11; // how long people stay
    QLabel* Label7;
    QComboBox* Combo6; // sewage stay time tw, h (editable)
    QLabel* Label8;
    QComboBox* Combo4; // cleaning period T, days (editable)
    QGroupBox* Frame2; // 计算结果
    QLabel* Label9;
    QLineEdit* Text9; // sewage volume, m³
    QLabel* Label10;
    QLineEdit* Text7; // sludge volume, m³
    QLabel* Label11;
    QLineEdit* Text14; // computed volume, m³
    QLabel* Label12;
    QComboBox* Combo8; // tank type (editable): a blank item, then 1-2 … 13-100
    QLabel* Label13;
    QLineEdit* Text8; // persons served
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QAction* 国标;
    QAction* 规格;
    // Below the visible area.
    QLabel* Label14;
    QComboBox* Combo7;  // sludge quota qn, L per person and day
    QComboBox* Combo9;  // type numbers
    QComboBox* Combo10; // effective volumes, m³, parallel to Combo9

protected:
    bool Form_Unload() override;

private:
    void setSludgeQuota();
    void chooseType(int index);
    void Combo8_EditTextChanged(const QString& text);
    // The volume one person needs from the current inputs; nothing (after a message) when unusable.
    std::optional<double> volumePerPerson();
};
