/*
 * Builds and runs the swimming-pool heating window. Form_Load fills the water-temperature,
 * air-temperature and humidity lists from the vapour tables row for row. Picking a temperature
 * copies the matching row into the editable latent-heat, pb and pa lists, and the humidity chooses
 * which of three stacked pa lists is visible. 计算 validates every input in a fixed order, then
 * computes evaporation loss, conduction loss, daily make-up water, make-up heat (through the heat
 * calculator window run unseen), circulation flow, heater temperature difference and total heat.
 * Later steps read earlier results back from their shown, rounded texts.
 */
#include "hotwater/pool_window.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/required_number.h"
#include "common/twips.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/pool_heating.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace qm;

namespace {

// These are the left edges of the four input columns, 2310 apart, so each 2200-wide column leaves
// a 110 gap before the next.
constexpr int kColumn[4] = {150, 2460, 4770, 7080};
constexpr int kColumnWidth = 2200;
constexpr int kResultColumn[2] = {150, 4770};
// This equals what the result lambda returns for column 1, row 0 (270 + 0 × 600 + 255 = 525).
constexpr int kPaTop = 270 + 255; // the box under the pa label, first row of the results' right column

// Within each section, lines are separated by one blank line ("\n\n"). Between sections there are
// two blank lines ("\n\n\n").
QString poolReferenceText() {
    const QStringList sections[4] = {
        {QStringLiteral("1. 池水温度"), QStringLiteral("竞赛游泳池    25~27℃"),
         QStringLiteral("训练、宾馆、公共游泳池、跳水池    26~28℃"),
         QStringLiteral("造浪池、环流池、滑道池、休闲池    28~29℃"), QStringLiteral("蹼泳池    不低于23℃"),
         QStringLiteral("儿童池、戏水池    28~30℃"), QStringLiteral("按摩池    不超过40℃"),
         QStringLiteral("露天泳池有加热装置    26~28℃"), QStringLiteral("露天泳池无加热装置    22~23℃")},
        {QStringLiteral("2. 泳池补充水量"), QStringLiteral("竞赛池、训练池、跳水池    室内3~5% 露天5~10%"),
         QStringLiteral("多功能池、游乐池、公共泳池    室内5~10% 露天10~15%"),
         QStringLiteral("按摩池    公用10~15%"), QStringLiteral("儿童池、幼儿戏水池    室内不小于15% 露天不小于20%"),
         QStringLiteral("环流池    10~15%"), QStringLiteral("家庭游泳池    室内3% 露天5%"),
         QStringLiteral("直流补水    小时补水量不小于池水容积15%")},
        {QStringLiteral("3. 循环周期h"), QStringLiteral("竞赛池、训练池、公共池、露天池    4~6h"),
         QStringLiteral("跳水池、家庭游泳池    8~10h"), QStringLiteral("跳水、游泳合用池、大中学校游泳池    6~8h"),
         QStringLiteral("儿童池、环流池、气泡休闲池    2~4h"), QStringLiteral("幼儿戏水池    1~2h"),
         QStringLiteral("水力按摩池    公共池0.3~0.5h；专用池0.5~1.0h"), QStringLiteral("滑道池、探险池    6h"),
         QStringLiteral("教学池    8h")},
        {QStringLiteral("4. 池面风速"), QStringLiteral("室内0.2~0.5m/s，室外2~3m/s")},
    };
    QStringList joined;
    for (const QStringList& section : sections)
        joined << section.join(QStringLiteral("\n\n"));
    return joined.join(QStringLiteral("\n\n\n"));
}

// An editable one-line list: the user may overtype the looked-up value.
QComboBox* editableList(QWidget* parent, const char* name, int left, int top) {
    QComboBox* list = made(new QComboBox(parent), name, left, top, kColumnWidth, 315);
    list->setEditable(true);
    // With NoInsert, overtyped text is never added as an item. This keeps each list's rows aligned
    // with the temperature lists' rows, which Combo5_Click and Combo6_Click index by.
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

} // namespace

Form31::Form31() : FormBase(QStringLiteral("Form31"), QStringLiteral("泳池系统"), 9600, 7860) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 9360, 2880);
    // Input row r puts its caption at 270 + 600 r and its box or list 255 below. For example, row
    // 2 puts the caption at 1470 and the box at 1725.
    auto caption = [this](const char* name, const QString& text, int col, int row) {
        return label(Frame1, name, text, kColumn[col], 270 + row * 600, kColumnWidth, 255);
    };
    auto input = [this](const char* name, const QString& text, int col, int row) {
        return box(Frame1, name, text, kColumn[col], 270 + row * 600 + 255, kColumnWidth, 315);
    };
    auto pick = [this](const char* name, int col, int row) {
        return list(Frame1, name, kColumn[col], 270 + row * 600 + 255, kColumnWidth, 315);
    };
    Label3 = caption("Label3", QStringLiteral("池水温度"), 0, 0);
    Combo5 = pick("Combo5", 0, 0);
    Label4 = caption("Label4", QStringLiteral("环境温度"), 1, 0);
    Combo6 = pick("Combo6", 1, 0);
    Label9 = caption("Label9", QStringLiteral("相对湿度"), 2, 0);
    Combo1 = pick("Combo1", 2, 0);
    Label16 = caption("Label16", QStringLiteral("补水温度"), 3, 0);
    Text10 = input("Text10", QStringLiteral("4"), 3, 0);
    Label1 = caption("Label1", QStringLiteral("泳池面积m2"), 0, 1);
    Text1 = input("Text1", QStringLiteral("525"), 0, 1);
    Label2 = caption("Label2", QStringLiteral("泳池深度m"), 1, 1);
    Text2 = input("Text2", QStringLiteral("1.6"), 1, 1);
    Label5 = caption("Label5", QStringLiteral("循环周期h"), 2, 1);
    Text5 = input("Text5", QStringLiteral("6"), 2, 1);
    Label6 = caption("Label6", QStringLiteral("日补水量%"), 3, 1);
    Text6 = input("Text6", QStringLiteral("4"), 3, 1);
    Label7 = caption("Label7", QStringLiteral("循环系数α"), 0, 2);
    Text7 = input("Text7", QStringLiteral("1.05"), 0, 2);
    Label10 = caption("Label10", QStringLiteral("加热时间h"), 1, 2);
    Text9 = input("Text9", QStringLiteral("24"), 1, 2);
    Label14 = caption("Label14", QStringLiteral("池面风速"), 2, 2);
    Text3 = input("Text3", QStringLiteral("0.3"), 2, 2);
    Label15 = caption("Label15", QStringLiteral("气压比值B"), 3, 2);
    Text4 = input("Text4", QStringLiteral("1"), 3, 2);
    Check1 = made(new QCheckBox(QStringLiteral("分流量加热水量%"), Frame1), "Check1", kColumn[0], 2070, 2400, 255);
    Combo7 = list(Frame1, "Combo7", kColumn[1], 2040, kColumnWidth, 315);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 3060, 9360, 3300);
    // This places a result label in the given column and row and returns the top for the box under
    // it. Each result box therefore sits directly below its caption.
    auto result = [this](const char* labelName, QLabel*& resultLabel, const QString& text, int col, int row) {
        resultLabel = label(Frame2, labelName, text, kResultColumn[col], 270 + row * 600, 4400, 255);
        return 270 + row * 600 + 255;
    };
    Combo2 = editableList(Frame2, "Combo2", kResultColumn[0],
                          result("Label11", Label11, QStringLiteral("池水温度蒸发潜热kcal/kg"), 0, 0));
    Combo3 = editableList(Frame2, "Combo3", kResultColumn[0],
                          result("Label12", Label12, QStringLiteral("池水温度饱和蒸汽压pb mmHg"), 0, 1));
    result("Label13", Label13, QStringLiteral("环境温度蒸汽分压pa mmHg"), 1, 0);
    const char* paNames[3] = {"Combo4(0)", "Combo4(1)", "Combo4(2)"};
    // These offsets are only initial; Form_Load moves all three lists to the same spot.
    for (int i = 0; i < 3; ++i)
        Combo4[i] = editableList(Frame2, paNames[i], kResultColumn[1] + i * 300, kPaTop);
    auto resultBox = [this](const char* name, int col, int top) {
        return box(Frame2, name, QString(), kResultColumn[col], top, kColumnWidth, 315);
    };
    Text11 = resultBox("Text11", 1, result("Label17", Label17, QStringLiteral("水面蒸发损失kW"), 1, 1));
    Text12 = resultBox("Text12", 0, result("Label18", Label18, QStringLiteral("泳池、设备等传导损失kW"), 0, 2));
    Text13 = resultBox("Text13", 1, result("Label19", Label19, QStringLiteral("补充水加热热量kW"), 1, 2));
    Text16 = resultBox("Text16", 0, result("Label24", Label24, QStringLiteral("总耗热量kW"), 0, 3));
    Text14 = resultBox("Text14", 1, result("Label23", Label23, QStringLiteral("加热设备进出口温差"), 1, 3));
    Text15 = resultBox("Text15", 0, result("Label22", Label22, QStringLiteral("池水净化循环流量m3/h"), 0, 4));
    Text17 = resultBox("Text17", 1, result("Label20", Label20, QStringLiteral("泳池补充水量m3/d"), 1, 4));

    Frame3 = frame(c, "Frame3", QString(), 120, 6480, 7200, 1200);
    creditLines(Frame3, 120, 180, 300, 6900, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计  算"), 7680, 6540, 1440, 450);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 7680, 7140, 1440, 450);

    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    addMenuCommand("参考", QStringLiteral("取值参照表"), &Form31::PoolReferenceMenu_Click);
    addMenuCommand("耗热", QStringLiteral("耗热计算器"), &Form31::HeatCalculatorMenu_Click);

    // The humidity index picks which of the three pa lists is shown.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form31::Combo1_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form31::Combo5_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form31::Combo6_Click);
    // The user taking the temperature already shown puts overtyped table values back as well.
    connect(Combo5, &QComboBox::activated, this, &Form31::Combo5_Click);
    connect(Combo6, &QComboBox::activated, this, &Form31::Combo6_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form31::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form31::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form31::Command2_Click);
}

