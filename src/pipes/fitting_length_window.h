#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Equivalent pipe length of threaded fittings and valves: one fitting at a time, or (多配件) a list of
// fittings with counts and their total.
class Form0a : public FormBase {
    Q_OBJECT

public:
    Form0a();
    void Form_Load() override;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Check1_Click();
    void Command3_Click(); // 添加
    void Command4_Click(); // 修改
    void Command6_Click(); // 删除
    void Command5_Click(); // 清空
    void Command1_Click(); // 计算
    void Command2_Click(); // 返回
    void List1_Click();

    QLabel* Label1;
    QComboBox* Combo1; // fitting
    QLabel* Label2;
    QComboBox* Combo3; // connection kind
    QLabel* Label3;
    QComboBox* Combo2; // size
    QLabel* Label4;
    QLineEdit* Text2; // equivalent length of one fitting, m
    QLabel* Label5;
    QLineEdit* Text1; // count
    QCheckBox* Check1; // 多配件
    QPushButton* Command3;

    QGroupBox* Frame2; // 计算结果
    QLabel* Label6;
    QListWidget* List1;
    QPushButton* Command4;
    QPushButton* Command6;
    QPushButton* Command5;
    QLabel* Label7;
    QLineEdit* Text3; // total equivalent length, m

    QPushButton* Command1;
    QPushButton* Command2;

    QGroupBox* Frame3; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: the lengths of the current fitting (parallel to Combo2), the connection
    // factors (parallel to Combo3), and the fields of each List1 row.
    QComboBox* Combo4;
    QComboBox* Combo5;
    QComboBox* Combo6;  // fitting position
    QComboBox* Combo7;  // size position
    QComboBox* Combo8;  // connection position
    QComboBox* Combo9;  // count as typed
    QComboBox* Combo10; // one-fitting length as shown

    QAction* 计算器;

protected:
    bool Form_Unload() override;

private:
    void showOneFittingLength();
    QString displayLine() const;
    // Sums count × one-fitting length over the rows into Text3; a row without a usable count stops it
    // with a message and brings that row back into the inputs.
    void totalRows();
    void setMultiFittingControlsEnabled(bool enabled);
};
