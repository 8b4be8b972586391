/*
 * Runs the sprinkler window. The hazard class list sets the design density, and Check1 switches
 * between the square layout and a single row along a corridor. Command1_Click reads and checks
 * each input through readBox, then works out the head flow and spacing with sprinkler.h. The head
 * flow is rounded to two decimals, and that rounded value drives the spacing. A refused input
 * clears both result boxes.
 */
#include "fire/sprinkler_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/sprinkler.h"

#include <cmath>
#include <optional>

namespace {

// The number a box holds when it is one and passes `accept`; otherwise the message, the focus in the
// box, and nothing.
template <class Accept>
std::optional<double> readBox(QWidget* window, QLineEdit* input, const QString& emptyMessage,
                              const QString& badMessage, Accept accept) {
    // Blank or whitespace-only text gets the empty message. Text that does not parse, or a number
    // that `accept` rejects, gets the other message.
    if (input->text().trimmed().isEmpty()) {
        qm::TitledMessageBox(window, emptyMessage);
        input->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    const std::optional<double> value = qm::ParseNumber(input->text());
    if (value && accept(*value))
        return value;
    qm::TitledMessageBox(window, badMessage);
    input->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

// Pressure, flow coefficient and corridor width may be 0; only the density must be above 0.
bool notNegative(double value) {
    return value >= 0;
}

bool positive(double value) {
    return value > 0;
}

} // namespace

using namespace qm;

Form22::Form22() : FormBase(QStringLiteral("Form22"), QStringLiteral("自动喷水灭火系统"), 5820, 3630) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5580, 2100);
    Label1 = label(Frame1, "Label1", QStringLiteral("危险等级"), 180, 270, 2520, 255);
    Combo1 = list(Frame1, "Combo1", 180, 525, 2520);
    Label2 = label(Frame1, "Label2", QStringLiteral("喷水强度L/min·m2"), 180, 885, 2520, 255);
    Text1 = box(Frame1, "Text1", QString(), 180, 1140, 2520, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("走道宽度(单排布置)m"), 180, 1470, 2520, 255);
    Text6 = box(Frame1, "Text6", QStringLiteral("0"), 180, 1725, 2520, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("工作压力MPa"), 2880, 270, 2520, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("0.05"), 2880, 525, 2520, 300);
    Label5 = label(Frame1, "Label5", QStringLiteral("流量系数K"), 2880, 885, 2520, 255);
    Text4 = box(Frame1, "Text4", QStringLiteral("80"), 2880, 1140, 2520, 300);
    Check1 = made(new QCheckBox(QStringLiteral("走道单排"), Frame1), "Check1", 2880, 1725, 2520, 300);
    // The corridor width can be typed only while Check1 is ticked; Check1_Click switches it on and
    // off.
    Text6->setEnabled(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2160, 5580, 780);
    Label6 = label(Frame2, "Label6", QStringLiteral("喷头流量L/min"), 180, 330, 1260, 255);
    Text3 = box(Frame2, "Text3", QString(), 1440, 300, 1260, 300);
    Label7 = label(Frame2, "Label7", QStringLiteral("喷头间距m"), 2880, 330, 1260, 255);
    Text5 = box(Frame2, "Text5", QString(), 4140, 300, 1260, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 1200, 3060, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3420, 3060, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    计算器 = addCalculatorMenu();

    for (QLineEdit* input : {Text2, Text4, Text6})
        behave(input, SelectAllText);

    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Text6);
    setTabOrder(Text6, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Check1);
    setTabOrder(Check1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text3);
    setTabOrder(Text3, Text5);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form22::Combo1_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form22::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form22::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form22::Command2_Click);
}

void Form22::Form_Load() {
    CaptionSuffix();
    for (const fire::SprinklerHazardClass& hazard : fire::kSprinklerHazardClasses)
        AddItem(Combo1, QString::fromUtf8(hazard.name));
    setListIndex(Combo1, 0);
}

