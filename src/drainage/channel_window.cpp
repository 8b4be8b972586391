/*
 * Builds the drainage channel window and turns its inputs into a velocity and a flow. The three
 * option buttons pick the channel form and reset the side slope and roughness boxes. The calculate
 * button checks the inputs in order and stops at the first one it refuses. It then passes the
 * values to channelSection and manningVelocity and fills the two result boxes. Closing the window
 * brings back the home window.
 */
#include "drainage/channel_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "drainage/channel_flow.h"
#include "common/input_checks.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace qm;
using namespace qm::drainage;

Form1_a::Form1_a() : FormBase(QStringLiteral("Form1_a"), QStringLiteral("排水沟渠"), 5400, 3480) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("排水形式"), 120, 60, 5160, 660);
    Option1 = made(new QRadioButton(QStringLiteral("矩形暗沟满流"), Frame1), "Option1", 120, 300, 1560, 270);
    Option2 = made(new QRadioButton(QStringLiteral("矩形暗沟非满流"), Frame1), "Option2", 1740, 300, 1680, 270);
    Option3 = made(new QRadioButton(QStringLiteral("梯形明沟非满流"), Frame1), "Option3", 3480, 300, 1620, 270);
    Option1->setChecked(true);

    Frame2 = frame(c, "Frame2", QStringLiteral("设计参数"), 120, 780, 5160, 1560);
    Label1 = label(Frame2, "Label1", QStringLiteral("坡度 i"), 120, 270, 1440, 240);
    Text1 = box(Frame2, "Text1", QStringLiteral("0.003"), 120, 510, 1440, 300);
    Label3 = label(Frame2, "Label3", QStringLiteral("边坡 m"), 1680, 270, 1440, 240);
    Text3 = box(Frame2, "Text3", QStringLiteral("0"), 1680, 510, 1440, 300);
    Label5 = label(Frame2, "Label5", QStringLiteral("粗糙系数 n"), 3240, 270, 1440, 240);
    Text5 = box(Frame2, "Text5", QStringLiteral("0.013"), 3240, 510, 1440, 300);
    Label2 = label(Frame2, "Label2", QStringLiteral("沟宽 B(m)"), 120, 900, 1440, 240);
    Text2 = box(Frame2, "Text2", QStringLiteral("0"), 120, 1140, 1440, 300);
    Label4 = label(Frame2, "Label4", QStringLiteral("水深 H(m)"), 1680, 900, 1440, 240);
    Text4 = box(Frame2, "Text4", QStringLiteral("0"), 1680, 1140, 1440, 300);

    Frame3 = frame(c, "Frame3", QStringLiteral("计算结果"), 120, 2400, 3600, 960);
    Label6 = label(Frame3, "Label6", QStringLiteral("流速 V(m/s)"), 120, 270, 1500, 240);
    Text6 = box(Frame3, "Text6", QString(), 120, 510, 1500, 300);
    Label7 = label(Frame3, "Label7", QStringLiteral("流量 Q(T/s)"), 1740, 270, 1500, 240);
    Text7 = box(Frame3, "Text7", QString(), 1740, 510, 1500, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 3960, 2490, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3960, 2940, 1320, 375);

    Frame4 = frame(c, "Frame4", QString(), 120, 3600, 5160, 960);
    qm::creditLines(Frame4, 120, 180, 230, 4560, 240, caption1, caption2, caption3);

    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5})
        behave(input, SelectAllText);
    // The tab order runs across the first row (slope, side slope, roughness) and then the second
    // (width, depth), so it follows the layout rather than the box names.
    setTabOrder(Text1, Text3);
    setTabOrder(Text3, Text5);
    setTabOrder(Text5, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Command2);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form1_a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1_a::Command2_Click);
}

void Form1_a::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
}

// Each form switch puts the side slope back to 0 and the roughness to that form's default, so
// values typed for another form do not carry over.
void Form1_a::setFormDefaults(const QString& roughness) {
    Text3->setText(QStringLiteral("0"));
    Text5->setText(roughness);
}

