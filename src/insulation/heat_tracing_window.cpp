/*
 * Builds the electric heat-tracing window, fills its lists from the insulation tables, and runs
 * the tracing-power calculation when 计  算 is pressed. Each hidden list in Frame4 has the same row
 * order as a visible list: Combo9 and Combo10 follow Combo1, Combo11 follows Combo5, and Combo8
 * follows Combo3. The click handlers copy the visible list's index into its hidden partner.
 * Command1_Click then reads each design value from the text of the hidden row. Form_Load fills
 * every list before it sets any index, so a mirrored index always lands on rows that already
 * exist.
 */
#include "insulation/heat_tracing_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "insulation/heat_tracing.h"
#include "insulation/insulation_data.h"
#include "insulation/number_texts.h"

using namespace qm;
using namespace qm::insulation;

namespace {

// Places a caption 250 units above the control it names, with the same left edge and width and a
// height of 240; a control at top 500 gets its caption at 250.
QLabel* captionAbove(QWidget* frame, const char* name, const QString& text, int left, int top, int width) {
    return label(frame, name, text, left, top - 250, width, 240);
}

} // namespace

Form26a::Form26a() : FormBase(QStringLiteral("Form26a"), QStringLiteral("管道/设备电伴热"), 4860, 3570) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 45, 45, 4800, 1600);
    Label2 = captionAbove(Frame1, "Label2", QStringLiteral("绝热材料"), 100, 500, 2200);
    Combo1 = list(Frame1, "Combo1", 100, 500, 2200);
    // The thickness list needs no more than three digits; the surroundings list takes the room it
    // leaves and a slightly smaller type, so that "地沟、室内" shows whole.
    Label3 = captionAbove(Frame1, "Label3", QStringLiteral("绝热厚度mm"), 2380, 500, 1075);
    Combo2 = list(Frame1, "Combo2", 2380, 500, 750);
    Label4 = captionAbove(Frame1, "Label4", QStringLiteral("环境条件"), 3540, 500, 1215);
    Combo5 = list(Frame1, "Combo5", 3540, 500, 1215);
    QFont surroundingsFont = Combo5->font();
    surroundingsFont.setPointSizeF(8);
    Combo5->setFont(surroundingsFont);
    Label5 = captionAbove(Frame1, "Label5", QStringLiteral("管道/设备"), 100, 1150, 1000);
    Combo6 = list(Frame1, "Combo6", 100, 1150, 1000);
    Label6 = captionAbove(Frame1, "Label6", QStringLiteral("管道规格"), 1300, 1150, 1000);
    Combo3 = list(Frame1, "Combo3", 1300, 1150, 1100); // wide enough for "DN2000"
    Label7 = captionAbove(Frame1, "Label7", QStringLiteral("介质温度℃"), 2500, 1150, 1000);
    Combo4 = list(Frame1, "Combo4", 2500, 1150, 1000);
    Label8 = captionAbove(Frame1, "Label8", QStringLiteral("极端温度℃"), 3700, 1150, 1000);
    // The ambient box starts with -11.7 ℃, so 计  算 works before anything is typed.
    Text4 = box(Frame1, "Text4", QStringLiteral("-11.7"), 3700, 1150, 1000, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 45, 1710, 4800, 900);
    Label1 = captionAbove(Frame2, "Label1", QStringLiteral("电伴热功率 W/m"), 100, 500, 2200);
    Text1 = box(Frame2, "Text1", QStringLiteral("0"), 100, 500, 2200, 300);
    Label10 = captionAbove(Frame2, "Label10", QStringLiteral("绝热材料导热系数 W/m·℃"), 2500, 500, 2280);
    Text2 = box(Frame2, "Text2", QString(), 2500, 500, 2200, 300);

    Frame3 = frame(c, "Frame3", QString(), 45, 2610, 3700, 915);
    qm::creditLines(Frame3, 100, 120, 250, 3500, 240, caption1, caption2, caption3);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 3900, 2700, 900, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3900, 3150, 900, 375);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    // Below the client area: never seen, only read.
    Frame4 = frame(c, "Frame4", QStringLiteral("设计参数"), 45, 6615, 3360, 2985);
    // Frame4 sits at top 6615, below the 3570-high client area, so its lists hold values but are
    // never shown.
    Label9 = captionAbove(Frame4, "Label9", QStringLiteral("λ1"), 100, 500, 1000);
    Combo9 = list(Frame4, "Combo9", 100, 500, 1000);
    Label11 = captionAbove(Frame4, "Label11", QStringLiteral("λ2"), 1200, 500, 1000);
    Combo10 = list(Frame4, "Combo10", 1200, 500, 1000);
    Label12 = captionAbove(Frame4, "Label12", QStringLiteral("散热系数"), 2300, 500, 1000);
    Combo11 = list(Frame4, "Combo11", 2300, 500, 1000);
    Label13 = captionAbove(Frame4, "Label13", QStringLiteral("外径"), 100, 1150, 1000);
    Combo8 = list(Frame4, "Combo8", 100, 1150, 1000);

    // The signed filter lets a minus sign through, because extreme ambient temperatures are often
    // below zero.
    behave(Text4, SelectAllText | SignedNumericKeyFilter);
    计算器 = addCalculatorMenu();

    // Only these four lists drive other controls; Combo2 and Combo4 are read directly when the
    // calculation runs.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form26a::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form26a::Combo3_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form26a::Combo5_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form26a::Combo6_Click);
    connect(Command1, &QPushButton::clicked, this, &Form26a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form26a::Command2_Click);
}

