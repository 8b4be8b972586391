/*
 * Inlet-pipe window. It fills a size list and a parallel bore list from the inlet-pipe table,
 * reads head, length and local coefficient, then computes velocity, head loss and flow and shows
 * them rounded. The bore is read only from Combo3, so Combo3 must stay at the same index as
 * Combo2. 查 看 sends a sentence built from the boxes as they stand to the viewer.
 */
#include "hydraulics/inlet_pipe_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hydraulics/inlet_pipe.h"
#include "hydraulics/number_texts.h"

#include <cmath>

using namespace qm;
using hydraulics::valueOf;

namespace {

// kNeedHead is also used by the report handler, which reparses only the head.
const QString kNeedHead = QStringLiteral("请输入水压！");
const QString kNeedLength = QStringLiteral("请输入管长！");
const QString kNeedCoefficient = QStringLiteral("请输入局部阻力系数！");

} // namespace

// Only builds and wires the controls; the combos stay empty until Form_Load fills them.
Form21::Form21() : FormBase(QStringLiteral("Form21"), QStringLiteral("水压/流量计算器"), 4200, 3900) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3960, 1560);
    Label1 = label(Frame1, "Label1", QStringLiteral("管径"), 180, 280, 1700, 255);
    Combo2 = list(Frame1, "Combo2", 180, 570, 1700);
    Label2 = label(Frame1, "Label2", QStringLiteral("水压mH2O"), 2080, 280, 1700, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("0"), 2080, 570, 1700, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("管长（m）"), 180, 920, 1700, 255);
    Text3 = box(Frame1, "Text3", QStringLiteral("0"), 180, 1210, 1700, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("局部阻力系数"), 2080, 920, 1700, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("30"), 2080, 1210, 1700, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1700, 3960, 1560);
    Label5 = label(Frame2, "Label5", QStringLiteral("流速m/s"), 180, 280, 1700, 255);
    Text4 = box(Frame2, "Text4", QStringLiteral("0"), 180, 570, 1700, 300);
    Label6 = label(Frame2, "Label6", QStringLiteral("流量L/s"), 2080, 280, 1700, 255);
    Text6 = box(Frame2, "Text6", QStringLiteral("0"), 2080, 570, 1700, 300);
    Label7 = label(Frame2, "Label7", QStringLiteral("水头损失mH2O"), 180, 920, 1700, 255);
    Text5 = box(Frame2, "Text5", QStringLiteral("0"), 180, 1210, 3600, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 240, 3360, 1080, 420);
    Command2 = button(c, "Command2", QStringLiteral("查  看"), 1560, 3360, 1080, 420);
    Command4 = button(c, "Command4", QStringLiteral("返  回"), 2880, 3360, 1080, 420);
    setDefaultButton(Command1);
    setCancelButton(Command4);

    // Placed beyond the 4200 width given to the window and kept out of the tab chain; it is a
    // lookup list, not an input.
    Combo3 = list(c, "Combo3", 4500, 540, 1200);
    qm::creditLines(c, 4500, 1200, 240, 6000, 240, caption1, caption2, caption3);

    addCalculatorMenu();

    // Neither the result boxes nor Combo3 are placed in this chain.
    setTabOrder(Text1, Text3);
    setTabOrder(Text3, Text2);
    setTabOrder(Text2, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);

    // Only the three inputs get these behaviours; the result boxes stay plain.
    for (QLineEdit* input : {Text1, Text2, Text3})
        behave(input, SelectAllText | NumericKeyFilter);

    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form21::Combo2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form21::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form21::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &Form21::Command4_Click);
}

// Both lists are built from the same table in the same order, so an index of Combo2 is also valid
// in Combo3.
void Form21::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    for (const InletPipeSize& size : InletPipeSizeTable())
        AddItem(Combo2, QString::fromUtf8(size.sizeLabel));
    // The size is selected before the bores are listed; the bore is then picked for it.
    setText(Combo2, List(Combo2, 0));
    for (const InletPipeSize& size : InletPipeSizeTable())
        AddItem(Combo3, QString::fromUtf8(size.innerDiameter));
    // Picks the bore of whatever size is current, once Combo3 actually has items.
    setText(Combo3, List(Combo3, ListIndex(Combo2)));
    Text1->setFocus(Qt::OtherFocusReason);
}

// Each size change copies the bore at the same index, which is the bore Command1_Click uses.
void Form21::Combo2_Click() {
    setText(Combo3, List(Combo3, ListIndex(Combo2)));
}

// Any number ParseNumber accepts is returned, zero and negatives included; values the formulas
// cannot take are caught later from the results.
std::optional<double> Form21::numberIn(QLineEdit* box, const QString& message) {
    const std::optional<double> value = ParseNumber(box->text());
    if (!value) {
        TitledMessageBox(this, message);
        box->setFocus(Qt::OtherFocusReason);
    }
    return value;
}

// The inputs are checked in the order head, length, coefficient; the first one that fails stops
// the handler, so only one message is shown.
void Form21::Command1_Click() {
    // A value the formulas cannot take leaves no result of earlier inputs on the window.
    const auto refused = [this] {
        for (QLineEdit* result : {Text4, Text6, Text5})
            result->clear();
    };
    const std::optional<double> head = numberIn(Text1, kNeedHead);
    if (!head)
        return refused();
    const std::optional<double> length = numberIn(Text3, kNeedLength);
    if (!length)
        return refused();
    const std::optional<double> coefficient = numberIn(Text2, kNeedCoefficient);
    if (!coefficient)
        return refused();
    // Read through valueOf, so a bore text that does not parse counts as 0 and no message is
    // shown.
    const double bore = valueOf(Text(Combo3));

    // Velocity in full precision first; head loss and flow are computed from that text, not from the
    // two-decimal velocity shown at the end.
    const QString velocityText = FullPrecision(InletVelocity(*head, bore, *length, *coefficient));
    const double velocity = valueOf(velocityText);
    const QString lossText = FullPrecision(InletHeadLoss(velocity, bore, *length, *coefficient));
    const QString flowText = FullPrecision(InletFlow(velocity, bore));
    // A pasted negative value can leave no real root, or a value beyond the range of a double.
    if (velocityText.isEmpty() || lossText.isEmpty() || flowText.isEmpty()) {
        refused();
        TitledMessageBox(this, QStringLiteral("水压、管长或局部阻力系数有误，无法计算！"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Velocity and flow are shown with two decimals and the loss with three.
    Text4->setText(Format(velocity, u"0.00"));
    Text5->setText(Format(valueOf(lossText), u"0.000"));
    Text6->setText(Format(valueOf(flowText), u"0.00"));
}

// Restates the boxes as they stand; nothing is recomputed.
void Form21::Command2_Click() {
    const std::optional<double> head = numberIn(Text1, kNeedHead);
    if (!head)
        return;
    // Size, length, velocity and flow go in as the boxes show them, so the report can carry
    // results of earlier inputs or boxes left empty by a refusal.
    ReportToViewer(InletPipeReport(*head, Text(Combo2), Text3->text(), Text4->text(), Text6->text()));
}

void Form21::Command4_Click() {
    ReturnToHome();
}

// Closing the window brings the home window back.
bool Form21::Form_Unload() {
    showHome(true);
    return false;
}
