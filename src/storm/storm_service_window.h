#pragma once

#include "common/form_base.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The storm-intensity service of the rainwater windows (caption "暴雨强度"). It stays hidden and holds
// one selection of province and city with its formula parameters; the rainwater windows select, write
// P and t and press 计算 through its controls, or through the functions below, which drive the same
// controls. It shows itself only as the custom-formula dialog: the upper band with the unit and the
// four parameters, and 返回, 保存, 取消.
class Form13 : public FormBase {
    Q_OBJECT

public:
    Form13();

    void Form_Load() override;

    // --- Function API for the rainwater windows; each call goes through the controls below ---

    // The province list and the city list of the selected province, in list order.
    QStringList provinceList() const;
    QStringList cityList() const;
    // Selects a province by position: its city list is refilled and its first city loaded.
    void selectProvince(int index);
    // Selects a city of the current list by position and loads its parameters (with the user's override).
    void selectCity(int index);
    int provinceIndex() const;
    int cityIndex() const;
    // "q=" or "i=", and the two lines of the formula built from the parameter boxes.
    QString formulaPrefix() const;
    QString formulaNumerator() const;
    QString formulaDenominator() const;
    // Writes P (years) and t (minutes) and presses 计算. Returns q in L/s·ha, the number that Text6
    // then holds; nothing when no intensity could be computed (the user has been told, Text6 is empty).
    // With `rangeWarning`, a range warning of the zone is handed back there (empty when none) instead of
    // being shown, so that a caller computing many durations can tell the user once.
    std::optional<double> computeIntensity(const QString& P, const QString& t, QString* rangeWarning = nullptr);
    // The caller's custom-formula check box became ticked: show the dialog for `callerName`
    // ("Form13a" or "Form13b"); or became clear.
    void customFormulaOn(const QString& callerName);
    void customFormulaOff();

    // --- Handlers ---
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回
    void Command3_Click(); // 取  消
    void Command4_Click(); // 保  存

    // --- Controls: the dialog band ---
    QGroupBox* Frame1;
    QComboBox* Combo3;
    QLabel* Label14;
    QFrame* Line1;
    QLabel* Label13;
    QGroupBox* Frame2;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLineEdit* Func_167A;
    QLineEdit* Func_C;
    QLineEdit* Func_b;
    QLineEdit* Func_n;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command3;

    // --- Controls: the working band below the visible area ---
    QGroupBox* Frame3;
    QLabel* Label1;
    QComboBox* Combo1;
    QLabel* Label2;
    QComboBox* Combo2;
    QLabel* Label3;
    QLineEdit* Text3;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label5;
    QLineEdit* Text5;
    QLabel* Label6;
    QLineEdit* Text6;
    QLineEdit* Text11;
    QCheckBox* Check2;
    QPushButton* Command1;

protected:
    bool Form_QueryUnload(bool closeBox) override;

private:
    void applyOverride(const QString& entryName);
    // Texts of the window that opened the dialog: "Form13a" or "Form13b".
    FormBase* markedCaller(bool emptyMeansForm13b) const;

    bool lastComputeOk_ = false;
    bool overrideProblemSaid_ = false; // an RFInt.ini that cannot be read has been said
    QString* heldWarning_ = nullptr; // where 计算 puts its range warning instead of showing it
};
