/*
 * Builds and runs the infiltration window Form13h. The constructor lays out the parameter frame,
 * the result frame and a footer, then connects the lists and buttons; Form_Load fills the lists
 * and picks their defaults. 计算 clears every result and checks the inputs it will read, then
 * computes in a chain. First come the storm intensity from the shared service and the rain depth.
 * If a catchment area is given, it adds runoff, first flush and collected volume; if the
 * infiltration area and time are both given, it adds infiltration. Discharge is computed only when
 * both of those branches ran. Each later step reads earlier results back from their boxes, so it
 * works with the shown, rounded values.
 */
#include "rain/infiltration_window.h"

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

// Frames sit 60 twips from the top and 60 twips apart. The footer gets 960 twips: its 900-twip
// frame plus a margin.
constexpr int kInputFrameHeight = frameHeight(5);
constexpr int kResultTop = 60 + kInputFrameHeight + 60;
constexpr int kResultFrameHeight = frameHeight(3);
constexpr int kFooterTop = kResultTop + kResultFrameHeight + 60;
constexpr int kHeight = kFooterTop + 960;

} // namespace

Form13h::Form13h() : FormBase(QStringLiteral("Form13h"), QStringLiteral("雨水入渗"), kWidth, kHeight) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), kFrameLeft, 60, kFrameWidth, kInputFrameHeight);
    Label1 = cityRowCaption(Frame1, "Label1", QStringLiteral("选择省份"), 0);
    Combo1 = cityRowList(Frame1, "Combo1", 0);
    Label2 = cityRowCaption(Frame1, "Label2", QStringLiteral("选择城市"), 1);
    Combo2 = cityRowList(Frame1, "Combo2", 1);
    Label3 = inputCaption(Frame1, "Label3", QStringLiteral("重现期"), 2, 0);
    // The return period starts at 2 years.
    Text12 = inputControl(new QLineEdit(QStringLiteral("2"), Frame1), "Text12", 2, 0);
    Label4 = inputCaption(Frame1, "Label4", QStringLiteral("汇水面积m2"), 0, 1);
    Text9 = inputControl(new QLineEdit(Frame1), "Text9", 0, 1);
    Label5 = inputCaption(Frame1, "Label5", QStringLiteral("历时类型"), 1, 1);
    Combo10 = inputControl(new QComboBox(Frame1), "Combo10", 1, 1);
    Label15 = inputCaption(Frame1, "Label15", QStringLiteral("降雨历时"), 2, 1);
    Text13 = inputControl(new QLineEdit(Frame1), "Text13", 2, 1);
    Label6 = inputCaption(Frame1, "Label6", QStringLiteral("场地类型"), 0, 2);
    Combo3 = inputControl(new QComboBox(Frame1), "Combo3", 0, 2);
    Label7 = inputCaption(Frame1, "Label7", QStringLiteral("雨量径流系数"), 1, 2);
    // These are editable one-line fields, so ψc, ψm and K can be typed over the value that a site
    // or soil selects.
    Combo4 = inputControl(new OneLineCombo(Frame1), "Combo4", 1, 2);
    Label8 = inputCaption(Frame1, "Label8", QStringLiteral("流量径流系数"), 2, 2);
    Combo5 = inputControl(new OneLineCombo(Frame1), "Combo5", 2, 2);
    Label9 = inputCaption(Frame1, "Label9", QStringLiteral("土壤类型"), 0, 3);
    Combo6 = inputControl(new QComboBox(Frame1), "Combo6", 0, 3);
    Label10 = inputCaption(Frame1, "Label10", QStringLiteral("渗透系数"), 1, 3);
    Combo7 = inputControl(new OneLineCombo(Frame1), "Combo7", 1, 3);
    Label11 = inputCaption(Frame1, "Label11", QStringLiteral("渗透面积m2"), 2, 3);
    Text11 = inputControl(new QLineEdit(Frame1), "Text11", 2, 3);
    Label12 = inputCaption(Frame1, "Label12", QStringLiteral("弃流厚度mm"), 0, 4);
    Combo8 = inputControl(new QComboBox(Frame1), "Combo8", 0, 4);
    Label13 = inputCaption(Frame1, "Label13", QStringLiteral("渗透时间s"), 1, 4);
    Text14 = inputControl(new QLineEdit(Frame1), "Text14", 1, 4);
    Label14 = inputCaption(Frame1, "Label14", QStringLiteral("安全系数"), 2, 4);
    Combo9 = inputControl(new QComboBox(Frame1), "Combo9", 2, 4);
    // Only these five boxes are limited to numeric keys. The editable combos accept any text,
    // which is why Command1 checks ψc and K as numbers.
    for (QLineEdit* input : {Text9, Text11, Text12, Text13, Text14})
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
    Label20 = resultCaption(Frame2, "Label20", QStringLiteral("弃流量m3"), 1, 1);
    Text10 = resultBox(Frame2, "Text10", 1, 1);
    Label21 = resultCaption(Frame2, "Label21", QStringLiteral("汇流量m3"), 2, 1);
    Text5 = resultBox(Frame2, "Text5", 2, 1);
    Label22 = resultCaption(Frame2, "Label22", QStringLiteral("渗透量m3"), 0, 2);
    Text4 = resultBox(Frame2, "Text4", 0, 2);
    Label23 = resultCaption(Frame2, "Label23", QStringLiteral("排放量m3"), 1, 2);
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

    // These connections are made before Form_Load runs, so any selection there that changes an
    // index already triggers its handler.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form13h::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form13h::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form13h::Combo3_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form13h::Combo6_Click);
    connect(Combo10, &QComboBox::currentIndexChanged, this, &Form13h::Combo10_Click);
    connect(Command1, &QPushButton::clicked, this, &Form13h::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13h::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13h::Command2_Click);
}

