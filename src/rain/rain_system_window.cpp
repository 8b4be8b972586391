/*
 * Builds and runs the roof and estimate face Form13a. The constructor lays out the design
 * parameters, results, footer and hidden working lists on the shared face and wires every handler;
 * Form_Load fills the preset lists. Choosing a mode applies its preset through applyMode, which
 * resets the inputs, the material list and the return period. 室外详算 hands over to Form13b, and
 * 屋面多斗排水 opens the suspended-pipe window Form13g. The weir window and the storm calculator are
 * loaded through the form registry.
 */
#include "rain/rain_system_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/twips.h"
#include "pipes/pipe_catalogue.h"
#include "rain/rain_tables.h"
#include "rain/storm_city_frame.h"
#include "rain/suspended_pipe_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Heights in twips of every caption and every box on this face.
constexpr int kCaptionHeight = 255;
constexpr int kBoxHeight = 315;

// Selects `index`, running the list's click handler also when the item is already selected.
template <class Handler>
void selectAndRun(QComboBox* combo, int index, Handler handler) {
    // The handler hangs on currentIndexChanged, which stays silent for an unchanged index; calling
    // it directly makes the preset's value be written in that case too.
    if (qm::ListIndex(combo) == index)
        handler();
    else
        qm::setListIndex(combo, index);
}

// The hidden working controls at 8040 twips and below lie beyond this client height.
constexpr int kHeight = 7920;
constexpr int kFrameLeft = qm::rain::kFaceFrameLeft;
constexpr int kFrameWidth = qm::rain::kFaceFrameWidth;

} // namespace

using namespace qm;
using namespace qm::rain;

