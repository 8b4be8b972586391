/*
 * Builds and runs the timed hot-water design window. The constructor lays out the design
 * parameters, then a set of hidden controls holding values such as density, storage factor and
 * steam enthalpy, then the results frame, the buttons and the menu commands. Choosing a building
 * type opens the fixture list (Form23b) and presets its entry line. Command1_Click gathers this
 * window's boxes and the list's grid rows through readInputs into TimedInputs, runs
 * hotwater::timedDesign and writes the texts. writeConsumption then derives the heat-medium
 * consumption from the shown kJ/h heat. Clicking 全日供应热水 hides this window and shows the all-day
 * window Form23.
 */
#include "hotwater/timed_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/flex_grid.h"
#include "common/fonts.h"
#include "common/form_registry.h"
#include "common/input_checks.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/all_day_design.h"
#include "hotwater/all_day_window.h"
#include "hotwater/design_controls.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/heat_sources.h"
#include "hotwater/hotwater_tables.h"
#include "hotwater/timed_fixture_window.h"
#include "hotwater/water_density.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace qm;
using hotwater::designRowTop;
using hotwater::kDesignColumn;
using hotwater::kDesignColumnWidth;
using hotwater::kDesignWide;

namespace {

// The fixture list's number columns (use temperature, flow, count, use factor) as messages name them.
const QString kFixtureColumnNames[4] = {QStringLiteral("水温"), QStringLiteral("水量"), QStringLiteral("数量"),
                                        QStringLiteral("使用系数")};

} // namespace

