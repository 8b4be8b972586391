/*
 * Builds the stand-alone storm-intensity calculator window and runs its calculation. The
 * constructor lays out the formula choice, six parameter boxes, three result boxes and two
 * buttons, then wires the buttons. Form_Load fills the unit list and the default values. 计算 reads
 * the boxes in the fixed order A, C, b, n, P, T and hands the numbers, the chosen numerator shape
 * and the unit position to storm::standaloneIntensity. It then writes q and its two conversions.
 * 返回 and the close box both bring the home window back.
 */
#include "storm/storm_calculator_window.h"

#include "common/controls.h"
#include "common/box_behaviours.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "storm/storm_intensity.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using qm::named;
using qm::frame;

namespace {

// The alignment defaults to centred both ways, so the fraction parts and the box captions sit
// centred over their columns.
QLabel* centredLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
              Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter) {
    return qm::label(parent, name, caption, left, top, width, height, align);
}

QLineEdit* box(QWidget* parent, const char* name, int left, int top, int width, int height) {
    return qm::box(parent, name, QString(), left, top, width, height);
}

// Every rule is 30 units high. It separates the numerator label of a formula from its denominator
// label.
QFrame* rule(QWidget* parent, const char* name, int left, int top, int width) {
    auto* r = named(new QFrame(parent), name);
    r->setFrameShape(QFrame::HLine);
    qm::place(r, left, top, width, 30);
    return r;
}

} // namespace

using namespace qm;

Form13J::Form13J() : FormBase(QStringLiteral("Form13J"), QStringLiteral("暴雨强度计算器"), 4935, 6720) {
    QWidget* c = client();

    // Each radio button sits left of a fraction made of a label, a rule and a label. Option1 (公式1)
    // selects the Sum numerator A + C·lgP and Option2 selects the Product numerator A×(1 + C·lgP),
    // both over (T + b)^n.
    Frame1 = frame(c, "Frame1", QStringLiteral("设计公式"), 120, 60, 4695, 2040);
    Combo1 = named(new QComboBox(Frame1), "Combo1");
    place(Combo1, 240, 300, 4215, 330);
    Option1 = named(new QRadioButton(QStringLiteral("公式1"), Frame1), "Option1");
    place(Option1, 240, 900, 900, 330);
    Label1 = centredLabel(Frame1, "Label1", QStringLiteral("A + CLgP"), 1260, 750, 3000, 285);
    Line1 = rule(Frame1, "Line1", 1560, 1050, 2400);
    Label2 = centredLabel(Frame1, "Label2", QStringLiteral("(T + b)^n"), 1260, 1095, 3000, 285);
    Option2 = named(new QRadioButton(QStringLiteral("公式2"), Frame1), "Option2");
    place(Option2, 240, 1560, 900, 330);
    Label3 = centredLabel(Frame1, "Label3", QStringLiteral("A×（1 + CLgP）"), 1260, 1410, 3000, 285);
    Line2 = rule(Frame1, "Line2", 1560, 1710, 2400);
    Label4 = centredLabel(Frame1, "Label4", QStringLiteral("(T + b)^n"), 1260, 1755, 3000, 285);
    // 公式1 is checked from the start, so a calculation always has a numerator shape.
    Option1->setChecked(true);

    // A, C, b and n are on the first row, with P in Text2 and T in Text1 on the second. The box
    // numbers do not follow this order, so Command1_Click lists the boxes explicitly.
    Frame2 = frame(c, "Frame2", QStringLiteral("设计参数"), 120, 2160, 4695, 1680);
    Label5 = centredLabel(Frame2, "Label5", QStringLiteral("A"), 240, 300, 990, 255);
    Text7 = box(Frame2, "Text7", 240, 570, 990, 330);
    Label6 = centredLabel(Frame2, "Label6", QStringLiteral("C"), 1350, 300, 990, 255);
    Text8 = box(Frame2, "Text8", 1350, 570, 990, 330);
    Label7 = centredLabel(Frame2, "Label7", QStringLiteral("b"), 2460, 300, 990, 255);
    Text9 = box(Frame2, "Text9", 2460, 570, 990, 330);
    Label8 = centredLabel(Frame2, "Label8", QStringLiteral("n"), 3570, 300, 990, 255);
    Text10 = box(Frame2, "Text10", 3570, 570, 990, 330);
    Label9 = centredLabel(Frame2, "Label9", QStringLiteral("P(a)"), 240, 1020, 990, 255);
    Text2 = box(Frame2, "Text2", 240, 1290, 990, 330);
    Label10 = centredLabel(Frame2, "Label10", QStringLiteral("T(min)"), 1350, 1020, 990, 255);
    Text1 = box(Frame2, "Text1", 1350, 1290, 990, 330);
    // Only the six input boxes get the numeric key filter, because the result boxes are written by
    // the program.
    for (QLineEdit* input : {Text1, Text2, Text7, Text8, Text9, Text10})
        behave(input, SelectAllText | NumericKeyFilter);

    Frame3 = frame(c, "Frame3", QStringLiteral("设计参数"), 120, 3900, 4695, 1140);
    Label11 = centredLabel(Frame3, "Label11", QStringLiteral("暴雨强度L/s·ha"), 150, 300, 1500, 255);
    Text3 = box(Frame3, "Text3", 180, 600, 1440, 330);
    Label12 = centredLabel(Frame3, "Label12", QStringLiteral("暴雨强度mm/min"), 1650, 300, 1500, 255);
    Text4 = box(Frame3, "Text4", 1680, 600, 1440, 330);
    Label13 = centredLabel(Frame3, "Label13", QStringLiteral("暴雨强度mm/H"), 3150, 300, 1500, 255);
    Text5 = box(Frame3, "Text5", 3180, 600, 1440, 330);

    Command1 = named(new QPushButton(QStringLiteral("计  算"), c), "Command1");
    place(Command1, 1200, 5160, 1200, 450);
    Command2 = named(new QPushButton(QStringLiteral("返  回"), c), "Command2");
    place(Command2, 2760, 5160, 1200, 450);

    // The three footer labels start empty and are filled by CreditFooter in Form_Load.
    Frame4 = frame(c, "Frame4", QString(), 120, 5700, 4695, 900);
    caption1 = centredLabel(Frame4, "caption1", QString(), 120, 150, 4455, 240);
    caption2 = centredLabel(Frame4, "caption2", QString(), 120, 390, 4455, 240);
    caption3 = centredLabel(Frame4, "caption3", QString(), 120, 630, 4455, 240);

    addCalculatorMenu();

    connect(Command1, &QPushButton::clicked, this, &Form13J::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13J::Command2_Click);
}

