#pragma once

#include "common/form_base.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// 高程计算器: elevations along a pipe laid to a fall, segment after segment, with a record list.
class Form24 : public FormBase {
    Q_OBJECT

public:
    Form24();

    void Form_Load() override;
    void Command1_Click(); // 开始计算: one segment
    void Command2_Click(); // 重新计算
    void Command3_Click(); // 清空纪录
    void Command4_Click(); // ↓ reopen the start elevation
    void Command5_Click(); // ↓ reopen the end elevation
    void Command6_Click(); // 查看记录
    void Command7_Click(); // Esc: hide
    void Option1_Click();
    void Option2_Click();
    void Check2_Click(); // 窗口最前

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command4;
    QLabel* Label4;
    QLineEdit* Text4;
    QPushButton* Command5;
    QLabel* Label3;
    QLineEdit* Text3;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label5;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command6;
    QPushButton* Command2;
    QPushButton* Command3;
    QCheckBox* Check2;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QPushButton* Command7;
    QCheckBox* Check1;
    QGroupBox* Frame4;
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

protected:
    bool Form_Unload() override;

private:
    // Adds an entry at the end of the record list and selects it.
    void appendRecord(const QString& entry);
    // The number a box holds; a message and the focus on the box when it holds none.
    bool readNumber(QLineEdit* box, double& value);
};
