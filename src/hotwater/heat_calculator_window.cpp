/*
 * The heat calculator window takes the hot-water and cold-water temperatures, a volume and a
 * heating time, and gives the heat in kW through heatFlowKw with the density of the chosen
 * temperature. The density list Combo2 is disabled and runs parallel to the temperature list:
 * Combo1_Click copies the row across, so both lists need the same rows in the same order. Command1
 * clears the result first, then checks the cold temperature, the volume and the time in turn.
 * showWithDesignPresets writes fresh inputs before showing the window.
 */
#include "hotwater/heat_calculator_window.h"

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

Form23d::Form23d() : FormBase(QStringLiteral("Form23d"), QStringLiteral("耗热计算器"), 4230, 3570) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3990, 1680);
    Label1 = label(Frame1, "Label1", QStringLiteral("热水温度℃"), 150, 300, 1740, 255);
    Combo1 = list(Frame1, "Combo1", 150, 570, 1740, 315);
    Label3 = label(Frame1, "Label3", QStringLiteral("冷水温度℃"), 2100, 300, 1740, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("4"), 2100, 570, 1740, 315);
    Label5 = label(Frame1, "Label5", QStringLiteral("热水用量L"), 150, 1005, 1740, 255);
    Text2 = box(Frame1, "Text2", QString(), 150, 1275, 1740, 315);
    Label6 = label(Frame1, "Label6", QStringLiteral("加热时间h"), 2100, 1005, 1740, 255);
    Text4 = box(Frame1, "Text4", QStringLiteral("1"), 2100, 1275, 1740, 315);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1830, 3990, 1005);
    Label2 = label(Frame2, "Label2", QStringLiteral("热水密度kg/L"), 150, 300, 1740, 255);
    Combo2 = list(Frame2, "Combo2", 150, 570, 1740, 315);
    Combo2->setEnabled(false);
    Label4 = label(Frame2, "Label4", QStringLiteral("耗热量kW"), 2100, 300, 1740, 255);
    Text3 = box(Frame2, "Text3", QString(), 2100, 570, 1740, 315);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 600, 2985, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 2430, 2985, 1200, 420);

    behave(Text2, SelectAllText);
    // Tab runs volume, time, 计算 and 返回, then the temperatures, so the entries most often changed
    // come first.
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Combo1);
    setTabOrder(Combo1, Text1);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form23d::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23d::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23d::Command2_Click);
}

void Form23d::Form_Load() {
    CaptionSuffix();
    Fill(Combo1, hotwater::TemperatureList());
    Fill(Combo2, hotwater::WaterDensityTable());
    // Both lists are filled before row 60 is selected, so the Combo1_Click this fires finds a
    // density row to select.
    setListIndex(Combo1, 60);
    // The volume box has the focus when the window first shows.
    Text2->setFocus(Qt::OtherFocusReason);
}

void Form23d::Combo1_Click() {
    // The row is copied as it stands; a cleared temperature list (-1) clears the density list too.
    setListIndex(Combo2, ListIndex(Combo1));
}

void Form23d::Command1_Click() {
    // A refused calculation leaves no heat of earlier inputs, also for a window that reads it unseen.
    Text3->clear();
    // Cold temperature and volume must not be empty. The time box is checked first as a number and
    // then as positive, with the same message.
    if (!RequireInput(Text1, QStringLiteral("请输入冷水温度")))
        return;
    if (!RequireInput(Text2, QStringLiteral("请输入热水用量")))
        return;
    const auto cold = RequireNumber(Text1, QStringLiteral("冷水温度应为数字，请重新输入"));
    if (!cold)
        return;
    const auto volume = RequireNumber(Text2, QStringLiteral("热水用量应为数字，请重新输入"));
    if (!volume)
        return;
    const QString heatingTimeMessage = QStringLiteral("加热时间应为大于0的数字，请重新输入");
    const auto hours = RequireNumber(Text4, heatingTimeMessage);
    if (!hours)
        return;
    // Zero or negative time is refused because it is the divisor. For example 1000 L from 5 to 60
    // °C in 1 h gives 55·ρ·1000·4.187 / 3600 ≈ 63.97·ρ kW.
    if (*hours <= 0) {
        TitledMessageBox(this, heatingTimeMessage);
        Text4->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both the temperature and the density are read from the texts of their lists.
    const double hot = Val(Text(Combo1));
    const double density = Val(Text(Combo2));
    const double heat = hotwater::heatFlowKw(hot, *cold, density, *volume, *hours);
    // A volume or time that sends the heat out of the range of doubles is refused here.
    if (!std::isfinite(heat)) {
        TitledMessageBox(this, QStringLiteral("耗热量超出计算范围，请检查输入数据"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text3->setText(Format(heat, u"0.000"));
}

void Form23d::Command2_Click() {
    // This only unloads the calculator; the window that opened it stays as it is.
    Unload();
}

void Form23d::showWithDesignPresets() {
    // The time, hot and cold temperatures are written and the volume emptied before Show, so no
    // earlier volume carries over.
    Text4->setText(QStringLiteral("1"));
    qm::setText(Combo1, QStringLiteral("60"));
    Text1->setText(QStringLiteral("5"));
    Text2->clear();
    Show();
}
