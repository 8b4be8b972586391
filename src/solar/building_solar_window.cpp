/*
 * Builds the building solar hot-water energy window, runs its yearly balance and exports its
 * figures. The constructor lays out labelled boxes and lists in three columns of rows, the result
 * boxes, the buttons, and three lists below the client area that serve as lookup tables. Form_Load
 * fills the lists. Command1_Click checks and reads the inputs, builds one DayClimate for each
 * entry of the day lists, passes them to solar::balanceYear and writes the results. Command3_Click
 * checks the boxes it records and appends them as one row to a workbook in the user's data folder,
 * then reports the outcome.
 */
#include "solar/building_solar_window.h"

#include "common/app_paths.h"
#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/file_dialog.h"
#include "common/input_checks.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/water_density.h"
#include "solar/building_solar_balance.h"
#include "solar/daily_solar_climate.h"
#include "solar/energy_table.h"

#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <vector>

using namespace qm;

namespace {

// Column lefts and width of the three columns of both frames, in twips.
constexpr int kCol[3] = {150, 2850, 5550};
constexpr int kColWidth = 2550;
// Top of the label of row r; its control stands 255 twips lower.
constexpr int rowTop(int r) { return 300 + r * 630; }
constexpr int kClientWidth = 8520;
constexpr int kClientHeight = 6780;
// Top of the working lists, below the client area.
constexpr int kHiddenTop = 7200;

const QString kIncomplete = QStringLiteral("请确认数据完整性！");
const QString kNotANumber = QStringLiteral("请输入正确的数据！");
const QString kZeroBuildingArea = QStringLiteral("建筑面积不能为0！");
const QString kOutOfRange = QStringLiteral("计算结果超出计算范围，请检查输入数据！");
const QString kThreeDecimals = QStringLiteral("0.000");

// What the export says: where the workbook is, or why it was left as it was.
QString exportMessage(const solar::EnergyExportResult& result, const QString& path) {
    const QString quoted = QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
    // A detail, when given, goes on its own line after the message. Only the Unreadable,
    // NotAWorkbook and CannotWrite messages include it.
    const QString reason = result.detail.isEmpty() ? QString() : QStringLiteral("\r\n") + result.detail;
    switch (result.status) {
    case solar::EnergyExportStatus::Written:
        return QStringLiteral("导出成功！请查看") + quoted;
    case solar::EnergyExportStatus::ReadOnly:
        return quoted + QStringLiteral("为只读文件，未能导出。");
    case solar::EnergyExportStatus::NoSheet1:
        return quoted + QStringLiteral("中没有工作表“Sheet1”，未能导出。");
    case solar::EnergyExportStatus::Full:
        return quoted + QStringLiteral("的第3至5000行已全部使用，未能导出。");
    case solar::EnergyExportStatus::Unreadable:
        return QStringLiteral("无法读取") + quoted + QStringLiteral("，未能导出。") + reason;
    case solar::EnergyExportStatus::NotAWorkbook:
        return quoted + QStringLiteral("不是可以读取的工作簿，未能导出。") + reason;
    case solar::EnergyExportStatus::PasswordProtected:
        return quoted + QStringLiteral("受密码保护，无法读取，未能导出。");
    case solar::EnergyExportStatus::Busy:
        return QStringLiteral("另一个窗口正在向") + quoted + QStringLiteral("导出，未能导出，请稍后再试。");
    case solar::EnergyExportStatus::CannotWrite:
        // CannotWrite breaks out to the return after the switch, which also serves any status the
        // switch does not name.
        break;
    }
    return QStringLiteral("无法写入") + quoted + QStringLiteral("，未能导出。") + reason;
}

} // namespace

