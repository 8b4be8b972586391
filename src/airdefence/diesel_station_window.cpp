/*
 * Builds the diesel station window and works out its results. The constructor lays out a
 * design-parameter frame and a result frame on a two-column grid and wires the lists and buttons.
 * Form_Load fills the lists and sets the defaults. The list handlers keep dependent fields in
 * step: storage hours follow the water source, the fuel caption follows the unit, and the hidden
 * density row follows the outlet temperature. Command1_Click checks the inputs one by one and
 * computes or takes the cooling water of one set. Each later result is then derived from the
 * rounded text of the one before it, and the results are written only if every step succeeds.
 */
#include "airdefence/diesel_station_window.h"

#include "airdefence/diesel_station.h"
#include "common/input_checks.h"
#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/water_density.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <optional>

using namespace qm;
using namespace qm::airdefence;

namespace {

// Left edges of the two columns. Each caption sits at labelTop(row) and its field 240 lower at
// fieldTop(row), with rows 600 apart; row 2 has its caption at 1470 and its field at 1710.
constexpr int kColumn[] = {120, 3000};
constexpr int kFieldWidth = 2760;
constexpr int labelTop(int row) { return 270 + 600 * row; }
constexpr int fieldTop(int row) { return 510 + 600 * row; }

// Kept as a constant because Combo4_Click appends the chosen unit to it, for example 柴油机耗油量L/kW·h.
const QString kFuelCaption = QStringLiteral("柴油机耗油量");

} // namespace

Form32a::Form32a() : FormBase(QStringLiteral("Form32a"), QStringLiteral("人防柴油电站"), 6120, 8040) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5880, 4530);
    auto caption = [](QWidget* parent, const char* name, const QString& text, int row, int column) {
        return label(parent, name, text, kColumn[column], labelTop(row), kFieldWidth, 240);
    };
    // Pick lists always go into Frame1, while captions and fields take their parent, so the same
    // helpers also fill Frame2.
    auto pick = [this](const char* name, int row, int column) {
        return list(Frame1, name, kColumn[column], fieldTop(row), kFieldWidth);
    };
    auto field = [](QWidget* parent, const char* name, int row, int column) {
        return box(parent, name, QString(), kColumn[column], fieldTop(row), kFieldWidth, 300);
    };
    Label1 = caption(Frame1, "Label1", QStringLiteral("水源条件"), 0, 0);
    Combo1 = pick("Combo1", 0, 0);
    Label2 = caption(Frame1, "Label2", QStringLiteral("柴油机类型"), 0, 1);
    Combo2 = pick("Combo2", 0, 1);
    Label3 = caption(Frame1, "Label3", QStringLiteral("冷却水耗量m3/h"), 1, 0);
    Combo3 = pick("Combo3", 1, 0);
    Label4 = caption(Frame1, "Label4", QStringLiteral("柴油消耗率"), 1, 1);
    Combo4 = pick("Combo4", 1, 1);
    Label5 = caption(Frame1, "Label5", QStringLiteral("储水时间h"), 2, 0);
    Text1 = field(Frame1, "Text1", 2, 0);
    Label6 = caption(Frame1, "Label6", QStringLiteral("柴油机功率kW"), 2, 1);
    Text3 = field(Frame1, "Text3", 2, 1);
    Label7 = caption(Frame1, "Label7", QStringLiteral("柴油机循环进水温度℃"), 3, 0);
    Combo5 = pick("Combo5", 3, 0);
    Label9 = caption(Frame1, "Label9", QStringLiteral("柴油机循环出水温度℃"), 3, 1);
    Combo6 = pick("Combo6", 3, 1);
    Label10 = caption(Frame1, "Label10", QStringLiteral("循环水冷却效率"), 4, 0);
    Text13 = field(Frame1, "Text13", 4, 0);
    Label11 = caption(Frame1, "Label11", QStringLiteral("储水池水温度℃"), 4, 1);
    Combo8 = pick("Combo8", 4, 1);
    Label12 = caption(Frame1, "Label12", QStringLiteral("柴油机冷却水量m3/h·台"), 5, 0);
    Text2 = field(Frame1, "Text2", 5, 0);
    Label8 = caption(Frame1, "Label8", kFuelCaption, 5, 1);
    Text4 = field(Frame1, "Text4", 5, 1);
    Label13 = caption(Frame1, "Label13", QStringLiteral("柴油机台数"), 6, 0);
    Text5 = field(Frame1, "Text5", 6, 0);
    Label14 = caption(Frame1, "Label14", QStringLiteral("储油时间d"), 6, 1);
    Text8 = field(Frame1, "Text8", 6, 1);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 4680, 5880, 2130);
    Label15 = caption(Frame2, "Label15", QStringLiteral("柴油机冷却水量m3/h"), 0, 0);
    Text12 = field(Frame2, "Text12", 0, 0);
    Label16 = caption(Frame2, "Label16", QStringLiteral("冷却水补水量m3"), 0, 1);
    Text7 = field(Frame2, "Text7", 0, 1);
    Label17 = caption(Frame2, "Label17", QStringLiteral("混合水池容积m3"), 1, 0);
    Text6 = field(Frame2, "Text6", 1, 0);
    Label18 = caption(Frame2, "Label18", QStringLiteral("储水池容积m3"), 1, 1);
    Text10 = field(Frame2, "Text10", 1, 1);
    Label19 = caption(Frame2, "Label19", QStringLiteral("储油量m3"), 2, 0);
    Text11 = field(Frame2, "Text11", 2, 0);

    Frame3 = frame(c, "Frame3", QStringLiteral("说明"), 120, 6900, 3480, 1020);
    qm::creditLines(Frame3, 120, 240, 240, 3300, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3720, 6960, 1080, 960);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 4920, 6960, 1080, 450);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 4920, 7470, 1080, 450);

    // Below the client area, disabled: design values the user neither sees nor changes.
    Combo7 = list(c, "Combo7", 120, 8220, 1200);
    // Command1_Click reads this as the fuel density ρf in kg/L and passes it to both the
    // cooling-water and the fuel-store formulas.
    Text9 = box(c, "Text9", QStringLiteral("0.85"), 1440, 8220, 1200, 300);
    for (QWidget* hidden : std::initializer_list<QWidget*>{Combo7, Text9}) {
        hidden->setEnabled(false);
        hidden->hide();
    }

    for (QLineEdit* selecting : {Text1, Text2, Text3, Text4, Text5})
        behave(selecting, SelectAllText);
    // Tab focus follows this array in order, so the result fields come after the buttons.
    const QWidget* order[] = {Combo1, Combo2,   Combo3,   Combo4, Text1,  Text3, Combo5,  Combo6,
                              Combo8, Text2,    Text4,    Text5,  Text8,  Command1, Command2, Command3,
                              Text12, Text7,    Text6,    Text10, Text11, Text13};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    setDefaultButton(Command1);
    setCancelButton(Command2);
    计算器 = addCalculatorMenu();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form32a::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form32a::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form32a::Combo4_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form32a::Combo6_Click);
    connect(Command1, &QPushButton::clicked, this, &Form32a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form32a::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form32a::Command3_Click);
}

