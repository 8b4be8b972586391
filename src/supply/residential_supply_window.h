#pragma once

#include "common/form_base.h"
#include "supply/supply_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class QAction;
class QMenu;

// Residential supply by the probability method: the outflow probability U0, the coefficient αc, the
// total equivalent and the design flow of one segment, or of a stored list of segments, checked
// against the maximum-hour flow and handed to the indoor supply window Form17.
class Form17a : public FormBase {
    Q_OBJECT

public:
    Form17a();
    void Form_Load() override;

    void Combo1_Click();
    void Option1_Click();
    void Option2_Click();
    void Option2_DblClick();
    void Check1_Click();
    void Command1_Click(); // 计  算
    void Command2_Click(); // 修  改
    void Command3_Click(); // 删  除
    void Command4_Click(); // 清  空
    void Command5_Click(); // 返  回
    void Command6_Click(); // 添  加
    void List1_Click();

    QGroupBox* Frame1; // 设计参数
    QLabel* Label1;
    QComboBox* Combo1; // residential type
    QLabel* Label2;
    QLineEdit* Text1; // quota q0
    QLabel* Label3;
    QLineEdit* Text2; // hours of use T
    QLabel* Label4;
    QLineEdit* Text3; // hourly coefficient Kh
    QLabel* Label5;
    QLineEdit* Text4; // persons per household m
    QRadioButton* Option1; // 手工
    QRadioButton* Option2; // 表格
    QLabel* Label6;
    QLineEdit* Text5; // equivalent of one household E
    QLabel* Label11;
    QLineEdit* Text10; // identical households H
    QCheckBox* Check1;     // 连续管段
    QPushButton* Command6; // 添  加

    QGroupBox* Frame2; // 管段数据
    QLabel* Label12;
    QListWidget* List1;
    QPushButton* Command2; // 修  改
    QPushButton* Command3; // 删  除
    QPushButton* Command4; // 清  空

    QGroupBox* Frame3; // 计算结果
    QLabel* Label7;
    QLineEdit* Text6; // U0, per cent
    QLabel* Label8;
    QLineEdit* Text7; // αc
    QLabel* Label10;
    QLineEdit* Text12; // Ng
    QLabel* Label9;
    QLineEdit* Text8; // qg, L/s

    QPushButton* Command1; // 计  算
    QPushButton* Command5; // 返  回

    QGroupBox* Frame4; // credit footer
    QLabel* caption1;
    QLabel* caption2;
    QLabel* caption3;

    // Outside the visible area: the largest fixture flow, the segment counter, running sums, and the
    // stored segments in lists parallel to List1.
    QLineEdit* Text9;
    QLineEdit* Text11;
    QLineEdit* Text13;
    QLineEdit* Text15;
    QComboBox* Combo2;  // type
    QComboBox* Combo3;  // q0
    QComboBox* Combo4;  // T
    QComboBox* Combo5;  // Kh
    QComboBox* Combo6;  // m
    QComboBox* Combo7;  // E
    QComboBox* Combo8;  // H
    QComboBox* Combo9;  // largest fixture flow
    QComboBox* Combo11; // "0" typed, "1" fixture table
    std::array<QComboBox*, qm::kFixtureRows> Combo10{}; // stored quantity of each fixture row

    QMenu* 类别;
    QMenu* 普通;
    QMenu* I类;
    QAction* IA类;
    QMenu* II类;
    QAction* IIA类;
    QMenu* III类;
    QAction* IIIA类;
    QMenu* 别墅;
    QAction* BIESHU;
    QAction* 计算器;

private:
    // The stored segments' lists, List1 aside.
    std::vector<QComboBox*> segmentLists() const;
    // The checks of a segment before 计算, 添加 and 修改.
    bool segmentAccepted();
    void clearSegments();
    void singleSegment();
    void segmentList();
    // The equivalent, largest flow and design flow into Form17, then its 计 算.
    void handOver();
    // Selects an option; its handler runs also when it was selected already.
    void select(QRadioButton* option);
};
