/*
 * Builds the gutter overflow window from fixed-position captions, two input boxes and a result
 * box. 计  算 clears the result, checks that width and height are present, numeric and not negative,
 * and writes gutterWeirDischarge at full precision. 返  回 unloads the window, and unloading shows
 * the home window.
 */
#include "rain/gutter_weir_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "rain/gutter_weir.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace {

// The non-negative number a box holds; otherwise the message, the focus back in the box, and nothing.
std::optional<double> nonNegative(QWidget* window, QLineEdit* input, const QString& message) {
    // Accepts 0. A negative or unparseable text shows the message and moves the focus into the
    // box, so the user can retype at once.
    const std::optional<double> value = qm::ParseNumber(input->text());
    if (value && *value >= 0)
        return value;
    qm::TitledMessageBox(window, message);
    input->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

} // namespace

using namespace qm;

Form13f::Form13f() : FormBase(QStringLiteral("Form13f"), QStringLiteral("天沟溢流口"), 3585, 3540) {
    QWidget* c = client();

    Frame2 = frame(c, "Frame2", QStringLiteral("计算公式"), 45, 60, 3495, 1260);
    Label2 = label(Frame2, "Label2", QStringLiteral("Q=385×B×(2×g)^0.5×H^(3/2)"), 60, 300, 3405, 255);
    Label1 = label(Frame2, "Label1", QStringLiteral("Q：溢流量（L/s）"), 60, 600, 3405, 255);
    Label7 = label(Frame2, "Label7", QStringLiteral("B：溢流口宽度(m)    H：溢流口高度(m)"), 60, 900, 3405, 255);

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 1380, 3345, 1560);
    Label5 = label(Frame1, "Label5", QStringLiteral("溢流高度H(m)"), 120, 270, 1500, 255);
    Text3 = box(Frame1, "Text3", QString(), 120, 525, 1500, 315);
    Label4 = label(Frame1, "Label4", QStringLiteral("溢流宽度B(m)"), 1725, 270, 1500, 255);
    Text2 = box(Frame1, "Text2", QString(), 1725, 525, 1500, 315);
    Label6 = label(Frame1, "Label6", QStringLiteral("溢流量Q(L/s)"), 120, 900, 1500, 255);
    Text4 = box(Frame1, "Text4", QString(), 120, 1155, 3105, 315);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 360, 3015, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 2025, 3015, 1200, 420);

    for (QLineEdit* input : {Text2, Text3, Text4})
        behave(input, SelectAllText);
    // Tab runs from height to width, 计  算, 返  回 and then the result box, starting where Form_Load
    // puts the focus.
    setTabOrder(Text3, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text4);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Command1, &QPushButton::clicked, this, &Form13f::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13f::Command2_Click);
}

void Form13f::Form_Load() {
    CaptionSuffix();
    // The focus starts in the height box when the window first shows.
    Text3->setFocus(Qt::OtherFocusReason);
}

void Form13f::Command1_Click() {
    // A refused calculation leaves no discharge of earlier inputs on the window.
    Text4->clear();
    // Width is checked before height, although height comes first on the window, so with both
    // boxes empty the width message appears.
    if (!RequireInput(Text2, QStringLiteral("请输入溢流口宽度")))
        return;
    if (!RequireInput(Text3, QStringLiteral("请输入溢流口高度")))
        return;
    const auto width = nonNegative(this, Text2, QStringLiteral("溢流口宽度应为不小于0的数字，请重新输入"));
    if (!width)
        return;
    const auto height = nonNegative(this, Text3, QStringLiteral("溢流口高度应为不小于0的数字，请重新输入"));
    if (!height)
        return;
    // A width or height of 0 gives a discharge of 0, which is shown like any other result.
    const double discharge = rain::gutterWeirDischarge(*width, *height);
    // A large enough width or height makes the product infinite; the result box then stays empty,
    // and the focus goes to the width box whichever input was large.
    if (!std::isfinite(discharge)) {
        TitledMessageBox(this, QStringLiteral("溢流量超出计算范围，请检查输入数据"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text4->setText(FullPrecision(discharge));
}

void Form13f::Command2_Click() {
    Unload();
}

bool Form13f::Form_Unload() {
    showHome(true);
    return false;
}
