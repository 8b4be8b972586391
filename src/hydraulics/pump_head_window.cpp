/*
 * Pump-head window. The safety factor, the friction mode and the local-loss mode choose the inputs
 * and the formula. With computed friction, the pipe group (material, size, water temperature,
 * unit, value and length) feeds a Hazen-Williams unit loss, and the working figures appear in
 * Frame4; with typed friction, Text14 gives the loss. On load the material list is copied from the
 * pipe catalogue window, and each material change refills the size, bore and friction-row
 * controls. Command1_Click checks that boxes are filled, then parses them, then builds every
 * working figure in local strings, and writes nothing until the head is known to be finite.
 */
#include "hydraulics/pump_head_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hydraulics/number_texts.h"
#include "hydraulics/pump_head.h"
#include "pipes/friction_row_controls.h"
#include "pipes/hazen_williams.h"
#include "pipes/pipe_catalogue_window.h"

#include <QEvent>
#include <QMenuBar>

#include <cmath>

using namespace qm;
using hydraulics::valueOf;

namespace {

const QString kNeedInput = QStringLiteral("请输入数据！");

} // namespace

Form15::Form15() : FormBase(QStringLiteral("Form15"), QStringLiteral("水泵扬程计算器"), 7200, 5460) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3480, 3300);
    Label8 = label(Frame1, "Label8", QStringLiteral("沿程损失"), 150, 300, 1440, 255);
    Combo8 = list(Frame1, "Combo8", 150, 560, 1440);
    Label9 = label(Frame1, "Label9", QStringLiteral("局部损失"), 1890, 300, 1440, 255);
    Combo9 = list(Frame1, "Combo9", 1890, 560, 1440);
    Label10 = label(Frame1, "Label10", QStringLiteral("安全系数"), 150, 1000, 1440, 255);
    Combo7 = list(Frame1, "Combo7", 150, 1260, 1440);
    Label11 = label(Frame1, "Label11", QStringLiteral("沿程损失mH2O"), 1890, 1000, 1440, 255);
    Text14 = box(Frame1, "Text14", QStringLiteral("0"), 1890, 1260, 1440, 300);
    Label7 = label(Frame1, "Label7", QStringLiteral("局部损失%"), 150, 1700, 1440, 255);
    Text12 = box(Frame1, "Text12", QStringLiteral("0"), 150, 1960, 1440, 300);
    Label12 = label(Frame1, "Label12", QStringLiteral("供水高差m"), 1890, 1700, 1440, 255);
    Text13 = box(Frame1, "Text13", QStringLiteral("0"), 1890, 1960, 1440, 300);
    Label13 = label(Frame1, "Label13", QStringLiteral("终压mH2O"), 150, 2400, 1440, 255);
    Text15 = box(Frame1, "Text15", QStringLiteral("0"), 150, 2660, 1440, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("设计参数"), 3720, 60, 3360, 3300);
    Label1 = label(Frame2, "Label1", QStringLiteral("请选择管材"), 150, 300, 3000, 255);
    Combo1 = list(Frame2, "Combo1", 150, 560, 3060);
    Label2 = label(Frame2, "Label2", QStringLiteral("请选择管径"), 150, 1000, 1380, 255);
    Combo2 = list(Frame2, "Combo2", 150, 1260, 1380);
    Label6 = label(Frame2, "Label6", QStringLiteral("水温℃"), 1830, 1000, 1380, 255);
    Combo4 = list(Frame2, "Combo4", 1830, 1260, 1380);
    Label4 = label(Frame2, "Label4", QStringLiteral("请选择单位"), 150, 1700, 1380, 255);
    Combo6 = list(Frame2, "Combo6", 150, 1960, 1380);
    Label3 = label(Frame2, "Label3", QString(), 1830, 1700, 1380, 255);
    Text8 = box(Frame2, "Text8", QStringLiteral("0"), 1830, 1960, 1380, 300);
    Label5 = label(Frame2, "Label5", QStringLiteral("管段长度m"), 150, 2400, 1380, 255);
    Text3 = box(Frame2, "Text3", QStringLiteral("0"), 150, 2660, 1380, 300);

    Frame3 = frame(c, "Frame3", QStringLiteral("计算结果"), 120, 3420, 3480, 900);
    Label14 = label(Frame3, "Label14", QStringLiteral("水泵扬程mH2O"), 150, 420, 1440, 255);
    Text16 = box(Frame3, "Text16", QStringLiteral("0"), 1890, 390, 1440, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 3960, 3720, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5640, 3720, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame5 = frame(c, "Frame5", QString(), 120, 4380, 6960, 960);
    qm::creditLines(Frame5, 150, 180, 240, 6660, 240, caption1, caption2, caption3);

    // Frame4 and the two hidden combos below it start at x 7500, past the 7200 width given to the
    // window.
    Frame4 = frame(c, "Frame4", QStringLiteral("计算结果"), 7500, 60, 3360, 3300);
    struct WorkingRow {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLineEdit** value;
        const char* valueName;
        const char* initial;
    };
    const WorkingRow rows[] = {
        {&Label15, "Label15", "海-威系数", &Text9, "Text9", "140"},
        {&Label16, "Label16", "温度系数", &Text7, "Text7", "1.0"},
        {&Label17, "Label17", "流量L/s", &Text1, "Text1", "0"},
        {&Label18, "Label18", "流量T/h", &Text2, "Text2", "0"},
        {&Label19, "Label19", "流速m/s", &Text4, "Text4", "0"},
        {&Label20, "Label20", "单位水损i（mH2O/m）", &Text6, "Text6", "0"},
        {&Label21, "Label21", "沿程水损iL（mH2O）", &Text5, "Text5", "0"},
    };
    // The rows are 400 apart, and each caption sits 30 below its box top; the seventh row starts
    // at 330 + 6·400 = 2730, inside Frame4's height of 3300.
    int top = 330;
    for (const WorkingRow& row : rows) {
        *row.caption = label(Frame4, row.captionName, QString::fromUtf8(row.captionText), 150, top + 30, 1950, 255);
        *row.value = box(Frame4, row.valueName, QString::fromUtf8(row.initial), 2100, top, 1110, 300);
        top += 400;
    }
    // Combo3 holds the bores at the same indices as the sizes in Combo2, and Combo5 holds the
    // temperature factors at the same indices as Combo4.
    Combo3 = list(c, "Combo3", 7500, 3600, 1200);
    Combo5 = list(c, "Combo5", 7500, 4100, 1200);

    // Opens the fittings equivalent-length window by its registered name.
    管件当量 = menuBar()->addAction(QStringLiteral("管件当量长度"));
    管件当量->setObjectName(QStringLiteral("管件当量"));
    计算器 = addCalculatorMenu();

    setTabOrder(Combo8, Combo9);
    setTabOrder(Combo9, Combo7);
    setTabOrder(Combo7, Text14);
    setTabOrder(Text14, Text12);
    setTabOrder(Text12, Text13);
    setTabOrder(Text13, Text15);
    setTabOrder(Text15, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo4);
    setTabOrder(Combo4, Combo6);
    setTabOrder(Combo6, Text8);
    setTabOrder(Text8, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text16);

    for (QLineEdit* numeric : {Text3, Text1, Text2})
        behave(numeric, SelectAllText | NumericKeyFilter);
    // Lets eventFilter see Text3's mouse presses; without this Text3_Click never runs.
    Text3->installEventFilter(this);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form15::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form15::Combo2_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form15::Combo4_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form15::Combo6_Click);
    connect(Combo8, &QComboBox::currentIndexChanged, this, &Form15::Combo8_Click);
    connect(Combo9, &QComboBox::currentIndexChanged, this, &Form15::Combo9_Click);
    connect(Command1, &QPushButton::clicked, this, &Form15::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form15::Command2_Click);
    connect(管件当量, &QAction::triggered, this, &Form15::FittingLengthMenu_Click);
}

