#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The gutter overflow weir (caption "天沟溢流口"): the discharge of a rectangular overflow opening
// from its width and overflow height. A stand-alone calculator; closing it brings back the main window.
class Form13f : public FormBase {
    Q_OBJECT

public:
    Form13f();

    void Form_Load() override;

    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame2;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label7;
    QGroupBox* Frame1;
    QLabel* Label5;
    QLineEdit* Text3; // overflow height H, m
    QLabel* Label4;
    QLineEdit* Text2; // opening width B, m
    QLabel* Label6;
    QLineEdit* Text4; // discharge Q, L/s
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool Form_Unload() override;
};
