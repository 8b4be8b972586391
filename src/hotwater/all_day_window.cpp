/*
 * Builds and runs the all-day hot-water design window. The constructor lays out the inputs, hidden
 * parallel lists, result boxes, buttons and menu entries, and wires the handlers; Form_Load fills
 * every list and picks the starting rows. Choosing a row in a visible list copies the matching row
 * of a hidden list or a table into the input boxes. Command1_Click clears the results, has
 * readInputs check the boxes in a fixed order, passes them to hotwater::allDayDesign and writes
 * the result texts back. Choosing 定时供应热水 hands over to the window loaded as Form23a.
 */
#include "hotwater/all_day_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/design_controls.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/heat_sources.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/hotwater_tables.h"
#include "hotwater/kh_interpolation.h"
#include "hotwater/kh_interpolation_window.h"
#include "hotwater/water_density.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace qm;

namespace {

// Column lefts, column width, wide-field width and row tops all come from the shared hot-water
// design layout.
constexpr const int (&kCol)[4] = hotwater::kDesignColumn;
constexpr int kColWidth = hotwater::kDesignColumnWidth;
constexpr int kWide = hotwater::kDesignWide;
constexpr int rowTop(int r) { return hotwater::designRowTop(r); }

// Selects row i of a list and runs its handler also when the row is the one already shown.
template <class Handler>
void selectRow(QComboBox* list, int i, Handler handler) {
    // Selecting the row already shown changes no index, so no currentIndexChanged handler would
    // run; the handler is called directly so the boxes it fills are still overwritten.
    if (ListIndex(list) == i)
        handler();
    else
        setListIndex(list, i);
}

} // namespace