Form23e::Form23e()
    : FormBase(QStringLiteral("Form23e"), QStringLiteral("建筑太阳能热水能耗"), kClientWidth, kClientHeight) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 8280, 2940);
    // Both helpers place by column and row: a label 255 twips tall at rowTop(row), and its box,
    // 315 twips tall, right under it.
    auto field = [](QWidget* parent, const char* labelName, QLabel*& lab, const QString& caption, int col, int row) {
        lab = label(parent, labelName, caption, kCol[col], rowTop(row), kColWidth, 255);
    };
    auto input = [](QWidget* parent, const char* name, const QString& text, int col, int row) {
        return box(parent, name, text, kCol[col], rowTop(row) + 255, kColWidth, 315);
    };

    field(Frame1, "Label12", Label12, QStringLiteral("城市选择"), 0, 0);
    Combo1 = list(Frame1, "Combo1", kCol[0], rowTop(0) + 255, kColWidth, 315);
    field(Frame1, "Label1", Label1, QStringLiteral("单位热水定额L/d"), 1, 0);
    Text1 = input(Frame1, "Text1", QStringLiteral("40"), 1, 0);
    field(Frame1, "Label6", Label6, QStringLiteral("用水单位数"), 2, 0);
    Text2 = input(Frame1, "Text2", QStringLiteral("170"), 2, 0);

    field(Frame1, "Label10", Label10, QStringLiteral("热水温度"), 0, 1);
    Combo4 = list(Frame1, "Combo4", kCol[0], rowTop(1) + 255, kColWidth, 315);
    field(Frame1, "Label3", Label3, QStringLiteral("集热面积(m2)"), 1, 1);
    Text9 = input(Frame1, "Text9", QStringLiteral("500"), 1, 1);
    field(Frame1, "Label5", Label5, QStringLiteral("集热器效率%"), 2, 1);
    Text5 = input(Frame1, "Text5", QStringLiteral("45"), 2, 1);

    field(Frame1, "Label4", Label4, QStringLiteral("用水天数"), 0, 2);
    Text3 = input(Frame1, "Text3", QStringLiteral("365"), 0, 2);
    field(Frame1, "Label7", Label7, QStringLiteral("系统热损失%"), 1, 2);
    Text6 = input(Frame1, "Text6", QStringLiteral("25"), 1, 2);

    field(Frame1, "Label21", Label21, QStringLiteral("建筑面积m2"), 0, 3);
    Text19 = input(Frame1, "Text19", QStringLiteral("1000"), 0, 3);
    field(Frame1, "Label8", Label8, QStringLiteral("循环泵运行时间h/d"), 1, 3);
    Text4 = input(Frame1, "Text4", QStringLiteral("4"), 1, 3);
    field(Frame1, "Label11", Label11, QStringLiteral("循环泵功率kW"), 2, 3);
    Text11 = input(Frame1, "Text11", QString(), 2, 3);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 3060, 8280, 2160);
    field(Frame2, "Label13", Label13, QStringLiteral("总能耗kW/a"), 0, 0);
    Text12 = input(Frame2, "Text12", QString(), 0, 0);
    field(Frame2, "Label19", Label19, QStringLiteral("太阳能kW/a"), 1, 0);
    Text15 = input(Frame2, "Text15", QString(), 1, 0);
    field(Frame2, "Label20", Label20, QStringLiteral("辅能耗kW/a"), 2, 0);
    Text16 = input(Frame2, "Text16", QString(), 2, 0);
    field(Frame2, "Label17", Label17, QStringLiteral("传统能源单位能耗kW/a.m2"), 0, 1);
    Text17 = input(Frame2, "Text17", QString(), 0, 1);
    field(Frame2, "Label15", Label15, QStringLiteral("太阳能单位能耗kW/a.m2"), 1, 1);
    Text14 = input(Frame2, "Text14", QString(), 1, 1);
    field(Frame2, "Label14", Label14, QStringLiteral("辅助能源单位能耗kW/a.m2"), 0, 2);
    Text13 = input(Frame2, "Text13", QString(), 0, 2);
    field(Frame2, "Label18", Label18, QStringLiteral("单位节约标煤T/a.m2"), 1, 2);
    Text18 = input(Frame2, "Text18", QString(), 1, 2);

    Frame3 = frame(c, "Frame3", QString(), 120, 5340, 4860, 1260);
    creditLines(Frame3, 120, 180, 330, 4620, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 5190, 5640, 1140, 600);
    QFont larger = Command1->font();
    larger.setPointSize(12);
    Command1->setFont(larger);
    Command3 = button(c, "Command3", QStringLiteral("输  出"), 6480, 5730, 900, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 7500, 5730, 900, 420);

    // These are hidden lookup lists. Combo2 holds the densities that Combo4_Click keeps on
    // Combo4's index. Combo5 and Combo6 hold the day irradiances and cold-water temperatures that
    // Command1_Click reads entry by entry.
    Combo2 = list(c, "Combo2", kCol[0], kHiddenTop, kColWidth);
    Combo5 = list(c, "Combo5", kCol[1], kHiddenTop, kColWidth);
    Combo6 = list(c, "Combo6", kCol[2], kHiddenTop, kColWidth);

    // Inputs row by row, then the buttons, then the results.
    QWidget* focusOrder[] = {Combo1, Text1,    Text2,    Combo4,   Text9,  Text5,  Text3,  Text6,
                             Text19, Text4,    Text11,   Command1, Command2, Command3, Text12, Text15,
                             Text16, Text17,   Text14,   Text13,   Text18};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    for (QLineEdit* selecting : {Text1, Text2, Text3, Text4, Text5, Text6, Text9, Text11, Text13, Text14, Text15})
        behave(selecting, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form23e::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form23e::Combo5_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23e::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23e::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form23e::Command3_Click);
}

