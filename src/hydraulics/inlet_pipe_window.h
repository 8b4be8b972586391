#pragma once

#include "common/form_base.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

// Inlet pipe: what a pipe of a nominal size and length delivers when fed at a pressure head and
// discharging freely: velocity, flow and the head lost on the way; 查  看 reports it.
class Form21 : public FormBase {
    Q_OBJECT

public:
    Form21();
    void Form_Load() override;

    void Combo2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo2; // nominal size
    QLabel* Label2;
    QLineEdit* Text1; // pressure head H, mH2O
    QLabel* Label3;
    QLineEdit* Text3; // pipe length L, m
    QLabel* Label4;
    QLineEdit* Text2; // local resistance coefficient ξ

    QGroupBox* Frame2; // 计算结果
    QLabel* Label5;
    QLineEdit* Text4; // velocity, m/s
    QLabel* Label6;
    QLineEdit* Text6; // flow, L/s
    QLabel* Label7;
    QLineEdit* Text5; // head loss, mH2O

    QPushButton* Command1; // 计  算
    QPushButton* Command2; // 查  看
    QPushButton* Command4; // 返  回

    // Outside the visible area: inner diameters parallel to Combo2, and the credit footer.
    QComboBox* Combo3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;

private:
    // The number a box holds; otherwise `message`, the focus back in the box, and nothing.
    std::optional<double> numberIn(QLineEdit* box, const QString& message);
};
