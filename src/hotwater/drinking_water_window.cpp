/*
 * The piped drinking-water window builds its frames, fills the building types from
 * DrinkingWaterBuildingTable and, on 计算, checks the four inputs. It then takes the taps in use
 * from the small-count table or from the probability formula. Finally it writes the daily volume,
 * the probability, the taps in use and the peak flow. Choosing a building type writes its quota
 * into the visible box and its α into the hidden Text3, which the formula reads back as text. 计算
 * clears the four results first, so a refused input leaves them empty.
 */
#include "hotwater/drinking_water_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "hotwater/drinking_water.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace qm;

Form18::Form18() : FormBase(QStringLiteral("Form18"), QStringLiteral("管道直饮水系统"), 6690, 4890) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 6450, 1680);
    Label3 = label(Frame1, "Label3", QStringLiteral("建筑物类型"), 150, 300, 3900, 255);
    Combo1 = list(Frame1, "Combo1", 150, 570, 3900, 315);
    Label2 = label(Frame1, "Label2", QStringLiteral("系统服务人数"), 4200, 300, 2040, 255);
    Text1 = box(Frame1, "Text1", QString(), 4200, 570, 2040, 315);
    Label5 = label(Frame1, "Label5", QStringLiteral("用水定额L/p.d"), 150, 1005, 1800, 255);
    Text2 = box(Frame1, "Text2", QString(), 150, 1275, 1800, 315);
    Label4 = label(Frame1, "Label4", QStringLiteral("水嘴数量"), 2175, 1005, 1800, 255);
    Text4 = box(Frame1, "Text4", QString(), 2175, 1275, 1800, 315);
    Label1 = label(Frame1, "Label1", QStringLiteral("水嘴流量L/s"), 4200, 1005, 2040, 255);
    Text5 = box(Frame1, "Text5", QString(), 4200, 1275, 2040, 315);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1830, 6450, 1680);
    Label6 = label(Frame2, "Label6", QStringLiteral("日用水量L/d"), 150, 300, 1800, 255);
    Text10 = box(Frame2, "Text10", QString(), 150, 570, 1800, 315);
    Label9 = label(Frame2, "Label9", QStringLiteral("水嘴使用概率"), 2175, 300, 1800, 255);
    Text8 = box(Frame2, "Text8", QString(), 2175, 570, 1800, 315);
    Label7 = label(Frame2, "Label7", QStringLiteral("水嘴使用数量"), 4200, 300, 2040, 255);
    Text6 = box(Frame2, "Text6", QString(), 4200, 570, 2040, 315);
    Label8 = label(Frame2, "Label8", QStringLiteral("高峰水量L/s"), 150, 1005, 1800, 255);
    Text9 = box(Frame2, "Text9", QString(), 150, 1275, 1800, 315);

    Frame3 = frame(c, "Frame3", QString(), 120, 3600, 4380, 1170);
    creditLines(Frame3, 120, 180, 300, 4140, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 4620, 3690, 1000, 1000);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 5730, 3690, 840, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5730, 4230, 840, 420);

    // The coefficient box lies below the window's visible area.
    Text3 = box(c, "Text3", QString(), 120, 5100, 1200, 315);

    for (QLineEdit* input : {Text1, Text2, Text4, Text5})
        behave(input, SelectAllText);
    setCancelButton(Command2);
    addCalculatorMenu();

    // currentIndexChanged also fires when code changes the row, as setListIndex in Form_Load does.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form18::Combo1_Click);
    // The user taking the building type already shown resets quota and coefficient as well.
    connect(Combo1, &QComboBox::activated, this, &Form18::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form18::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form18::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form18::Command3_Click);
}

void Form18::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    QStringList types;
    // Types are listed in table order, so a list row is also the table row that Combo1_Click
    // reads.
    for (const auto& row : hotwater::DrinkingWaterBuildingTable)
        types << QString::fromUtf8(row.type);
    Fill(Combo1, types);
    setListIndex(Combo1, 0);
    Combo1_Click(); // also when row 0 was already current
    // The defaults are 200 persons and 20 taps of 0.05 L/s. 20 taps falls in the table's band up
    // to 24, so the first 计算 gives 4 taps in use, a peak of 0.20 L/s and no probability.
    Text1->setText(QStringLiteral("200"));
    Text4->setText(QStringLiteral("20"));
    Text5->setText(QStringLiteral("0.05"));
    ClearResults();
}