void Form15::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    Fill(Combo7, {QStringLiteral("1.00"), QStringLiteral("1.01"), QStringLiteral("1.02"), QStringLiteral("1.03"),
                  QStringLiteral("1.04"), QStringLiteral("1.05"), QStringLiteral("1.06"), QStringLiteral("1.07"),
                  QStringLiteral("1.08"), QStringLiteral("1.09"), QStringLiteral("1.10"), QStringLiteral("1.15"),
                  QStringLiteral("1.20")});
    // Index 5 is "1.05", the default safety factor.
    setListIndex(Combo7, 5);
    Fill(Combo8, {QStringLiteral("计算确定"), QStringLiteral("手动输入")});
    setListIndex(Combo8, 0);
    Fill(Combo9, {QStringLiteral("百分数法"), QStringLiteral("手动输入")});
    setListIndex(Combo9, 0);
    // Items are copied one by one, so index i of Combo1 is material i of the catalogue, which is
    // the index copyWaterSizes takes.
    const Pipe* catalogue = form<Pipe>();
    for (int i = 0; i < ListCount(catalogue->Combo1); ++i)
        AddItem(Combo1, List(catalogue->Combo1, i));
    setListIndex(Combo1, 0);
    // The order must match the switch in Command1_Click: 0 is L/s, 1 is T/h and 2 is m/s.
    Fill(Combo6, {QStringLiteral("流量L/s"), QStringLiteral("流量T/h"), QStringLiteral("流速m/s")});
    setListIndex(Combo6, 0);
}

