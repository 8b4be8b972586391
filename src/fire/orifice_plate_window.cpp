/*
 * Runs the orifice-plate window in two modes chosen by Option1 and Option2. With the bore given,
 * it shows the coefficient, the velocity and the head loss. With a reduction given, it shows the
 * velocity, the needed coefficient and the bore, all from orifice_plate.h. Form_Load fills the
 * size list Combo2 and the hidden list Combo3 row for row, and Combo2_Click keeps Combo3 on
 * Combo2's row, so Combo3's current text is the inner diameter of the chosen size. Command1_Click
 * sends the calculation to the mode's method, and a refused input clears that mode's results
 * through clearResults.
 */
#include "fire/orifice_plate_window.h"

#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/number_texts.h"
#include "fire/orifice_plate.h"
#include "pipes/pipe_catalogue.h"

#include <cmath>
#include <optional>

using namespace qm;
using fire::valueOf;

Form27::Form27() : FormBase(QStringLiteral("Form27"), QStringLiteral("减压孔板"), 6180, 4200) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5940, 1020);
    Label9 = label(Frame1, "Label9", QStringLiteral("选择管径mm"), 150, 300, 1320, 255);
    Combo2 = list(Frame1, "Combo2", 150, 570, 1320);
    Label1 = label(Frame1, "Label1", QStringLiteral("流量L/s"), 1590, 300, 1320, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("5"), 1590, 570, 1320, 300);
    Option1 = made(new QRadioButton(QStringLiteral("孔板mm"), Frame1), "Option1", 3030, 285, 1320, 285);
    Text3 = box(Frame1, "Text3", QStringLiteral("50"), 3030, 570, 1320, 300);
    Option2 = made(new QRadioButton(QStringLiteral("减压mH2O"), Frame1), "Option2", 4470, 285, 1320, 285);
    Text2 = box(Frame1, "Text2", QStringLiteral("0"), 4470, 570, 1320, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1140, 5940, 1020);
    Label15 = label(Frame2, "Label15", QStringLiteral("阻力系数ζ"), 150, 300, 1320, 255);
    Text9 = box(Frame2, "Text9", QString(), 150, 570, 1320, 300);
    Label13 = label(Frame2, "Label13", QStringLiteral("流速m/s"), 1590, 300, 1320, 255);
    Text4 = box(Frame2, "Text4", QStringLiteral("0"), 1590, 570, 1320, 300);
    Option3 = made(new QRadioButton(QStringLiteral("减压mH2O"), Frame2), "Option3", 3030, 285, 1320, 285);
    Text5 = box(Frame2, "Text5", QStringLiteral("0"), 3030, 570, 1320, 300);
    Option4 = made(new QRadioButton(QStringLiteral("孔板mm"), Frame2), "Option4", 4470, 285, 1320, 285);
    Text6 = box(Frame2, "Text6", QStringLiteral("0"), 4470, 570, 1320, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 1320, 2280, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3660, 2280, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame3 = frame(c, "Frame3", QString(), 120, 2820, 5940, 960);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 150, 180 + 240 * i, 5640, 240);

    // Both calculations read the inner diameter from this list's current text with
    // valueOf(Text(Combo3)).
    Combo3 = list(c, "Combo3", 6600, 600, 1200);

    CAL = addCalculatorMenu();
    CAL->setObjectName(QStringLiteral("CAL"));

    setTabOrder(Combo2, Text1);
    setTabOrder(Text1, Option1);
    setTabOrder(Option1, Text3);
    setTabOrder(Text3, Option2);
    setTabOrder(Option2, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);

    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form27::Combo2_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form27::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form27::Command2_Click);
}

void Form27::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    for (const PipeSizeRow& size : SteelPipeSizeTable()) {
        AddItem(Combo2, sizeLabel(size));
        AddItem(Combo3, innerDiameter(size));
    }
    // When this changes Combo2's row, Combo2_Click runs and moves Combo3 to the same row.
    setListIndex(Combo2, fire::kOrificeDefaultSizeRow);
    Option1->setChecked(true);
}

// Following Combo2 by index is correct only because Form_Load adds each catalogue row to both
// lists in the same order.
void Form27::Combo2_Click() {
    setListIndex(Combo3, ListIndex(Combo2));
}

// Mode A: the bore input and the loss result are enabled, and the reduction input and the bore
// result are disabled. Option3 marks the loss as the result in use.
void Form27::Option1_Click() {
    Option3->setChecked(true);
    Text3->setEnabled(true);
    Text5->setEnabled(true);
    Text2->setEnabled(false);
    Text6->setEnabled(false);
}

// Mode B is the mirror of mode A: the reduction input and the bore result are enabled, and Option4
// marks the bore as the result in use.
void Form27::Option2_Click() {
    Option4->setChecked(true);
    Text2->setEnabled(true);
    Text6->setEnabled(true);
    Text3->setEnabled(false);
    Text5->setEnabled(false);
}

