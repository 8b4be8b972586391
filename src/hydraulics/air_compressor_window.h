#pragma once

#include "common/form_base.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

// Air compressor selection: the free-air delivery that charges a pipe network from an initial to a
// final pressure in a given time, the network volume typed or summed from the lengths of nine sizes.
class Form29 : public FormBase {
    Q_OBJECT

public:
    Form29();
    void Form_Load() override;

    void Option1_Click();
    void Option2_Click();
    void Command3_Click();
    void Command1_Click();

    QSize sizeHint() const override;

    QGroupBox* Frame4; // 设计参数
    QLabel* Label14;
    QLineEdit* Text1; // pipe volume, m³
    QLabel* Label15;
    QLineEdit* Text2; // initial pressure, MPa
    QLabel* Label2;
    QLineEdit* Text3; // final pressure, MPa
    QLabel* Label10;
    QLineEdit* Text4; // charging time, min
    QLabel* Label4;
    QLineEdit* Text5; // atmospheric pressure, MPa
    QRadioButton* Option1; // 手写: typed volume
    QRadioButton* Option2; // 表格: volume from the lengths

    QGroupBox* Frame1; // 计算结果
    QLabel* Label6;
    QLineEdit* Text15; // free-air delivery, m³/min

    // 管道长度(m): beyond the right edge while the volume is typed.
    QGroupBox* Frame2;
    QLabel* Label7;
    QLineEdit* Text6; // DN25
    QLabel* Label8;
    QLineEdit* Text7; // DN32
    QLabel* Label11;
    QLineEdit* Text8; // DN40
    QLabel* Label12;
    QLineEdit* Text9; // DN50
    QLabel* Label17;
    QLineEdit* Text10; // DN70
    QLabel* Label19;
    QLineEdit* Text11; // DN80
    QLabel* Label20;
    QLineEdit* Text12; // DN100
    QLabel* Label18;
    QLineEdit* Text13; // DN125
    QLabel* Label21;
    QLineEdit* Text14; // DN150

    QPushButton* Command3; // 计  算
    QPushButton* Command1; // 返  回

protected:
    bool Form_Unload() override;

private:
    // Sets the window's width in twips; the user may still drag it to another size.
    void setWidthTwips(int width);
    // The number a box holds; otherwise a message, the focus back in the box, and nothing.
    void clearResults();
    std::optional<double> numberIn(QLineEdit* box);

    int widthTwips_ = 3000;
};
