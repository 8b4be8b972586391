#pragma once

#include "common/form_base.h"

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The gas extinguishing system (caption "气体灭火系统"): for one protected zone and one of five agent
// systems, the design quantity of agent with altitude and temperature corrections, the agent quantity
// with the pipe-network surplus, the average discharge rate and the relief-vent area. Its menu opens
// the relief-vent check Form28a, which reads this window's boxes.
class Form28 : public FormBase {
    Q_OBJECT

public:
    Form28();
    void Form_Load() override;

    void Combo4_Click(); // agent chosen: its presets and lists
    void Combo1_Click(); // zone or fuel chosen: design value and discharge time
    void Combo2_Click(); // design value shown
    void Command1_Click(); // 计 算
    void Command3_Click(); // 查  看
    void Command2_Click(); // 返  回
    void ReliefVentMenu_Click(); // 校核泄压口

    QGroupBox* Frame1; // 设计参数
    QLabel* Label11;
    QComboBox* Combo4; // agent system
    QLabel* Label4;
    QComboBox* Combo1; // zone type or fuel
    QLabel* Label13;
    QLineEdit* Text14; // protected area Av, m2 (carbon dioxide)
    QLabel* Label14;
    QLineEdit* Text15; // opening area A0, m2 (carbon dioxide)
    QLabel* Label2;
    QComboBox* Combo3; // discharge time t, s
    QLabel* Label16;
    QLineEdit* Text2; // design concentration C, % (aerosol: density, g/m3)
    QLabel* Label1;
    QLineEdit* Text6; // ambient temperature T, °C
    QLabel* Label9;
    QLineEdit* Text7; // pipe-network surplus p, %
    QLabel* Label6;
    QLineEdit* Text1; // zone volume V, m3
    QLabel* Label8;
    QLineEdit* Text10; // allowable pressure of the structure P, kPa
    QLabel* Label12;
    QLineEdit* Text12; // altitude H, m
    QLabel* Label10;
    QLineEdit* Text11; // relief-vent coefficient k

    QGroupBox* Frame2; // 计算结果
    QLabel* Label17;
    QLineEdit* Text4; // design quantity W, kg
    QLabel* Label5;
    QLineEdit* Text5; // agent quantity, kg
    QLabel* Label7;
    QLineEdit* Text9; // discharge rate Q, kg/s
    QLabel* Label3;
    QLineEdit* Text8; // relief-vent area F, m2

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QPushButton* Command1; // 计 算
    QPushButton* Command3; // 查  看
    QPushButton* Command2; // 返  回

    // Below the visible area: the design values and Kb factors parallel to Combo1, the altitude
    // correction table, and the last altitude coefficient and specific volume.
    QComboBox* Combo2;
    QComboBox* Combo7;
    QComboBox* Combo5;
    QComboBox* Combo6;
    QLineEdit* Text13;
    QLineEdit* Text3;
    QLabel* Label15;

    QAction* 计算器;
    QAction* 校核泄压口;

protected:
    bool Form_Unload() override;

private:
    // The number `input` holds; otherwise the message, the focus in the box, and nothing.
    std::optional<double> numberIn(QLineEdit* input, const QString& message);
    void clearResults();
    bool refuse(QWidget* input, const QString& message);
};