void Form27::Command1_Click() {
    if (Option1->isChecked())
        computeForBore();
    else
        computeForReduction();
}

// Text9 and Text4 are results of both modes. The third box is Text5, the loss, in mode A, and
// Text6, the bore, in mode B.
void Form27::clearResults() {
    // A computation that cannot be made leaves none of its mode's results of earlier inputs.
    for (QLineEdit* result : {Text9, Text4, Option1->isChecked() ? Text5 : Text6})
        result->clear();
}

// Clears the results, then shows the message, then puts the focus in the box the message is about.
void Form27::refuse(QWidget* box, const QString& message) {
    clearResults();
    TitledMessageBox(this, message);
    box->setFocus(Qt::OtherFocusReason);
}

// Mode A: coefficient, velocity and loss of the given bore. Each step reads back the full-precision
// text of the step before it, and all three are finally shown to three decimals.
void Form27::computeForBore() {
    const std::optional<double> bore = ParseNumber(Text3->text());
    // A missing, zero or negative bore is refused without moving the focus, unlike the later
    // checks that go through refuse.
    if (!bore || *bore <= 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入孔板口径"));
        return;
    }
    const std::optional<double> flow = ParseNumber(Text1->text());
    if (!flow) {
        refuse(Text1, QStringLiteral("请输入流量"));
        return;
    }
    const double innerDiameter = valueOf(Text(Combo3));
    // Past the inner diameter the coefficient has no meaning and its denominator reaches zero.
    if (*bore > innerDiameter) {
        refuse(Text3, QStringLiteral("孔板口径不能大于管道内径，请重新输入"));
        return;
    }

    // Example with Q = 5 L/s, d = 50 mm and D = 100 mm: d/D = 0.5, so ζ = (1.75·4·0.85/0.925 − 1)²
    // ≈ 29.51. Then v = 0.005/(π·0.1²/4) ≈ 0.6366 m/s, and the loss is ≈ 29.51·0.4053/19.6 ≈ 0.610
    // mH2O.
    const QString resistance = FullPrecision(fire::orificeResistance(*bore, innerDiameter));
    const double velocity = fire::firePipeVelocity(*flow, innerDiameter);
    const double loss = fire::orificeHeadLoss(valueOf(resistance), velocity);
    // Results are written only when both the velocity and the loss are finite. A bore equal to D
    // gives ζ = 0 and a loss of 0, which passes this check.
    if (!std::isfinite(velocity) || !std::isfinite(loss)) {
        refuse(Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return;
    }
    const QString velocityText = FullPrecision(velocity);
    const QString lossText = FullPrecision(loss);
    Text9->setText(Format(valueOf(resistance), u"0.000"));
    Text4->setText(Format(valueOf(velocityText), u"0.000"));
    Text5->setText(Format(valueOf(lossText), u"0.000"));
}

// Mode B: the coefficient the reduction needs and the first whole-millimetre bore below it.
void Form27::computeForReduction() {
    const std::optional<double> reduction = ParseNumber(Text2->text());
    // A missing or zero reduction is refused without moving the focus. A negative one goes on:
    // since ζ is a square, no coefficient lies below a negative requirement, so the bore shown is
    // the whole-number part of D.
    if (!reduction || *reduction == 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入减压值"));
        return;
    }
    const std::optional<double> flow = ParseNumber(Text1->text());
    if (!flow) {
        refuse(Text1, QStringLiteral("请输入流量"));
        return;
    }
    if (*flow == 0) {
        // With no flow there is no velocity to take the reduction off.
        refuse(Text1, QStringLiteral("流量不能为0，请重新输入"));
        return;
    }
    const double innerDiameter = valueOf(Text(Combo3));
    const QString velocity = FullPrecision(fire::firePipeVelocity(*flow, innerDiameter));
    // Example: H = 2 mH2O at v ≈ 0.6366 m/s needs 2·19.6/0.4053 ≈ 96.7. The bore found is then the
    // first whole millimetre whose ζ falls below 96.7.
    const double required = fire::requiredOrificeResistance(*reduction, valueOf(velocity));
    // An empty velocity text counts as out of range, the same as a non-finite required
    // coefficient.
    if (velocity.isEmpty() || !std::isfinite(required)) {
        refuse(Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return;
    }
    const QString requiredText = FullPrecision(required);
    // In this mode the velocity and the coefficient are shown as their full-precision texts, not
    // rounded to three decimals as in mode A.
    Text4->setText(velocity);
    Text9->setText(requiredText);
    // The bore search uses the coefficient as its text reads back, which is the same value shown
    // in Text9.
    Text6->setText(QString::number(fire::orificeBoreFor(valueOf(requiredText), innerDiameter)));
}

void Form27::Command2_Click() {
    ReturnToHome();
}

// Shows the home window again as this one unloads.
bool Form27::Form_Unload() {
    showHome(true);
    return false;
}
