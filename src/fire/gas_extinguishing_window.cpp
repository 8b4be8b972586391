/*
 * Lays out and runs the gas extinguishing window. The agent list Combo4 drives the rest: choosing
 * an agent refills the zone list Combo1 and the hidden lists that run parallel to it, Combo2 for
 * design values and Combo7 for Kb, and Combo3 for discharge times. Choosing a zone then copies
 * that row's presets into place. Command1_Click reads the boxes the agent needs and refuses the
 * first one that holds no number. It passes the inputs to fire::designGasSystem and either turns a
 * fault into a message with a focused box or fills the result frame. Command3_Click reports those
 * boxes in one sentence.
 */
#include "fire/gas_extinguishing_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/gas_agents.h"
#include "fire/gas_extinguishing.h"
#include "fire/relief_vent_window.h"

#include <QAction>
#include <QMenuBar>

namespace {

// The full width ends at 4680, inside the 4920-wide frame; the narrow width ends at 2490, clear of
// the area boxes at column 2 (2580).
constexpr int kFullZoneListWidth = 4560;
constexpr int kNarrowZoneListWidth = 2370;

// Four columns of the parameter frame, each caption above its box, far enough apart that the aerosol's
// "设计密度g/m3" stands clear of the caption beside it.
constexpr int kColumn[] = {120, 1350, 2580, 3810};
// Captions take this width plus 100, leaving 140 before the next column; the design-value caption
// takes plus 210 and ends at 2550.
constexpr int kColumnWidth = 990;

} // namespace

using namespace qm;