// Copies the material's sizes from the catalogue, then applies its friction row.
void Form15::Combo1_Click() {
    // Text7 is reset before ApplyFrictionRow receives it, then replaced by the factor Combo5 holds
    // once the row is applied.
    Text7->setText(QStringLiteral("1.0"));
    form<Pipe>()->copyWaterSizes(ListIndex(Combo1), Combo2, Combo3);
    setListIndex(Combo2, 0);
    ApplyFrictionRow(Text(Combo1), Text9, Combo4, Combo5, Text7);
    Text7->setText(Text(Combo5));
}

void Form15::Combo2_Click() {
    setText(Combo3, List(Combo3, ListIndex(Combo2)));
}

void Form15::Combo4_Click() {
    // Combo5 follows Combo4 by index, so the two lists must have the same length.
    setListIndex(Combo5, ListIndex(Combo4));
    Text7->setText(Text(Combo5));
}

void Form15::Combo6_Click() {
    // The value box's caption follows the chosen unit.
    Label3->setText(Text(Combo6));
}

// Computed friction uses the pipe group; typed friction uses the friction box only.
void Form15::Combo8_Click() {
    // Index 0 is 计算确定 and index 1 is 手动输入. Text3 sits in Frame2, so it is disabled along with the
    // group.
    const bool computed = ListIndex(Combo8) == 0;
    for (QWidget* pipeControl : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Combo1),
                                 static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo4),
                                 static_cast<QWidget*>(Combo6), static_cast<QWidget*>(Text8)})
        pipeControl->setEnabled(computed);
    Text14->setEnabled(!computed);
}

void Form15::Combo9_Click() {
    // The caption tells how Text12 is read: as a percent of the friction loss or as mH2O.
    Label7->setText(ListIndex(Combo9) == 0 ? QStringLiteral("局部损失%") : QStringLiteral("局部损失mH2O"));
}

// Only Text16 is emptied; the working boxes in Frame4 keep what they held.
void Form15::refuse(QWidget* box, const QString& message) {
    // A value the formulas cannot take leaves no head of earlier inputs on the window.
    Text16->clear();
    TitledMessageBox(this, message);
    box->setFocus(Qt::OtherFocusReason);
}

// An empty required box asks for data and, like any refusal, empties the head of earlier inputs.
bool Form15::filled(QLineEdit* box) {
    if (!box->text().isEmpty())
        return true;
    refuse(box, kNeedInput);
    return false;
}

std::optional<double> Form15::numberIn(QLineEdit* box) {
    const std::optional<double> value = ParseNumber(box->text());
    if (!value)
        refuse(box, QStringLiteral("请输入正确的数据！"));
    return value;
}

