/*
 * Nozzle window with four inputs and two results. Command1_Click checks in stages: every box
 * filled, every text a number, rated pressure not zero, pressure ratio not negative, and results
 * in range. Each failure goes through refuse, which empties both results, shows the message and
 * puts the focus back in the box at fault. Both results are written only after every check passes.
 */
#include "hydraulics/nozzle_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hydraulics/nozzle.h"

using namespace qm;

Form2::Form2() : FormBase(QStringLiteral("Form2"), QStringLiteral("流量/射程计算器"), 3900, 3180) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3660, 1560);
    Label1 = label(Frame1, "Label1", QStringLiteral("额定压力MPa"), 150, 280, 1560, 255);
    Text1 = box(Frame1, "Text1", QString(), 150, 570, 1560, 300);
    Label2 = label(Frame1, "Label2", QStringLiteral("额定流量L/s"), 1920, 280, 1560, 255);
    Text2 = box(Frame1, "Text2", QString(), 1920, 570, 1560, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("额定射程m"), 150, 920, 1560, 255);
    Text3 = box(Frame1, "Text3", QString(), 150, 1210, 1560, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("设计压力MPa"), 1920, 920, 1560, 255);
    Text4 = box(Frame1, "Text4", QString(), 1920, 1210, 1560, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1680, 3660, 960);
    Label5 = label(Frame2, "Label5", QStringLiteral("设计流量L/s"), 150, 280, 1560, 255);
    Text5 = box(Frame2, "Text5", QString(), 150, 570, 1560, 300);
    Label6 = label(Frame2, "Label6", QStringLiteral("设计射程m"), 1920, 280, 1560, 255);
    Text6 = box(Frame2, "Text6", QString(), 1920, 570, 1560, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 480, 2680, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 2220, 2680, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    // The chain goes on from the buttons into the two result boxes.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text5);
    setTabOrder(Text5, Text6);

    // No numeric key filter is set here, so any text can be typed; the parse loop below catches
    // it.
    for (QLineEdit* input : {Text1, Text2, Text3, Text4})
        behave(input, SelectAllText);

    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
}

void Form2::Form_Load() {
    CaptionSuffix();
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form2::refuse(QLineEdit* box, const QString& message) {
    // An empty box or a value the formula cannot take leaves no result of earlier inputs on the window.
    Text5->clear();
    Text6->clear();
    TitledMessageBox(this, message);
    box->setFocus(Qt::OtherFocusReason);
}

void Form2::Command1_Click() {
    // Each box is kept with its prompt, so the empty check and the parse check give the same
    // message for the same box.
    const struct {
        QLineEdit* box;
        QString message;
    } inputs[] = {
        {Text1, QStringLiteral("请输入额定压力")},
        {Text2, QStringLiteral("请输额定流量")},
        {Text3, QStringLiteral("请输入额定射程")},
        {Text4, QStringLiteral("请输入设计压力")},
    };
    // Boxes are checked in screen order, and the first empty one is the one reported.
    for (const auto& input : inputs) {
        if (input.box->text().isEmpty()) {
            refuse(input.box, input.message);
            return;
        }
    }
    // A text that is no number asks for its value again, as an empty box does.
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = ParseNumber(inputs[i].box->text());
        if (!value) {
            refuse(inputs[i].box, inputs[i].message);
            return;
        }
        values[i] = *value;
    }
    const double ratedPressure = values[0], ratedFlow = values[1], ratedThrow = values[2], designPressure = values[3];
    // A rated pressure of zero would make the pressure ratio a division by zero.
    if (ratedPressure == 0) {
        refuse(Text1, QStringLiteral("额定压力不能为0"));
        return;
    }
    // The ratio is negative when one pressure is negative and the other positive; Text1 is blamed
    // if the rated pressure is the negative one, so rated 0.3 and design -0.1 point to Text4.
    if (designPressure / ratedPressure < 0) {
        refuse(ratedPressure < 0 ? Text1 : Text4, QStringLiteral("压力不能为负数"));
        return;
    }
    // An empty text means the value is not finite; for example a rated flow of 1e308 with a
    // pressure ratio of 4 comes to 2e308, past the largest double.
    const QString flow = FullPrecision(NozzleValueAtPressure(ratedFlow, ratedPressure, designPressure));
    const QString reach = FullPrecision(NozzleValueAtPressure(ratedThrow, ratedPressure, designPressure));
    if (flow.isEmpty() || reach.isEmpty()) {
        refuse(Text1, QStringLiteral("输入数据超出计算范围"));
        return;
    }
    // Each result is written in full precision, then re-read with three decimals.
    Text5->setText(Format(ParseNumber(flow).value_or(0), u"0.000"));
    Text6->setText(Format(ParseNumber(reach).value_or(0), u"0.000"));
}

void Form2::Command2_Click() {
    ReturnToHome();
}

// Closing the window brings the home window back.
bool Form2::Form_Unload() {
    showHome(true);
    return false;
}
