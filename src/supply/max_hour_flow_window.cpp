/*
 * Maximum-hour flow window. It turns a daily quota per unit, a number of units, an hourly
 * coefficient and the hours of use into one flow, shown in L/s and m³/h. The constructor lays out
 * the input frame, the result frame, the buttons and the credit footer, and Form_Load fills the
 * footer and caption. A calculation first empties both results, then requires every box, parses
 * each box with its rule, and writes results only when the flow is finite.
 */
#include "supply/max_hour_flow_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "supply/input_checks.h"
#include "supply/supply_flow.h"

#include <cmath>

using namespace qm;

Form17c::Form17c() : FormBase(QStringLiteral("Form17c"), QStringLiteral("最高时设计流量"), 4560, 4290) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4320, 1500);
    Label1 = label(Frame1, "Label1", QStringLiteral("用水定额L"), 150, 300, 1900, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("250"), 150, 570, 1900, 300);
    Label2 = label(Frame1, "Label2", QStringLiteral("用水时数h"), 2250, 300, 1900, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("24"), 2250, 570, 1900, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("小时系数k"), 150, 900, 1900, 255);
    Text3 = box(Frame1, "Text3", QStringLiteral("2.5"), 150, 1140, 1900, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("用水单位数"), 2250, 900, 1900, 255);
    Text4 = box(Frame1, "Text4", QStringLiteral("100"), 2250, 1140, 1900, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1620, 4320, 1080);
    Label6 = label(Frame2, "Label6", QStringLiteral("最高时设计流量（L/s）"), 150, 300, 2400, 255);
    Text6 = box(Frame2, "Text6", QString(), 2610, 270, 1560, 300);
    Label5 = label(Frame2, "Label5", QStringLiteral("最高时设计流量（T/h）"), 150, 690, 2400, 255);
    Text5 = box(Frame2, "Text5", QString(), 2610, 660, 1560, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 600, 2820, 1300, 420);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 2660, 2820, 1300, 420);
    setDefaultButton(Command1);
    setCancelButton(Command3);

    Frame3 = frame(c, "Frame3", QString(), 120, 3360, 4320, 870);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    // The three footer lines are stacked 225 apart, with tops at 150, 375 and 600.
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 120, 150 + 225 * i, 4080, 225);

    计算器 = addCalculatorMenu();

    // Only the four input boxes get these behaviours; the two result boxes get none.
    for (QLineEdit* input : {Text1, Text2, Text3, Text4})
        behave(input, SelectAllText | NumericKeyFilter);

    connect(Command1, &QPushButton::clicked, this, &Form17c::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form17c::Command3_Click);
}

// The footer and caption texts are set at load time, into labels the constructor has already made.
void Form17c::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
}

void Form17c::Command1_Click() {
    // Results of earlier inputs go first: a refused calculation leaves the result boxes empty.
    Text6->clear();
    Text5->clear();
    if (!requireAll({
            {Text1, "请输入用水定额"},
            {Text2, "请输入用水时数"},
            {Text3, "请输入小时系数"},
            {Text4, "请输入用水单位数"},
        }))
        return;
    // A "." or zero hours of use would give no number: the box is asked for again.
    const auto quota = numberIn(this, Text1, QStringLiteral("请输入用水定额"));
    if (!quota)
        return;
    // Only the hours use NumberRule::Positive, because they divide. Quota, coefficient and unit
    // count use Any, so zero or negative values pass through to MaxHourFlow.
    const auto hours = numberIn(this, Text2, QStringLiteral("请输入用水时数"), NumberRule::Positive);
    if (!hours)
        return;
    const auto kh = numberIn(this, Text3, QStringLiteral("请输入小时系数"));
    if (!kh)
        return;
    const auto units = numberIn(this, Text4, QStringLiteral("请输入用水单位数"));
    if (!units)
        return;
    // The arguments go in the order quota, units, coefficient, hours, which is not the order in
    // which the boxes are read.
    const double flow = MaxHourFlow(*quota, *units, *kh, *hours);
    // An infinite or NaN flow is refused with the focus on the quota box, and both result boxes
    // stay empty.
    if (!std::isfinite(flow)) {
        refuseInput(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return;
    }
    // Text6 keeps two decimals, and Text5 is derived from that text, not from flow. For example, a
    // shown 0.72 gives 2.592, written as 2.59.
    Text6->setText(Format(flow, u"0.00"));
    // The m³/h result is 3.6 times the L/s value as shown.
    Text5->setText(Format(Val(Text6->text()) * 3.6, u"0.00"));
}

void Form17c::Command3_Click() {
    Unload();
}

bool Form17c::Form_Unload() {
    showHome(true);
    return false;
}