void Form15::Command1_Click() {
    // All filled checks run before any parse, so an empty box always asks for data first.
    for (QLineEdit* required : {Text12, Text13, Text15})
        if (!filled(required))
            return;
    // Pipe boxes are required only for computed friction, and Text14 only for typed friction.
    const bool computedFriction = ListIndex(Combo8) == 0;
    if (computedFriction) {
        for (QLineEdit* required : {Text8, Text3})
            if (!filled(required))
                return;
    } else if (!filled(Text14)) {
        return;
    }

    // Every input must be a number before any box changes, so that nothing shows "inf" or "nan".
    const std::optional<double> local = numberIn(Text12);
    if (!local)
        return;
    const std::optional<double> lift = numberIn(Text13);
    if (!lift)
        return;
    const std::optional<double> endPressure = numberIn(Text15);
    if (!endPressure)
        return;

    // Working copies; in computed mode each one is replaced before it is written back, and in
    // typed mode none is written.
    QString flowLps = Text1->text(), flowTph = Text2->text(), velocity = Text4->text(), unitLoss = Text6->text(),
            segmentLoss = Text5->text();
    double friction = 0;
    if (computedFriction) {
        const std::optional<double> input = numberIn(Text8);
        if (!input)
            return;
        // A negative flow or velocity has no real power in the unit-loss formula.
        if (*input < 0) {
            refuse(Text8, QStringLiteral("流量或流速不能为负数！"));
            return;
        }
        const std::optional<double> length = numberIn(Text3);
        if (!length)
            return;
        // Read through valueOf, so a bore, coefficient or temperature factor that does not parse
        // counts as 0.
        const double bore = valueOf(Text(Combo3));
        const double c = valueOf(Text9->text());
        const double kt = valueOf(Text7->text());

        // Each step reads back the rounded text of the step before it.
        switch (ListIndex(Combo6)) {
        case 1: // 流量T/h
            flowTph = Text8->text();
            // For example 36 T/h gives "10.0" L/s; "0.0##" keeps one to three decimals.
            flowLps = Format(valueOf(flowTph) / 3.6, u"0.0##");
            unitLoss = Format(HazenWilliamsUnitLoss(kt, c, bore, valueOf(flowTph)), u"0.0#####");
            velocity = Format(SupplyVelocity(valueOf(flowTph), bore), u"0.0##");
            break;
        case 2: // 流速m/s: the typed velocity stands
            velocity = Text8->text();
            flowLps = Format(SupplyFlowFromVelocity(valueOf(velocity), bore), u"0.0##");
            // T/h is computed from the rounded L/s text, so it can differ slightly from the
            // velocity times the area at full precision.
            flowTph = Format(valueOf(flowLps) * 3.6, u"0.0##");
            unitLoss = Format(HazenWilliamsUnitLoss(kt, c, bore, valueOf(flowTph)), u"0.0#####");
            break;
        default: // 流量L/s
            flowLps = Text8->text();
            flowTph = Format(valueOf(flowLps) * 3.6, u"0.0##");
            // In every branch the unit loss is computed from the flow in T/h.
            unitLoss = Format(HazenWilliamsUnitLoss(kt, c, bore, valueOf(flowTph)), u"0.0#####");
            velocity = Format(SupplyVelocity(valueOf(flowTph), bore), u"0.0##");
            break;
        }
        // For example a length of 100 m and a unit loss of "0.012345" give "1.2345".
        segmentLoss = Format(*length * valueOf(unitLoss), u"0.0#####");
        // A value beyond the range of a double formats as an empty text.
        for (const QString& result : {flowLps, flowTph, velocity, unitLoss, segmentLoss}) {
            if (result.isEmpty()) {
                refuse(Text8, QStringLiteral("请输入正确的数据！"));
                return;
            }
        }
        // The rounded text is used, so the head matches the loss Text5 shows.
        friction = valueOf(segmentLoss);
    } else {
        const std::optional<double> typed = numberIn(Text14);
        if (!typed)
            return;
        friction = *typed;
    }

    const double safety = valueOf(Text(Combo7));
    // Index 0 of Combo9 reads Text12 as a percent; any other index reads it as mH2O.
    const double head = ListIndex(Combo9) == 0
        ? PumpHeadWithPercentLocalLoss(safety, *endPressure, *lift, friction, *local)
        : PumpHeadWithTypedLocalLoss(safety, *endPressure, *lift, friction, *local);
    // The head is written in full precision and at once re-read with two decimals.
    const QString shown = Format(valueOf(FullPrecision(head)), u"0.00");
    // The refusal always points to the lift box, whichever input made the head unusable.
    if (!std::isfinite(head) || shown.isEmpty()) {
        refuse(Text13, QStringLiteral("请输入正确的数据！"));
        return;
    }
    // With typed friction the working boxes are left alone and keep the figures of any earlier
    // computed run.
    if (computedFriction) {
        Text1->setText(flowLps);
        Text2->setText(flowTph);
        Text4->setText(velocity);
        Text6->setText(unitLoss);
        Text5->setText(segmentLoss);
    }
    Text16->setText(shown);
}

void Form15::Command2_Click() {
    ReturnToHome();
}

void Form15::Text3_Click() {
    Text3->clear();
}

void Form15::FittingLengthMenu_Click() {
    // If the name cannot be loaded nothing is shown.
    if (FormBase* fittings = forms().load(QStringLiteral("Form0a")))
        fittings->Show();
}

bool Form15::Form_Unload() {
    showHome(true);
    return false;
}

// Every event is passed on. A press clears Text3 only while it is enabled, which is not the case
// when Combo8_Click has disabled Frame2 for typed friction.
bool Form15::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text3 && event->type() == QEvent::MouseButtonPress && Text3->isEnabled())
        Text3_Click();
    return FormBase::eventFilter(watched, event);
}
