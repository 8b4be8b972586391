/*
 * Builds the window that finds how many like households a district needs before its maximum-hour
 * flow reaches the probability-method design flow. 计算 clears the four result boxes, checks the
 * five inputs in box order and stops at the first refusal, hands the numbers to
 * FindDistrictThreshold and writes households, persons and both flows only when every result is
 * finite. Form_Load fills the credit footer and caption, and 返回 unloads the window, whose unload
 * brings the home window back.
 */
#include "supply/district_threshold_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "supply/input_checks.h"
#include "supply/supply_flow.h"

#include <cmath>

using namespace qm;

// The client size is given in the same units as every control position below.
Form17b::Form17b() : FormBase(QStringLiteral("Form17b"), QStringLiteral("居住区设计流量计算人数"), 4560, 6015) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4320, 2100);
    Label1 = label(Frame1, "Label1", QStringLiteral("定额L/d·p"), 150, 300, 1900, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("250"), 150, 570, 1900, 300);
    Label2 = label(Frame1, "Label2", QStringLiteral("用水时数h"), 2250, 300, 1900, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("24"), 2250, 570, 1900, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("小时系数k"), 150, 930, 1900, 255);
    Text3 = box(Frame1, "Text3", QStringLiteral("2.5"), 150, 1200, 1900, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("户均人数"), 2250, 930, 1900, 255);
    Text4 = box(Frame1, "Text4", QStringLiteral("3.5"), 2250, 1200, 1900, 300);
    Label5 = label(Frame1, "Label5", QStringLiteral("每户当量"), 150, 1530, 1900, 255);
    Text5 = box(Frame1, "Text5", QStringLiteral("4"), 150, 1770, 1900, 300);
    Label13 = label(Frame1, "Label13", QStringLiteral("本项预留"), 2250, 1530, 1900, 255);
    // The reserved box keeps its placeholder text and takes no input.
    Text13 = box(Frame1, "Text13", QStringLiteral("Text13"), 2250, 1770, 1900, 300);
    Text13->setEnabled(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2220, 4320, 1020);
    Label9 = label(Frame2, "Label9", QStringLiteral("居住区设计流量户数"), 150, 300, 2070, 255);
    Text9 = box(Frame2, "Text9", QString(), 2250, 270, 1920, 300);
    Label12 = label(Frame2, "Label12", QStringLiteral("居住区设计流量人数"), 150, 660, 2070, 255);
    Text12 = box(Frame2, "Text12", QString(), 2250, 630, 1920, 300);

    Frame4 = frame(c, "Frame4", QStringLiteral("计算结果"), 120, 3300, 4320, 1020);
    Label10 = label(Frame4, "Label10", QStringLiteral("最高时秒流量（L/s）"), 150, 300, 2070, 255);
    Text10 = box(Frame4, "Text10", QString(), 2250, 270, 1920, 300);
    Label8 = label(Frame4, "Label8", QStringLiteral("概率法秒流量（L/s）"), 150, 660, 2070, 255);
    Text8 = box(Frame4, "Text8", QString(), 2250, 630, 1920, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 600, 4440, 1300, 420);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 2660, 4440, 1300, 420);
    setDefaultButton(Command1);
    setCancelButton(Command3);

    Frame3 = frame(c, "Frame3", QString(), 120, 5040, 4320, 900);
    // Each credit label sits 225 below the previous one, at tops 150, 375 and 600; Form_Load fills
    // them through CreditFooter.
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 120, 150 + 225 * i, 4080, 225);

    计算器 = addCalculatorMenu();

    // Only the five inputs get both select-all and the numeric key filter; of the results, Text10
    // only selects all and Text8 only filters keys.
    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5})
        behave(input, SelectAllText | NumericKeyFilter);
    behave(Text10, SelectAllText);
    behave(Text8, NumericKeyFilter);

    connect(Command1, &QPushButton::clicked, this, &Form17b::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form17b::Command3_Click);
}

void Form17b::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
}

void Form17b::Command1_Click() {
    // Results of earlier inputs go first: a refused calculation leaves the result boxes empty.
    for (QLineEdit* result : {Text9, Text12, Text10, Text8})
        result->clear();
    if (!requireAll({
            {Text1, "请输入用水定额"},
            {Text2, "请输入用水时数"},
            {Text3, "请输入小时系数"},
            {Text4, "请输入户均人数"},
            {Text5, "请输入每户当量"},
        }))
        return;
    // A zero equivalent is refused with the same request as an empty box, ahead of the number
    // checks below.
    if (Val(Text5->text()) == 0) {
        refuseInput(this, Text5, QStringLiteral("请输入每户当量"));
        return;
    }
    // A box holding no number, or zero hours of use, would give no flow: the box is asked for again.
    const auto quota = numberIn(this, Text1, QStringLiteral("请输入用水定额"));
    if (!quota)
        return;
    const auto hours = numberIn(this, Text2, QStringLiteral("请输入用水时数"), NumberRule::Positive);
    if (!hours)
        return;
    const auto kh = numberIn(this, Text3, QStringLiteral("请输入小时系数"));
    if (!kh)
        return;
    const auto persons = numberIn(this, Text4, QStringLiteral("请输入户均人数"));
    if (!persons)
        return;
    // Positive still lets a fraction through: 0.5 passes here and is refused just below.
    const auto equivalent = numberIn(this, Text5, QStringLiteral("请输入每户当量"), NumberRule::Positive);
    if (!equivalent)
        return;
    // The probability formula needs at least one equivalent for a single household.
    if (*equivalent < 1) {
        refuseInput(this, Text5, QStringLiteral("当量数过小，最小当量为1.0"));
        return;
    }
    // When no threshold comes back, the result boxes stay empty as cleared at the top.
    const auto found = FindDistrictThreshold(*quota, *hours, *kh, *persons, *equivalent);
    if (!found)
        return;
    // The persons figure is formed here as households × persons per household, so it is checked
    // with the two flows; no box is written unless all three are finite. With 120 households and
    // 3.5 persons, Text12 shows 420.
    if (!std::isfinite(found->probabilityFlow) || !std::isfinite(found->maxHourFlow) ||
        !std::isfinite(found->households * *persons)) {
        refuseInput(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return;
    }
    // Households go through QString::number, while persons and both flows are written at full
    // precision.
    Text9->setText(QString::number(found->households));
    Text12->setText(FullPrecision(found->households * *persons));
    Text8->setText(FullPrecision(found->probabilityFlow));
    Text10->setText(FullPrecision(found->maxHourFlow));
}

void Form17b::Command3_Click() {
    Unload();
}

// Closing the window brings the home window back.
bool Form17b::Form_Unload() {
    showHome(true);
    return false;
}