Form23a::Form23a() : FormBase(QStringLiteral("Form23a"), QStringLiteral("定时热水系统"), 9720, 6180) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 9360, 3240);
    Option1 = made(new QRadioButton(QStringLiteral("全日供应热水"), Frame1), "Option1", kDesignColumn[0], 270,
                   kDesignColumnWidth, 285);
    Option2 = made(new QRadioButton(QStringLiteral("定时供应热水"), Frame1), "Option2", kDesignColumn[1], 270,
                   kDesignColumnWidth, 285);
    // The timed option starts selected, since this is the timed window.
    Option2->setChecked(true);

    auto caption = [this](const char* name, const QString& text, int col, int row, int width = kDesignColumnWidth) {
        return label(Frame1, name, text, kDesignColumn[col], designRowTop(row), width, 255);
    };
    auto input = [this](const char* name, const QString& text, int col, int row, int width = kDesignColumnWidth) {
        return box(Frame1, name, text, kDesignColumn[col], designRowTop(row) + 255, width, 315);
    };
    auto pick = [this](const char* name, int col, int row, int width = kDesignColumnWidth) {
        return list(Frame1, name, kDesignColumn[col], designRowTop(row) + 255, width, 315);
    };
    const int twoColumns = kDesignWide;

    Label1 = caption("Label1", QStringLiteral("建筑物类型"), 0, 0, twoColumns);
    Combo1 = pick("Combo1", 0, 0, twoColumns);
    Label5 = caption("Label5", QStringLiteral("热源、热媒类型"), 2, 0, twoColumns);
    Combo5 = pick("Combo5", 2, 0, twoColumns);

    Label7 = caption("Label7", QStringLiteral("冷水温度"), 0, 1);
    Text7 = input("Text7", QStringLiteral("4"), 0, 1);
    Label6 = caption("Label6", QStringLiteral("热水温度"), 1, 1);
    Combo6 = pick("Combo6", 1, 1);
    Label11 = caption("Label11", QStringLiteral("使用时间h"), 2, 1);
    Text4 = input("Text4", QStringLiteral("2"), 2, 1);
    Label12 = caption("Label12", QStringLiteral("设备热效率%"), 3, 1);
    Text6 = input("Text6", QStringLiteral("95"), 3, 1);

    Label8 = caption("Label8", QStringLiteral("比热C"), 0, 2);
    Text8 = input("Text8", QStringLiteral("4.187"), 0, 2);
    hotwater::makeConstantBox(Text8);
    Label14 = caption("Label14", QStringLiteral("单位换算系数"), 1, 2);
    Text10 = input("Text10", QStringLiteral("3600"), 1, 2);
    // Text12 shares its place with Combo7 and starts hidden. writeConsumption reads it as the
    // initial medium temperature for the rows from kWaterToWaterRow on.
    Label18 = caption("Label18", QString::fromUtf8(hotwater::kHeatValueReferenceCaption), 2, 2, twoColumns);
    Combo7 = pick("Combo7", 2, 2, twoColumns);
    Text12 = input("Text12", QStringLiteral("热水温度"), 2, 2);
    Text12->hide();

    Label10 = caption("Label10", QStringLiteral("水加热器类型"), 0, 3, twoColumns);
    Combo10 = pick("Combo10", 0, 3, twoColumns);
    Label17 = caption("Label17", QStringLiteral("储热容积L"), 2, 3);
    Text17 = input("Text17", QStringLiteral("200"), 2, 3);

    // Not shown.
    Label20 = caption("Label20", QStringLiteral("密度(kg/L)"), 3, 3);
    // Combo2 lists densities in the order of the temperature list. Combo6_Click keeps the two
    // indexes equal, so readInputs reads ρ at the chosen hot temperature.
    Combo2 = pick("Combo2", 3, 3);
    // Combo11 holds storage factors in the order of the heater types, and Combo10_Click keeps it
    // aligned with Combo10.
    Combo11 = pick("Combo11", 3, 3);
    Combo8 = pick("Combo8", 3, 3);
    Combo3 = pick("Combo3", 3, 3);
    Label4 = caption("Label4", QStringLiteral("变化系数参考值"), 3, 3);
    Combo4 = pick("Combo4", 3, 3);
    Label13 = caption("Label13", QStringLiteral("热水定额L"), 3, 3);
    Text13 = input("Text13", QString(), 3, 3);
    Label3 = caption("Label3", QStringLiteral("用水单位数"), 3, 3);
    // Text13 is the quota box that the quota-conversion menu passes on to the conversion window.
    Text1 = input("Text1", QStringLiteral("0"), 3, 3);
    Label2 = caption("Label2", QStringLiteral("系数Kh"), 3, 3);
    Text2 = input("Text2", QStringLiteral("3.0"), 3, 3);
    for (QWidget* hidden : std::initializer_list<QWidget*>{Label20, Combo2, Combo11, Combo8, Combo3, Label4, Combo4,
                                                           Label13, Text13, Label3, Text1, Label2, Text2})
        hidden->hide();

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 3360, 9360, 1500);
    Text9 = hotwater::designResult(Frame2, "Label21", Label21, QStringLiteral("耗热量W/h"), "Text9", 0, 0);
    Text5 = hotwater::designResult(Frame2, "Label22", Label22, QStringLiteral("耗热量kJ/h"), "Text5", 1, 0);
    Text16 = hotwater::designResult(Frame2, "Label23", Label23, QStringLiteral("热水量L/h"), "Text16", 2, 0);
    // The circulation result is hidden, and Command1_Click never writes it.
    Text3 = hotwater::designResult(Frame2, "Label24", Label24, QStringLiteral("循环量L/h"), "Text3", 3, 0);
    Label24->hide();
    Text3->hide();
    Text19 = hotwater::designResult(Frame2, "Label25", Label25, QStringLiteral("供热量W/h"), "Text19", 0, 1);
    Text18 = hotwater::designResult(Frame2, "Label26", Label26, QStringLiteral("供热量kJ/h"), "Text18", 1, 1);
    Text20 = hotwater::designResult(Frame2, "Label27", Label27, QStringLiteral("产水量L/h"), "Text20", 2, 1);
    Text11 = hotwater::designResult(Frame2, "Label19", Label19, QStringLiteral("热媒耗量"), "Text11", 3, 1);

    Frame3 = frame(c, "Frame3", QString(), 120, 4920, 6540, 1200);
    creditLines(Frame3, 120, 180, 300, 6300, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 6780, 4980, 1080, 1080);
    Command1->setFont(interfaceFont(12));
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 7980, 4980, 1500, 480);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 7980, 5580, 1500, 480);

    behave(Text7, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    addMenuCommand("耗热", QStringLiteral("耗热计算器"), &Form23a::HeatCalculatorMenu_Click);
    addMenuCommand("换算", QStringLiteral("定额换算"), &Form23a::QuotaConversionMenu_Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form23a::Combo1_Click);
    // The building type is the way back to a hidden fixture list: choosing the type already shown
    // brings the list back too.
    connect(Combo1, &QComboBox::activated, this, [this] {
        const FormBase* fixtures = forms().find(QStringLiteral("Form23b"));
        if (!fixtures || !fixtures->isVisible())
            Combo1_Click();
    });
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form23a::Combo5_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form23a::Combo6_Click);
    connect(Combo10, &QComboBox::currentIndexChanged, this, &Form23a::Combo10_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23a::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23a::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form23a::Command3_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    // Shown again from the main menu, the window may still have 全日供应热水 selected: a click on it
    // then switches all the same (a click that selects it has already switched and hidden the window).
    onOptionClickAgain(Option1, this, [this] { Option1_Click(); });
}

