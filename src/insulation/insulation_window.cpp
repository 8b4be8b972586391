/*
 * Builds and runs the pipe and equipment insulation window. The constructor lays out the visible
 * input lists, the result boxes and a frame of constant lists placed beyond the visible area.
 * Form_Load fills every list. The selection handlers keep each constant list on the same row as
 * the visible list it follows: case to αs, material to λ0, b and K, medium temperature to [Q].
 * They also refill the size list from the shared pipe catalogue window. Command1_Click gathers
 * these texts into ThicknessInputs, calls insulationThickness and writes the six result texts, or
 * clears them and shows a message, depending on the outcome.
 */
#include "insulation/insulation_window.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "insulation/insulation_data.h"
#include "insulation/insulation_thickness.h"
#include "insulation/number_texts.h"
#include "pipes/pipe_catalogue_window.h"

using namespace qm;
using namespace qm::insulation;

namespace {

// A list with its caption 250 twips above it, at the same left edge.
QComboBox* captionedList(QWidget* frame, QLabel*& caption, const char* captionName, const QString& text,
                         const char* listName, int left, int top, int width) {
    // The caption is 240 high and sits 250 above the list, leaving a 10-twip gap.
    caption = label(frame, captionName, text, left, top - 250, width, 240);
    return list(frame, listName, left, top, width);
}

QLineEdit* captionedBox(QWidget* frame, QLabel*& caption, const char* captionName, const QString& text,
                        const char* boxName, const QString& initial, int left, int top) {
    // Every result box and its caption share one fixed width of 2200, so only the position varies
    // between boxes.
    caption = label(frame, captionName, text, left, top - 250, 2200, 240);
    return box(frame, boxName, initial, left, top, 2200, 300);
}

} // namespace

// Only creates and connects controls; every list stays empty until Form_Load fills it.
Form26::Form26() : FormBase(QStringLiteral("Form26"), QStringLiteral("管道/设备绝热"), 4890, 5475) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 50, 45, 4800, 2200);
    Combo1 = captionedList(Frame1, Label1, "Label1", QStringLiteral("绝热形式"), "Combo1", 100, 500, 2200);
    Combo2 = captionedList(Frame1, Label2, "Label2", QStringLiteral("绝热材料"), "Combo2", 2500, 500, 2200);
    // The catalogue's longest material names ("钢丝网骨架PE复合管PN2.0MPa") show whole in a slightly
    // smaller type and a wider list; the wall conductivity, a number of four characters, needs less.
    Combo3 = captionedList(Frame1, Label3, "Label3", QStringLiteral("管道材质"), "Combo3", 100, 1150, 2700);
    QFont materialFont = Combo3->font();
    materialFont.setPointSizeF(8);
    Combo3->setFont(materialFont);
    Combo14 = captionedList(Frame1, Label14, "Label14", QStringLiteral("管道导热系数W/m·℃"), "Combo14", 2880, 1150,
                            1860);
    // Wide enough for "DN2000".
    Combo4 = captionedList(Frame1, Label4, "Label4", QStringLiteral("管径"), "Combo4", 100, 1800, 1100);
    Combo5 = captionedList(Frame1, Label5, "Label5", QStringLiteral("介质温度℃"), "Combo5", 1300, 1800, 1000);
    Combo6 = captionedList(Frame1, Label6, "Label6", QStringLiteral("环境温度℃"), "Combo6", 2500, 1800, 1000);
    Combo15 = captionedList(Frame1, Label15, "Label15", QStringLiteral("露点温度℃"), "Combo15", 3700, 1800, 1000);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 50, 2300, 4800, 2200);
    Text5 = captionedBox(Frame2, Label16, "Label16", QStringLiteral("管道/设备表面温度℃"), "Text5", QStringLiteral("0"),
                         100, 500);
    Text3 = captionedBox(Frame2, Label17, "Label17", QStringLiteral("绝热层导热系数W/m·℃"), "Text3",
                         QStringLiteral("0"), 2500, 500);
    Text1 = captionedBox(Frame2, Label18, "Label18", QStringLiteral("绝热层厚度mm"), "Text1", QStringLiteral("0"), 100,
                         1150);
    Text2 = captionedBox(Frame2, Label19, "Label19", QStringLiteral("绝热层表面温度℃"), "Text2", QString(), 2500, 1150);
    Text4 = captionedBox(Frame2, Label20, "Label20", QStringLiteral("绝热层热量损失W/m2"), "Text4", QString(), 100,
                         1800);
    Text6 = captionedBox(Frame2, Label21, "Label21", QStringLiteral("保温管道外径mm"), "Text6", QString(), 2500, 1800);

    Frame3 = frame(c, "Frame3", QString(), 50, 4500, 3750, 915);
    // The three caption labels made here get their text from CreditFooter in Form_Load.
    qm::creditLines(Frame3, 100, 120, 250, 3550, 240, caption1, caption2, caption3);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 3900, 4590, 900, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3900, 5040, 900, 375);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    // Below the client area: never seen, only read.
    Frame4 = frame(c, "Frame4", QStringLiteral("设计参数"), 45, 6255, 4800, 2850);
    Combo11 = captionedList(Frame4, Label11, "Label11", QStringLiteral("表面热损"), "Combo11", 100, 500, 1000);
    Combo12 = captionedList(Frame4, Label12, "Label12", QStringLiteral("最大热损"), "Combo12", 1300, 500, 1000);
    Combo13 = captionedList(Frame4, Label13, "Label13", QStringLiteral("防结露系数"), "Combo13", 2500, 500, 1000);
    Combo9 = captionedList(Frame4, Label9, "Label9", QStringLiteral("λ1"), "Combo9", 3700, 500, 1000);
    Combo10 = captionedList(Frame4, Label10, "Label10", QStringLiteral("λ2"), "Combo10", 100, 1150, 1000);
    Combo7 = captionedList(Frame4, Label7, "Label7", QStringLiteral("保温层厚度"), "Combo7", 1300, 1150, 1000);

    计算器 = addCalculatorMenu();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form26::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form26::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form26::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form26::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form26::Combo5_Click);
    connect(Command1, &QPushButton::clicked, this, &Form26::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form26::Command2_Click);
}

