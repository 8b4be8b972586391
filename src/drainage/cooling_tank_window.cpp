/*
 * Builds the cooling tank window, which takes a discharge volume, three temperatures and an
 * unevenness factor and shows the tank volume computed by coolingTankVolume. The calculate button
 * validates each box in order before that call. The view button writes a sentence built from the
 * current box texts to the report viewer, whether or not a calculation has filled the result.
 * Closing the window brings back the home window.
 */
#include "drainage/cooling_tank_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/input_checks.h"
#include "drainage/treatment_tanks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace qm;
using namespace qm::drainage;

Form12d::Form12d() : FormBase(QStringLiteral("Form12d"), QStringLiteral("降温池"), 5040, 3000) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4800, 1500);
    Label1 = label(Frame1, "Label1", QStringLiteral("一次排水量m3"), 120, 270, 1440, 240);
    Text1 = box(Frame1, "Text1", QString(), 120, 510, 1440, 300);
    Label2 = label(Frame1, "Label2", QStringLiteral("进水温度"), 1680, 270, 1440, 240);
    Text2 = box(Frame1, "Text2", QStringLiteral("60"), 1680, 510, 1440, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("出水温度"), 3240, 270, 1440, 240);
    Text3 = box(Frame1, "Text3", QStringLiteral("40"), 3240, 510, 1440, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("冷却水温"), 120, 900, 1440, 240);
    Text4 = box(Frame1, "Text4", QStringLiteral("30"), 120, 1140, 1440, 300);
    Label5 = label(Frame1, "Label5", QStringLiteral("不均匀系数"), 1680, 900, 1440, 240);
    Text5 = box(Frame1, "Text5", QStringLiteral("1.5"), 1680, 1140, 1440, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1680, 3240, 960);
    Label6 = label(Frame2, "Label6", QStringLiteral("降温池容积m3"), 120, 270, 3000, 240);
    Text6 = box(Frame2, "Text6", QString(), 120, 510, 3000, 300);

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3600, 1680, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("查  看"), 3600, 2100, 1320, 375);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 3600, 2520, 1320, 375);

    // Only the five inputs get the SelectAllText and NumericKeyFilter behaviours; the result box
    // is left out.
    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5})
        behave(input, SelectAllText | NumericKeyFilter);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setDefaultButton(Command1);
    setCancelButton(Command3);

    connect(Command1, &QPushButton::clicked, this, &Form12d::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12d::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form12d::Command3_Click);
}

void Form12d::Form_Load() {
    CaptionSuffix();
}

void Form12d::Command1_Click() {
    // The volume of earlier inputs goes first: a calculation that stops leaves the box empty.
    Text6->clear();
    // Any empty input ends the calculation with no message and leaves the result box cleared.
    for (const QLineEdit* input : {Text1, Text2, Text3, Text4, Text5}) {
        if (input->text().isEmpty())
            return;
    }
    // Each box is parsed in field order. The first one that fails is refused with its own message,
    // and the boxes after it are not read.
    const auto discharge = numberOrRefuse(this, Text1, QStringLiteral("请输入正确的一次排水量！"));
    if (!discharge)
        return;
    const auto inlet = numberOrRefuse(this, Text2, QStringLiteral("请输入正确的进水温度！"));
    if (!inlet)
        return;
    const auto outlet = numberOrRefuse(this, Text3, QStringLiteral("请输入正确的出水温度！"));
    if (!outlet)
        return;
    const auto cooling = numberOrRefuse(this, Text4, QStringLiteral("请输入正确的冷却水温！"));
    if (!cooling)
        return;
    const auto unevenness = numberOrRefuse(this, Text5, QStringLiteral("请输入正确的不均匀系数！"));
    if (!unevenness)
        return;
    // Cooling water no colder than the allowed outlet temperature cannot cool the discharge.
    if (*outlet <= *cooling)
        return refuse(this, Text4, QStringLiteral("冷却水温应低于出水温度，请重新输入！"));
    const double volume = coolingTankVolume(*discharge, *inlet, *outlet, *cooling, *unevenness);
    // A non-finite volume is refused against the discharge box instead of being shown.
    if (!std::isfinite(volume))
        return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
    Text6->setText(FullPrecision(volume));
}

void Form12d::Command2_Click() {
    // The sentence uses the box texts as typed rather than the parsed numbers, and it leaves out
    // the unevenness factor.
    ReportToViewer(QStringLiteral("一次排水量为") + Text1->text() + QStringLiteral("m3，进水温度为") + Text2->text() +
                   QStringLiteral("℃，出水温度为") + Text3->text() + QStringLiteral("℃，冷却水温度为") + Text4->text() +
                   QStringLiteral("℃，降温池有效容积为") + Text6->text() + QStringLiteral("m3。"));
}

void Form12d::Command3_Click() {
    Unload();
}

// Brings back the home window as this one closes.
bool Form12d::Form_Unload() {
    showHome(true);
    return false;
}