void Form23a::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Fill(Combo1, hotwater::TimedBuildingTypeTable());
    Fill(Combo5, hotwater::HeatSourceTable());
    Fill(Combo7, hotwater::HeatValueReferenceList());
    Fill(Combo8, hotwater::SteamEnthalpyList());
    Fill(Combo6, hotwater::TemperatureList());
    Fill(Combo2, hotwater::WaterDensityTable());
    Fill(Combo10, hotwater::HeaterTypeNames());
    Fill(Combo11, hotwater::HeaterStorageFactors());
    // The indexes are set only after every list is filled. This way the handlers of Combo6, Combo5
    // and Combo10 find Combo2, Combo7, Combo8 and Combo11 already holding their entries.
    setListIndex(Combo6, 60);
    setListIndex(Combo5, hotwater::kElectricHeaterRow);
    setListIndex(Combo10, 0);
}

void Form23a::Combo1_Click() {
    if (ListIndex(Combo1) < 0)
        return;
    auto* fixtures = form<Form23b>();
    fixtures->Show();
    // The lookup runs again when the first fixture type is already chosen: the new building type
    // always presets the entry line.
    const bool alreadyFirst = ListIndex(fixtures->Combo1) == 0;
    // The first fixture type is put on the entry line, so that its temperature and flow are preset
    // for the new building type.
    setEditableText(fixtures->Combo1, List(fixtures->Combo1, 0));
    if (alreadyFirst)
        fixtures->Combo1_Click();
}

void Form23a::Combo5_Click() {
    hotwater::applyHeatSourcePresets(
        {Combo5, Combo7, Text12, Label18, Text10, Label14, Text6, Label12, Label19, Text11, Combo8}, true);
}

void Form23a::Combo6_Click() {
    // For example, temperature index 60 selects density row 60.
    setListIndex(Combo2, ListIndex(Combo6));
}

void Form23a::Combo10_Click() {
    setListIndex(Combo11, ListIndex(Combo10));
}