void Form31::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);

    // The three pa lists lie on top of each other; the humidity shows one of them.
    for (QComboBox* pa : Combo4)
        place(pa, kResultColumn[1], kPaTop, kColumnWidth, 315);
    Combo4[1]->setVisible(false);
    Combo4[2]->setVisible(false);
    Combo4[0]->setVisible(true);

    // The three humidity values match the three pressure columns of the air vapour table. Index i
    // of Combo1 shows Combo4[i].
    Fill(Combo1, {QStringLiteral("50"), QStringLiteral("55"), QStringLiteral("60")});
    // Filling in one loop keeps row i of the water temperature aligned with row i of the latent
    // heat and pb.
    for (const hotwater::PoolWaterVapourRow& row : hotwater::kPoolWaterVapourTable) {
        AddItem(Combo2, QString::fromLatin1(row.latentHeat));
        AddItem(Combo3, QString::fromLatin1(row.saturationPressure));
        AddItem(Combo5, QString::fromLatin1(row.celsius));
    }
    // Each air-temperature row adds its 50 %, 55 % and 60 % pressures to the three pa lists, so
    // all three share Combo6's row numbering.
    for (const hotwater::AirVapourPressureRow& row : hotwater::kAirVapourPressureTable) {
        AddItem(Combo6, QString::fromLatin1(row.celsius));
        for (std::size_t i = 0; i < 3; ++i)
            AddItem(Combo4[i], QString::fromLatin1(row.pressure[i]));
    }
    // This gives 16 shares, 25 to 100 in steps of 5, with 100 as the last item.
    for (int share = 25; share <= 100; share += 5)
        AddItem(Combo7, QString::number(share));

    setListIndex(Combo1, 0);
    setListIndex(Combo5, 9);
    setListIndex(Combo6, 7);
    // The heater-flow share starts at 100 %, and stays disabled until Check1 is ticked.
    setListIndex(Combo7, ListCount(Combo7) - 1);
    Check1->setChecked(false);
    Combo7->setEnabled(false);
}

