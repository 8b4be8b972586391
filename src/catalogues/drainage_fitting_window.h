#pragma once

#include "common/form_base.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

// A picture box: shows a drawing and reports a click (on release) and a double click; a double
// click reports one click and then the double click.
class FittingPicture : public QLabel {
public:
    explicit FittingPicture(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;
    std::function<void()> onDblClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void click();
    bool releaseOfDoubleClick_ = false;
    QElapsedTimer sinceClick_; // running from the last click reported
};

// Drainage fittings (caption "排水管件"): six kinds of drainage fitting with their sizes by pipe
// material and installation dimensions L1 and L2; clicking a drawing stacks the fitting from the
// top down into a list, and 计算 gives the height between the uppermost and the lowest horizontal
// centreline of the stack and the number of fittings.
class Form8 : public FormBase {
    Q_OBJECT

public:
    Form8();
    void Form_Load() override;

    void Option1_Click();
    void Option2_Click();
    void Combo_Click(int kind); // Combo1_Click .. Combo6_Click
    void Picture_DblClick(int kind); // Picture1_DblClick .. Picture5_DblClick
    void Picture6_Click();
    void List1_DblClick();
    void Command1_Click(); // 清除列表
    void Command2_Click(); // 清除全部
    void Command3_Click(); // 计  算
    void Command4_Click(); // 返  回
    void Timer1_Timer();

    QLabel* Label1; // 管件1 .. 管件6 titles
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    FittingPicture* Picture1;
    FittingPicture* Picture2;
    FittingPicture* Picture3;
    FittingPicture* Picture4;
    FittingPicture* Picture5;
    FittingPicture* Picture6;
    QLabel* Picture7; // hidden: the PVC-U reducer
    QLabel* Picture8; // hidden: the cast-iron reducer
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QComboBox* Combo4;
    QComboBox* Combo5;
    QComboBox* Combo6;
    QLineEdit* Text1; // fitting 1 L1
    QLineEdit* Text2; // fitting 1 L2
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text9;
    QLineEdit* Text10;
    QLineEdit* Text13; // fitting 6 L1
    QLineEdit* Text14; // fitting 6 L2

    QGroupBox* Frame1; // 管材选择
    QRadioButton* Option1; // PVC-U排水管
    QRadioButton* Option2; // 排水铸铁管
    QLabel* Label27;
    QLabel* Label28;

    QLabel* Label26; // 管件列表
    QListWidget* List1; // the chain, top first
    QListWidget* List2; // hidden: L1 and L2 of each entry

    QGroupBox* Frame2; // 计算结果
    QLineEdit* Text11; // stack-up height, mm
    QLineEdit* Text15; // number of fittings

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

    QLabel* Label32; // the blinking usage note
    QTimer* Timer1;
    QLineEdit* Text12; // hidden: the blink count

    QAction* CalculatorMenu; // objectName 计算器
    QAction* HintMenu;       // objectName 提示, 使用提示

    // The size list and the L1 / L2 boxes of fitting `kind` (1..6).
    QComboBox* sizeList(int kind) const;
    QLineEdit* l1Box(int kind) const;
    QLineEdit* l2Box(int kind) const;

protected:
    bool Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changeMaterial(bool pvc);
    void appendFitting(int kind);
    void setNoteColour(const QColor& colour);
};