void Form26a::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    const auto fill = [](QComboBox* list, const QStringList& items) {
        for (const QString& item : items)
            AddItem(list, item);
    };
    // Each pair of parallel lists is filled from the same table in row order, which is what makes
    // index mirroring pick matching values.
    fill(Combo1, materialNames());
    fill(Combo2, TracingThicknessList());
    fill(Combo3, tracingPipeSizes());
    fill(Combo4, temperatureRange(-25, 150, 1));
    fill(Combo5, environmentNames());
    fill(Combo6, {QStringLiteral("管道"), QStringLiteral("设备")});
    fill(Combo8, tracingOutsideDiameters());
    fill(Combo9, materialConductivitiesAtZero());
    fill(Combo10, materialConductivityRises());
    fill(Combo11, environmentSurfaceCoefficients());

    // Row 12 is the last of the thirteen materials, 泡沫橡塑（PVC/NBR）.
    setListIndex(Combo1, 12);
    setListIndex(Combo2, 0);
    setListIndex(Combo5, 0);
    setListIndex(Combo6, 0);
    setListIndex(Combo3, 0);
    // Combo4 runs from -25 ℃ in steps of 1, so index 30 selects 5 ℃.
    setListIndex(Combo4, 30);
}

// Row i of the material table gives both λ0 and b, so both hidden lists take Combo1's index.
void Form26a::Combo1_Click() {
    setListIndex(Combo9, ListIndex(Combo1));
    setListIndex(Combo10, ListIndex(Combo1));
}

void Form26a::Combo3_Click() {
    setListIndex(Combo8, ListIndex(Combo3));
}

void Form26a::Combo5_Click() {
    setListIndex(Combo11, ListIndex(Combo5));
}

// Equipment has no pipe size; its power is per square metre of surface.
void Form26a::Combo6_Click() {
    // Row 0 is 管道 and row 1 is 设备.
    const bool pipe = ListIndex(Combo6) == 0;
    // Disabling the size list does not stop Command1_Click from reading Combo8; tracingPower
    // ignores the outside diameter when pipe is false.
    Combo3->setEnabled(pipe);
    Label1->setText(pipe ? QStringLiteral("电伴热功率（W/m）") : QStringLiteral("电伴热功率（W/m2）"));
}

void Form26a::Command1_Click() {
    // A refused calculation leaves no power or conductivity of earlier inputs beside the message.
    Text1->clear();
    Text2->clear();
    // The calculation only continues if RequireInput accepts the ambient box.
    if (!RequireInput(Text4, QStringLiteral("请输入数据！")))
        return;
    TracingInputs in;
    // Every design value is the number that the selected list text spells.
    in.medium = valueOf(Text(Combo4));
    // The ambient value is passed as the typed text, so tracingPower can refuse text that is not a
    // number, or a temperature below absolute zero.
    in.ambient = Text4->text();
    in.conductivityAtZero = valueOf(Text(Combo9));
    in.conductivityRise = valueOf(Text(Combo10));
    in.pipe = ListIndex(Combo6) == 0;
    in.outsideDiameter = valueOf(Text(Combo8));
    in.thickness = valueOf(Text(Combo2));
    in.surfaceCoefficient = valueOf(Text(Combo11));
    const TracingResult result = tracingPower(in);
    // tracingPower fills both texts only when it succeeds, so a refusal leaves the two boxes
    // cleared and shows the message below.
    if (result.conductivity)
        Text2->setText(*result.conductivity);
    if (result.power)
        Text1->setText(*result.power);
    if (!result.ok)
        TitledMessageBox(this, QStringLiteral("请确认数据准确性！"));
}

void Form26a::Command2_Click() {
    Unload();
}

bool Form26a::Form_Unload() {
    // Brings the home window back before this form closes.
    showHome(true);
    return false;
}