void Form31::Combo1_Click() {
    const int shown = ListIndex(Combo1);
    for (int i = 0; i < 3; ++i)
        Combo4[i]->setVisible(i == shown);
}

void Form31::Combo5_Click() {
    const int row = ListIndex(Combo5);
    // Set even when the row is unchanged, so that an overtyped value comes back.
    Combo2->setCurrentIndex(row);
    Combo2->setEditText(List(Combo2, row));
    Combo3->setCurrentIndex(row);
    Combo3->setEditText(List(Combo3, row));
}

// All three pa lists are set, not only the visible one, so a later humidity change shows the
// pressure for the same air temperature.
void Form31::Combo6_Click() {
    const int row = ListIndex(Combo6);
    for (QComboBox* pa : Combo4) {
        pa->setCurrentIndex(row);
        pa->setEditText(List(pa, row));
    }
}

void Form31::Check1_Click() {
    if (Check1->isChecked()) {
        Combo7->setEnabled(true);
        return;
    }
    Combo7->setEnabled(false);
    // Unticking puts the share back to 100 %, so a disabled list never carries a reduced share
    // into the calculation.
    setListIndex(Combo7, ListCount(Combo7) - 1);
}

// The text is passed separately from the control so that an editable list's current text can be
// checked as well as a box's. An empty or blank text gets a "请输入" message naming the value, focus
// moves to the control, and nullopt is returned.
std::optional<double> Form31::number(QWidget* control, const QString& text, const QString& name) {
    if (text.trimmed().isEmpty()) {
        TitledMessageBox(this, QStringLiteral("请输入") + name);
        control->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return RequireNumber(control, text, name + QStringLiteral("应为数字，请重新输入"));
}

// Values that reach a divisor or the heat calculator must be above zero. Zero or a negative value
// is refused with its own message and focus.
std::optional<double> Form31::positive(QLineEdit* box, const QString& name) {
    const auto value = number(box, box->text(), name);
    if (!value)
        return std::nullopt;
    if (*value <= 0) {
        TitledMessageBox(this, name + QStringLiteral("应为大于0的数字，请重新输入"));
        box->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return value;
}

void Form31::clearResults() {
    for (QLineEdit* result : {Text11, Text12, Text13, Text14, Text15, Text16, Text17})
        result->clear();
}

void Form31::Command1_Click() {
    // A refused calculation leaves no result, neither of earlier inputs nor half done.
    clearResults();
    // Only the visible pa list is validated and used. The index is clamped to 0..2 so an index
    // outside the three lists still selects one.
    QComboBox* pa = Combo4[std::clamp(ListIndex(Combo1), 0, 2)];
    // Inputs are checked in this order. The first one that fails stops the calculation and keeps
    // its message and focus, with all results already cleared.
    const auto latentHeat = number(Combo2, Combo2->currentText(), QStringLiteral("池水温度蒸发潜热"));
    if (!latentHeat)
        return;
    const auto pb = number(Combo3, Combo3->currentText(), QStringLiteral("池水温度饱和蒸汽压"));
    if (!pb)
        return;
    const auto paValue = number(pa, pa->currentText(), QStringLiteral("环境温度蒸汽分压"));
    if (!paValue)
        return;
    const auto airSpeed = number(Text3, Text3->text(), QStringLiteral("池面风速"));
    if (!airSpeed)
        return;
    const auto ratio = number(Text4, Text4->text(), QStringLiteral("气压比值B"));
    if (!ratio)
        return;
    const auto area = number(Text1, Text1->text(), QStringLiteral("泳池面积"));
    if (!area)
        return;
    const auto depth = number(Text2, Text2->text(), QStringLiteral("泳池深度"));
    if (!depth)
        return;
    const auto share = number(Text6, Text6->text(), QStringLiteral("日补水量"));
    if (!share)
        return;
    const auto makeUpTemperature = number(Text10, Text10->text(), QStringLiteral("补水温度"));
    if (!makeUpTemperature)
        return;
    const auto heatingTime = positive(Text9, QStringLiteral("加热时间"));
    if (!heatingTime)
        return;
    const auto alpha = number(Text7, Text7->text(), QStringLiteral("循环系数α"));
    if (!alpha)
        return;
    const auto period = positive(Text5, QStringLiteral("循环周期"));
    if (!period)
        return;

    // 1. Evaporation loss.
    const double qz = hotwater::evaporationLossKw(*latentHeat, *airSpeed, *pb, *paValue, *area, *ratio);
    if (!std::isfinite(qz)) {
        TitledMessageBox(this, QStringLiteral("水面蒸发损失超出计算范围，请检查输入数据"));
        return;
    }
    // With the defaults this gives a make-up volume of 525 × 1.6 × 4 / 100 = 33.6 m³/d and a
    // circulation flow of 1.05 × 525 × 1.6 / 6 = 147.0 m³/h.
    const double makeUpVolume = hotwater::makeUpVolumeM3(*area, *depth, *share);
    const double circulationFlow = hotwater::circulationFlowM3h(*alpha, *area, *depth, *period);
    // Both values are checked before any result is written, so an overflowing volume leaves every
    // box empty.
    if (!std::isfinite(makeUpVolume) || !std::isfinite(circulationFlow)) {
        TitledMessageBox(this, QStringLiteral("池水容积超出计算范围，请检查输入数据"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text11->setText(Format(qz, u"0.0##"));
    // 2. Conduction loss, from the shown evaporation loss.
    Text12->setText(FullPrecision(hotwater::conductionLossKw(Val(Text11->text()))));
    // 3. Daily make-up water.
    Text17->setText(FullPrecision(makeUpVolume));
    // 4. Its heat, from the heat calculator run unseen.
    if (!computeMakeUpHeat()) {
        // Evaporation, conduction and volume are already shown by now, so they are cleared too.
        clearResults();
        return;
    }
    // 5. Circulation flow.
    Text15->setText(Format(circulationFlow, u"0.0##"));
    // 6. Heater temperature difference, from the shown heats and flow.
    const double total = (Val(Text12->text()) + Val(Text11->text())) + Val(Text13->text());
    const double heaterShare = Val(Text(Combo7));
    const double flow = Val(Text15->text());
    // The heater formula divides by share × flow × 1.163 × 0.01. A zero share or flow is refused
    // here before that division. With the defaults the divisor is 100 × 147.0 × 1.163 × 0.01 ≈
    // 170.96.
    if (heaterShare * flow == 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("池水净化循环流量为0，无法计算加热设备进出口温差，请检查输入数据"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double heaterRise = hotwater::heaterTemperatureDifference(total, heaterShare, flow);
    if (!std::isfinite(total) || !std::isfinite(heaterRise)) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("总耗热量超出计算范围，请检查输入数据"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text14->setText(Format(heaterRise, u"0.0#"));
    // 7. Total heat.
    Text16->setText(FullPrecision(total));
}

// Fills the heat calculator from the pool inputs: its Combo1 gets the pool water temperature,
// Text4 the heating time, Text1 the make-up temperature, and Text2 the daily make-up volume × 1000
// (33.6 becomes 33600). It then runs its calculation without showing it and reads back Text3. It
// returns false, after a message, when that box holds no number.
bool Form31::computeMakeUpHeat() {
    auto* heat = form<Form23d>();
    setText(heat->Combo1, Text(Combo5));
    heat->Text4->setText(Text9->text());
    heat->Text1->setText(Text10->text());
    heat->Text2->setText(FullPrecision(Val(Text17->text()) * 1000.0));
    // A calculator that refuses its input leaves its heat box empty.
    heat->Command1_Click();
    const auto makeUpHeat = ParseNumber(heat->Text3->text());
    if (!makeUpHeat) {
        TitledMessageBox(this, QStringLiteral("补充水加热热量无法计算，请检查输入数据"));
        return false;
    }
    // The heat is shown to two or three decimals, and step 6 reads it back from this text.
    Text13->setText(Format(*makeUpHeat, u"0.00#"));
    return true;
}

void Form31::Command2_Click() {
    ReturnToHome();
}

bool Form31::Form_Unload() {
    // The close box brings the main window back as 返回 does.
    showHome(true);
    return false;
}

void Form31::PoolReferenceMenu_Click() {
    TitledMessageBox(this, poolReferenceText());
}

// Presets the calculator with fixed values (1, 60, 4 and an empty Text2) rather than the pool
// inputs, then shows it.
void Form31::HeatCalculatorMenu_Click() {
    auto* heat = form<Form23d>();
    heat->Text4->setText(QStringLiteral("1"));
    setText(heat->Combo1, QStringLiteral("60"));
    heat->Text1->setText(QStringLiteral("4"));
    heat->Text2->clear();
    heat->Show();
}
