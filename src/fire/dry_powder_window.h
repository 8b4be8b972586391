#pragma once

#include "common/form_base.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Dry-powder extinguishing devices (caption "干粉灭火装置配置计算"): the number of devices for a
// protected volume or area by total flooding or local application, and what that number covers.
class Form10 : public FormBase {
    Q_OBJECT

public:
    Form10();
    void Form_Load() override;

    void Option1_Click(); // 全淹没式
    void Option2_Click(); // 局部灭火-体积法
    void Option3_Click(); // 局部灭火-面积法
    void Command1_Click(); // 计  算
    void Command2_Click(); // 返  回

    QGroupBox* Frame1; // 配置方式
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QGroupBox* Frame2; // 设计参数
    QLabel* Label1;
    QLineEdit* Text1; // protected volume or area P
    QLabel* Label2;
    QLineEdit* Text2; // powder charge of one device m, kg
    QLabel* Label3;
    QLineEdit* Text3; // design concentration or application rate c
    QGroupBox* Frame3; // 计算结果
    QLabel* Label4;
    QLineEdit* Text4; // number of devices n
    QLabel* Label5;
    QLineEdit* Text5; // volume or area covered
    QPushButton* Command1;
    QPushButton* Command2;
    QGroupBox* Frame4; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    QAction* 计算器;

protected:
    bool Form_Unload() override;

private:
    void setCaptions(const char* extent, const char* rate, const char* covered);
    // "请输入数据！" with the focus in `box`; returns false.
    void clearResults();
    bool refuse(QLineEdit* box);
};