Form23::Form23() : FormBase(QStringLiteral("Form23"), QStringLiteral("全日热水系统"), 9720, 7560) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 9360, 4560);
    Option1 = made(new QRadioButton(QStringLiteral("全日供应热水"), Frame1), "Option1", kCol[0], 270, kColWidth, 285);
    Option2 = made(new QRadioButton(QStringLiteral("定时供应热水"), Frame1), "Option2", kCol[1], 270, kColWidth, 285);
    Option1->setChecked(true);

    // Each grid cell holds a caption at the row top and its box or list 255 units below it.
    auto labelled = [this](const char* labelName, QLabel*& caption, const QString& text, int col, int row, int width) {
        caption = label(Frame1, labelName, text, kCol[col], rowTop(row), width, 255);
    };
    auto input = [this](const char* name, const QString& text, int col, int row, int width = kColWidth) {
        return box(Frame1, name, text, kCol[col], rowTop(row) + 255, width, 315);
    };
    auto pick = [this](const char* name, int col, int row, int width = kColWidth) {
        return list(Frame1, name, kCol[col], rowTop(row) + 255, width, 315);
    };

    labelled("Label1", Label1, QStringLiteral("建筑物类型"), 0, 0, kWide);
    Combo1 = pick("Combo1", 0, 0, kWide);
    labelled("Label13", Label13, QStringLiteral("热水定额L"), 2, 0, kColWidth);
    Text13 = input("Text13", QString(), 2, 0);
    labelled("Label3", Label3, QStringLiteral("用水单位数"), 3, 0, kColWidth);
    Text1 = input("Text1", QStringLiteral("0"), 3, 0);

    labelled("Label7", Label7, QStringLiteral("冷水温度"), 0, 1, kColWidth);
    Text7 = input("Text7", QStringLiteral("4"), 0, 1);
    labelled("Label6", Label6, QStringLiteral("热水温度"), 1, 1, kColWidth);
    Combo6 = pick("Combo6", 1, 1);
    labelled("Label2", Label2, QStringLiteral("系数Kh"), 2, 1, kColWidth);
    Text2 = input("Text2", QStringLiteral("3.0"), 2, 1);

    labelled("Label4", Label4, QStringLiteral("变化系数参考值"), 0, 2, kWide);
    Combo4 = pick("Combo4", 0, 2, kWide);
    labelled("Label12", Label12, QStringLiteral("设备热效率%"), 3, 1, kColWidth);
    Text6 = input("Text6", QStringLiteral("95"), 3, 1);
    labelled("Label5", Label5, QStringLiteral("热源、热媒类型"), 2, 2, 2 * kColWidth + 150);
    Combo5 = pick("Combo5", 2, 2, 2 * kColWidth + 150);

    labelled("Label9", Label9, QStringLiteral("使用时间h"), 0, 3, kColWidth);
    // Editable so any number of hours can be typed; NoInsert keeps typed text out of the list, so
    // the rows stay parallel to Combo1.
    Combo9 = made(new QComboBox(Frame1), "Combo9", kCol[0], rowTop(3) + 255, kColWidth, 315);
    Combo9->setEditable(true);
    Combo9->setInsertPolicy(QComboBox::NoInsert);
    labelled("Label15", Label15, QStringLiteral("热损失%"), 1, 3, kColWidth);
    Text14 = input("Text14", QStringLiteral("3"), 1, 3);
    labelled("Label16", Label16, QStringLiteral("管道温差℃"), 2, 3, kColWidth);
    Text15 = input("Text15", QStringLiteral("5"), 2, 3);
    labelled("Label8", Label8, QStringLiteral("比热C"), 3, 3, kColWidth);
    Text8 = input("Text8", QStringLiteral("4.187"), 3, 3);
    hotwater::makeConstantBox(Text8);

    labelled("Label14", Label14, QStringLiteral("单位换算系数"), 0, 4, kColWidth);
    Text10 = input("Text10", QStringLiteral("3600"), 0, 4);
    labelled("Label18", Label18, QString::fromUtf8(hotwater::kHeatValueReferenceCaption), 1, 4, kWide);
    Combo7 = pick("Combo7", 1, 4, kWide);
    // The initial medium temperature box shares Combo7's cell and starts hidden; the heat-source
    // presets receive it and decide when it shows.
    Text12 = input("Text12", QStringLiteral("热水温度"), 1, 4);
    Text12->hide();

    labelled("Label10", Label10, QStringLiteral("水加热器类型"), 0, 5, kWide);
    Combo10 = pick("Combo10", 0, 5, kWide);
    labelled("Label17", Label17, QStringLiteral("储热容积L"), 2, 5, kColWidth);
    Text17 = input("Text17", QStringLiteral("200"), 2, 5);
    labelled("Label11", Label11, QStringLiteral("持续时间h"), 3, 5, kColWidth);
    Text4 = input("Text4", QStringLiteral("2"), 3, 5);

    // The columns kept beside the visible lists.
    Combo3 = pick("Combo3", 3, 2);
    Label20 = label(Frame1, "Label20", QStringLiteral("密度(kg/L)"), kCol[3], rowTop(2), kColWidth, 255);
    Combo2 = pick("Combo2", 3, 2);
    Combo11 = pick("Combo11", 3, 5);
    Combo8 = pick("Combo8", 3, 4);
    for (QWidget* hidden : std::initializer_list<QWidget*>{Combo3, Label20, Combo2, Combo11, Combo8})
        hidden->hide();

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 4680, 9360, 1500);
    Text9 = hotwater::designResult(Frame2, "Label21", Label21, QStringLiteral("耗热量W/h"), "Text9", 0, 0);
    Text5 = hotwater::designResult(Frame2, "Label22", Label22, QStringLiteral("耗热量kJ/h"), "Text5", 1, 0);
    Text16 = hotwater::designResult(Frame2, "Label23", Label23, QStringLiteral("热水量L/h"), "Text16", 2, 0);
    Text3 = hotwater::designResult(Frame2, "Label24", Label24, QStringLiteral("循环量L/h"), "Text3", 3, 0);
    Text19 = hotwater::designResult(Frame2, "Label25", Label25, QStringLiteral("供热量W/h"), "Text19", 0, 1);
    Text18 = hotwater::designResult(Frame2, "Label26", Label26, QStringLiteral("供热量kJ/h"), "Text18", 1, 1);
    Text20 = hotwater::designResult(Frame2, "Label27", Label27, QStringLiteral("产水量L/h"), "Text20", 2, 1);
    Text11 = hotwater::designResult(Frame2, "Label19", Label19, QStringLiteral("热媒耗量"), "Text11", 3, 1);

    Frame3 = frame(c, "Frame3", QString(), 120, 6240, 6540, 1200);
    qm::creditLines(Frame3, 120, 180, 300, 6300, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 6780, 6600, 840, 420);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 7710, 6600, 840, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 8640, 6600, 840, 420);

    // Only these boxes select all their text; the boxes filled from lists and presets are left as
    // they are.
    for (QLineEdit* input : {Text1, Text2, Text7, Text13, Text14, Text15})
        behave(input, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    addMenuCommand("参考", QStringLiteral("取值参照"), &Form23::HotWaterReferenceMenu_Click);
    addMenuCommand("耗热", QStringLiteral("耗热计算器"), &Form23::HeatCalculatorMenu_Click);
    addMenuCommand("内插值", QStringLiteral("Kh内插值"), &Form23::KhInterpolationMenu_Click);
    addMenuCommand("定额换算", QStringLiteral("定额换算"), &Form23::QuotaConversionMenu_Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form23::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form23::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form23::Combo4_Click);
    // The user taking the building type or Kh reference already shown overwrites typed values as well.
    connect(Combo1, &QComboBox::activated, this, &Form23::Combo1_Click);
    connect(Combo4, &QComboBox::activated, this, &Form23::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form23::Combo5_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form23::Combo6_Click);
    connect(Combo10, &QComboBox::currentIndexChanged, this, &Form23::Combo10_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form23::Command3_Click);
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    // Shown again from the main menu, the window may still have 定时供应热水 selected: a click on it
    // then switches all the same (a click that selects it has already switched and hidden the window).
    onOptionClickAgain(Option2, this, [this] { Option2_Click(); });
}

