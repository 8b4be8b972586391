#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Fire hydrant jet (caption "消火栓系统"): from the nozzle, the hose and the full water column, the nozzle
// flow and pressure, the hose loss, the pressure needed at the hydrant outlet, the protection radius
// and the angle the jet must be raised to reach the fire point; 查  看 reports it in one sentence.
class Form11 : public FormBase {
    Q_OBJECT

public:
    Form11();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Command1_Click(); // 计 算
    void Command2_Click(); // 查  看
    void Command3_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // nozzle diameter df, mm
    QLabel* Label2;
    QLineEdit* Text4; // full water column Hm, m
    QLabel* Label3;
    QLineEdit* Text3; // nozzle characteristic coefficient B
    QLabel* Label4;
    QComboBox* Combo2; // hose size
    QLabel* Label5;
    QComboBox* Combo3; // hose material
    QLabel* Label6;
    QLineEdit* Text6; // hose specific resistance A
    QLabel* Label7;
    QLineEdit* Text5; // hose length Ld, m
    QLabel* Label8;
    QLineEdit* Text8; // hose reduction factor C
    QLabel* Label9;
    QLineEdit* Text12; // height of the fire point h, m
    QLabel* Label10;
    QLineEdit* Text13; // local head loss at the hydrant valve hk, MPa

    QGroupBox* Frame2; // 计算结果
    QLabel* Label11;
    QLineEdit* Text2; // nozzle flow Qxh, L/s
    QLabel* Label12;
    QLineEdit* Text10; // nozzle pressure, MPa
    QLabel* Label13;
    QLineEdit* Text11; // hose loss hd, MPa
    QLabel* Label14;
    QLineEdit* Text1; // pressure at the hydrant outlet Hxh, MPa
    QLabel* Label15;
    QLineEdit* Text14; // protection radius R, m
    QLabel* Label16;
    QLineEdit* Text15; // jet angle θ, degrees

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: the nozzle coefficient φ and the jet coefficient αf.
    QLineEdit* Text7;
    QLineEdit* Text9;

    QAction* 计算器;

protected:
    bool Form_Unload() override;

private:
    bool refuse(QLineEdit* box, const QString& message);
};