// Every list, including the hidden ones, is filled before any row is chosen, because choosing a
// row in Combo1, Combo2, Combo3 or Combo5 sets rows in other lists.
void Form26::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    for (const QString& item : caseNames())
        AddItem(Combo1, item);
    for (const QString& item : materialNames())
        AddItem(Combo2, item);
    // Combo3 copies the catalogue's material list item for item, so a row in Combo3 is the same
    // row in the catalogue; Combo3_Click and Command1_Click rely on this when they pass the index
    // across.
    const Pipe* catalogue = form<Pipe>();
    const int materials = ListCount(catalogue->Combo1);
    for (int i = 0; i < materials; ++i)
        AddItem(Combo3, List(catalogue->Combo1, i));
    for (const QString& item : mediumTemperatures())
        AddItem(Combo5, item);
    for (const QString& item : temperatureRange(-50, 50, 0.5))
        AddItem(Combo6, item);
    for (const QString& item : ThicknessCandidateList())
        AddItem(Combo7, item);
    for (const QString& item : materialConductivitiesAtZero())
        AddItem(Combo9, item);
    for (const QString& item : materialConductivityRises())
        AddItem(Combo10, item);
    for (const QString& item : caseSurfaceCoefficients())
        AddItem(Combo11, item);
    for (const QString& item : allowedHeatLosses())
        AddItem(Combo12, item);
    for (const QString& item : materialCondensationFactors())
        AddItem(Combo13, item);
    for (const QString& item : PipeWallConductivityList())
        AddItem(Combo14, item);
    for (const QString& item : temperatureRange(10, 40, 0.5))
        AddItem(Combo15, item);

    // Only visible lists get a row here; the hidden lists take their rows from the handlers of the
    // lists they follow.
    setListIndex(Combo1, 0);
    setListIndex(Combo2, 0);
    setListIndex(Combo3, 0);
    setListIndex(Combo4, 0);
    setListIndex(Combo5, 2);
    setListIndex(Combo6, 110);
    setListIndex(Combo15, 38);
}

// The case's surface coefficient, and only the inputs the case uses stay enabled.
void Form26::Combo1_Click() {
    // The case row is also the αs row, so Combo11 must list coefficients in the same order as
    // caseNames.
    const int row = ListIndex(Combo1);
    setListIndex(Combo11, row);
    // Rows 0, 1 and 4 are pipe cases, and rows 0 to 3 are heat-loss cases. For example, row 3
    // disables both the pipe inputs and the dew point, while row 4 enables both.
    const bool pipe = isPipeCase(row);
    for (QWidget* input : std::initializer_list<QWidget*>{Combo3, Combo4, Combo14, Text6})
        input->setEnabled(pipe);
    Combo15->setEnabled(!isHeatLossCase(row));
}

void Form26::Combo2_Click() {
    // One material row selects λ0, b and K at once, so these three lists must follow the order of
    // materialNames.
    const int row = ListIndex(Combo2);
    setListIndex(Combo9, row);
    setListIndex(Combo10, row);
    setListIndex(Combo13, row);
}

