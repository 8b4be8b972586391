/*
 * Runs the relief-vent check window. Command1_Click reads the filled mass typed here and the
 * discharge time, surplus, vent coefficient and structure pressure from the open gas extinguishing
 * window. It passes them to checkReliefVent and shows either its two texts or the message for its
 * fault. Each refusal goes through refuse, which clears both results, shows the message and
 * returns the focus to the mass box.
 */
#include "fire/relief_vent_window.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/gas_extinguishing_window.h"
#include "fire/relief_vent.h"

#include <optional>

using namespace qm;

Form28a::Form28a() : FormBase(QStringLiteral("Form28a"), QStringLiteral("泄压口"), 4080, 1920) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 1800, 1080);
    Label1 = label(Frame1, "Label1", QStringLiteral("灭火剂填充量kg"), 120, 300, 1560, 255);
    Text1 = box(Frame1, "Text1", QString(), 120, 600, 1560, 300);
    Command1 = button(c, "Command1", QStringLiteral("计  算"), 420, 1260, 1200, 420);
    setDefaultButton(Command1);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 2040, 60, 1920, 1740);
    Label2 = label(Frame2, "Label2", QStringLiteral("喷放率kg/s"), 120, 300, 1680, 255);
    Text2 = box(Frame2, "Text2", QString(), 120, 600, 1680, 300);
    Label3 = label(Frame2, "Label3", QStringLiteral("泄压面积m2"), 120, 1020, 1680, 255);
    Text3 = box(Frame2, "Text3", QString(), 120, 1320, 1680, 300);

    connect(Command1, &QPushButton::clicked, this, &Form28a::Command1_Click);
}

void Form28a::clearResults() {
    // A check that cannot be made leaves no result of earlier inputs.
    Text2->clear();
    Text3->clear();
}

void Form28a::refuse(QWidget* focus, const QString& message) {
    clearResults();
    TitledMessageBox(this, message);
    focus->setFocus(Qt::OtherFocusReason);
}

void Form28a::Command1_Click() {
    // An empty mass stops without a message, but no result of an earlier mass stays.
    if (Text1->text().isEmpty()) {
        clearResults();
        return;
    }
    const std::optional<double> mass = ParseNumber(Text1->text());
    if (!mass) {
        refuse(Text1, QStringLiteral("请输入灭火剂填充量！"));
        return;
    }
    // The gas extinguishing window's boxes as they stand now; a closed one holds no values to check with.
    const auto* design = qobject_cast<const Form28*>(forms().find(QStringLiteral("Form28")));
    if (!design) {
        refuse(Text1, QStringLiteral("请先打开气体灭火系统窗口！"));
        return;
    }
    // The discharge time is the current text of Form28's Combo3. The other three values only have
    // to parse here: checkReliefVent checks the ranges of surplus and pressure, and the
    // coefficient is used as it is.
    const std::optional<double> time = ParseNumber(Text(design->Combo3));
    const std::optional<double> surplus = ParseNumber(design->Text7->text());
    const std::optional<double> coefficient = ParseNumber(design->Text11->text());
    const std::optional<double> pressure = ParseNumber(design->Text10->text());
    // A time of zero or less, or a time that does not parse, gets the message asking for a
    // discharge time to be chosen.
    if (!time || *time <= 0) {
        refuse(Text1, QStringLiteral("请在气体灭火系统中选择喷射时间！"));
        return;
    }
    if (!surplus) {
        refuse(Text1, QStringLiteral("请在气体灭火系统中输入管网余量！"));
        return;
    }
    if (!coefficient) {
        refuse(Text1, QStringLiteral("请在气体灭火系统中输入泄压口系数！"));
        return;
    }
    if (!pressure) {
        refuse(Text1, QStringLiteral("请在气体灭火系统中输入结构承压！"));
        return;
    }
    const fire::ReliefVentCheck check = fire::checkReliefVent(*mass, *time, *surplus, *coefficient, *pressure);
    // Each fault has its own message. With no fault, both results are written together, so the two
    // boxes always come from the same inputs.
    switch (check.fault) {
    case fire::ReliefVentFault::None:
        Text2->setText(check.dischargeRate);
        Text3->setText(check.ventArea);
        return;
    case fire::ReliefVentFault::SurplusNotAboveMinus100:
        refuse(Text1, QStringLiteral("气体灭火系统中的管网余量应大于-100%！"));
        return;
    case fire::ReliefVentFault::PressureNotPositive:
        refuse(Text1, QStringLiteral("气体灭火系统中的结构承压应大于0！"));
        return;
    case fire::ReliefVentFault::OutOfRange:
        refuse(Text1, QStringLiteral("计算结果超出计算范围，请检查输入数据！"));
        return;
    }
}
