/*
 * Runs the centrifugal pump estimate window. Combo3 picks which two of flow, head and motor power
 * are known, and its handler relabels the two inputs and the third result from template labels. 计算
 * parses both boxes, scales by 3.6 where the flow is in L/s, and chains the shaft power, the drive
 * factor and the result through two-decimal texts. Each refusal clears the three results and
 * returns the focus to the box at fault.
 */
#include "hydraulics/centrifugal_pump_window.h"

#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hydraulics/centrifugal_pump.h"
#include "hydraulics/number_texts.h"

#include <optional>

using namespace qm;
using hydraulics::valueOf;

namespace {

// Two decimals of a computed value, rounded first to 15 significant digits so that a product such as
// 2.63 × 1.25 shows as it works out by hand (3.29), not as its binary neighbour just below.
QString twoDecimals(double value) {
    return Format(valueOf(FullPrecision(value)), u"0.00");
}

} // namespace

Form25::Form25() : FormBase(QStringLiteral("Form25"), QStringLiteral("离心泵估算"), 4500, 5340) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4260, 2400);
    Combo3 = list(Frame1, "Combo3", 150, 300, 3960);
    Label1 = label(Frame1, "Label1", QStringLiteral("流量单位"), 150, 720, 1800, 255);
    Combo1 = list(Frame1, "Combo1", 150, 980, 1800);
    Label4 = label(Frame1, "Label4", QStringLiteral("水泵效率(%)"), 2310, 720, 1800, 255);
    Combo2 = list(Frame1, "Combo2", 2310, 980, 1800);
    Label2 = label(Frame1, "Label2", QStringLiteral("水泵流量"), 150, 1420, 1800, 255);
    Text1 = box(Frame1, "Text1", QString(), 150, 1680, 1800, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("扬程(m)"), 2310, 1420, 1800, 255);
    Text2 = box(Frame1, "Text2", QString(), 2310, 1680, 1800, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2520, 4260, 1080);
    Label7 = label(Frame2, "Label7", QStringLiteral("轴功率kW"), 150, 300, 1260, 255);
    Text3 = box(Frame2, "Text3", QString(), 150, 560, 1260, 300);
    Label5 = label(Frame2, "Label5", QStringLiteral("传动系数"), 1500, 300, 1260, 255);
    Text5 = box(Frame2, "Text5", QString(), 1500, 560, 1260, 300);
    Label8 = label(Frame2, "Label8", QStringLiteral("电机功率kW"), 2850, 300, 1260, 255);
    Text4 = box(Frame2, "Text4", QString(), 2850, 560, 1260, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 720, 3720, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 2580, 3720, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame4 = frame(c, "Frame4", QString(), 120, 4260, 4260, 960);
    qm::creditLines(Frame4, 150, 180, 240, 3960, 240, caption1, caption2, caption3);

    // These four labels sit below the 5340-twip client height, so they are never seen. They only
    // hold the caption texts that the handlers copy.
    QS = label(c, "QS", QStringLiteral("水泵流量L/s"), 120, 5600, 1500, 255);
    QH = label(c, "QH", QStringLiteral("水泵流量m3/h"), 1680, 5600, 1500, 255);
    H = label(c, "H", QStringLiteral("扬程(m)"), 120, 5900, 1500, 255);
    P = label(c, "P", QStringLiteral("电机功率kW"), 1680, 5900, 1500, 255);

    addCalculatorMenu();

    setTabOrder(Combo3, Combo1);
    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, Command2);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form25::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form25::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form25::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form25::Command2_Click);
}

void Form25::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // Row 0 is m³/h and row 1 is L/s; flowCaption and Command1_Click rely on this order.
    Fill(Combo1, {QStringLiteral("m3/h"), QStringLiteral("L/s")});
    QStringList efficiencies;
    for (int percent = 1; percent <= 100; ++percent)
        efficiencies << QString::number(percent);
    Fill(Combo2, efficiencies);
    Fill(Combo3, {QStringLiteral("已知流量、扬程，估算功率"), QStringLiteral("已知流量、功率，估算扬程"),
                  QStringLiteral("已知扬程、功率，估算流量")});
    setListIndex(Combo1, 0);
    // Row 59 of the 1-to-100 list is an efficiency of 60 %.
    setListIndex(Combo2, 59);
    setListIndex(Combo3, 0);
}

QString Form25::flowCaption() const {
    return ListIndex(Combo1) == 0 ? QH->text() : QS->text();
}