// Each list a handler reads from is filled before the lists whose selection runs that handler, so
// Combo3 and Combo4 are ready when Combo1 picks its starting row.
void Form23::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // Combo1 rows, Combo3 rows, Combo9 rows and kAllDayBuildingTypes are indexed by the same
    // building-type row.
    Fill(Combo3, hotwater::AllDayQuotas());
    Fill(Combo4, hotwater::KhReferenceList());
    Fill(Combo5, hotwater::HeatSourceTable());
    Fill(Combo7, hotwater::HeatValueReferenceList());
    Fill(Combo8, hotwater::SteamEnthalpyList());
    Fill(Combo1, hotwater::AllDayBuildingTypeNames());
    Fill(Combo6, hotwater::TemperatureList());
    Fill(Combo2, hotwater::WaterDensityTable());
    Fill(Combo9, hotwater::AllDayUseHours());
    Fill(Combo10, hotwater::HeaterTypeNames());
    Fill(Combo11, hotwater::HeaterStorageFactors());
    setListIndex(Combo1, 1);
    setListIndex(Combo6, 60);
    setListIndex(Combo5, hotwater::kElectricHeaterRow);
    setListIndex(Combo10, 0);
    Combo1->setFocus(Qt::OtherFocusReason);
}

// A negative index means no row is selected, for example while the list is empty.
void Form23::Combo1_Click() {
    const int i = ListIndex(Combo1);
    if (i < 0)
        return;
    selectRow(Combo3, i, [this] { Combo3_Click(); });
    // Combo9 is editable, so its edit text is set as well; otherwise a value typed earlier would
    // stay visible.
    setListIndex(Combo9, i);
    Combo9->setEditText(List(Combo9, i));
    // The Kh reference row comes from the building-type table and is used without a range check,
    // so it must fit Combo4.
    selectRow(Combo4, hotwater::kAllDayBuildingTypes[static_cast<std::size_t>(i)].khReferenceRow,
              [this] { Combo4_Click(); });
}

void Form23::Combo3_Click() {
    Text13->setText(Text(Combo3));
}

void Form23::Combo4_Click() {
    // Text2 receives the Kh taken from the chosen reference text; it overwrites any Kh typed
    // before.
    Text2->setText(hotwater::khOfReference(Text(Combo4)));
}

void Form23::Combo5_Click() {
    hotwater::applyHeatSourcePresets(
        {Combo5, Combo7, Text12, Label18, Text10, Label14, Text6, Label12, Label19, Text11, Combo8}, false);
}

void Form23::Combo6_Click() {
    // The hidden density list follows the temperature list row for row; readInputs reads the
    // density from it.
    setListIndex(Combo2, ListIndex(Combo6));
}

