#pragma once

#include "common/form_base.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// 坐标计算器: the coordinate differences of survey points from a base point, exported as a text file.
class Form33 : public FormBase {
    Q_OBJECT

public:
    Form33();

    void Form_Load() override;
    void Command1_Click(); // 计算: append the current point
    void Command2_Click(); // 返回
    void Command3_Click(); // 保存: export the coordinate list
    void Check1_Click();
    void Check2_Click();
    void Check3_Click(); // XY倒置
    void List1_Click();
    void List2_Click();
    void List5_Click();

    QLabel* Label1;
    QCheckBox* Check1;
    QLineEdit* Text1;
    QLabel* Label2;
    QCheckBox* Check2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLineEdit* Text3;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label5;
    QListWidget* List1;
    QLabel* Label6;
    QListWidget* List5;
    QLabel* Label7;
    QListWidget* List2;
    QCheckBox* Check3;
    QListWidget* List3;
    QListWidget* List4;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame3;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;

private:
    void rebuildPairs();
};
