/*
 * Sizes a hot-water plant heated by a water-source heat pump from a window of design inputs. The
 * constructor lays out a four-by-four grid of design inputs and a frame of seven result boxes.
 * Below the client area it places the volume factor, specific heat and water-density lists, which
 * the calculation reads but the user does not see. Form_Load fills and preselects every list, and
 * choosing a storage type selects its matching volume factor. The calculate button checks each
 * input, takes three densities from the density list by row, passes everything to
 * sizeHeatPumpPlant and shows each result to two decimals.
 */
#include "solar/heat_pump_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/quota_conversion_window.h"
#include "hotwater/water_density.h"
#include "solar/heat_pump_plant.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <optional>

using namespace qm;

namespace {

// Column lefts and width of the four columns, in twips.
constexpr int kCol[4] = {150, 2430, 4710, 6990};
// Columns stand 2280 twips apart, so a width of 2130 leaves a 150-twip gap between neighbouring
// controls.
constexpr int kColWidth = 2130;
// Top of the label of row r of the design frame; its control stands 255 twips lower.
constexpr int rowTop(int r) { return 270 + r * 630; }
// Top of the working controls, below the client area.
constexpr int kHiddenTop = 6300;

const QString kNeedInput = QStringLiteral("请输入数据！");

// Numbers from `first` by `step`, `count` of them, with `decimals` decimals.
QStringList steps(double first, double step, int count, int decimals) {
    // Example: steps(1.10, 0.01, 6, 2) gives 1.10 to 1.15; formatting each value to `decimals`
    // places hides the rounding error that i × step can add.
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString::number(first + i * step, 'f', decimals);
    return items;
}

} // namespace

