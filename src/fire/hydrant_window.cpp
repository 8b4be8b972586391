/*
 * Form11 works one hydrant hose line from the window's boxes. The constructor lays out the boxes
 * and wires the lists and buttons, and Form_Load fills the lists from the kHydrant tables and
 * writes the first nozzle pressure. The list handlers keep B (Text3), φ (hidden Text7) and A
 * (Text6) in step with the chosen nozzle and hose. Command1_Click checks the inputs, then chains
 * the hydrant_jet formulas, reading each result back from its text. Command2_Click reports the
 * boxes as they stand.
 */
#include "fire/hydrant_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/hydrant_jet.h"
#include "fire/number_texts.h"

#include <cmath>
#include <optional>

namespace {

// Only the Text role changes. It turns the angle red above 60° and back to black.
void setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// Three different stops in Command1_Click share this warning.
const QString kSteepJet = QStringLiteral("倾角过大，请调整消火栓设计参数！");

} // namespace

using namespace qm;
using fire::valueOf;

Form11::Form11() : FormBase(QStringLiteral("Form11"), QStringLiteral("消火栓系统"), 7200, 5700) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 6960, 2520);
    // A three-by-three grid of inputs, each caption 255 high directly above its box.
    const int columns[] = {150, 2440, 4730};
    const int rows[] = {240, 900, 1560};
    constexpr int kWidth = 2080;
    Label1 = label(Frame1, "Label1", QStringLiteral("喷嘴直径(mm)"), columns[0], rows[0], kWidth, 255);
    Combo1 = list(Frame1, "Combo1", columns[0], rows[0] + 255, kWidth);
    Label2 = label(Frame1, "Label2", QStringLiteral("充实水柱(m)"), columns[0], rows[1], kWidth, 255);
    Text4 = box(Frame1, "Text4", QStringLiteral("10"), columns[0], rows[1] + 255, kWidth, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("特性系数B"), columns[0], rows[2], kWidth, 255);
    Text3 = box(Frame1, "Text3", QStringLiteral("0.158"), columns[0], rows[2] + 255, kWidth, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("水带口径(SN)"), columns[1], rows[0], kWidth, 255);
    Combo2 = list(Frame1, "Combo2", columns[1], rows[0] + 255, kWidth);
    Label5 = label(Frame1, "Label5", QStringLiteral("水带材质"), columns[1], rows[1], kWidth, 255);
    Combo3 = list(Frame1, "Combo3", columns[1], rows[1] + 255, kWidth);
    Label6 = label(Frame1, "Label6", QStringLiteral("水带比阻A"), columns[1], rows[2], kWidth, 255);
    Text6 = box(Frame1, "Text6", QStringLiteral("0.0172"), columns[1], rows[2] + 255, kWidth, 300);
    Label7 = label(Frame1, "Label7", QStringLiteral("水带长度(m)"), columns[2], rows[0], kWidth, 255);
    Text5 = box(Frame1, "Text5", QStringLiteral("25"), columns[2], rows[0] + 255, kWidth, 300);
    Label8 = label(Frame1, "Label8", QStringLiteral("水带折减系数"), columns[2], rows[1], kWidth, 255);
    Text8 = box(Frame1, "Text8", QStringLiteral("0.80"), columns[2], rows[1] + 255, kWidth, 300);
    Label9 = label(Frame1, "Label9", QStringLiteral("着火点高度（m）"), columns[2], rows[2], kWidth, 255);
    Text12 = box(Frame1, "Text12", QStringLiteral("5"), columns[2], rows[2] + 255, kWidth, 300);
    // The head-loss row runs beneath the grid across the frame, its caption 3000 wide.
    Label10 = label(Frame1, "Label10", QStringLiteral("消火栓栓口局部水头损失(MPa)"), columns[0], 2190, 3000, 255);
    Text13 = box(Frame1, "Text13", QStringLiteral("0.02"), 3240, 2160, 3570, 300);
    // B is shown shaded and only the nozzle list writes it; A only the hose lists.
    Text3->setReadOnly(true);
    // The Base colour takes the Button colour so the read-only B box looks shaded. A is disabled
    // instead.
    QPalette shaded = Text3->palette();
    shaded.setColor(QPalette::Base, shaded.color(QPalette::Button));
    Text3->setPalette(shaded);
    Text6->setEnabled(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2640, 6960, 1260);
    Label11 = label(Frame2, "Label11", QStringLiteral("喷嘴流量L/s"), columns[0], 270, kWidth, 255);
    Text2 = box(Frame2, "Text2", QString(), columns[0], 525, kWidth, 300);
    Label12 = label(Frame2, "Label12", QStringLiteral("喷嘴水压MPa"), columns[1], 270, kWidth, 255);
    Text10 = box(Frame2, "Text10", QString(), columns[1], 525, kWidth, 300);
    Label13 = label(Frame2, "Label13", QStringLiteral("水带损失MPa"), columns[2], 270, kWidth, 255);
    Text11 = box(Frame2, "Text11", QString(), columns[2], 525, kWidth, 300);
    // The captions of the second result row take their full width; the boxes the rest of the column.
    constexpr int kCaption = 1260;
    Label14 = label(Frame2, "Label14", QStringLiteral("栓口水压MPa"), columns[0], 870, kCaption, 255);
    // Each box starts 60 after its 1260-wide caption and takes the rest of the column: 2080 − 1260
    // − 60 = 760.
    Text1 = box(Frame2, "Text1", QString(), columns[0] + kCaption + 60, 840, kWidth - kCaption - 60, 300);
    Label15 = label(Frame2, "Label15", QStringLiteral("保护半径（m）"), columns[1], 870, kCaption, 255);
    Text14 = box(Frame2, "Text14", QString(), columns[1] + kCaption + 60, 840, kWidth - kCaption - 60, 300);
    Label16 = label(Frame2, "Label16", QStringLiteral("水枪倾角（°）"), columns[2], 870, kCaption, 255);
    Text15 = box(Frame2, "Text15", QString(), columns[2] + kCaption + 60, 840, kWidth - kCaption - 60, 300);

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 990, 4020, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("查  看"), 3000, 4020, 1200, 420);
    Command3 = button(c, "Command3", QStringLiteral("返  回"), 5010, 4020, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command3);

    Frame3 = frame(c, "Frame3", QString(), 120, 4560, 6960, 960);
    // Pointers to the three members let one loop create them at heights 180, 420 and 660.
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 150, 180 + 240 * i, 6660, 240);

    // At x = 7500, past the 7200-wide window, these boxes hold φ and αf as text for Form_Load and
    // Command1_Click to read back.
    Text7 = box(c, "Text7", QString(), 7500, 600, 1200, 300);
    Text9 = box(c, "Text9", QString(), 7500, 1000, 1200, 300);

    计算器 = addCalculatorMenu();

    // Only Hm and Ld filter keys. Command1_Click checks the other inputs with ParseNumber.
    for (QLineEdit* numeric : {Text4, Text5})
        behave(numeric, SelectAllText | NumericKeyFilter);

    // The tab order skips the read-only B and the disabled A.
    setTabOrder(Combo1, Text4);
    setTabOrder(Text4, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, Text5);
    setTabOrder(Text5, Text8);
    setTabOrder(Text8, Text12);
    setTabOrder(Text12, Text13);
    setTabOrder(Text13, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form11::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form11::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form11::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form11::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form11::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form11::Command3_Click);
}

