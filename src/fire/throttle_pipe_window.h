#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Throttle pipe (caption "节流管"): for a throttle pipe of given size and length the velocity and the
// head loss; for a required reduction the first ordinary steel size whose loss lies below it, with its
// velocity. The sizes come from the pipe catalogue at load.
class Form14 : public FormBase {
    Q_OBJECT

public:
    Form14();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Option1_Click();
    void Option2_Click();
    void Text1_Click();
    void Text2_Click();
    void Text3_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // flow Q, L/s
    QLabel* Label2;
    QLineEdit* Text3;      // throttle-pipe length L, m
    QRadioButton* Option1; // mode A: size given
    QComboBox* Combo1;     // size of the throttle pipe (typing allowed, chooses no row)
    QRadioButton* Option2; // mode B: reduction given
    QLineEdit* Text2;      // required reduction H, mH2O

    QGroupBox* Frame2; // 计算结果
    QLabel* Label13;
    QLineEdit* Text4;      // velocity v, m/s
    QRadioButton* Option3; // marks the loss result
    QLineEdit* Text5;      // head loss, mH2O
    QRadioButton* Option4; // marks the size result
    QComboBox* Combo2;     // size found

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: inner diameters parallel to Combo1.
    QComboBox* Combo3;

    QAction* CAL; // 计算器

protected:
    bool Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void computeForSize();
    void computeForReduction();
    void clearResults();
    void refuse(QWidget* box, const QString& message);
};