void Form32a::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Text2->clear();
    Text3->setText(QStringLiteral("120"));
    Text4->setText(QStringLiteral("0.23"));
    Text5->setText(QStringLiteral("2"));
    Text8->setText(QStringLiteral("10"));
    for (QLineEdit* result : {Text6, Text7, Text10, Text11, Text12})
        result->clear();
    Text13->setText(QStringLiteral("0.35"));

    // Combo7 holds the water density table and is meant to be indexed by the same row as the
    // temperature lists; Combo6_Click keeps the two rows together.
    Fill(Combo1, dieselWaterSourceItems());
    Fill(Combo2, dieselEngineTypeItems());
    Fill(Combo3, coolingWaterSourceItems());
    Fill(Combo4, fuelUnitItems());
    Fill(Combo5, hotwater::TemperatureList());
    Fill(Combo6, hotwater::TemperatureList());
    Fill(Combo7, hotwater::WaterDensityTable());
    Fill(Combo8, hotwater::TemperatureList());

    // Row 2 selects the source case with no reliable water, and the temperature rows 40, 60 and 20
    // stand for those degrees, because Command1_Click uses the row index itself as °C.
    setListIndex(Combo1, 2);
    setListIndex(Combo2, 0);
    setListIndex(Combo3, 0);
    setListIndex(Combo4, static_cast<int>(FuelUnit::LitrePerKwh));
    setListIndex(Combo5, 40);
    setListIndex(Combo6, 60);
    setListIndex(Combo8, 20);
}

void Form32a::Combo1_Click() {
    Text1->setText(waterStorageHours(ListIndex(Combo1)));
}

// Only the product-data row clears Text2 and moves the focus there for typing; the computed row
// leaves Text2 alone until Command1_Click clears it.
void Form32a::Combo3_Click() {
    if (ListIndex(Combo3) != 1)
        return;
    Text2->clear();
    Text2->setFocus(Qt::OtherFocusReason);
}

void Form32a::Combo4_Click() {
    Label8->setText(kFuelCaption + Text(Combo4));
}

// Keeps the density row at the outlet temperature's row, so Text(Combo7) is the ρw at t2 that the
// formula needs.
void Form32a::Combo6_Click() {
    setListIndex(Combo7, ListIndex(Combo6));
}