void Form11::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    for (const fire::HydrantNozzle& nozzle : fire::kHydrantNozzles)
        AddItem(Combo1, QString::fromUtf8(nozzle.diameter));
    setListIndex(Combo1, fire::kHydrantDefaultNozzle);
    for (const fire::HydrantHose& hose : fire::kHydrantHoses)
        AddItem(Combo2, QString::fromUtf8(hose.size));
    setListIndex(Combo2, fire::kHydrantDefaultHose);
    for (const char* material : fire::kHydrantHoseMaterials)
        AddItem(Combo3, QString::fromUtf8(material));
    setListIndex(Combo3, 0);

    // The nozzle pressure of the starting values, in MPa.
    const double nozzle = fire::nozzleCoefficient(valueOf(Text(Combo1)));
    // φ of the default nozzle is written here, so Command1_Click has a φ before any nozzle is
    // chosen.
    Text7->setText(FullPrecision(nozzle));
    const double fullColumn = valueOf(Text4->text());
    Text9->setText(FullPrecision(fire::jetCoefficient(fullColumn)));
    // 0.01 turns mH2O into MPa. With the 19 mm nozzle and Hm = 10, Hq ≈ 13.55 mH2O shows as
    // 0.1355.
    Text10->setText(Format(0.01 * fire::nozzlePressure(valueOf(Text9->text()), fullColumn, valueOf(Text7->text())),
                           u"0.00##"));
}