// The unit only relabels the flow; no number is converted.
void Form25::Combo1_Click() {
    // In mode 2 the flow is the result in Text4, captioned by Label8. In the other modes it is the
    // first input.
    if (ListIndex(Combo3) == 2)
        Label8->setText(flowCaption());
    else
        Label2->setText(flowCaption());
}

void Form25::Combo3_Click() {
    // Mode 0 reads flow and head and yields motor power. Mode 1 reads flow and motor power and
    // yields head. Mode 2 reads motor power and head and yields flow.
    switch (ListIndex(Combo3)) {
    case 0:
        Label2->setText(flowCaption());
        Label3->setText(H->text());
        Label8->setText(P->text());
        break;
    case 1:
        Label2->setText(flowCaption());
        Label3->setText(P->text());
        Label8->setText(H->text());
        break;
    case 2:
        Label8->setText(flowCaption());
        Label3->setText(H->text());
        Label2->setText(P->text());
        break;
    default:
        break;
    }
}

void Form25::clearResults() {
    // A calculation that stops leaves no result of earlier inputs on the window.
    for (QLineEdit* result : {Text3, Text4, Text5})
        result->clear();
}

void Form25::refuse(QLineEdit* box, const QString& message) {
    clearResults();
    TitledMessageBox(this, message);
    box->setFocus(Qt::OtherFocusReason);
}

void Form25::Command1_Click() {
    const int mode = ListIndex(Combo3);
    // With no mode selected (index −1) there is nothing to compute.
    if (mode < 0)
        return;
    // An empty box stops without a message, but no result of earlier inputs stays.
    if (Text1->text().isEmpty() || Text2->text().isEmpty()) {
        clearResults();
        return;
    }
    const std::optional<double> first = ParseNumber(Text1->text());
    if (!first) {
        refuse(Text1, QStringLiteral("请输入正确的数据！"));
        return;
    }
    const std::optional<double> second = ParseNumber(Text2->text());
    if (!second) {
        refuse(Text2, QStringLiteral("请输入正确的数据！"));
        return;
    }
    // Combo2's text is the percent itself, so row 59 reads as 60.
    const double efficiency = valueOf(Text(Combo2));
    const bool litresPerSecond = ListIndex(Combo1) == 1;

    // Each step re-reads the two-decimal text of the step before it.
    QString shaft, factor, result;
    if (mode == 0) {
        shaft = twoDecimals(CentrifugalShaftPower(*first, *second, efficiency));
        // The formula takes the typed number as m³/h. Since 1 L/s = 3.6 m³/h, the rounded power is
        // scaled by 3.6 rather than the flow.
        if (litresPerSecond)
            shaft = twoDecimals(valueOf(shaft) * 3.6);
        // The band is chosen by the rounded shaft power. For example, 22.71 kW is above 22, so the
        // factor is 1.15 and the motor power is 22.71 × 1.15 = 26.12.
        factor = CentrifugalDriveFactor(valueOf(shaft));
        result = twoDecimals(valueOf(shaft) * valueOf(factor));
    } else {
        // Mode 1 finds the head for a flow, mode 2 the flow for a head; the known one divides.
        const double motor = mode == 1 ? *second : *first;
        const double known = mode == 1 ? *first : *second;
        if (known == 0) {
            refuse(mode == 1 ? Text1 : Text2,
                   mode == 1 ? QStringLiteral("流量不能为0！") : QStringLiteral("扬程不能为0！"));
            return;
        }
        // In the reverse modes the band is chosen by the motor power, and the shaft power is the
        // motor power over the factor. For example, 30 kW gives 1.15, so 30 ÷ 1.15 = 26.09.
        factor = CentrifugalDriveFactor(motor);
        shaft = twoDecimals(motor / valueOf(factor));
        result = twoDecimals(CentrifugalHeadOrFlow(valueOf(shaft), known, efficiency));
        if (litresPerSecond)
            result = twoDecimals(valueOf(result) / 3.6);
    }
    // A value beyond the range of a double formats as an empty text.
    if (shaft.isEmpty() || result.isEmpty()) {
        refuse(Text1, QStringLiteral("请输入正确的数据！"));
        return;
    }
    // The results are written only after every step has formatted, so a refusal never leaves a
    // partial set.
    Text5->setText(factor);
    Text3->setText(shaft);
    Text4->setText(result);
}

void Form25::Command2_Click() {
    ReturnToHome();
}

// Closing the window brings the home window back.
bool Form25::Form_Unload() {
    showHome(true);
    return false;
}