void Form23e::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // Combo1 gets a single entry, solar::kDailyClimateCity, and index 0 selects it.
    Fill(Combo1, {solar::kDailyClimateCity});
    Fill(Combo4, hotwater::TemperatureList());
    Fill(Combo2, hotwater::WaterDensityTable());
    Fill(Combo5, solar::DailyIrradiances());
    Fill(Combo6, solar::DailyColdWaterTemperatures());
    setListIndex(Combo1, 0);
    // Index 60 of the temperature list. Whenever Combo4's index changes, Combo4_Click moves Combo2
    // to match.
    setListIndex(Combo4, 60);
    Text11->clear();
    Text12->clear();
    Combo1->setFocus();
}

void Form23e::Combo4_Click() {
    // Keeps the density list on the temperature's index, because Command1_Click reads the density
    // from Combo2's current text.
    setListIndex(Combo2, ListIndex(Combo4));
}

void Form23e::Combo5_Click() {
    setListIndex(Combo6, ListIndex(Combo5));
}

void Form23e::Command1_Click() {
    // A refused run leaves no result of earlier inputs, which 输  出 would record beside the new ones.
    for (QLineEdit* result : {Text12, Text15, Text16, Text17, Text14, Text13, Text18})
        result->clear();
    // The boxes are checked in this order, and the first empty one stops the run with the
    // completeness message. Text11, the pump power box, is cleared by Form_Load, so it must be
    // filled before any result appears.
    for (QLineEdit* required : {Text1, Text2, Text9, Text5, Text3, Text6, Text19, Text4, Text11})
        if (!RequireInput(required, kIncomplete))
            return;

    // Every box the balance reads must hold a number, and the building area must not be 0.
    solar::SolarBalanceInputs in{};
    const std::pair<double*, QLineEdit*> read[] = {
        {&in.quota, Text1},         {&in.units, Text2},      {&in.collectorArea, Text9},
        {&in.efficiency, Text5},    {&in.daysOfUse, Text3},  {&in.systemLoss, Text6},
        {&in.buildingArea, Text19},
    };
    for (const auto& [target, source] : read) {
        const std::optional<double> value = numberOrRefuse(this, source, kNotANumber);
        if (!value)
            return;
        *target = *value;
    }
    // The pump boxes take no part in the balance, but 输  出 records them as numbers.
    for (QLineEdit* pump : {Text4, Text11})
        if (!numberOrRefuse(this, pump, kNotANumber))
            return;
    // This comes after every box is known to hold a number, so an area that is no number gets the
    // number message instead of this one.
    if (in.buildingArea == 0) {
        refuse(this, Text19, kZeroBuildingArea);
        return;
    }
    // The temperature and density come from the lists' current texts. They are not checked the way
    // the boxes are.
    in.hotTemperature = Val(Text(Combo4));
    in.density = Val(Text(Combo2));

    std::vector<solar::DayClimate> days;
    // There is one day for each entry of Combo6. The irradiance at entry i of Combo5 pairs with
    // the cold-water temperature at entry i of Combo6, whatever the two lists' current indexes
    // are.
    days.reserve(static_cast<std::size_t>(ListCount(Combo6)));
    for (int i = 0; i < ListCount(Combo6); ++i)
        days.push_back({Val(List(Combo5, i)), Val(List(Combo6, i))});

    // Example: a day with 40 L × 170 units, 60 °C hot and 10 °C cold water and a density of 1 kg/L
    // has a demand of 40 × 170 × 4.187 × 50 / 3600 ≈ 395.438 kWh.
    const std::optional<solar::SolarBalanceResults> r = solar::balanceYear(in, days);
    if (!r) {
        // balanceYear returns nothing when any step leaves the range of a double. The message is
        // tied to Text1, though the cause may lie in any input or day value.
        refuse(this, Text1, kOutOfRange);
        return;
    }
    // balanceYear already rounded these to three decimals, so the boxes show exactly those values.
    // The coal goes in at full precision.
    Text12->setText(Format(r->demand, kThreeDecimals));
    Text15->setText(Format(r->solar, kThreeDecimals));
    Text16->setText(Format(r->auxiliary, kThreeDecimals));
    Text17->setText(Format(r->demandPerArea, kThreeDecimals));
    Text14->setText(Format(r->solarPerArea, kThreeDecimals));
    Text13->setText(Format(r->auxiliaryPerArea, kThreeDecimals));
    Text18->setText(FullPrecision(r->coalSavedPerArea));
}

