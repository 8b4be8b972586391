/*
 * Builds the quota-conversion window and converts a 60 °C hot-water quota into the volume needed
 * at the chosen hot-water temperature. The constructor lays out an input frame and a result frame,
 * sets the tab order and the default and cancel buttons, and connects the two buttons. Form_Load
 * fills the hot-water temperature list. Command1_Click clears the result, checks both boxes,
 * refuses equal temperatures and non-finite results, and writes the value from
 * hotwater::quotaAtTemperature. Either button or the close box brings back the main window.
 */
#include "hotwater/quota_conversion_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "hotwater/heat_calc.h"
#include "hotwater/water_density.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

using namespace qm;

Form23f::Form23f() : FormBase(QStringLiteral("Form23f"), QStringLiteral("定额换算"), 4230, 3570) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3990, 1680);
    Label1 = label(Frame1, "Label1", QStringLiteral("热水温度℃"), 150, 300, 1740, 255);
    Combo1 = list(Frame1, "Combo1", 150, 570, 1740, 315);
    Label3 = label(Frame1, "Label3", QStringLiteral("冷水温度℃"), 2100, 300, 1740, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("4"), 2100, 570, 1740, 315);
    Label5 = label(Frame1, "Label5", QStringLiteral("60℃定额水量L"), 150, 1005, 1740, 255);
    Text2 = box(Frame1, "Text2", QString(), 150, 1275, 1740, 315);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1830, 3990, 1005);
    Label2 = label(Frame2, "Label2", QStringLiteral("热水用量L"), 150, 300, 1740, 255);
    Text3 = box(Frame2, "Text3", QString(), 150, 570, 1740, 315);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 600, 2985, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 2430, 2985, 1200, 420);

    // Selecting all text on entry lets a new quota replace the old one without first deleting it.
    behave(Text2, SelectAllText);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Combo1);
    setTabOrder(Combo1, Text1);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Command1, &QPushButton::clicked, this, &Form23f::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23f::Command2_Click);
}

void Form23f::Form_Load() {
    CaptionSuffix();
    Fill(Combo1, hotwater::TemperatureList());
    setListIndex(Combo1, 60);
    // The quota box has the focus when the window first shows.
    Text2->setFocus(Qt::OtherFocusReason);
}

// The presence checks run before the number checks, so an empty box gets its "please enter"
// message rather than "should be a number".
void Form23f::Command1_Click() {
    // A refused conversion leaves no volume of earlier inputs.
    Text3->clear();
    if (!RequireInput(Text1, QStringLiteral("请输入冷水温度")))
        return;
    if (!RequireInput(Text2, QStringLiteral("请输入热水定额")))
        return;
    const auto cold = RequireNumber(Text1, QStringLiteral("冷水温度应为数字，请重新输入"));
    if (!cold)
        return;
    const auto quota = RequireNumber(Text2, QStringLiteral("热水定额应为数字，请重新输入"));
    if (!quota)
        return;
    // The hot temperature is the list text read as a number; unlike the two boxes, it gets no
    // number check.
    const double hot = Val(Text(Combo1));
    // Equal temperatures leave no heat to carry the quota: nothing to convert to.
    if (hot == *cold) {
        TitledMessageBox(this, QStringLiteral("热水温度与冷水温度相同，无法换算，请重新输入"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double converted = hotwater::quotaAtTemperature(*quota, *cold, hot);
    // An infinite or NaN result is refused and the quota box takes the focus, so the quota can be
    // changed first.
    if (!std::isfinite(converted)) {
        TitledMessageBox(this, QStringLiteral("热水用量超出计算范围，请检查输入数据"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The volume is shown with one decimal, for example 123.456 as "123.5".
    Text3->setText(Format(converted, u"0.0"));
}

void Form23f::Command2_Click() {
    ReturnToHome();
}

bool Form23f::Form_Unload() {
    // The close box brings the main window back as 返回 does, also when the menu hid it.
    showHome(true);
    return false;
}