void Form13J::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // The item positions are the unit indexes passed to the intensity code: 0 for L/s·ha, 1 for
    // mm/min and 2 for mm/h.
    Fill(Combo1, {QStringLiteral("暴雨强度q（L/s·ha）"), QStringLiteral("暴雨强度i（mm/Min）"),
                  QStringLiteral("暴雨强度i（mm/H）")});
    Text1->setText(QStringLiteral("5"));
    Text2->setText(QStringLiteral("3"));
    for (QLineEdit* result : {Text3, Text4, Text5, Text7, Text8, Text9, Text10})
        result->clear();
    setListIndex(Combo1, 0);
}

void Form13J::Command1_Click() {
    // A refused calculation leaves no result of earlier inputs on the window.
    for (QLineEdit* result : {Text3, Text4, Text5})
        result->clear();
    // Boxes in the order A, C, b, n, P, T: the first empty one stops the calculation.
    QLineEdit* const inputs[] = {Text7, Text8, Text9, Text10, Text2, Text1};
    for (QLineEdit* input : inputs) {
        if (!RequireInput(input, QStringLiteral("参数不全，请确认！")))
            return;
    }
    double values[6] = {};
    // Each box is parsed in the same A, C, b, n, P, T order. The first text that is not a number
    // gets the message and the focus, and the boxes after it are not checked.
    for (int i = 0; i < 6; ++i) {
        const auto value = ParseNumber(inputs[i]->text());
        if (!value) {
            TitledMessageBox(this, QStringLiteral("参数不是有效的数字，请确认！"));
            inputs[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
        values[i] = *value;
    }
    // The binding follows the order of inputs, so P comes from Text2 and T from Text1.
    const auto [A, C, b, n, P, T] = values;
    const auto numerator = Option1->isChecked() ? storm::StandaloneNumerator::Sum : storm::StandaloneNumerator::Product;
    // Example: Product shape, unit 0, A = 1500, C = 0.5, b = 10, n = 1, P = 10, T = 5. This gives
    // 1500 × 1.5 / 15 = 150 L/s·ha.
    const storm::StandaloneResult result = storm::standaloneIntensity(numerator, ListIndex(Combo1), A, C, b, n, P, T);
    if (!result.ok()) {
        // standaloneIntensity reports only failures whose messages take no entry name, so an empty
        // name is passed.
        TitledMessageBox(this, storm::failureMessage(result.failure, {}));
        (result.failure == storm::StormFailure::ReturnPeriodTooSmall ? Text2 : Text1)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The full-precision value is rounded in its box; mm/min and mm/h follow from the rounded q.
    Text3->setText(FullPrecision(result.q));
    // The value is reformatted to three decimals, so 100.0333… becomes 100.033. The next line
    // reads back this rounded text, not result.q.
    Text3->setText(Format(ParseNumber(Text3->text()).value_or(result.q), u"0.000"));
    const double v = ParseNumber(Text3->text()).value_or(result.q);
    // Continuing the 150 L/s·ha example: 150 × 0.006 = 0.90 mm/min, and 150 × 0.36 = 54.00 mm/h.
    Text4->setText(Format(v * 0.006, u"0.00"));
    Text5->setText(Format(v * 0.36, u"0.00"));
}

void Form13J::Command2_Click() {
    ReturnToHome();
}

bool Form13J::Form_Unload() {
    // The close box brings the main window back, as 返回 does.
    if (auto* h = qm::home()) {
        h->Show();
        h->setWindowStateValue(0);
    }
    return false;
}