void Form11::Combo1_Click() {
    for (const fire::HydrantNozzle& nozzle : fire::kHydrantNozzles) {
        // B is found by the diameter text. With no match, Text3 keeps its earlier value.
        if (Text(Combo1) == QString::fromUtf8(nozzle.diameter)) {
            Text3->setText(QString::fromUtf8(nozzle.coefficientB));
            break;
        }
    }
    // The nozzle decides φ, and so the flow, both pressures and the hose loss, which are cleared.
    Text7->setText(FullPrecision(fire::nozzleCoefficient(valueOf(Text(Combo1)))));
    // The radius and the angle do not depend on the nozzle and stay.
    for (QLineEdit* result : {Text1, Text2, Text10, Text11})
        result->clear();
}

// The hose table by size and material; while the material list is still empty it counts as rubber-lined.
void Form11::Combo2_Click() {
    const bool rubberLined = Text(Combo3) == List(Combo3, 0);
    // Any size other than the first entry takes the 65 mm row.
    const bool size50 = Text(Combo2) == List(Combo2, 0);
    const fire::HydrantHose& hose = fire::kHydrantHoses[size50 ? 0 : 1];
    Text6->setText(QString::fromUtf8(rubberLined ? hose.rubberLined : hose.unlined));
}

void Form11::Combo3_Click() {
    // A depends on both size and material, so a material change repeats the size lookup.
    Combo2_Click();
}

bool Form11::refuse(QLineEdit* box, const QString& message) {
    // Refused inputs leave no result of earlier inputs on the window.
    for (QLineEdit* result : {Text2, Text10, Text11, Text1, Text14, Text15})
        result->clear();
    TitledMessageBox(this, message);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // It always returns false, and each caller returns right after it.
    return false;
}