Form13a::Form13a()
    : RainSystemFace(QStringLiteral("Form13a"), kHeight,
                     {"Form13a", "Label10", "Label13", "Label18", "3841×(1+0.85lgP)", "(T+17)^0.85"}) {
    QWidget* c = client();

    // City and mode frames, shared in form with the detailed face.
    Label10 = cityFrame_->provinceCaption;
    Label13 = cityFrame_->cityCaption;
    Label18 = cityFrame_->formulaCaption;
    // 屋面单斗排水 is checked at the start, matching the roof materials Form_Load puts in Combo5.
    Option1->setChecked(true);
    // The weir button sits in the right part of the mode frame, beside the four options.
    Command7 = button(Frame6, "Command7", QStringLiteral("溢流口"), 3600, 300, 960, 480);

    // Design parameters: three rows of three columns, each a caption over its control.
    Frame4 = frame(c, "Frame4", QStringLiteral("设计参数"), kFrameLeft, kBelowModeFrame + 60, kFrameWidth, 2280);
    // The third column holds the reference lists, whose items are the longest texts of the frame.
    const int col[] = {120, 1200, 2130};
    // Each column ends before the next one begins: 120+1020=1140 < 1200, 1200+870=2070 < 2130, and
    // 2130+2490=4620 stays within the 4695-twip frame.
    const int colWidths[] = {1020, 870, 2490};
    const int row[] = {240, 900, 1560};
    // The offset equals the caption height, so each box sits directly under its caption.
    const int boxOffset = 255;
    Label1 = label(Frame4, "Label1", QStringLiteral("汇水面积m2"), col[0], row[0], colWidths[0], kCaptionHeight);
    Text13 = box(Frame4, "Text13", QString(), col[0], row[0] + boxOffset, colWidths[0], kBoxHeight);
    Label2 = label(Frame4, "Label2", QStringLiteral("重现期(年)"), col[1], row[0], colWidths[1], kCaptionHeight);
    Text12 = box(Frame4, "Text12", QStringLiteral("2"), col[1], row[0] + boxOffset, colWidths[1], kBoxHeight);
    Label7 = label(Frame4, "Label7", QStringLiteral("重现期（参考）"), col[2], row[0], colWidths[2], kCaptionHeight);
    Combo10 = list(Frame4, "Combo10", col[2], row[0] + boxOffset, colWidths[2], kBoxHeight);
    // The longest presets ("车站、码头、机场基地2~5年") show whole in a slightly smaller type.
    QFont presetFont = Combo10->font();
    presetFont.setPointSizeF(8);
    Combo10->setFont(presetFont);
    Label9 = label(Frame4, "Label9", QStringLiteral("历降雨时Min"), col[0], row[1], colWidths[0], kCaptionHeight);
    Text11 = box(Frame4, "Text11", QStringLiteral("5"), col[0], row[1] + boxOffset, colWidths[0], kBoxHeight);
    Label11 = label(Frame4, "Label11", QStringLiteral("径流系数"), col[1], row[1], colWidths[1], kCaptionHeight);
    Text14 = box(Frame4, "Text14", QStringLiteral("1.0"), col[1], row[1] + boxOffset, colWidths[1], kBoxHeight);
    Label12 = label(Frame4, "Label12", QStringLiteral("径流系数（参考）"), col[2], row[1], colWidths[2], kCaptionHeight);
    Combo4 = list(Frame4, "Combo4", col[2], row[1] + boxOffset, colWidths[2], kBoxHeight);
    Label14 = label(Frame4, "Label14", QStringLiteral("安全系数"), col[0], row[2], colWidths[0], kCaptionHeight);
    Combo9 = list(Frame4, "Combo9", col[0], row[2] + boxOffset, colWidths[0], kBoxHeight);
    Label33 = label(Frame4, "Label33", QStringLiteral("管道数量"), col[1], row[2], colWidths[1], kCaptionHeight);
    Combo8 = list(Frame4, "Combo8", col[1], row[2] + boxOffset, colWidths[1], kBoxHeight);
    Label15 = label(Frame4, "Label15", QStringLiteral("管道材质"), col[2], row[2], colWidths[2], kCaptionHeight);
    Combo5 = list(Frame4, "Combo5", col[2], row[2] + boxOffset, colWidths[2], kBoxHeight);
    behave(Text13, SelectAllText | NumericKeyFilter);
    // P and the duration also clear on a double-click; the area and ψ only select their text and
    // filter keys.
    behave(Text12, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    behave(Text11, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    behave(Text14, SelectAllText | NumericKeyFilter);

    // Results.
    Frame1 = frame(c, "Frame1", QStringLiteral("计算结果"), kFrameLeft, 5400, kFrameWidth, 1500);
    Label4 = label(Frame1, "Label4", QStringLiteral("暴雨强度（L/s·ha）"), 120, 270, 1680, kCaptionHeight);
    Text2 = box(Frame1, "Text2", QString(), 120, 525, 1560, kBoxHeight);
    Label22 = label(Frame1, "Label22", QStringLiteral("暴雨强度（mm/H）"), 1860, 270, 1620, kCaptionHeight);
    Text8 = box(Frame1, "Text8", QString(), 1860, 525, 840, kBoxHeight);
    Check1 = made(new QCheckBox(QStringLiteral("校核管径、流量"), Frame1), "Check1", 2820, 525, 1755, kBoxHeight);
    // Check1 stays disabled until a mode preset enables it.
    Check1->setEnabled(false);
    const int resultLeft[] = {120, 1245, 2370, 3495};
    const int resultWidth = 1065;
    Label34 = label(Frame1, "Label34", QStringLiteral("总流量L/s"), resultLeft[0], 900, resultWidth, kCaptionHeight);
    Text10 = box(Frame1, "Text10", QString(), resultLeft[0], 1155, resultWidth, kBoxHeight);
    Label3 = label(Frame1, "Label3", QStringLiteral("分区流量L/s"), resultLeft[1], 900, resultWidth, kCaptionHeight);
    Text4 = box(Frame1, "Text4", QString(), resultLeft[1], 1155, resultWidth, kBoxHeight);
    Label8 = label(Frame1, "Label8", QStringLiteral("雨水管径"), resultLeft[2], 900, resultWidth, kCaptionHeight);
    Text3 = box(Frame1, "Text3", QString(), resultLeft[2], 1155, resultWidth, kBoxHeight);
    Label20 = label(Frame1, "Label20", QStringLiteral("水力坡降‰"), resultLeft[3], 900, resultWidth, kCaptionHeight);
    Text5 = box(Frame1, "Text5", QString(), resultLeft[3], 1155, resultWidth, kBoxHeight);
    // Only 计算 writes the results, so the boxes take no typing.
    for (QLineEdit* result : {Text2, Text8, Text10, Text4, Text3, Text5})
        result->setReadOnly(true);
    // The gradient box and its caption stay hidden until a mode preset shows them.
    Text5->hide();
    Label20->hide();

    // Footer: credit lines, and the three buttons at its right.
    Frame7 = frame(c, "Frame7", QString(), kFrameLeft, 6960, 3240, 900);
    qm::creditLines(Frame7, 120, 150, 240, 3000, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3480, 6990, 630, 390);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 4185, 6990, 630, 390);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3480, 7470, 1335, 390);

    // Working controls of the roof calculation, never shown.
    Combo1 = list(c, "Combo1", 120, 8040, 1320, kBoxHeight);
    Combo2 = list(c, "Combo2", 1560, 8040, 1320, kBoxHeight);
    Combo7 = list(c, "Combo7", 3000, 8040, 1320, kBoxHeight);
    Text15 = box(c, "Text15", QStringLiteral("i"), 120, 8460, 1320, kBoxHeight);
    for (QWidget* working : std::initializer_list<QWidget*>{Combo1, Combo2, Combo7, Text15})
        working->hide();

    CalculatorMenu = addCalculatorMenu();
    StormCalculatorMenu = menuBar()->addAction(QStringLiteral("暴雨强度计算器"));
    StormCalculatorMenu->setObjectName(QStringLiteral("暴雨强度计算器"));

    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form13a::Combo4_Click);
    connect(Combo10, &QComboBox::currentIndexChanged, this, &Form13a::Combo10_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form13a::Combo5_Click);
    qm::onOptionClick(Option1, this, [this] { Option1_Click(); });
    qm::onOptionClick(Option2, this, [this] { Option2_Click(); });
    qm::onOptionClick(Option3, this, [this] { Option3_Click(); });
    qm::onOptionClick(Option4, this, [this] { Option4_Click(); });
    // Closing the detailed face leaves 室外详算 chosen here; choosing it again still brings that face back.
    qm::onOptionClickAgain(Option4, this, [this] { Option4_Click(); });
    // The filter catches double-clicks on Option2, which Qt radio buttons do not report by signal.
    Option2->installEventFilter(this);
    // toggled also fires when the tick is taken away; Check1_Click returns at once then.
    connect(Check1, &QCheckBox::toggled, this, &Form13a::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form13a::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13a::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13a::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &Form13a::Command7_Click);
    connect(StormCalculatorMenu, &QAction::triggered, this, &Form13a::StormCalculatorMenu_Click);
}

