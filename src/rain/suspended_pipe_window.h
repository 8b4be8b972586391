#pragma once

#include "common/form_base.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The suspended-pipe inputs of the multi-outlet roof mode (caption "雨水悬吊管"): the height
// difference between the outlet and the end of the suspended pipe, and the pipe's length. 返回 only
// hides the window so that its values stay; the close box destroys it.
class Form13g : public FormBase {
    Q_OBJECT

public:
    Form13g();

    void Command2_Click(); // 返  回

    QLabel* Label1;
    QLineEdit* Text1; // height difference h, m
    QLabel* Label2;
    QLineEdit* Text2; // length L, m
    QPushButton* Command2;
};