// Makes the material current in the catalogue, lists its sizes from the first, and presets the wall
// conductivity by the material's name (the steel-mesh composites have none and leave it as it is).
void Form26::Combo3_Click() {
    // The catalogue's material is set first because its size list is read only after that, so the
    // sizes belong to the material chosen here.
    Pipe* catalogue = form<Pipe>();
    setListIndex(catalogue->Combo1, ListIndex(Combo3));
    Clear(Combo4);
    const int sizes = ListCount(catalogue->Combo2);
    for (int i = 0; i < sizes; ++i)
        AddItem(Combo4, List(catalogue->Combo2, i));
    setListIndex(Combo4, 0);
    // An empty preset leaves Combo14 on whatever text it had.
    const QString preset = wallConductivityPreset(Text(Combo3));
    if (!preset.isEmpty())
        setText(Combo14, preset);
}

// Nothing follows a size change; the diameters are read from the catalogue only when 计算 is
// pressed.
void Form26::Combo4_Click() {}

void Form26::Combo5_Click() {
    // The medium temperature row is also the [Q] row, so both lists must keep the same order.
    setListIndex(Combo12, ListIndex(Combo5));
}

void Form26::Command1_Click() {
    ThicknessInputs in;
    in.insulationCase = ListIndex(Combo1);
    in.medium = Text(Combo5);
    in.ambient = Text(Combo6);
    in.dewPoint = Text(Combo15);
    // Each number comes from list text through valueOf, so an empty or non-numeric item reads as
    // 0. For example, an empty allowed-loss item gives [Q] = 0.
    in.surfaceCoefficient = valueOf(Text(Combo11));
    in.allowedLoss = valueOf(Text(Combo12));
    in.conductivityAtZero = valueOf(Text(Combo9));
    in.conductivityRise = valueOf(Text(Combo10));
    in.condensationFactor = valueOf(Text(Combo13));
    in.wallConductivity = valueOf(Text(Combo14));
    // Equipment cases keep both diameters at 0.
    if (isPipeCase(in.insulationCase)) {
        // Another window may have chosen another material in the shared catalogue meanwhile.
        Pipe* catalogue = form<Pipe>();
        setListIndex(catalogue->Combo1, ListIndex(Combo3));
        const int row = ListIndex(Combo4);
        // The outer diameter comes from the catalogue's Combo7 and the inner from its Combo3. Both
        // are read at Combo4's row, which matches the catalogue row for row.
        in.outerDiameter = valueOf(List(catalogue->Combo7, row));
        in.innerDiameter = valueOf(List(catalogue->Combo3, row));
    }
    // The candidates keep the list's order, and the first one that meets the criterion wins, so
    // this order decides the answer.
    const int candidates = ListCount(Combo7);
    for (int i = 0; i < candidates; ++i)
        in.candidates << List(Combo7, i);

    const ThicknessResult result = insulationThickness(in);
    // The result boxes are cleared before the message, so no earlier result stays beside the
    // refused temperature.
    if (result.outcome == ThicknessOutcome::NoAllowedLoss) {
        // Nothing of an earlier calculation stays beside the refused medium temperature.
        for (QLineEdit* box : {Text5, Text3, Text1, Text2, Text4, Text6})
            box->clear();
        TitledMessageBox(this, QStringLiteral("介质温度%1℃的最大允许热损失为0，不能按最大允许热损失法计算，请重新选择介质温度！")
                                   .arg(in.medium));
        Combo5->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The result is written for every remaining outcome, including CondensationCertain and
    // NoCandidate, so those messages appear over freshly filled boxes.
    Text5->setText(result.surfaceTemperature);
    Text3->setText(result.insulationConductivity);
    Text1->setText(result.thickness);
    Text2->setText(result.outerSurfaceTemperature);
    Text4->setText(result.heatLoss);
    Text6->setText(result.insulatedDiameter);
    if (result.outcome == ThicknessOutcome::CondensationCertain) {
        TitledMessageBox(this, QStringLiteral("露点温度不低于环境温度，必然结露，请重新选择露点温度或环境温度！"));
        Combo15->setFocus(Qt::OtherFocusReason);
    }
    if (result.outcome == ThicknessOutcome::NoCandidate)
        TitledMessageBox(this, QStringLiteral("所需绝热层厚度超过%1mm，请调整设计参数！").arg(in.candidates.value(candidates - 1)));
}

void Form26::Command2_Click() {
    Unload();
}

bool Form26::Form_Unload() {
    // Brings the home window back as this window unloads.
    showHome(true);
    return false;
}