void Form32a::Command1_Click() {
    const int unitRow = ListIndex(Combo4);
    // Covers both no selection (-1) and a row outside the enum before the cast.
    if (unitRow < 0 || unitRow >= kFuelUnitCount)
        return;
    const auto unit = static_cast<FuelUnit>(unitRow);
    // Relies on the three per-kW·h units being the last enumerators.
    const bool perKwh = unitRow >= static_cast<int>(FuelUnit::LitrePerKwh);
    const bool computed = ListIndex(Combo3) == 0;
    // The row index is taken as the temperature, so row 40 means 40 °C.
    const double inlet = ListIndex(Combo5);
    const double outlet = ListIndex(Combo6);
    const double pool = ListIndex(Combo8);
    // Text that does not parse gives a density of 0.
    const double fuelDensity = ParseNumber(Text9->text()).value_or(0);
    // A calculation that stops at an input leaves no result of earlier inputs beside it.
    for (QLineEdit* result : {Text12, Text6, Text11, Text7, Text10})
        result->clear();
    if (computed)
        Text2->clear();

    std::optional<double> power;
    // Power is asked for only for per-kW·h units; otherwise it stays empty and 0 is passed to the
    // formulas.
    if (perKwh && !(power = numberOrRefuse(this, Text3, QStringLiteral("请输入正确的柴油机功率"))))
        return;
    const auto fuel = numberOrRefuse(this, Text4, QStringLiteral("请输入正确的柴油机耗油量"));
    if (!fuel)
        return;

    // The cooling water of one set: computed and shown rounded, or as typed from the product data.
    QString perSetText = Text2->text();
    if (computed) {
        const auto heatShare = numberOrRefuse(this, Text13, QStringLiteral("请输入正确的循环水冷却效率"));
        if (!heatShare)
            return;
        // Equal temperatures would make the warming term zero and divide by it.
        if (outlet == inlet)
            return refuse(this, Combo6, QStringLiteral("柴油机循环出水温度不能等于进水温度，请重新选择"));
        CoolingWaterInputs in;
        in.unit = unit;
        in.heatShare = *heatShare;
        in.fuel = *fuel;
        in.power = power.value_or(0);
        in.fuelDensity = fuelDensity;
        in.waterDensity = ParseNumber(Text(Combo7)).value_or(0);
        in.inlet = inlet;
        in.outlet = outlet;
        // An empty formatted text is treated as out of range, and the refusal points at the fuel
        // figure.
        perSetText = Format(coolingWaterPerSet(in), u"0.00");
        if (perSetText.isEmpty())
            return refuse(this, Text4, QStringLiteral("计算结果超出范围，请检查输入数据"));
    }
    // Reached empty only on the product-data row with nothing typed in Text2.
    if (perSetText.isEmpty()) {
        TitledMessageBox(this, QStringLiteral("请输入柴油发电机冷却水耗量"), QMessageBox::NoIcon, QMessageBox::Ok,
                         QStringLiteral("QUILLMERE"));
        return;
    }
    // This call is given perSetText, so in the computed case it checks the computed value, which
    // Text2 does not show yet.
    const auto perSet = numberOrRefuse(this, Text2, perSetText, QStringLiteral("请输入正确的柴油机冷却水量"));
    if (!perSet)
        return;
    const auto sets = numberOrRefuse(this, Text5, QStringLiteral("请输入正确的柴油机台数"));
    if (!sets)
        return;
    const auto days = numberOrRefuse(this, Text8, QStringLiteral("请输入正确的储油时间"));
    if (!days)
        return;
    const auto storageHours = numberOrRefuse(this, Text1, QStringLiteral("请输入正确的储水时间"));
    if (!storageHours)
        return;
    // makeUpWater divides by outlet − pool.
    if (outlet == pool)
        return refuse(this, Combo8, QStringLiteral("储水池水温度不能等于柴油机循环出水温度，请重新选择"));

    // Each later step reads the earlier result as it is shown, rounded.
    const QString totalText = Format(*sets * *perSet, u"0.00");
    const double total = ParseNumber(totalText).value_or(NAN);
    const QString mixingText = Format(total / 4, u"0.00");
    const QString fuelText = Format(fuelStore(unit, *fuel, *days, *sets, power.value_or(0), fuelDensity), u"0.00");
    const QString makeUpText = Format(makeUpWater(total, inlet, outlet, pool), u"0.00");
    const QString storageText = Format(ParseNumber(makeUpText).value_or(NAN) * *storageHours, u"0.00");
    // A text that fails to parse becomes NAN, and any result that formats empty stops here before
    // a field is written.
    for (const QString& shown : {totalText, mixingText, fuelText, makeUpText, storageText}) {
        if (shown.isEmpty())
            return refuse(this, Text5, QStringLiteral("计算结果超出范围，请检查输入数据"));
    }
    // Text2 receives the computed value only once every result has succeeded.
    if (computed)
        Text2->setText(perSetText);
    Text12->setText(totalText);
    Text6->setText(mixingText);
    Text11->setText(fuelText);
    Text7->setText(makeUpText);
    Text10->setText(storageText);
}

void Form32a::Command2_Click() {
    Unload();
}

// Sends the results as they are shown, including empty ones when nothing has been computed.
void Form32a::Command3_Click() {
    ReportToViewer(QStringLiteral("柴油机冷却水量") + Text12->text() + QStringLiteral("m3,冷却水补水量") + Text7->text() +
                   QStringLiteral("m3,混合水池容积") + Text6->text() + QStringLiteral("m3,储水池容积") +
                   Text10->text() + QStringLiteral("m3,储油量") + Text11->text() + QStringLiteral("m3."));
}

// Shows the home window when this one unloads.
bool Form32a::Form_Unload() {
    showHome(true);
    return false;
}