void Form23e::Command2_Click() {
    ReturnToHome();
}

void Form23e::Command3_Click() {
    // A box the row records holds a number or nothing: its text would stand in the table where a
    // number belongs.
    for (QLineEdit* recorded : {Text1, Text2, Text3, Text9, Text19, Text11, Text4, Text12, Text15, Text16, Text17,
                                Text14, Text13, Text18})
        if (!recorded->text().isEmpty() && !numberOrRefuse(this, recorded, kNotANumber))
            return;
    // Each field takes its box's raw text, an empty one included, and the temperature as the list
    // shows it.
    const solar::EnergyRowTexts row{
        .quota = Text1->text(),
        .units = Text2->text(),
        .days = Text3->text(),
        .temperature = Text(Combo4),
        .collectorArea = Text9->text(),
        .buildingArea = Text19->text(),
        .pumpPower = Text11->text(),
        .pumpHours = Text4->text(),
        .demand = Text12->text(),
        .solar = Text15->text(),
        .auxiliary = Text16->text(),
        .demandPerArea = Text17->text(),
        .solarPerArea = Text14->text(),
        .auxiliaryPerArea = Text13->text(),
        .coalSavedPerArea = Text18->text(),
    };
    // Every export goes to this same fixed file in the user's data folder. The Full message names
    // rows 3 to 5000 as the ones it fills.
    const QString path = userDataFile(solar::kEnergyTableFileName);
    bool declined = false;
    const solar::EnergyExportResult result =
        solar::appendEnergyRow(path, row, askAboutLockFile(this, path, QStringLiteral("本次写入的行"), &declined));
    // When the user declines at the lock-file question, the window shows no message.
    if (declined)
        return;
    // Only a written row is reported without the warning icon.
    TitledMessageBox(this, exportMessage(result, path),
                     result.status == solar::EnergyExportStatus::Written ? QMessageBox::NoIcon : QMessageBox::Warning);
}

// Unloading brings the home window back.
bool Form23e::Form_Unload() {
    showHome(true);
    return false;
}