void Form13h::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    copyStormProvinces(Combo1);
    setListIndex(Combo1, 0);
    Fill(Combo3, siteItems());
    Fill(Combo4, volumetricRunoffItems());
    Fill(Combo5, flowRunoffItems());
    Fill(Combo6, soilItems());
    Fill(Combo7, permeabilityItems());
    Fill(Combo8, firstFlushDepthItems());
    Fill(Combo9, infiltrationSafetyFactorItems());
    Fill(Combo10, durationUnitItems());
    setListIndex(Combo3, 0);
    setListIndex(Combo6, 0);
    // The default first-flush and safety-factor rows are picked by index. They therefore depend on
    // the order of firstFlushDepthItems and infiltrationSafetyFactorItems.
    setListIndex(Combo8, 4);
    setListIndex(Combo9, 6);
    setListIndex(Combo10, 0);
}

// --- Lists ---

void Form13h::Combo1_Click() {
    mirrorStormProvince(Combo1, Combo2);
}

void Form13h::Combo2_Click() {
    mirrorStormCity(Combo2);
}

void Form13h::Combo3_Click() {
    showSiteCoefficients(Combo3, Combo4, Combo5);
}

void Form13h::Combo6_Click() {
    const int row = ListIndex(Combo6);
    // A row of -1 means nothing is selected, and K is left as it is. Otherwise the permeability
    // row with the same index is shown, so soilItems and permeabilityItems must stay in the same
    // order.
    if (row >= 0)
        showRow(Combo7, row);
}

void Form13h::Combo10_Click() {
    // For example, with the unit "Min" the caption reads "降雨历时Min".
    Label15->setText(QStringLiteral("降雨历时") + Text(Combo10));
}

// --- 计算 ---