Form28::Form28() : FormBase(QStringLiteral("Form28"), QStringLiteral("气体灭火系统"), 5160, 5280) {
    QWidget* c = client();

    // In each row the caption sits 255 above its box, and rows are 660 apart.
    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4920, 3000);
    Label11 = label(Frame1, "Label11", QStringLiteral("灭火剂类型"), kColumn[0], 270, 2000, 255);
    Combo4 = list(Frame1, "Combo4", kColumn[0], 525, kFullZoneListWidth);
    Label4 = label(Frame1, "Label4", QStringLiteral("防护区类型"), kColumn[0], 930, 2000, 255);
    Combo1 = list(Frame1, "Combo1", kColumn[0], 1185, kFullZoneListWidth);
    // The area captions and boxes share the zone list's row; they are shown only for carbon
    // dioxide, beside a narrowed list.
    Label13 = label(Frame1, "Label13", QStringLiteral("防护面积m2"), kColumn[2], 930, kColumnWidth + 100, 255);
    Text14 = box(Frame1, "Text14", QStringLiteral("600"), kColumn[2], 1185, kColumnWidth, 300);
    Label14 = label(Frame1, "Label14", QStringLiteral("开口面积m2"), kColumn[3], 930, kColumnWidth + 100, 255);
    Text15 = box(Frame1, "Text15", QStringLiteral("10"), kColumn[3], 1185, kColumnWidth, 300);

    Label2 = label(Frame1, "Label2", QStringLiteral("喷射时间s"), kColumn[0], 1590, kColumnWidth + 100, 255);
    Combo3 = list(Frame1, "Combo3", kColumn[0], 1845, kColumnWidth);
    Label16 = label(Frame1, "Label16", QStringLiteral("设计浓度%"), kColumn[1], 1590, kColumnWidth + 210, 255);
    // This preset is replaced by the zone's design value once a zone is chosen.
    Text2 = box(Frame1, "Text2", QStringLiteral("0.00"), kColumn[1], 1845, kColumnWidth, 300);
    Label1 = label(Frame1, "Label1", QStringLiteral("环境温度℃"), kColumn[2], 1590, kColumnWidth + 100, 255);
    Text6 = box(Frame1, "Text6", QStringLiteral("5"), kColumn[2], 1845, kColumnWidth, 300);
    Label9 = label(Frame1, "Label9", QStringLiteral("管网余量%"), kColumn[3], 1590, kColumnWidth + 100, 255);
    Text7 = box(Frame1, "Text7", QStringLiteral("2"), kColumn[3], 1845, kColumnWidth, 300);

    Label6 = label(Frame1, "Label6", QStringLiteral("防护容积m3"), kColumn[0], 2250, kColumnWidth + 100, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("1000"), kColumn[0], 2505, kColumnWidth, 300);
    Label8 = label(Frame1, "Label8", QStringLiteral("结构承压kPa"), kColumn[1], 2250, kColumnWidth + 100, 255);
    Text10 = box(Frame1, "Text10", QStringLiteral("1.2"), kColumn[1], 2505, kColumnWidth, 300);
    Label12 = label(Frame1, "Label12", QStringLiteral("海拔高度m"), kColumn[2], 2250, kColumnWidth + 100, 255);
    Text12 = box(Frame1, "Text12", QStringLiteral("0"), kColumn[2], 2505, kColumnWidth, 300);
    Label10 = label(Frame1, "Label10", QStringLiteral("泄压口系数"), kColumn[3], 2250, kColumnWidth + 100, 255);
    Text11 = box(Frame1, "Text11", QStringLiteral("0.15"), kColumn[3], 2505, kColumnWidth, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 3120, 4920, 900);
    Label17 = label(Frame2, "Label17", QStringLiteral("设计用量kg"), kColumn[0], 270, kColumnWidth + 100, 255);
    Text4 = box(Frame2, "Text4", QString(), kColumn[0], 525, kColumnWidth, 300);
    Label5 = label(Frame2, "Label5", QStringLiteral("灭火剂量kg"), kColumn[1], 270, kColumnWidth + 100, 255);
    Label5->setToolTip(QStringLiteral("设计用量与管网余量之和"));
    Text5 = box(Frame2, "Text5", QString(), kColumn[1], 525, kColumnWidth, 300);
    Label7 = label(Frame2, "Label7", QStringLiteral("喷放率kg/s"), kColumn[2], 270, kColumnWidth + 100, 255);
    Text9 = box(Frame2, "Text9", QString(), kColumn[2], 525, kColumnWidth, 300);
    Label3 = label(Frame2, "Label3", QStringLiteral("泄压面积m2"), kColumn[3], 270, kColumnWidth + 100, 255);
    Text8 = box(Frame2, "Text8", QString(), kColumn[3], 525, kColumnWidth, 300);

    Frame3 = frame(c, "Frame3", QString(), 120, 4140, 3360, 1020);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 120, 180 + 260 * i, 2980, 240);
    // The compute button is the default button and the return button, Command2, is the cancel
    // button; Command3 is the view button.
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3600, 4230, 690, 690);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 4380, 4230, 660, 330);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 4380, 4590, 660, 330);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    // Working controls below the visible area.
    Combo2 = list(c, "Combo2", 120, 5700, 1200);
    Combo7 = list(c, "Combo7", 1440, 5700, 1200);
    Combo5 = list(c, "Combo5", 2760, 5700, 1200);
    Combo6 = list(c, "Combo6", 4080, 5700, 1200);
    Label15 = label(c, "Label15", QStringLiteral("七氟丙烷过热蒸汽比容 S（m3/kg）"), 120, 6150, 3000, 255);
    Text3 = box(c, "Text3", QString(), 120, 6450, 1200, 300);
    Text13 = box(c, "Text13", QStringLiteral("温度系数"), 1440, 6450, 1200, 300);

    计算器 = addCalculatorMenu();
    校核泄压口 = menuBar()->addAction(QStringLiteral("校核泄压口"));
    校核泄压口->setObjectName(QStringLiteral("校核泄压口"));

    // Only the volume, design value, temperature and surplus boxes select all their text on entry.
    for (QLineEdit* input : {Text1, Text2, Text6, Text7})
        behave(input, SelectAllText);
    // The tab order follows the frame row by row and skips the result boxes and hidden controls.
    setTabOrder(Combo4, Combo1);
    setTabOrder(Combo1, Text14);
    setTabOrder(Text14, Text15);
    setTabOrder(Text15, Combo3);
    setTabOrder(Combo3, Text2);
    setTabOrder(Text2, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, Text1);
    setTabOrder(Text1, Text10);
    setTabOrder(Text10, Text12);
    setTabOrder(Text12, Text11);
    setTabOrder(Text11, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);

    // Only Combo4, Combo1 and Combo2 react to a change; Combo3 and Combo7 are set from code and
    // read at compute time.
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form28::Combo4_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form28::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form28::Combo2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form28::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form28::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form28::Command2_Click);
    connect(校核泄压口, &QAction::triggered, this, &Form28::ReliefVentMenu_Click);
}

void Form28::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    place(Combo1, kColumn[0], 1185, kFullZoneListWidth, 300);
    // The rows of this list follow GasAgentCode, so its index serves as the agent code everywhere
    // below.
    for (const fire::GasAgent& agent : fire::GasAgents())
        AddItem(Combo4, QString::fromUtf8(agent.name));
    for (const fire::AltitudeRow& row : fire::AltitudeCorrectionTable()) {
        AddItem(Combo5, QString::fromUtf8(row.altitude));
        AddItem(Combo6, QString::fromUtf8(row.coefficient));
    }
    // Choosing the first agent runs Combo4_Click through the connection made in the constructor,
    // and that fills the zone lists.
    setListIndex(Combo4, 0);
}