void Form18::ClearResults() {
    Text10->clear();
    Text9->clear();
    Text8->clear();
    Text6->clear();
}

void Form18::Combo1_Click() {
    const int row = ListIndex(Combo1);
    // A cleared list (-1) leaves the quota, α and the results untouched.
    if (row < 0 || row >= int(hotwater::DrinkingWaterBuildingTable.size()))
        return;
    ClearResults();
    Text2->setText(QString::fromUtf8(hotwater::DrinkingWaterBuildingTable[row].quota));
    // α goes only to the hidden box, so the building type alone decides it.
    Text3->setText(QString::fromUtf8(hotwater::DrinkingWaterBuildingTable[row].alpha));
}

void Form18::Command1_Click() {
    // A stopped or refused calculation leaves no result of earlier inputs.
    ClearResults();
    // An empty input stops the calculation without a message, and the results stay cleared.
    for (QLineEdit* input : {Text1, Text2, Text4, Text5})
        if (input->text().isEmpty())
            return;
    const auto persons = RequireNumber(Text1, QStringLiteral("系统服务人数应为数字，请重新输入"));
    if (!persons)
        return;
    const auto quota = RequireNumber(Text2, QStringLiteral("用水定额应为数字，请重新输入"));
    if (!quota)
        return;
    const auto taps = RequireNumber(Text4, QStringLiteral("水嘴数量应为数字，请重新输入"));
    if (!taps)
        return;
    const auto tapFlow = RequireNumber(Text5, QStringLiteral("水嘴流量应为数字，请重新输入"));
    if (!tapFlow)
        return;

    // Counts of 1, 2 or anything up to 24 come from the table; only larger counts use tap flow, α
    // and the probability.
    const std::optional<int> fromTable = hotwater::tapsInUseFromTable(*taps);
    QString probabilityText;
    double estimate = 0;
    if (!fromTable) {
        // Zero tap flow is refused only here, where it is the divisor; with a table count a zero
        // flow gives a zero peak.
        if (*tapFlow == 0) {
            TitledMessageBox(this, QStringLiteral("水嘴流量不能为0，请重新输入"));
            Text5->setFocus(Qt::OtherFocusReason);
            return;
        }
        const double p = hotwater::tapUseProbability(Val(Text3->text()), *persons, *quota, *tapFlow, *taps);
        probabilityText = Format(p, u"0.0000");
        // The formula goes on with the probability as shown, rounded to four decimals.
        const double shown = Val(probabilityText);
        // For example α = 0.22, N = 200000, qd = 2.5, q0 = 0.05 and n = 30 give 110000 / 2700 ≈
        // 40.7, which is refused with the focus on the tap count.
        if (!std::isfinite(p) || shown < 0 || shown > 1) {
            TitledMessageBox(this, QStringLiteral("水嘴使用概率应在0与1之间，请检查输入数据"));
            Text4->setFocus(Qt::OtherFocusReason);
            return;
        }
        estimate = hotwater::tapsInUseEstimate(shown, *taps);
    }
    // Results beyond the range of numbers are refused.
    const double inUse = fromTable ? *fromTable : std::floor(estimate) + 1;
    if (!std::isfinite(*quota * *persons) || !std::isfinite(*tapFlow * inUse)) {
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The daily volume is quota × persons; for example 2.5 × 200 = 500.
    Text10->setText(FullPrecision(*quota * *persons));
    if (fromTable) {
        // The table needs no probability: the probability box stays empty.
        Text6->setText(FullPrecision(*fromTable));
    } else {
        Text8->setText(probabilityText);
        Text6->setText(FullPrecision(estimate));
        // Whole taps in use: the whole part plus one, also when the estimate is already whole.
        Text6->setText(FullPrecision(std::floor(Val(Text6->text())) + 1));
    }
    // The peak flow is the tap flow times the taps in use read back from their box, to two
    // decimals; for example 0.05 × 7 = 0.35.
    Text9->setText(Format(*tapFlow * Val(Text6->text()), u"0.00"));
}

void Form18::Command3_Click() {
    // This window has no report.
}

void Form18::Command2_Click() {
    ReturnToHome();
}

bool Form18::Form_Unload() {
    // Closing this window shows the home window again.
    showHome(true);
    return false;
}
