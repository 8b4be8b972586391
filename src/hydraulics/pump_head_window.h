#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

// Pump head: static lift, the rising main's friction loss (typed, or by Hazen-Williams for a catalogue
// pipe), local loss (a percentage of the friction loss, or typed) and the residual pressure, times the
// safety factor.
class Form15 : public FormBase {
    Q_OBJECT

public:
    Form15();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo4_Click();
    void Combo6_Click();
    void Combo8_Click();
    void Combo9_Click();
    void Command1_Click();
    void Command2_Click();
    void Text3_Click();
    void FittingLengthMenu_Click();

    // 设计参数: the losses.
    QGroupBox* Frame1;
    QLabel* Label8;
    QComboBox* Combo8; // friction-loss mode
    QLabel* Label9;
    QComboBox* Combo9; // local-loss mode
    QLabel* Label10;
    QComboBox* Combo7; // safety factor K
    QLabel* Label11;
    QLineEdit* Text14; // typed friction loss, mH2O
    QLabel* Label7;    // 局部损失% or 局部损失mH2O
    QLineEdit* Text12; // local loss
    QLabel* Label12;
    QLineEdit* Text13; // static lift, m
    QLabel* Label13;
    QLineEdit* Text15; // residual pressure at the end, mH2O

    // 设计参数: the pipe.
    QGroupBox* Frame2;
    QLabel* Label1;
    QComboBox* Combo1; // material
    QLabel* Label2;
    QComboBox* Combo2; // size label
    QLabel* Label6;
    QComboBox* Combo4; // water temperature
    QLabel* Label4;
    QComboBox* Combo6; // meaning of Text8
    QLabel* Label3;    // shows Combo6's text
    QLineEdit* Text8;  // flow in L/s or T/h, or velocity in m/s
    QLabel* Label5;
    QLineEdit* Text3; // length of the rising main, m

    QGroupBox* Frame3; // 计算结果
    QLabel* Label14;
    QLineEdit* Text16; // pump head, mH2O

    QGroupBox* Frame5; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 返  回

    // Outside the visible area: the working results the computation reads back from their texts.
    QGroupBox* Frame4; // 计算结果
    QLabel* Label15;
    QLineEdit* Text9; // Hazen-Williams C
    QLabel* Label16;
    QLineEdit* Text7; // temperature factor Kt
    QLabel* Label17;
    QLineEdit* Text1; // flow, L/s
    QLabel* Label18;
    QLineEdit* Text2; // flow, T/h
    QLabel* Label19;
    QLineEdit* Text4; // velocity, m/s
    QLabel* Label20;
    QLineEdit* Text6; // unit loss i, mH2O/m
    QLabel* Label21;
    QLineEdit* Text5; // segment loss iL, mH2O
    QComboBox* Combo3; // inner diameters in mm, parallel to Combo2
    QComboBox* Combo5; // temperature factors, parallel to Combo4

    QAction* 管件当量;
    QAction* 计算器;

protected:
    bool Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The number a box holds; otherwise the message, the focus back in the box, and nothing.
    bool filled(QLineEdit* box);
    std::optional<double> numberIn(QLineEdit* box);
    void refuse(QWidget* box, const QString& message);
};