void Form11::Command1_Click() {
    // Every input is checked, and every result worked out, before any box changes, so that nothing
    // shows "inf" or "nan".
    struct Input {
        QLineEdit* box;
        const char* message;
    };
    // The inputs are checked in this order, and the first that is not a number is refused.
    const Input inputs[] = {
        {Text4, "请输入充实水柱！"},
        {Text5, "请输入水带长度！"},
        {Text8, "请输入水带折减系数！"},
        {Text12, "请输入着火点高度！"},
        {Text13, "请输入栓口局部水头损失！"},
    };
    for (const Input& input : inputs) {
        if (!ParseNumber(input.box->text())) {
            refuse(input.box, QString::fromUtf8(input.message));
            return;
        }
    }
    const double fullColumn = valueOf(Text4->text());
    // Zero is accepted: αf = 1.19, Hq = 0 and the flow is 0.
    if (fullColumn < 0) {
        refuse(Text4, QStringLiteral("充实水柱应为不小于0的数字，请重新输入！"));
        return;
    }

    // Each step reads back the text the step before it wrote, as the boxes hold it.
    const QString jet = FullPrecision(fire::jetCoefficient(fullColumn));
    // φ is the one last written by Form_Load or a nozzle change.
    const double nozzle = valueOf(Text7->text());
    // With the 19 mm nozzle, Hm = 30 gives φ·αf·Hm ≈ 0.53, while Hm = 40 gives about 1.25 and is
    // refused, since Hq would be negative or infinite.
    if (fire::nozzlePressureDenominator(valueOf(jet), fullColumn, nozzle) <= 0) {
        refuse(Text4, QStringLiteral("充实水柱过大，喷嘴水压无解，请调整消火栓设计参数！"));
        return;
    }
    const double coefficientB = valueOf(Text3->text());
    const double hoseLength = valueOf(Text5->text());
    // Hq in mH2O, used by the hose loss and flow and divided by 100 for MPa.
    const QString pressureM = FullPrecision(fire::nozzlePressure(valueOf(jet), fullColumn, nozzle));
    const QString hose = FullPrecision(
        fire::hoseLoss(coefficientB, hoseLength, valueOf(pressureM), valueOf(Text6->text())));
    // Hxh = Hq/100 + hd + hk. For B = 0.1577, Ld = 25, A = 0.0172 and Hq = 13.55, hd ≈ 0.0092 MPa,
    // so Hxh ≈ 0.1355 + 0.0092 + 0.02 = 0.1647.
    const QString outlet =
        Format(valueOf(pressureM) / 100 + valueOf(hose) + valueOf(Text13->text()), u"0.00##");
    const QString flow = Format(fire::nozzleFlow(valueOf(pressureM), coefficientB), u"0.00##");
    const QString pressure = Format(valueOf(pressureM) / 100, u"0.00##");
    const QString hoseShown = Format(valueOf(hose), u"0.00##");
    // Any result text that came out empty stops the calculation with no box changed.
    for (const QString& result : {jet, pressureM, hose, outlet, flow, pressure, hoseShown}) {
        if (result.isEmpty()) {
            refuse(Text5, QStringLiteral("计算结果超出范围，请检查输入数据！"));
            return;
        }
    }
    // The boxes are written only after every check above has passed.
    Text9->setText(jet);
    Text10->setText(pressure);
    Text11->setText(hoseShown);
    Text1->setText(outlet);
    Text2->setText(flow);

    const double fireHeight = valueOf(Text12->text());
    const double rise = fireHeight - 1;
    // The jet reaches no fire point more than a full water column above or below the nozzle: the
    // radius and angle of earlier inputs are emptied, not left beside the new flows.
    if (std::fabs(rise) > fullColumn) {
        Text14->clear();
        Text15->clear();
        // Reset so the red mark of an earlier steep angle does not stay.
        setTextColour(Text15, QColor(0, 0, 0));
        TitledMessageBox(this, kSteepJet);
        return;
    }
    // With C = 0.8, Ld = 25, Hm = 10 and h = 5: R = 20 + √84 ≈ 29.17.
    const QString radius =
        Format(fire::protectionRadius(valueOf(Text8->text()), hoseLength, fullColumn, fireHeight), u"0.00");
    if (radius.isEmpty()) {
        refuse(Text5, QStringLiteral("计算结果超出范围，请检查输入数据！"));
        return;
    }
    Text14->setText(radius);
    setTextColour(Text15, QColor(0, 0, 0));
    // rise = Hm passes the first check, but √0 would make the angle 90° through a division by
    // zero. The radius is kept and the angle left empty; for example, h = 11 with Hm = 10 gives R
    // = C·Ld.
    if (rise >= fullColumn) {
        Text15->clear();
        TitledMessageBox(this, kSteepJet);
        return;
    }
    Text15->setText(Format(fire::jetAngle(fullColumn, fireHeight), u"0.00"));
    // The angle read back from its shown text is kept above 60° but turned red and warned of.
    if (valueOf(Text15->text()) > 60) {
        setTextColour(Text15, QColor(255, 0, 0));
        TitledMessageBox(this, kSteepJet);
    }
}

void Form11::Command2_Click() {
    // The sentence uses the boxes as they stand, so after a refused input the flow and outlet
    // parts are empty.
    ReportToViewer(QStringLiteral("充实水柱长度 Hm=") + Text4->text() + QStringLiteral("米,水枪喷口直径 df=") +
                   Text(Combo1) + QStringLiteral("毫米,水带长度 Ld=") + Text5->text() +
                   QStringLiteral("米,采用直径d=") + Text(Combo2) + QStringLiteral("毫米") + Text(Combo3) +
                   QStringLiteral("。水枪喷口的射流量 Qxh=") + Text2->text() + QStringLiteral("升/秒,栓口水压 Hxh=") +
                   Text1->text() + QStringLiteral("MPa。"));
}

void Form11::Command3_Click() {
    ReturnToHome();
}

bool Form11::Form_Unload() {
    // Leaving the window shows the home window again.
    showHome(true);
    return false;
}