Form23g::Form23g() : FormBase(QStringLiteral("Form23g"), QStringLiteral("水源热泵系统"), 9600, 5880) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 9360, 2850);
    // Each design cell is a caption at rowTop(row) with its control 255 twips lower, so row 3's
    // control spans 2415 to 2730, inside the frame's 2850 height.
    auto caption = [this](const char* name, QLabel*& lab, const QString& text, int col, int row) {
        lab = label(Frame1, name, text, kCol[col], rowTop(row), kColWidth, 255);
    };
    auto input = [this](const char* name, int col, int row) {
        return box(Frame1, name, QString(), kCol[col], rowTop(row) + 255, kColWidth, 315);
    };
    // Only the run-hours list and the hot-water temperature list are made editable; every other
    // list accepts only its own items.
    auto pick = [this](const char* name, int col, int row, bool editable = false) {
        QComboBox* combo = list(Frame1, name, kCol[col], rowTop(row) + 255, kColWidth, 315);
        if (editable) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // What the user types stays as typed: "2" is not completed to the item "20".
            combo->setCompleter(nullptr);
        }
        return combo;
    };
    caption("Label1", Label1, QStringLiteral("日耗热量kJ/d"), 0, 0);
    Text13 = input("Text13", 0, 0);
    caption("Label2", Label2, QStringLiteral("时耗热量kJ/h"), 1, 0);
    Text1 = input("Text1", 1, 0);
    caption("Label3", Label3, QStringLiteral("机组运行h/d"), 2, 0);
    Combo1 = pick("Combo1", 2, 0, true);
    caption("Label4", Label4, QStringLiteral("机组安全系数"), 3, 0);
    Combo3 = pick("Combo3", 3, 0);
    caption("Label5", Label5, QStringLiteral("性能系数COP"), 0, 1);
    Combo4 = pick("Combo4", 0, 1);
    caption("Label6", Label6, QStringLiteral("水源进出温差"), 1, 1);
    Combo5 = pick("Combo5", 1, 1);
    caption("Label7", Label7, QStringLiteral("持续时间h"), 2, 1);
    Combo6 = pick("Combo6", 2, 1);
    caption("Label8", Label8, QStringLiteral("冷水温度"), 3, 1);
    Combo7 = pick("Combo7", 3, 1);
    caption("Label9", Label9, QStringLiteral("热水温度"), 0, 2);
    Combo8 = pick("Combo8", 0, 2, true);
    caption("Label10", Label10, QStringLiteral("储热型式"), 1, 2);
    Combo9 = pick("Combo9", 1, 2);
    caption("Label11", Label11, QStringLiteral("储热安全系数"), 2, 2);
    Combo10 = pick("Combo10", 2, 2);
    caption("Label12", Label12, QStringLiteral("换热安全系数"), 3, 2);
    Combo16 = pick("Combo16", 3, 2);
    caption("Label13", Label13, QStringLiteral("传热系数K"), 0, 3);
    Combo12 = pick("Combo12", 0, 3);
    caption("Label14", Label14, QStringLiteral("换热效率ε"), 1, 3);
    Combo11 = pick("Combo11", 1, 3);
    caption("Label15", Label15, QStringLiteral("水源冷水温差"), 2, 3);
    Combo13 = pick("Combo13", 2, 3);
    caption("Label16", Label16, QStringLiteral("被加热水温升"), 3, 3);
    Combo14 = pick("Combo14", 3, 3);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2970, 9360, 1500);
    auto result = [this](const char* labelName, QLabel*& lab, const QString& text, const char* name, int col,
                         int row) {
        // Result rows are 600 twips apart, so row 1's box ends at 1440, inside the 1500-twip
        // frame.
        lab = label(Frame2, labelName, text, kCol[col], 270 + row * 600, kColWidth, 255);
        return box(Frame2, name, QString(), kCol[col], 270 + row * 600 + 255, kColWidth, 315);
    };
    Text5 = result("Label17", Label17, QStringLiteral("供热量kJ/h"), "Text5", 0, 0);
    Text9 = result("Label18", Label18, QStringLiteral("供热量W/h"), "Text9", 1, 0);
    Text2 = result("Label19", Label19, QStringLiteral("水源水设计小时供热量kJ/h"), "Text2", 2, 0);
    // The source-water caption is longer than one column, so it is widened over the fourth column
    // of row 0, which holds no result.
    Label19->resize(Label19->width() * 2, Label19->height());
    Text16 = result("Label20", Label20, QStringLiteral("取水量L/h"), "Text16", 0, 1);
    Text3 = result("Label21", Label21, QStringLiteral("储热容积L"), "Text3", 1, 1);
    Text11 = result("Label22", Label22, QStringLiteral("换热面积m2"), "Text11", 2, 1);
    Text19 = result("Label23", Label23, QStringLiteral("循环流量L/h"), "Text19", 3, 1);

    Frame3 = frame(c, "Frame3", QStringLiteral("说明"), 120, 4530, 6540, 1200);
    qm::creditLines(Frame3, 120, 210, 300, 6300, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计  算"), 6960, 4920, 1140, 480);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 8280, 4920, 1140, 480);

    // Combo15 holds one volume factor per storage type, Text8 the specific heat and Combo2 one
    // density per temperature row; Command1 reads all three even though they are never seen.
    Label24 = label(c, "Label24", QStringLiteral("容积系数"), kCol[0], kHiddenTop, kColWidth, 255);
    Combo15 = list(c, "Combo15", kCol[0], kHiddenTop + 255, kColWidth);
    Label25 = label(c, "Label25", QStringLiteral("比热C"), kCol[1], kHiddenTop, kColWidth, 255);
    Text8 = box(c, "Text8", QStringLiteral("4.187"), kCol[1], kHiddenTop + 255, kColWidth, 315);
    Label26 = label(c, "Label26", QStringLiteral("密度(kg/L)"), kCol[2], kHiddenTop, kColWidth, 255);
    Combo2 = list(c, "Combo2", kCol[2], kHiddenTop + 255, kColWidth);

    behave(Text13, SelectAllText);
    behave(Text1, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    addReferenceMessageMenu(QStringLiteral("取值参照"), hotwater::HotWaterReferenceText(), QStringLiteral("参考"));
    addMenuCommand("耗热", QStringLiteral("耗热计算"), &Form23g::HeatCalculatorMenu_Click);
    addMenuCommand("定额换算", QStringLiteral("定额换算"), &Form23g::QuotaConversionMenu_Click);

    connect(Combo9, &QComboBox::currentIndexChanged, this, &Form23g::Combo9_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23g::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23g::Command2_Click);
}

void Form23g::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Fill(Combo1, steps(12, 1, 9, 0));
    Fill(Combo2, hotwater::WaterDensityTable());
    Fill(Combo3, steps(1.00, 0.01, 6, 2));
    Fill(Combo4, steps(3.0, 0.5, 9, 1));
    Fill(Combo5, {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    Fill(Combo6, steps(2.0, 0.5, 5, 1));
    Fill(Combo7, hotwater::TemperatureList());
    Fill(Combo8, hotwater::TemperatureList());
    Fill(Combo9, {QStringLiteral("热水箱"), QStringLiteral("容积式"), QStringLiteral("导流型")});
    Fill(Combo10, steps(1.10, 0.01, 11, 2));
    Fill(Combo11, steps(0.80, 0.01, 11, 2));
    Fill(Combo12, {QStringLiteral("7200"), QStringLiteral("8400"), QStringLiteral("9600"), QStringLiteral("10800")});
    Fill(Combo13, steps(1, 1, 10, 0));
    Fill(Combo14, {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
    // One volume factor per storage type of Combo9, in the same order, so the two lists are
    // matched purely by index.
    Fill(Combo15, {QStringLiteral("0.75"), QStringLiteral("0.75"), QStringLiteral("0.85")});
    Fill(Combo16, steps(1.10, 0.01, 6, 2));
    // Defaults traced through the lists filled above: run hours 16, unit safety 1.05, COP 4.0,
    // source difference 7, storage time 3.0 h, storage safety 1.15, ε 0.80, K 7200, source-cold
    // difference 5, rise 5, exchange safety 1.10.
    setListIndex(Combo1, 3);
    setListIndex(Combo3, 5);
    setListIndex(Combo4, 2);
    setListIndex(Combo5, 1);
    setListIndex(Combo6, 2);
    setListIndex(Combo7, 5);
    setListIndex(Combo8, 60);
    setListIndex(Combo9, 0);
    setListIndex(Combo10, 5);
    setListIndex(Combo11, 0);
    setListIndex(Combo12, 0);
    setListIndex(Combo13, 4);
    setListIndex(Combo14, 0);
    setListIndex(Combo16, 0);
}

void Form23g::Combo9_Click() {
    // Relies on Combo15 having as many items as Combo9; the factor selected here is what Command1
    // reads as the volume factor.
    setListIndex(Combo15, ListIndex(Combo9));
}

// A typed " 60 " is trimmed and finds an item reading "60" where one exists; Command1 and the
// quota conversion menu both use this row.
int Form23g::hotRow() const {
    // The temperature shown stands for its own row, whatever row was selected before it was typed;
    // a text that is none of the items has no row.
    return Combo8->findText(Combo8->currentText().trimmed(), Qt::MatchExactly);
}

void Form23g::Command1_Click() {
    // A refused input, an empty heat box among them, leaves no result of earlier inputs on the window.
    const auto refuse = [this](QWidget* focus, const QString& message) {
        // These are all seven result boxes of Frame2.
        for (QLineEdit* result : {Text5, Text9, Text2, Text16, Text3, Text11, Text19})
            result->clear();
        TitledMessageBox(this, message);
        focus->setFocus(Qt::OtherFocusReason);
    };
    // The two heat boxes are checked first, so an empty one gets the focus before any list text is
    // parsed.
    for (QLineEdit* required : {Text13, Text1}) {
        if (required->text().isEmpty()) {
            refuse(required, kNeedInput);
            return;
        }
    }
    auto number = [&refuse](QWidget* focus, const QString& text) -> std::optional<double> {
        if (auto value = ParseNumber(text.trimmed()))
            return value;
        refuse(focus, kNeedInput);
        return std::nullopt;
    };
    solar::HeatPumpInputs in{};
    // Parsed in this order; the first text that is not a number stops the calculation and focuses
    // its widget. The editable lists are read by their typed currentText, the others through Text.
    // The volume factor comes from the hidden Combo15, but a failure focuses the visible
    // storage-type list Combo9.
    const std::pair<double*, std::pair<QWidget*, QString>> sources[] = {
        {&in.dailyHeat, {Text13, Text13->text()}},
        {&in.hourlyHeat, {Text1, Text1->text()}},
        {&in.runHours, {Combo1, Combo1->currentText()}},
        {&in.unitSafety, {Combo3, Text(Combo3)}},
        {&in.cop, {Combo4, Text(Combo4)}},
        {&in.sourceDifference, {Combo5, Text(Combo5)}},
        {&in.storageHours, {Combo6, Text(Combo6)}},
        {&in.coldTemperature, {Combo7, Text(Combo7)}},
        {&in.hotTemperature, {Combo8, Combo8->currentText()}},
        {&in.volumeFactor, {Combo9, Text(Combo15)}},
        {&in.storageSafety, {Combo10, Text(Combo10)}},
        {&in.exchangeSafety, {Combo16, Text(Combo16)}},
        {&in.transferCoefficient, {Combo12, Text(Combo12)}},
        {&in.exchangeEfficiency, {Combo11, Text(Combo11)}},
        {&in.sourceColdDifference, {Combo13, Text(Combo13)}},
        {&in.heatedRise, {Combo14, Text(Combo14)}},
        {&in.specificHeat, {Text8, Text8->text()}},
    };
    for (const auto& [target, source] : sources) {
        const auto value = number(source.first, source.second);
        if (!value)
            return;
        *target = *value;
    }
    // Zero run hours would be the divisor of the unit's heat output.
    if (in.runHours == 0) {
        refuse(Combo1, QStringLiteral("机组运行时间不能为0！"));
        return;
    }
    // A hot-water temperature typed outside the list has no density row, so it is refused before
    // any density is looked up.
    const int hot = hotRow();
    if (hot < 0) {
        refuse(Combo8, QStringLiteral("热水温度请在0～100℃中选取！"));
        return;
    }
    // Equal temperatures would make the divisor of the storage volume zero.
    if (in.hotTemperature == in.coldTemperature) {
        refuse(Combo8, QStringLiteral("热水温度不能等于冷水温度！"));
        return;
    }
    // The source water is the cold water warmed by the source-cold difference, in whole degrees.
    const int sourceRow = static_cast<int>(Val(Text(Combo7)) + Val(Text(Combo13)));
    // Example: a cold-water temperature of 10 and a difference of 5 give row 15; a sum below zero
    // or past Combo2's last row has no density to take.
    if (sourceRow < 0 || sourceRow >= ListCount(Combo2)) {
        refuse(Combo13, QStringLiteral("冷水温度与水源冷水温差之和超过100℃，无水的密度可取！"));
        return;
    }
    // Each density is the Combo2 row at a temperature's row index: the source density from the
    // summed row, the hot density from hotRow and the cold density from Combo7's selected index.
    in.sourceDensity = Val(List(Combo2, sourceRow));
    in.hotDensity = Val(List(Combo2, hot));
    in.coldDensity = Val(List(Combo2, ListIndex(Combo7)));

    // sizeHeatPumpPlant carries each step forward through its full-precision text; only the values
    // shown here are cut to two decimals.
    const solar::HeatPumpResults r = solar::sizeHeatPumpPlant(in);
    const QString mask = QStringLiteral("0.00");
    Text2->setText(Format(r.sourceHeat, mask));
    Text3->setText(Format(r.storage, mask));
    Text5->setText(Format(r.unitHeat, mask));
    Text9->setText(Format(r.unitHeatWatts, mask));
    Text11->setText(Format(r.exchangerArea, mask));
    Text16->setText(Format(r.sourceFlow, mask));
    Text19->setText(Format(r.circulation, mask));
}

void Form23g::Command2_Click() {
    ReturnToHome();
}

void Form23g::HeatCalculatorMenu_Click() {
    form<Form23d>()->showWithDesignPresets();
}

void Form23g::QuotaConversionMenu_Click() {
    // Passes this window's cold-water text and hot-water row to the conversion window; a typed
    // temperature that matches no item falls back to the row Combo8 has selected.
    auto* conversion = form<Form23f>();
    conversion->Show();
    conversion->Text1->setText(Text(Combo7));
    const int hot = hotRow();
    setListIndex(conversion->Combo1, hot >= 0 ? hot : ListIndex(Combo8));
}

bool Form23g::Form_Unload() {
    showHome(true);
    return false;
}