void Form13h::Command1_Click() {
    // Results of earlier inputs go first: whatever this run does not compute stays empty.
    for (QLineEdit* result : {Text2, Text16, Text8, Text3, Text10, Text5, Text4, Text15})
        result->clear();
    // P and the duration are required. The catchment area and the infiltration inputs are optional
    // and only switch branches on or off.
    if (!RequireInput(Text12, QStringLiteral("请输入重现期！")) ||
        !RequireInput(Text13, QStringLiteral("请输入降雨历时！")))
        return;

    // Every input that this run reads must be a number before anything is written.
    const bool areaGiven = !Text9->text().isEmpty();
    // Infiltration needs both As and ts. If either box is empty, K is not checked and neither
    // infiltration nor discharge is computed.
    const bool infiltrationGiven = !Text11->text().isEmpty() && !Text14->text().isEmpty();
    // Returns the duration as a number. An empty result ends the run with every result box still
    // empty.
    const auto duration = checkStormInputs(Text12, Text9, Text13, Combo4);
    if (!duration)
        return;
    if (infiltrationGiven) {
        if (!RequireNumber(Combo7, Combo7->currentText(), QStringLiteral("渗透系数不是有效的数字，请重新输入！")) ||
            !RequireNumber(Text11, QStringLiteral("渗透面积不是有效的数字，请重新输入！")) ||
            !RequireNumber(Text14, QStringLiteral("渗透时间不是有效的数字，请重新输入！")))
            return;
    }
    // Row 1 of Combo10 is hours.
    const bool inHours = ListIndex(Combo10) == 1;

    // Storm intensity from the shared service, for this window's city.
    const QString minutes = inHours ? FullPrecision(*duration * 60) : Text13->text();
    // The service takes minutes: 1.5 hours are passed as "90", while a duration already in minutes
    // goes on as typed. The call fills Text2 and Text16, and the value it returns feeds the depth.
    const std::optional<double> shownQ = writeStormIntensity(Combo1, Combo2, Text12->text(), minutes, Text2, Text16);
    if (!shownQ)
        return;
    const double depth = inHours ? rainDepthOverHours(*shownQ, *duration) : rainDepthOverMinutes(*shownQ, *duration);
    // Whenever a writeResult here returns false, the run ends and the later boxes stay empty.
    if (!writeResult(Text8, depth, u"0.0"))
        return;

    // Runoff, first flush and the collected rest.
    if (areaGiven) {
        // These parse results are dereferenced without a check. Text9 and Combo4 went through
        // checkStormInputs above, and Combo8 only offers its list rows.
        const double area = *ParseNumber(Text9->text());
        const double psi = *ParseNumber(Combo4->currentText());
        const double firstFlush = *ParseNumber(Text(Combo8));
        // Runoff uses the depth as shown with one decimal, so a depth of 12.34 shown as "12.3" is
        // worked on as 12.3. The collected volume likewise comes from the shown runoff and first
        // flush.
        if (!writeResult(Text3, runoffVolume(*shownNumber(Text8), area, psi), u"0.00") ||
            !writeResult(Text10, firstFlushVolume(area, firstFlush), u"0.00") ||
            !writeResult(Text5, collectedVolume(*shownNumber(Text3), *shownNumber(Text10)), {}))
            return;
    }

    // What the soil takes up.
    if (!infiltrationGiven)
        return;
    // α comes from the fixed list, while K is the text in the editable field, checked above.
    const double alpha = *ParseNumber(Text(Combo9));
    const double K = *ParseNumber(Combo7->currentText());
    const double seconds = *ParseNumber(Text14->text());
    if (!writeResult(Text4, infiltrationVolume(alpha, K, *ParseNumber(Text11->text()), seconds), u"0.00"))
        return;

    // Discharge: only once a collected volume has been computed, which needs a catchment area.
    const std::optional<double> collected = shownNumber(Text5);
    // Text5 was cleared at the start and is set only in the area branch, so without a catchment
    // area there is no discharge.
    if (!collected)
        return;
    // Discharge is worked from the collected volume and the infiltration volume as shown in Text4.
    writeResult(Text15, dischargeVolume(*collected, *shownNumber(Text4)), {});
}

// --- 查看, 返回 ---

void Form13h::Command3_Click() {
    // The report names K together with its unit, which Label10 does not show.
    const QString k = Label10->text() + QStringLiteral("(10⁻⁸m/s)");
    // Each inner list is one group of caption and value pairs. The captions are read from the
    // labels, so Label15 carries the unit chosen in Combo10.
    ReportToViewer(volumeReport({
        {{Label1->text(), Text(Combo1)}, {Label2->text(), Text(Combo2)}},
        {{Label3->text(), Text12->text()}, {Label15->text(), Text13->text()}, {Label4->text(), Text9->text()}},
        {{Label6->text(), Text(Combo3)}, {Label7->text(), Combo4->currentText()}, {Label8->text(), Combo5->currentText()}},
        {{Label12->text(), Text(Combo8)}},
        {{Label9->text(), Text(Combo6)}, {k, Combo7->currentText()}, {Label11->text(), Text11->text()},
         {Label13->text(), Text14->text()}, {Label14->text(), Text(Combo9)}},
        {{Label16->text(), Text2->text()}, {Label17->text(), Text16->text()}, {Label18->text(), Text8->text()}},
        {{Label19->text(), Text3->text()}, {Label20->text(), Text10->text()}, {Label21->text(), Text5->text()}},
        {{Label22->text(), Text4->text()}, {Label23->text(), Text15->text()}},
    }));
}

void Form13h::Command2_Click() {
    ReturnToHome();
}

bool Form13h::Form_Unload() {
    showHome(true);
    return false;
}
