#pragma once

#include "common/form_base.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// The splash: lengthens a progress strip every 100 ms and on the fourth tick brings up the main window.
// It stays loaded for the whole run, because calculators copy its three credit lines.
class Logo1 : public FormBase {
    Q_OBJECT

public:
    Logo1();
    void Form_Load() override;

    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Picture1;
    QLabel* Label5;
    QLabel* Image3;
    QLineEdit* Text1;
    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;
    QTimer* Timer1;

    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* event) override;
};
