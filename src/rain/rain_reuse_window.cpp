/*
 * Builds and runs the rainwater reuse window. The constructor lays out the design-parameter,
 * result and footer frames and wires the handlers, and Form_Load fills the lists. 计算 clears every
 * result, checks the inputs and asks the shared storm service for the intensity. It then chains
 * the volume steps, each reading the value the previous step displayed. 查看 turns caption and value
 * pairs into a report for the viewer, and 返回 or the close box brings the main window back.
 */
#include "rain/rain_reuse_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "rain/one_line_combo.h"
#include "rain/rain_volumes.h"
#include "rain/site_tables.h"
#include "rain/storm_lists.h"
#include "rain/volume_inputs.h"
#include "rain/volume_layout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;
using namespace qm::rain;

namespace {

using namespace qm::rain::volume_layout;

// Frame heights come from the shared volume layout by row count: four input rows and three result
// rows, each frame starting 60 twips below the one above.
constexpr int kInputFrameHeight = frameHeight(4);
constexpr int kResultTop = 60 + kInputFrameHeight + 60;
constexpr int kResultFrameHeight = frameHeight(3);
constexpr int kFooterTop = kResultTop + kResultFrameHeight + 60;
// 960 covers the 900-twip footer frame plus a 60-twip margin below it.
constexpr int kHeight = kFooterTop + 960;

} // namespace

Form13I::Form13I() : FormBase(QStringLiteral("Form13I"), QStringLiteral("雨水回用"), kWidth, kHeight) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), kFrameLeft, 60, kFrameWidth, kInputFrameHeight);
    Label1 = cityRowCaption(Frame1, "Label1", QStringLiteral("选择省份"), 0);
    Combo1 = cityRowList(Frame1, "Combo1", 0);
    Label2 = cityRowCaption(Frame1, "Label2", QStringLiteral("选择城市"), 1);
    Combo2 = cityRowList(Frame1, "Combo2", 1);
    Label3 = inputCaption(Frame1, "Label3", QStringLiteral("重现期"), 2, 0);
    Text12 = inputControl(new QLineEdit(QStringLiteral("2"), Frame1), "Text12", 2, 0);
    Label4 = inputCaption(Frame1, "Label4", QStringLiteral("汇水面积m2"), 0, 1);
    Text9 = inputControl(new QLineEdit(Frame1), "Text9", 0, 1);
    Label15 = inputCaption(Frame1, "Label15", QStringLiteral("降雨历时H"), 1, 1);
    Text13 = inputControl(new QLineEdit(QStringLiteral("24"), Frame1), "Text13", 1, 1);
    // The duration stays at 24 hours because the window computes only the 24-hour storm; the box
    // is still checked and read like the others.
    Text13->setReadOnly(true);
    Label12 = inputCaption(Frame1, "Label12", QStringLiteral("弃流厚度mm"), 2, 1);
    Combo8 = inputControl(new QComboBox(Frame1), "Combo8", 2, 1);
    Label6 = inputCaption(Frame1, "Label6", QStringLiteral("场地类型"), 0, 2);
    Combo3 = inputControl(new QComboBox(Frame1), "Combo3", 0, 2);
    Label7 = inputCaption(Frame1, "Label7", QStringLiteral("雨量径流系数"), 1, 2);
    Combo4 = inputControl(new OneLineCombo(Frame1), "Combo4", 1, 2);
    Label8 = inputCaption(Frame1, "Label8", QStringLiteral("流量径流系数"), 2, 2);
    Combo5 = inputControl(new OneLineCombo(Frame1), "Combo5", 2, 2);
    Label11 = inputCaption(Frame1, "Label11", QStringLiteral("最高日用水量m3"), 0, 3);
    Text11 = inputControl(new QLineEdit(Frame1), "Text11", 0, 3);
    // The four typed boxes select their whole text on entry and filter keys to numeric input, the
    // read-only duration box included.
    for (QLineEdit* input : {Text9, Text11, Text12, Text13})
        behave(input, SelectAllText | NumericKeyFilter);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), kFrameLeft, kResultTop, kFrameWidth, kResultFrameHeight);
    Label16 = resultCaption(Frame2, "Label16", QStringLiteral("暴雨强度L/s·ha"), 0, 0);
    Text2 = resultBox(Frame2, "Text2", 0, 0);
    Label17 = resultCaption(Frame2, "Label17", QStringLiteral("暴雨强度（mm/H）"), 1, 0);
    Text16 = resultBox(Frame2, "Text16", 1, 0);
    Label18 = resultCaption(Frame2, "Label18", QStringLiteral("历时降雨厚度mm"), 2, 0);
    Text8 = resultBox(Frame2, "Text8", 2, 0);
    Label19 = resultCaption(Frame2, "Label19", QStringLiteral("径流总量m3"), 0, 1);
    Text3 = resultBox(Frame2, "Text3", 0, 1);
    Label22 = resultCaption(Frame2, "Label22", QStringLiteral("可回用量m3"), 1, 1);
    Text4 = resultBox(Frame2, "Text4", 1, 1);
    Label20 = resultCaption(Frame2, "Label20", QStringLiteral("弃流量m3"), 2, 1);
    Text10 = resultBox(Frame2, "Text10", 2, 1);
    Label21 = resultCaption(Frame2, "Label21", QStringLiteral("集水池m3"), 0, 2);
    Text5 = resultBox(Frame2, "Text5", 0, 2);
    Label23 = resultCaption(Frame2, "Label23", QStringLiteral("清水池m3"), 1, 2);
    Text15 = resultBox(Frame2, "Text15", 1, 2);

    // Footer: credit lines on the left, a large square 计算 in the middle, 查看 above 返回 on the right.
    Frame3 = frame(c, "Frame3", QString(), kFrameLeft, kFooterTop, 3780, 900);
    qm::creditLines(Frame3, 120, 150, 240, 3540, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 4080, kFooterTop + 30, 900, 840);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 5160, kFooterTop + 30, 1440, 390);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5160, kFooterTop + 480, 1440, 390);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    // The list handlers hang on currentIndexChanged, so they also run when Form_Load selects
    // indices in code, which is how the city list and the site coefficients are first filled.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form13I::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form13I::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form13I::Combo3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form13I::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13I::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13I::Command2_Click);
}