void Form28::Combo4_Click() {
    const int code = ListIndex(Combo4);
    // A cleared list reports −1; anything outside the agent table is ignored.
    if (code < 0 || code >= fire::kGasAgentCount)
        return;
    const fire::GasAgent& agent = fire::GasAgents()[code];
    place(Combo1, kColumn[0], 1185, agent.narrowZoneList ? kNarrowZoneListWidth : kFullZoneListWidth, 300);
    for (QWidget* areaControl : std::initializer_list<QWidget*>{Label13, Label14, Text14, Text15})
        areaControl->setVisible(code == fire::CarbonDioxide);
    // Changing the agent overwrites any vent coefficient the user typed.
    Text11->setText(QString::fromUtf8(agent.ventCoefficient));
    Label16->setText(QString::fromUtf8(agent.valueCaption));
    Clear(Combo1);
    Clear(Combo2);
    Clear(Combo3);
    // Combo7 is refilled only for carbon dioxide; for other agents it keeps its old rows, and only
    // carbon dioxide reads it.
    if (code == fire::CarbonDioxide)
        Clear(Combo7);
    // Row i of Combo1, Combo2 and Combo7 describes the same zone, and Combo1_Click relies on that.
    for (const fire::GasZoneRow& row : agent.zones) {
        AddItem(Combo1, QString::fromUtf8(row.zone));
        AddItem(Combo2, QString::fromUtf8(row.value));
        if (code == fire::CarbonDioxide)
            AddItem(Combo7, QString::fromUtf8(row.kb));
    }
    for (const char* time : agent.dischargeTimes)
        AddItem(Combo3, QString::fromUtf8(time));
    // Selecting the default zone presets the design value, discharge time and Kb through
    // Combo1_Click.
    setListIndex(Combo1, agent.defaultZoneRow);
}

void Form28::Combo1_Click() {
    const int row = ListIndex(Combo1);
    const int code = ListIndex(Combo4);
    if (row < 0 || code < 0 || code >= fire::kGasAgentCount)
        return;
    setListIndex(Combo2, row);
    // Example: HFC-227ea zone row 2 selects time row 0, which is 8 s; carbon dioxide always
    // selects row 1, which is 60 s.
    setListIndex(Combo3, fire::dischargeTimeRow(fire::GasAgents()[code], row));
    if (code == fire::CarbonDioxide)
        setListIndex(Combo7, row);
}

void Form28::Combo2_Click() {
    // The value lands in an editable box, so the user may change it before computing.
    Text2->setText(Text(Combo2));
}

void Form28::clearResults() {
    // Refused inputs leave no result of earlier inputs on the window.
    for (QLineEdit* result : {Text4, Text5, Text9, Text8})
        result->clear();
}

bool Form28::refuse(QWidget* input, const QString& message) {
    // Reports the message, then puts the focus on the box to correct; every caller ignores the
    // false it returns.
    clearResults();
    TitledMessageBox(this, message);
    input->setFocus(Qt::OtherFocusReason);
    return false;
}

std::optional<double> Form28::numberIn(QLineEdit* input, const QString& message) {
    const std::optional<double> value = ParseNumber(input->text());
    // A box without a number is refused here, so the caller only has to stop.
    if (!value)
        refuse(input, message);
    return value;
}