void Form23::Combo10_Click() {
    // The storage factor η follows the heater type; readInputs reads it from Combo11.
    setListIndex(Combo11, ListIndex(Combo10));
}

// Reading stops at the first box that designNumber does not accept, so boxes are checked in this
// order. None is returned in that case, and also when one of the two equal-temperature checks
// below fails.
std::optional<hotwater::AllDayInputs> Form23::readInputs() {
    auto number = [this](QWidget* control, const QString& text, const QString& name, bool positive) {
        return hotwater::designNumber(this, control, text, name,
                                      positive ? hotwater::Required::Positive : hotwater::Required::Number);
    };

    hotwater::AllDayInputs in;
    const int source = ListIndex(Combo5);
    const bool fuelOrElectric = source <= 7;
    std::optional<double> v;
    if (!(v = number(Text13, Text13->text(), QStringLiteral("热水定额"), false)))
        return std::nullopt;
    in.quota = *v;
    if (!(v = number(Text1, Text1->text(), QStringLiteral("用水单位数"), false)))
        return std::nullopt;
    in.units = *v;
    if (!(v = number(Text7, Text7->text(), QStringLiteral("冷水温度"), false)))
        return std::nullopt;
    in.coldC = *v;
    if (!(v = number(Text2, Text2->text(), QStringLiteral("系数Kh"), true)))
        return std::nullopt;
    in.kh = *v;
    // Efficiency and heat value must be positive only for rows up to 7, where
    // heatSourceConsumption divides by their product. For steam and medium rows they are a
    // multiplier and a final temperature, so zero is allowed.
    if (!(v = number(Text6, Text6->text(), hotwater::boxName(Label12), fuelOrElectric)))
        return std::nullopt;
    in.factor = *v;
    // Use hours divide in steps 1 and 2, so they must be positive. Pipe drop (step 4), C (steps 1
    // to 8 via rise), Kh (step 6) and storage hours (step 5) are positive for the same reason.
    if (!(v = number(Combo9, Combo9->currentText(), QStringLiteral("使用时间"), true)))
        return std::nullopt;
    in.useHours = *v;
    if (!(v = number(Text14, Text14->text(), QStringLiteral("热损失"), false)))
        return std::nullopt;
    in.heatLossPercent = *v;
    if (!(v = number(Text15, Text15->text(), QStringLiteral("管道温差"), true)))
        return std::nullopt;
    in.pipeDropC = *v;
    if (!(v = number(Text8, Text8->text(), QStringLiteral("比热C"), true)))
        return std::nullopt;
    in.specificHeat = *v;
    if (!(v = number(Text10, Text10->text(), hotwater::boxName(Label14), fuelOrElectric)))
        return std::nullopt;
    in.value = *v;
    // An empty initial-temperature box is not refused; it leaves initialMediumC unset, and the
    // consumption then has no value.
    if (source >= hotwater::kWaterToWaterRow && !Text12->text().isEmpty()) {
        if (!(v = number(Text12, Text12->text(), QStringLiteral("热媒初温"), false)))
            return std::nullopt;
        // Equal initial and final medium temperatures would make the row-14 divisor zero.
        if (*v == in.value) {
            TitledMessageBox(this, QStringLiteral("热媒初温与热媒终温相同，无法计算，请重新输入"));
            Text12->setFocus(Qt::OtherFocusReason);
            return std::nullopt;
        }
        in.initialMediumC = *v;
    }
    if (!(v = number(Text17, Text17->text(), QStringLiteral("储热容积"), false)))
        return std::nullopt;
    in.storageLitres = *v;
    if (!(v = number(Text4, Text4->text(), QStringLiteral("持续时间"), true)))
        return std::nullopt;
    in.storageHours = *v;

    // The hot temperature, density, storage factor and enthalpy are read from list text by Val and
    // are not checked like the typed boxes.
    in.hotC = Val(Text(Combo6));
    // Equal temperatures make the rise zero, and steps 3 and 8 divide by it.
    if (in.hotC == in.coldC) {
        TitledMessageBox(this, QStringLiteral("热水温度与冷水温度相同，无法计算，请重新输入"));
        Text7->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    in.density = Val(Text(Combo2));
    in.storageFactor = Val(Text(Combo11));
    in.heatSourceRow = source;
    in.steamEnthalpy = Val(Text(Combo8));
    return in;
}

void Form23::Command1_Click() {
    // A refused calculation leaves no result of earlier inputs.
    for (QLineEdit* result : {Text9, Text5, Text16, Text3, Text11, Text19, Text18, Text20})
        result->clear();
    const std::optional<hotwater::AllDayInputs> inputs = readInputs();
    if (!inputs)
        return;
    const hotwater::AllDayResults results = hotwater::allDayDesign(*inputs);
    // A non-finite result shows nothing, because every box was cleared above.
    if (!results.finite) {
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text9->setText(results.heatW);
    Text5->setText(results.heatKjPerHour);
    Text16->setText(results.hotWaterFlow);
    Text3->setText(results.circulationFlow);
    Text18->setText(results.supplyKjPerHour);
    Text19->setText(results.supplyW);
    Text20->setText(results.heaterOutput);
    // The other seven results stay shown when only the consumption is missing.
    if (results.consumption) {
        Text11->setText(*results.consumption);
    } else {
        // Without the medium's initial temperature the consumption has no value: empty, and say so.
        Text11->clear();
        TitledMessageBox(this, QStringLiteral("请输入热媒初温"));
        Text12->setFocus(Qt::OtherFocusReason);
    }
}

void Form23::Command2_Click() {
    ReturnToHome();
}

void Form23::Command3_Click() {
    // Builds the report from whatever the boxes hold now, so results left empty by a refused
    // calculation appear empty.
    const QString report = Label1->text() + QStringLiteral(":") + Text(Combo1) + QStringLiteral(",") +
                           QStringLiteral("热水定额:") + Text13->text() + QStringLiteral(",用水单位数:") +
                           Text1->text() + QStringLiteral(",小时变化系数Kh=") + Text2->text() +
                           QStringLiteral(",冷水温度") + Text7->text() + QStringLiteral("℃,热水温度") +
                           Text(Combo6) + QStringLiteral("℃,小时耗热量:") + Text9->text() + QStringLiteral("W,") +
                           QStringLiteral("小时热水量:") + Text16->text() + QStringLiteral("L/h.") +
                           QStringLiteral("循环水量:") + Text3->text() + QStringLiteral("L/h.");
    ReportToViewer(report);
}

void Form23::Option2_Click() {
    // This window is hidden first. If the load yields no window, nothing is shown.
    Hide();
    FormBase* timed = forms().load(QStringLiteral("Form23a"));
    if (!timed)
        return;
    timed->Show();
    // Checks 定时供应热水 in the new window, so it opens in the mode the user just chose.
    if (auto* option = timed->findChild<QRadioButton*>(QStringLiteral("Option2")))
        option->setChecked(true);
}

void Form23::HotWaterReferenceMenu_Click() {
    TitledMessageBox(this, hotwater::HotWaterReferenceText());
}

void Form23::HeatCalculatorMenu_Click() {
    form<Form23d>()->showWithDesignPresets();
}

void Form23::KhInterpolationMenu_Click() {
    // Copies the unit count into the interpolation window whatever the Kh reference row is.
    auto* interpolation = form<Form3>();
    interpolation->Show();
    interpolation->Text5->setText(Text1->text());
    const int row = ListIndex(Combo4);
    // A row outside the preset table leaves the interpolation bounds as they were.
    if (row < 0 || row >= static_cast<int>(hotwater::kKhPresetTable.size()))
        return;
    const hotwater::KhPreset& preset = hotwater::kKhPresetTable[static_cast<std::size_t>(row)];
    interpolation->Text1->setText(QString::fromLatin1(preset.lowerUsers));
    interpolation->Text2->setText(QString::fromLatin1(preset.upperUsers));
    interpolation->Text3->setText(QString::fromLatin1(preset.lowerKh));
    interpolation->Text4->setText(QString::fromLatin1(preset.upperKh));
}

void Form23::QuotaConversionMenu_Click() {
    hotwater::showQuotaConversion(Text7, Combo6, Text13);
}

bool Form23::Form_Unload() {
    // Closing this window brings the home window back.
    showHome(true);
    return false;
}