void Form13a::Form_Load() {
    // Every load starts without a custom storm formula.
    cityFrame_->clearCustomFormula();
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Fill(Combo4, surfaceItems());
    Fill(Combo5, roofPipeMaterials());
    setListIndex(Combo5, 0);
    cityFrame_->copyProvinces();
    Fill(Combo8, pipeCountItems());
    Fill(Combo9, safetyFactorItems());
    Fill(Combo10, returnPeriodItems());
    // Where these selections change the index, their handlers write ψ and P from the preset
    // entries.
    setListIndex(Combo4, 1);
    setListIndex(Combo8, 0);
    setListIndex(Combo9, 0);
    setListIndex(Combo10, 0);
}

// --- Presets ---

void Form13a::Combo4_Click() {
    // ψ is replaced by the value of the chosen surface; a value typed before is lost.
    Text14->setText(runoffCoefficientFor(Text(Combo4)));
}

void Form13a::Combo10_Click() {
    // A cleared list reports index -1; the guard keeps P as it stands then.
    if (ListIndex(Combo10) >= 0)
        Text12->setText(returnPeriodFor(Text(Combo10)));
}

// --- Modes ---

void Form13a::applyMode(RainMode mode) {
    // The mode's preset row sets the check button, the duration, P, ψ, the surface, the gradient's
    // visibility and the material family.
    const ModePreset& preset = modePreset(mode);
    Check1->setEnabled(preset.checkEnabled);
    Text11->setText(QString::fromUtf8(preset.duration));
    Text12->setText(QString::fromUtf8(preset.returnYears));
    Text14->setText(QString::fromUtf8(preset.psi));
    setListIndex(Combo4, preset.surface);
    Text5->setVisible(preset.gradientShown);
    Label20->setVisible(preset.gradientShown);
    // Combo5_Click leaves the working lists as they are for drainage materials, which have no
    // outlet rows.
    Clear(Combo5);
    for (const QString& material : preset.drainMaterials ? DrainPipeMaterials() : roofPipeMaterials())
        AddItem(Combo5, material);
    setListIndex(Combo5, 0);
    // The preset list writes P again, also when it already shows the preset.
    selectAndRun(Combo10, preset.returnPreset, [this] { Combo10_Click(); });
    // Multi-outlet mode needs h and L, so the suspended-pipe window opens with the mode.
    if (preset.showsSuspendedPipe)
        showSuspendedPipe();
}

void Form13a::Option1_Click() {
    applyMode(RainMode::SingleOutlet);
}

void Form13a::Option2_Click() {
    applyMode(RainMode::MultiOutlet);
}

// A double-click reopens the suspended-pipe window without applying the mode preset again.
void Form13a::Option2_DblClick() {
    showSuspendedPipe();
}

void Form13a::Option3_Click() {
    applyMode(RainMode::OutdoorEstimate);
}

void Form13a::Option4_Click() {
    // The detailed face keeps its own position; its first use loads it (and its segment input window).
    FormBase* detailed = forms().load(QStringLiteral("Form13b"));
    // A face that fails to load leaves this face shown and unchanged.
    if (!detailed)
        return;
    // The detailed face's own 室外详算 option is found by object name and ticked, so that face opens
    // in its mode.
    if (auto* mode = detailed->findChild<QRadioButton*>(QStringLiteral("Option4")))
        mode->setChecked(true);
    detailed->Show();
    // Hiding rather than unloading keeps this face's inputs for the way back.
    Hide();
}

void Form13a::showSuspendedPipe() {
    form<Form13g>()->Show();
}

bool Form13a::eventFilter(QObject* watched, QEvent* event) {
    // Every event is still passed on to the base filter, the double-click included.
    if (watched == Option2 && event->type() == QEvent::MouseButtonDblClick)
        Option2_DblClick();
    return FormBase::eventFilter(watched, event);
}

// --- Buttons and menus ---

void Form13a::Command7_Click() {
    // The weir window Form13f is loaded through the registry and shown only if that succeeds.
    if (FormBase* weir = forms().load(QStringLiteral("Form13f")))
        weir->Show();
}

void Form13a::StormCalculatorMenu_Click() {
    setWindowStateValue(1);
    // The storm calculator Form13J is shown only when the registry could load it.
    if (FormBase* calculator = forms().load(QStringLiteral("Form13J")))
        calculator->Show();
}