void Form13I::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    copyStormProvinces(Combo1);
    // Index 0 first and index 1 after the other lists are filled: the index is then sure to
    // change, so Combo1_Click runs for the entry at index 1.
    setListIndex(Combo1, 0);
    Fill(Combo3, siteItems());
    Fill(Combo4, volumetricRunoffItems());
    Fill(Combo5, flowRunoffItems());
    Fill(Combo8, firstFlushDepthItems());
    setListIndex(Combo1, 1);
    setListIndex(Combo3, 0);
    setListIndex(Combo8, 4);
}

// --- Lists ---

void Form13I::Combo1_Click() {
    // The province chosen here is mirrored into the storm service and its cities are copied into
    // Combo2.
    mirrorStormProvince(Combo1, Combo2);
}

void Form13I::Combo2_Click() {
    // The chosen city is mirrored into the storm service, so the intensity is computed for it.
    mirrorStormCity(Combo2);
}

void Form13I::Combo3_Click() {
    // The site type fills ψc and ψm from the site table; both lists stay editable afterwards.
    showSiteCoefficients(Combo3, Combo4, Combo5);
}

// --- 计算 ---

void Form13I::Command1_Click() {
    // Results of earlier inputs go first: whatever this run does not compute stays empty.
    for (QLineEdit* result : {Text2, Text16, Text8, Text3, Text4, Text10, Text5, Text15})
        result->clear();
    // A missing return period stops the run before any other check, with every result box already
    // empty.
    if (!RequireInput(Text12, QStringLiteral("请输入重现期！")))
        return;

    // Every input that this run reads must be a number before anything is written.
    const bool areaGiven = !Text9->text().isEmpty();
    // Both flags are taken before the checks, so the later optional steps know whether to compute
    // the volumes and the clear-water tank.
    const bool useGiven = !Text11->text().isEmpty();
    // checkStormInputs looks at P, the area, the duration and ψc and gives the duration in hours;
    // when it gives nothing, the run stops.
    const auto hours = checkStormInputs(Text12, Text9, Text13, Combo4);
    if (!hours)
        return;
    if (useGiven &&
        !RequireNumber(Text11, QStringLiteral("最高日用水量不是有效的数字，请重新输入！")))
        return;

    // The 24-hour storm from the shared service, for this window's city.
    const std::optional<double> shownQ =
        writeStormIntensity(Combo1, Combo2, Text12->text(), FullPrecision(*hours * 60), Text2, Text16);
    // The depth is written with one decimal; a failed write ends the run with the later boxes
    // empty.
    if (!shownQ || !writeResult(Text8, rainDepthOverHours(*shownQ, *hours), u"0.0"))
        return;

    // Runoff, its reusable part, the first flush and the collection tank.
    if (areaGiven) {
        // Text9 and Combo4 went through checkStormInputs above, and the first-flush depth comes
        // from its filled list, so these parses are expected to hold numbers.
        const double area = *ParseNumber(Text9->text());
        const double psi = *ParseNumber(Combo4->currentText());
        const double firstFlush = *ParseNumber(Text(Combo8));
        // Each step reads its inputs back from the boxes already written, so later volumes build
        // on the rounded values shown: W from H, Wr from W, and Wc from W and Wf.
        if (!writeResult(Text3, runoffVolume(*shownNumber(Text8), area, psi), u"0.00") ||
            !writeResult(Text4, reusableVolume(*shownNumber(Text3)), u"0.00") ||
            !writeResult(Text10, firstFlushVolume(area, firstFlush), u"0.00") ||
            !writeResult(Text5, collectedVolume(*shownNumber(Text3), *shownNumber(Text10)), {}))
            return;
    }

    // The clear-water tank, and the use against the runoff once a runoff has been computed.
    if (!useGiven)
        return;
    const double dailyUse = *ParseNumber(Text11->text());
    if (!writeResult(Text15, clearWaterTankVolume(dailyUse), u"0.00"))
        return;
    // Text3 stays empty when no area was given; only the clear-water tank is shown then, without
    // comparing use and runoff.
    const std::optional<double> runoff = shownNumber(Text3);
    if (!runoff)
        return;
    // A runoff of zero or less cannot be compared, so the user is asked to check the area and ψc
    // instead.
    if (*runoff <= 0) {
        TitledMessageBox(this, QStringLiteral("径流总量为0，无法比较用水量与集水量，请检查汇水面积及径流系数！"));
        return;
    }
    // The warning only informs; every written result stays.
    if (dailyUseSmallAgainstRunoff(dailyUse, *runoff))
        TitledMessageBox(this, QStringLiteral("设计用水量偏小，或集水面偏大！"));
}

// --- 查看, 返回 ---

void Form13I::Command3_Click() {
    // The rows follow the frames' order in caption and value pairs, with captions read from the
    // labels, so the report uses the captions the window shows.
    ReportToViewer(volumeReport({
        {{Label1->text(), Text(Combo1)}, {Label2->text(), Text(Combo2)}},
        {{Label3->text(), Text12->text()}, {Label15->text(), Text13->text()}, {Label4->text(), Text9->text()}},
        {{Label6->text(), Text(Combo3)}, {Label7->text(), Combo4->currentText()}, {Label8->text(), Combo5->currentText()}},
        {{Label12->text(), Text(Combo8)}, {Label11->text(), Text11->text()}},
        {{Label16->text(), Text2->text()}, {Label17->text(), Text16->text()}, {Label18->text(), Text8->text()}},
        {{Label19->text(), Text3->text()}, {Label22->text(), Text4->text()}, {Label20->text(), Text10->text()}},
        {{Label21->text(), Text5->text()}, {Label23->text(), Text15->text()}},
    }));
}

void Form13I::Command2_Click() {
    ReturnToHome();
}

// The close box brings the main window back in the same way as 返回.
bool Form13I::Form_Unload() {
    showHome(true);
    return false;
}