void Form22::Combo1_Click() {
    const int index = ListIndex(Combo1);
    // A negative index means the list has no current row, and then nothing changes.
    if (index < 0)
        return;
    if (index == fire::kManualDensityClass) {
        // The density shown so far stays as the starting value of the typed one.
        Text1->setReadOnly(false);
        Text1->setFocus(Qt::OtherFocusReason);
        Text1->selectAll();
        return;
    }
    // A fixed class locks the box and shows its table density. The index matches
    // kSprinklerHazardClasses because Form_Load added the names in table order.
    Text1->setReadOnly(true);
    Text1->setText(QString::fromUtf8(fire::kSprinklerHazardClasses[static_cast<std::size_t>(index)].density));
}

void Form22::Check1_Click() {
    if (Check1->isChecked()) {
        Text6->setEnabled(true);
        Text6->setFocus(Qt::OtherFocusReason);
    } else {
        Text6->setEnabled(false);
    }
}

void Form22::Command1_Click() {
    // Every input is checked before any result is written, so that no result shows "inf" or "nan";
    // a refused input leaves no result of earlier inputs either.
    const auto refused = [this] {
        Text3->clear();
        Text5->clear();
    };
    const auto density = readBox(this, Text1, QStringLiteral("请输入喷水强度！"),
                                 QStringLiteral("喷水强度应为大于0的数字，请重新输入！"), positive);
    if (!density)
        return refused();
    // The width is read only for the corridor layout, so a bad value left in the disabled box does
    // not block the square layout.
    const bool corridor = Check1->isChecked();
    std::optional<double> width;
    if (corridor) {
        width = readBox(this, Text6, QStringLiteral("请输入走道宽度！"),
                        QStringLiteral("走道宽度应为不小于0的数字，请重新输入！"), notNegative);
        if (!width)
            return refused();
    }
    const auto pressure = readBox(this, Text2, QStringLiteral("请输入工作压力！"),
                                  QStringLiteral("工作压力应为不小于0的数字，请重新输入！"), notNegative);
    if (!pressure)
        return refused();
    const auto k = readBox(this, Text4, QStringLiteral("请输入流量系数！"),
                           QStringLiteral("流量系数应为不小于0的数字，请重新输入！"), notNegative);
    if (!k)
        return refused();

    // The spacing is worked from the head flow as displayed.
    const QString flowText = Format(fire::sprinklerHeadFlow(*k, *pressure), u"0.00");
    const double flow = ParseNumber(flowText).value_or(NAN);
    // The corridor radius is worked out for both layouts as the finiteness check. An empty flow
    // text becomes NaN and fails the check too.
    const double radius = fire::corridorServedRadius(flow, *density);
    if (flowText.isEmpty() || !std::isfinite(radius)) {
        refused();
        TitledMessageBox(this, QStringLiteral("计算结果超出范围，请检查输入数据！"));
        Text4->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text3->setText(flowText);

    if (!corridor) {
        // Example: q = 56.57 and I = 4 give √14.14 ≈ 3.76 m.
        Text5->setText(Format(fire::squareHeadSpacing(flow, *density), u"0.00"));
        return;
    }
    // When half the width reaches past the served radius, no chord exists. For example, q = 56.57
    // and I = 4 give r ≈ 2.122 m, so a 5 m corridor is refused and 4.24 m is suggested. The flow
    // already written stays.
    if (*width / 2 > radius) {
        // No spacing of earlier inputs is left beside this flow.
        Text5->clear();
        TitledMessageBox(this, QStringLiteral("走道超宽！建议走道宽度不超过") + Format(2 * radius, u"0.00") +
                                   QStringLiteral("m。"));
        return;
    }
    // Example: w = 2 m gives 2·√(4.502 − 1) ≈ 3.74 m.
    Text5->setText(Format(fire::corridorHeadSpacing(flow, *density, *width), u"0.00"));
}

void Form22::Command2_Click() {
    ReturnToHome();
}

// Shows the home window again as this one unloads.
bool Form22::Form_Unload() {
    showHome(true);
    return false;
}