void Form1_a::Option1_Click() {
    setFormDefaults(QStringLiteral("0.013"));
}

void Form1_a::Option2_Click() {
    setFormDefaults(QStringLiteral("0.013"));
}

// The open trapezoidal channel defaults to n = 0.025 and the covered rectangular ones to 0.013.
void Form1_a::Option3_Click() {
    setFormDefaults(QStringLiteral("0.025"));
}

void Form1_a::Command1_Click() {
    // Results of earlier inputs go first: a refused calculation leaves the result boxes empty.
    Text6->clear();
    Text7->clear();
    // Returns true when a box is empty or parses as exactly zero. A non-empty box that does not
    // parse passes this test and is refused later by nonNegativeOrRefuse.
    const auto emptyOrZero = [](const QLineEdit* input) {
        const std::optional<double> value = ParseNumber(input->text());
        return input->text().isEmpty() || (value && *value == 0);
    };
    // The slope is not run through emptyOrZero, so a slope of 0 gets past here and past
    // nonNegativeOrRefuse; velocity and flow then come out as 0.
    if (!RequireInput(Text1, QStringLiteral("请输入坡度")))
        return;
    // Width, depth and roughness may not be zero: roughness divides the velocity, and a zero width
    // or depth leaves no flow area.
    if (emptyOrZero(Text2))
        return refuse(this, Text2, QStringLiteral("请输入沟宽"));
    if (emptyOrZero(Text4))
        return refuse(this, Text4, QStringLiteral("请输入水深"));
    if (emptyOrZero(Text5))
        return refuse(this, Text5, QStringLiteral("请输入粗糙系数"));

    // Beyond the presence tests: every value must be a number, and none may be negative.
    const auto slope = nonNegativeOrRefuse(this, Text1, QStringLiteral("坡度应为不小于0的数字，请重新输入"));
    if (!slope)
        return;
    const auto width = nonNegativeOrRefuse(this, Text2, QStringLiteral("沟宽应为大于0的数字，请重新输入"));
    if (!width)
        return;
    const auto depth = nonNegativeOrRefuse(this, Text4, QStringLiteral("水深应为大于0的数字，请重新输入"));
    if (!depth)
        return;
    const auto roughness = nonNegativeOrRefuse(this, Text5, QStringLiteral("粗糙系数应为大于0的数字，请重新输入"));
    if (!roughness)
        return;

    ChannelForm form = ChannelForm::RectangularFull;
    double sideSlope = 0;
    if (Option2->isChecked()) {
        form = ChannelForm::RectangularPartFull;
    } else if (Option3->isChecked()) {
        form = ChannelForm::TrapezoidPartFull;
        // The side slope is read only for the trapezoid; the rectangular forms pass 0, which
        // channelSection does not use for them.
        const auto m = nonNegativeOrRefuse(this, Text3, QStringLiteral("边坡应为不小于0的数字，请重新输入"));
        if (!m)
            return;
        sideSlope = *m;
    }

    const ChannelSection section = channelSection(form, *width, *depth, sideSlope);
    // Example: a part-full rectangle with B=0.4 and H=0.3 gives R=0.12/1.0=0.12; with i=0.003 and
    // n=0.013 the velocity is about 0.0548×0.2433/0.013≈1.03 m/s.
    const double velocity = manningVelocity(*slope, section.area / section.wettedPerimeter, *roughness);
    // The flow is the shown, rounded velocity times the area.
    const QString shown = Format(velocity, u"0.00");
    // In that example the flow is 1.03 × 0.12 = 0.1236, which the user can recompute from the
    // shown velocity.
    const double flow = Val(shown) * section.area;
    // Both results are checked before anything is shown, and the refusal points at the slope box.
    if (!std::isfinite(velocity) || !std::isfinite(flow))
        return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
    Text6->setText(shown);
    Text7->setText(FullPrecision(flow));
}

void Form1_a::Command2_Click() {
    Unload();
}

// Brings back the home window as this one closes.
bool Form1_a::Form_Unload() {
    showHome(true);
    return false;
}