void Form28::Command1_Click() {
    // An empty volume stops without a message, but no result of an earlier volume stays.
    if (Text1->text().isEmpty()) {
        clearResults();
        return;
    }
    // Without a valid agent nothing is computed and earlier results stay.
    const int code = ListIndex(Combo4);
    if (code < 0 || code >= fire::kGasAgentCount)
        return;
    // These flags match the ones designGasSystem uses, so the boxes read here are exactly the ones
    // it needs.
    const bool usesAltitude = code == fire::Hfc227ea || code == fire::Hfc23 || code == fire::Ig541;
    const bool carbonDioxide = code == fire::CarbonDioxide;
    const bool ventedByRate = code != fire::HotAerosol;

    // Every box the agent uses must hold a number; boxes are tested in the order of the frame.
    fire::GasDesignInputs in;
    in.agent = code;
    if (carbonDioxide) {
        const auto area = numberIn(Text14, QStringLiteral("请输入防护面积！"));
        if (!area)
            return;
        const auto opening = numberIn(Text15, QStringLiteral("请输入开口面积！"));
        if (!opening)
            return;
        in.protectedAreaM2 = *area;
        in.openingAreaM2 = *opening;
        // Kb from the hidden list counts as 0 when it holds no number, with no message.
        in.kb = ParseNumber(Text(Combo7)).value_or(0);
    }
    // The discharge time comes from its list; it is 0 when no number is selected, and it is never
    // refused.
    in.dischargeTimeS = ParseNumber(Text(Combo3)).value_or(0);
    // Carbon dioxide takes no concentration, since its quantity comes from Kb and the areas.
    if (!carbonDioxide) {
        const auto value = numberIn(Text2, code == fire::HotAerosol ? QStringLiteral("请输入设计密度！")
                                                                    : QStringLiteral("请输入设计浓度！"));
        if (!value)
            return;
        in.designValue = *value;
    }
    // The aerosol's quantity does not depend on temperature, so its temperature box is not read.
    if (code != fire::HotAerosol) {
        const auto temperature = numberIn(Text6, QStringLiteral("请输入环境温度！"));
        if (!temperature)
            return;
        in.temperatureC = *temperature;
    }
    const auto surplus = numberIn(Text7, QStringLiteral("请输入管网余量！"));
    if (!surplus)
        return;
    in.surplusPercent = *surplus;
    const auto volume = numberIn(Text1, QStringLiteral("请输入防护容积！"));
    if (!volume)
        return;
    in.volumeM3 = *volume;
    if (ventedByRate) {
        const auto pressure = numberIn(Text10, QStringLiteral("请输入结构承压！"));
        if (!pressure)
            return;
        in.structurePressureKPa = *pressure;
    }
    // The altitude is parsed for every agent so that K can be shown, but only codes 0 to 2 refuse
    // an empty box.
    in.altitudeM = ParseNumber(Text12->text());
    if (usesAltitude && !in.altitudeM) {
        refuse(Text12, QStringLiteral("请输入海拔高度！"));
        return;
    }
    if (ventedByRate) {
        const auto coefficient = numberIn(Text11, QStringLiteral("请输入泄压口系数！"));
        if (!coefficient)
            return;
        in.ventCoefficient = *coefficient;
    }

    const fire::GasDesign design = fire::designGasSystem(in);
    // Each fault focuses the box it came from; an overflow points at the volume box.
    switch (design.fault) {
    case fire::GasDesignFault::None:
        break;
    case fire::GasDesignFault::ConcentrationOutOfRange:
        refuse(Text2, QStringLiteral("设计浓度应不小于0且小于100！"));
        return;
    case fire::GasDesignFault::SpecificVolumeNotPositive:
        refuse(Text6, QStringLiteral("环境温度过低，过热蒸汽比容不大于0，请重新输入环境温度！"));
        return;
    case fire::GasDesignFault::PressureNotPositive:
        refuse(Text10, QStringLiteral("结构承压应大于0！"));
        return;
    case fire::GasDesignFault::AltitudeOutsideTable:
        refuse(Text12, QStringLiteral("海拔高度应在-1000m至4500m之间！"));
        return;
    case fire::GasDesignFault::OutOfRange:
        refuse(Text1, QStringLiteral("计算结果超出计算范围，请检查输入数据！"));
        return;
    }

    // Text13 keeps its earlier text when no K was found, for example for carbon dioxide with an
    // altitude outside the table.
    if (!design.altitudeCoefficient.isEmpty())
        Text13->setText(design.altitudeCoefficient);
    if (usesAltitude)
        Text3->setText(design.specificVolume);
    Text4->setText(design.designQuantity);
    Text5->setText(design.agentQuantity);
    // The aerosol has no discharge rate or vent area: its boxes are emptied, not left from another agent.
    Text9->setText(ventedByRate ? design.dischargeRate : QString());
    Text8->setText(ventedByRate ? design.ventArea : QString());
}

void Form28::Command3_Click() {
    // An empty vent area (the aerosol has none) leaves the vent out of the sentence.
    const QString vent = Text8->text().isEmpty() ? QStringLiteral("。")
                                                 : QStringLiteral("，泄压口面积") + Text8->text() + QStringLiteral("m2。");
    // The sentence reads the boxes as they stand, without recomputing; after a refusal the result
    // parts are empty.
    ReportToViewer(Label4->text() + QStringLiteral("：") + Text(Combo1) + QStringLiteral("，灭火浓度：") +
                   Text2->text() + QStringLiteral("%，防护区容积：") + Text1->text() + QStringLiteral("m3，环境温度：") +
                   Text6->text() + QStringLiteral("℃，管网余量：") + Text7->text() + QStringLiteral("%，设计用量：") +
                   Text4->text() + QStringLiteral("kg，灭火剂量：") + Text5->text() + QStringLiteral("kg") + vent);
}

void Form28::Command2_Click() {
    Unload();
}

bool Form28::Form_Unload() {
    showHome(true);
    return false;
}

void Form28::ReliefVentMenu_Click() {
    // The relief-vent window is fetched through form<Form28a>(), and its first caption is set to
    // this window's agent quantity before it is shown.
    auto* vent = form<Form28a>();
    vent->Label1->setText(QStringLiteral("灭火剂填充量kg"));
    vent->Show();
}
