#pragma once

#include "common/form_base.h"

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Portable extinguisher configuration (caption "灭火器配置"): from the fire class, hazard level,
// area, building type, fixed installations and the chosen extinguisher, the minimum rating of the
// calculation unit, the rating and number of extinguishers per site and in total; warns above five
// per site and below the minimum rating per extinguisher, and reports one sentence.
class Form5 : public FormBase {
    Q_OBJECT

public:
    Form5();
    void Form_Load() override;

    void Combo1_Click(); // extinguisher chosen
    void Combo4_Click(); // fire class
    void Combo5_Click(); // hazard level
    void Combo6_Click(); // building type
    void Combo7_Click(); // fixed installations
    void Command1_Click(); // 计 算
    void Command2_Click(); // 查  看
    void Command3_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo4; // fire class
    QLabel* Label2;
    QComboBox* Combo5; // hazard level
    QLabel* Label3;
    QLineEdit* Text1; // protected area S, m2
    QLabel* Label5;
    QComboBox* Combo6; // building type
    QLabel* Label6;
    QComboBox* Combo7; // fixed installations
    QLabel* Label7;
    QComboBox* Combo1; // extinguisher type
    QLabel* Label8;
    QLineEdit* Text5; // number of placement sites N
    QLabel* Label9;
    QComboBox* Combo8; // correction factor K1 (editable)
    QLabel* Label10;
    QComboBox* Combo9; // building factor K2 (editable)

    QGroupBox* Frame2; // 计算结果
    QLabel* Label19;
    QLineEdit* Text2; // rating basis U
    QLabel* Label18;
    QLineEdit* Text10; // minimum rating Q of the unit
    QLabel* Label34;
    QLineEdit* Text9; // rating needed per site Qs
    QLabel* Label38;
    QLineEdit* Text6; // minimum rating per extinguisher Rmin
    QLabel* Label30;
    QLineEdit* Text7; // rating provided per site
    QLabel* Label21;
    QLineEdit* Text3; // rating R of the chosen extinguisher
    QLabel* Label32;
    QLineEdit* Text8; // extinguishers per site n
    QLabel* Label27;
    QLineEdit* Text12; // extinguishers in total

    QPushButton* Command1; // 计 算
    QPushButton* Command2; // 查  看
    QPushButton* Command3; // 返  回
    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: A and B ratings parallel to Combo1, and the report's over-limit note.
    QComboBox* Combo2;
    QComboBox* Combo3;
    QLabel* Label4;

    QAction* 计算器;

protected:
    bool Form_Unload() override;

private:
    void writeBasisAndMinimum();
    // The fire class letter, "A" or "B", that the rating captions end in.
    QString classLetter() const;
    std::optional<double> numberIn(QWidget* focus, const QString& text, const QString& message);
    void clearResults();
    void setRed(QLineEdit* box, bool red);
};
