#pragma once

#include "common/form_base.h"
#include "supply/supply_fixtures.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

// The shared sanitary-fixture table: 23 fixture rows with equivalent, rated flow, quantity and
// simultaneous-use coefficient. A calculator fills it, names itself in Text7 and shows it; the table
// sums the equivalents of a segment (and over several segments) and sends the current or accumulated
// result to that calculator. It is never unloaded: closing only hides it.
class Fixture : public FormBase {
    Q_OBJECT

public:
    Fixture();
    void Form_Load() override;

    void Command1_Click(); // 返回(&R): quick return without the identical-segment factor
    void Command2_Click(); // 清零(&C)
    void Command3_Click(); // 当量累计
    void Command4_Click(); // 当量计算
    void Command5_Click(); // 结果返回, current
    void Command6_Click(); // 结果返回, accumulated
    void Command8_Click(); // 全部清零
    void Command9_Click(); // 返回上级

    // The outer width a caller chooses: narrow (coefficient column out of view) or wide.
    static constexpr int kNarrowWidth = 5075;
    static constexpr int kWideWidth = 6170;
    void setWidthTwips(int outerWidthTwips);
    int widthTwips() const { return widthTwips_; }

    // One row i of the table in six control arrays, named "Text1(i)" and so on.
    std::array<QLineEdit*, qm::kFixtureRows> Text1{}; // serial
    std::array<QLineEdit*, qm::kFixtureRows> Text2{}; // name
    std::array<QLineEdit*, qm::kFixtureRows> Text3{}; // equivalent N
    std::array<QLineEdit*, qm::kFixtureRows> Text4{}; // rated flow q, L/s
    std::array<QLineEdit*, qm::kFixtureRows> Text5{}; // quantity n
    std::array<QLineEdit*, qm::kFixtureRows> Text6{}; // simultaneous-use coefficient b

    QLabel* Label1; // column headers
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QFrame* Line1;
    QLabel* Label7; // 相同管段数：
    QLabel* Label8; // 计算当量数：
    QLabel* Label9; // 累计当量数：

    QLineEdit* Text8;  // identical segments m
    QLineEdit* Text9;  // current sum
    QLineEdit* Text10; // accumulated sum

    QPushButton* Command4; // 当量计算
    QPushButton* Command3; // 当量累计
    QPushButton* Command5; // 结果返回 (current)
    QPushButton* Command6; // 结果返回 (accumulated)
    QPushButton* Command8; // 全部清零
    QPushButton* Command9; // 返回上级

    // Outside the visible area.
    QLineEdit* Text7;  // FixtureCaller code
    QLineEdit* Text12; // current largest fixture flow
    QLineEdit* Text13; // accumulated largest fixture flow
    QLineEdit* Text14; // flush-valve closets of the current result
    QLineEdit* Text15; // flush-valve closets accumulated over returned results
    QRadioButton* Option1; // 当前
    QRadioButton* Option2; // 累计
    QPushButton* Command2; // 清零(&C)
    QPushButton* Command1; // 返回(&R)

protected:
    bool Form_Unload() override;

private:
    qm::FixtureCaller caller() const;
    // The caller's equivalent-sum and largest-flow boxes; nullptr when that window is not there.
    QLineEdit* callerBox(const char* box) const;
    // The text of the largest rated flow among rows with fixtures present, or "0".
    QString largestFlow() const;
    void enableResults(bool enabled);
    // Whether every equivalent, quantity and coefficient (and, for 当量计算, the segment count) is a
    // number; the first that is not is named with its row and gets the focus.
    bool inputsAreNumbers(bool withSegments);
    // Whether the weighted sum (times the identical segments when asked) stays a finite number; if
    // not, says so with the focus on the row where it overflows.
    bool sumIsFinite(bool withSegments);

    int widthTwips_ = kNarrowWidth;
};