// The checks run in the order of cold temperature, hours and storage. The first one that fails
// shows its own message and returns nothing. Density, specific heat and storage factor are then
// read from list and box texts without any checks.
std::optional<hotwater::TimedInputs> Form23a::readInputs() {
    using hotwater::designNumber;
    using hotwater::Required;
    hotwater::TimedInputs in;
    std::optional<double> v;
    if (!(v = designNumber(this, Text7, Text7->text(), QStringLiteral("冷水温度"))))
        return std::nullopt;
    in.coldC = *v;
    // The hours must be non-zero because they divide the storage credit in timedDesign.
    if (!(v = designNumber(this, Text4, Text4->text(), QStringLiteral("使用时间"), Required::NonZero)))
        return std::nullopt;
    in.hours = *v;
    if (!(v = designNumber(this, Text17, Text17->text(), QStringLiteral("储热容积"))))
        return std::nullopt;
    in.storageLitres = *v;
    in.hotC = Val(Text(Combo6));
    // Equal temperatures give a rise of zero, which divides the flow and the heater output.
    if (in.hotC == in.coldC) {
        TitledMessageBox(this, QStringLiteral("热水温度与冷水温度相同，无法计算，请重新输入"));
        Text7->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    in.density = Val(Text(Combo2));
    in.specificHeat = Val(Text8->text());
    in.storageFactor = Val(Text(Combo11));

    // The rows that count are those with a use temperature; the list may never have been opened.
    const auto* fixtures = qobject_cast<const Form23b*>(forms().find(QStringLiteral("Form23b")));
    // With no list window, the inputs carry no fixtures, and timedDesign then gives heats of "0".
    if (!fixtures)
        return in;
    const FlexGrid* grid = fixtures->Grid1;
    for (int row = 1; row < Rows(grid); ++row) {
        if (TextMatrix(grid, row, 1).isEmpty())
            continue;
        double cells[4];
        for (int col = 1; col <= 4; ++col) {
            const std::optional<double> cell = ParseNumber(TextMatrix(grid, row, col));
            // For example, a third row of type 洗脸盆 with the flow "abc" gives
            // 数据列表第3行（洗脸盆）的水量应为数字，请检查.
            if (!cell) {
                const QString type = TextMatrix(grid, row, 0);
                TitledMessageBox(this, QStringLiteral("数据列表第%1行").arg(row) +
                                           (type.isEmpty() ? QString() : QStringLiteral("（%1）").arg(type)) +
                                           QStringLiteral("的") + kFixtureColumnNames[col - 1] +
                                           QStringLiteral("应为数字，请检查"));
                return std::nullopt;
            }
            cells[col - 1] = *cell;
        }
        // The grid columns 1 to 4 map in order onto useC, flowLitresPerHour, count and usePercent.
        in.fixtures.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return in;
}

void Form23a::Command1_Click() {
    // A refused calculation leaves no result of earlier inputs.
    for (QLineEdit* result : {Text9, Text5, Text16, Text11, Text19, Text18, Text20})
        result->clear();
    const std::optional<hotwater::TimedInputs> inputs = readInputs();
    if (!inputs)
        return;
    const hotwater::TimedResults results = hotwater::timedDesign(*inputs);
    // A non-finite step leaves all the results empty, as they were cleared above.
    if (!results.finite) {
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据"));
        return;
    }
    Text9->setText(results.heatW);
    Text5->setText(results.heatKjPerHour);
    Text16->setText(results.hotWaterFlow);
    Text18->setText(results.supplyKjPerHour);
    Text19->setText(results.supplyW);
    Text20->setText(results.heaterOutput);
    // Without fixtures there is no heat to supply, so no consumption is computed.
    if (inputs->fixtures.empty())
        Text11->clear();
    else
        writeConsumption();
}

void Form23a::writeConsumption() {
    using hotwater::designNumber;
    using hotwater::Required;
    // The consumption box stays empty whenever a check below fails.
    Text11->clear();
    const int row = ListIndex(Combo5);
    // Heat-source rows 0 to 7 need positive values in both boxes; later rows accept any number.
    const bool fuelOrElectric = row <= 7;
    const Required positiveForFuel = fuelOrElectric ? Required::Positive : Required::Number;
    hotwater::HeatSourceInputs source;
    source.row = row;
    source.specificHeat = Val(Text8->text());
    source.steamEnthalpy = Val(Text(Combo8));
    std::optional<double> v;
    if (!(v = designNumber(this, Text6, Text6->text(), hotwater::boxName(Label12), positiveForFuel)))
        return;
    source.factor = *v;
    if (!(v = designNumber(this, Text10, Text10->text(), hotwater::boxName(Label14), positiveForFuel)))
        return;
    source.value = *v;
    // From kWaterToWaterRow on, the initial medium temperature is also needed. It must differ from
    // Text10's value, which the message names as the final temperature.
    if (row >= hotwater::kWaterToWaterRow) {
        if (!(v = designNumber(this, Text12, Text12->text(), QStringLiteral("热媒初温"))))
            return;
        if (*v == source.value) {
            TitledMessageBox(this, QStringLiteral("热媒初温与热媒终温相同，无法计算，请重新输入"));
            Text12->setFocus(Qt::OtherFocusReason);
            return;
        }
        source.initialMediumC = *v;
    }
    // The consumption uses the kJ/h heat as shown with two decimals. An empty box counts as 0.
    const double shownHeat = ParseNumber(Text5->text()).value_or(0.0);
    const std::optional<double> consumption = hotwater::heatSourceConsumption(shownHeat, source);
    if (!consumption || !std::isfinite(*consumption)) {
        TitledMessageBox(this, QStringLiteral("热媒耗量超出计算范围，请检查") + hotwater::boxName(Label12) +
                                   QStringLiteral("和") + hotwater::boxName(Label14));
        Text6->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text11->setText(Format(*consumption, u"0.00"));
}

void Form23a::Command2_Click() {
    ReturnToHome();
}

void Form23a::Command3_Click() {
    // The report gives the building type, both temperatures, the hourly heat in W and the hourly
    // hot-water flow, taken as the boxes currently show them.
    ReportToViewer(Label1->text() + QStringLiteral(":") + Text(Combo1) + QStringLiteral(",冷水温度") + Text7->text() +
                   QStringLiteral("℃,热水温度") + Text(Combo6) + QStringLiteral("℃,小时耗热量:") + Text9->text() +
                   QStringLiteral("W,") + QStringLiteral("小时热水量:") + Text16->text() + QStringLiteral("L/h."));
}

void Form23a::Option1_Click() {
    // This window is hidden before Form23 shows, and Form23's own Option1 is then selected.
    Hide();
    auto* allDay = form<Form23>();
    allDay->Show();
    allDay->Option1->setChecked(true);
}

void Form23a::HeatCalculatorMenu_Click() {
    form<Form23d>()->showWithDesignPresets();
}

void Form23a::QuotaConversionMenu_Click() {
    // The conversion window receives the cold-water box, the hot-water list and the hidden quota
    // box.
    hotwater::showQuotaConversion(Text7, Combo6, Text13);
}

bool Form23a::Form_Unload() {
    // The close box brings the main window back, as 返回 does.
    showHome(true);
    return false;
}
