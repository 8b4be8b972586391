/*
 * Builds the shelter water window: two frames of radio buttons for the internal and external
 * water-source cases, a frame of design parameters made mostly of editable lists, a frame of
 * results, buttons and three menu entries for reference texts. Form_Load fills every list and then
 * picks the default category; picking a category or a source case rewrites the lists from the
 * category table and from storagePeriods. The 计算 button reads every input in field order, stopping
 * at the first bad one, hands the numbers to shelterWater and shows the volumes. The 查看 button
 * joins the current field texts into one report.
 */
#include "airdefence/shelter_water_window.h"

#include "common/input_checks.h"
#include "airdefence/shelter_reference.h"
#include "airdefence/shelter_water.h"
#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

using namespace qm;
using namespace qm::airdefence;

namespace {

// Field columns inside the two frames, and the rows: a label, and its field right below it.
constexpr int kColumn[] = {120, 2280, 4440};
// The columns lie 2160 apart, which is this width plus a gap of 240.
constexpr int kFieldWidth = 1920;
// A row is 600 high, and its field sits 240 below its label: row 4 puts the label at 2670 and the
// field at 2910.
constexpr int labelTop(int row) { return 270 + 600 * row; }
constexpr int fieldTop(int row) { return 510 + 600 * row; }

// This caption is both the text Option1 puts on Label10 and the marker Command1_Click compares
// Label10 against to read the domestic period as hours, so the two uses must keep one text.
const QString kHoursCaption = QStringLiteral("贮水时间h");

} // namespace

Form32::Form32() : FormBase(QStringLiteral("Form32"), QStringLiteral("人防给排水"), 6720, 8220) {
    QWidget* c = client();

    Frame4 = frame(c, "Frame4", QStringLiteral("内水源情况"), 120, 60, 3180, 660);
    Option1 = made(new QRadioButton(QStringLiteral("有可靠内水源"), Frame4), "Option1", 120, 270, 1500, 300);
    Option2 = made(new QRadioButton(QStringLiteral("无可靠内水源"), Frame4), "Option2", 1620, 270, 1500, 300);
    Frame5 = frame(c, "Frame5", QStringLiteral("外水源情况"), 3420, 60, 3180, 660);
    Option3 = made(new QRadioButton(QStringLiteral("有防护外水源"), Frame5), "Option3", 120, 270, 1500, 300);
    Option4 = made(new QRadioButton(QStringLiteral("无防护外水源"), Frame5), "Option4", 1620, 270, 1500, 300);
    // The starting case is no reliable internal source and no protected external source. The
    // option handlers are not run here, so Label10 keeps its own caption, which Command1_Click
    // reads as days.
    Option2->setChecked(true);
    Option4->setChecked(true);

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 840, 6480, 3930);
    auto caption = [this](const char* name, const QString& text, int row, int column) {
        return label(Frame1, name, text, kColumn[column], labelTop(row), kFieldWidth, 240);
    };
    auto editable = [this](const char* name, int row, int column) {
        return editableList(Frame1, name, kColumn[column], fieldTop(row), kFieldWidth);
    };
    auto input = [this](const char* name, const QString& text, int row, int column) {
        return box(Frame1, name, text, kColumn[column], fieldTop(row), kFieldWidth, 300);
    };
    Label4 = caption("Label4", QStringLiteral("人防工程类别"), 0, 0);
    // The category list spans all three columns: 4440 + 1920 − 120 = 6240 wide.
    Combo1 = list(Frame1, "Combo1", kColumn[0], fieldTop(0), kColumn[2] + kFieldWidth - kColumn[0]);
    Label1 = caption("Label1", QStringLiteral("饮用水L/人·天"), 1, 0);
    Combo2 = editable("Combo2", 1, 0);
    Label2 = caption("Label2", QStringLiteral("饮水贮水期d"), 1, 1);
    Combo3 = editable("Combo3", 1, 1);
    Label3 = caption("Label3", QStringLiteral("生活水L/人·天"), 1, 2);
    Combo4 = editable("Combo4", 1, 2);
    Label10 = caption("Label10", QStringLiteral("生活水贮水期d"), 2, 0);
    Combo5 = editable("Combo5", 2, 0);
    Label5 = caption("Label5", QStringLiteral("洗消水L/人·次"), 2, 1);
    Combo9 = editable("Combo9", 2, 1);
    Label6 = caption("Label6", QStringLiteral("洗消比例%"), 2, 2);
    Combo8 = editable("Combo8", 2, 2);
    Label7 = caption("Label7", QStringLiteral("简易洗消水量m3"), 3, 0);
    Combo11 = editable("Combo11", 3, 0);
    Label8 = caption("Label8", QStringLiteral("洗消方式"), 3, 1);
    Combo10 = editable("Combo10", 3, 1);
    takesText(Combo10); // the kind of decontamination
    Label11 = caption("Label11", QStringLiteral("染毒冲洗水L/m2"), 3, 2);
    Combo13 = editable("Combo13", 3, 2);
    Label12 = caption("Label12", QStringLiteral("冲洗面积m2"), 4, 0);
    Text6 = input("Text6", QStringLiteral("0"), 4, 0);
    // The check box sits in column 1 of row 4 in place of a label, 30 above the label row, and
    // switches Text1 below it.
    Check1 = made(new QCheckBox(QStringLiteral("冲洗水量m3"), Frame1), "Check1", kColumn[1], labelTop(4) - 30,
                  kFieldWidth, 270);
    Text1 = input("Text1", QStringLiteral("10"), 4, 1);
    Label9 = caption("Label9", QStringLiteral("设计人数"), 4, 2);
    Text2 = input("Text2", QString(), 4, 2);
    Label13 = caption("Label13", QStringLiteral("潜污泵流量T/h"), 5, 0);
    Text12 = input("Text12", QStringLiteral("15"), 5, 0);
    Label14 = caption("Label14", QStringLiteral("防护时间h"), 5, 1);
    Combo14 = editable("Combo14", 5, 1);

    // The flush volume is given at the start: the area and its quota stand aside.
    Check1->setChecked(true);
    // The toggled connection is made only at the end of the constructor, so the ticked state's
    // disabled area and quota are set here by hand to match what Check1_Click would do.
    Text6->setEnabled(false);
    Combo13->setEnabled(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 4860, 6480, 2130);
    auto resultCaption = [this](const char* name, const QString& text, int row, int column) {
        return label(Frame2, name, text, kColumn[column], labelTop(row), kFieldWidth, 240);
    };
    auto result = [this](const char* name, int row, int column) {
        return box(Frame2, name, QString(), kColumn[column], fieldTop(row), kFieldWidth, 300);
    };
    Label15 = resultCaption("Label15", QStringLiteral("饮用水量m3"), 0, 0);
    Text9 = result("Text9", 0, 0);
    Label16 = resultCaption("Label16", QStringLiteral("生活水量m3"), 0, 1);
    Text3 = result("Text3", 0, 1);
    Label17 = resultCaption("Label17", QStringLiteral("洗消水量m3"), 0, 2);
    Text4 = result("Text4", 0, 2);
    Label18 = resultCaption("Label18", QStringLiteral("生活洗消量m3"), 1, 0);
    Text5 = result("Text5", 1, 0);
    Label19 = resultCaption("Label19", QStringLiteral("调节容积m3"), 1, 1);
    Text15 = result("Text15", 1, 1);
    Label20 = resultCaption("Label20", QStringLiteral("储备容积m3"), 1, 2);
    Text14 = result("Text14", 1, 2);
    Label21 = resultCaption("Label21", QStringLiteral("有效容积m3"), 2, 0);
    Text13 = result("Text13", 2, 0);

    // The bottom frame and the buttons start below the results frame, which ends at 4860 + 2130 =
    // 6990.
    Frame3 = frame(c, "Frame3", QStringLiteral("说明"), 120, 7080, 3900, 1020);
    qm::creditLines(Frame3, 120, 240, 240, 3660, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 4140, 7140, 1200, 960);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 5400, 7140, 1200, 450);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5400, 7650, 1200, 450);

    // Below the client area, disabled: scratch texts of the calculation and the report.
    Text7 = box(c, "Text7", QStringLiteral("0"), 120, 8400, 1200, 300);
    Text8 = box(c, "Text8", QStringLiteral("水源情况"), 1440, 8400, 1200, 300);
    Text10 = box(c, "Text10", QStringLiteral("生活水贮水时间"), 2760, 8400, 1200, 300);
    Text11 = box(c, "Text11", QStringLiteral("冲洗水量"), 4080, 8400, 1200, 300);
    // These hidden, disabled boxes carry pieces between steps: Text7 holds the domestic period in
    // days for Command1_Click, and Text8, Text10 and Text11 hold parts of the report that
    // Command3_Click builds.
    for (QLineEdit* hidden : {Text7, Text8, Text10, Text11}) {
        hidden->setEnabled(false);
        hidden->hide();
    }

    for (QLineEdit* selecting : {Text1, Text2, Text6, Text13, Text14, Text15})
        behave(selecting, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    计算器 = addCalculatorMenu();
    // Each of the three menu entries shows one of the reference texts from shelter_reference.h in
    // a message box.
    饮用 = menuBar()->addAction(QStringLiteral("饮用水标准"));
    饮用->setObjectName(QStringLiteral("饮用"));
    洗消 = menuBar()->addAction(QStringLiteral("洗消水标准"));
    洗消->setObjectName(QStringLiteral("洗消"));
    防护时间 = menuBar()->addAction(QStringLiteral("防护时间标准"));
    防护时间->setObjectName(QStringLiteral("防护时间"));
    connect(饮用, &QAction::triggered, this, &Form32::DrinkingWaterHelpMenu_Click);
    connect(洗消, &QAction::triggered, this, &Form32::DeconWaterHelpMenu_Click);
    connect(防护时间, &QAction::triggered, this, &Form32::ProtectionTimeHelpMenu_Click);

    // Every change of category overwrites the quotas, periods, decontamination choices and
    // protection time, including values the user typed.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form32::Combo1_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    onOptionClick(Option4, this, [this] { Option4_Click(); });
    connect(Check1, &QCheckBox::toggled, this, &Form32::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form32::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form32::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form32::Command3_Click);
}

// The lists must be filled before the category is set: writeCategoryDefaults picks rows of
// Combo14, Combo10 and Combo11 with List, and those rows exist only once the lists hold their
// items.
void Form32::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Fill(Combo1, shelterCategoryNames());
    Fill(Combo2, drinkingQuotaItems());
    Fill(Combo3, drinkingStorageItems());
    Fill(Combo4, domesticQuotaItems());
    Fill(Combo5, domesticStorageItems());
    Fill(Combo9, deconQuotaItems());
    Fill(Combo8, deconShareItems());
    Fill(Combo10, deconModeItems());
    Fill(Combo11, simpleDeconVolumeItems());
    Fill(Combo13, flushQuotaItems());
    Fill(Combo14, protectionTimeItems());
    // Category 6 is 二等人员掩蔽工程; its table row picks protection-time row 1 ("3" h), decontamination
    // mode row 1 (简易洗消) and simple-decontamination row 3 ("0.8" m³), with qd 3, ql 4 and p 0.
    setListIndex(Combo1, kDefaultShelterCategory);
    // Row 2 of the decontamination quota list 30, 35, 40 … is 40 L per person and wash.
    setListIndex(Combo9, 2);
    setListIndex(Combo13, 0);
}

void Form32::Combo1_Click() {
    writeCategoryDefaults();
}

// Every option handler runs this after changing the buttons, so the storage periods always follow
// the radio buttons as they stand.
void Form32::writeCategoryDefaults() {
    const int category = ListIndex(Combo1);
    // No selection gives index -1, which leaves every list as it is.
    if (category < 0 || category >= kShelterCategoryCount)
        return;
    const ShelterCategory& defaults = ShelterCategoryDefaults[static_cast<std::size_t>(category)];
    setEditableText(Combo2, QString::fromUtf8(defaults.drinkingQuota));
    setEditableText(Combo4, QString::fromUtf8(defaults.domesticQuota));
    setEditableText(Combo14, List(Combo14, defaults.protectionTimeRow));
    setEditableText(Combo10, List(Combo10, defaults.deconModeRow));
    setEditableText(Combo11, List(Combo11, defaults.simpleDeconRow));
    setEditableText(Combo8, QString::fromUtf8(defaults.deconShare));
    // Only Option1 and Option3 are read: with both unchecked the case is no reliable internal
    // source and no protected external one.
    const StoragePeriods periods = storagePeriods(category, Option1->isChecked(), Option3->isChecked());
    setEditableText(Combo3, periods.drinkingDays);
    setEditableText(Combo5, periods.domestic);
}

void Form32::Option1_Click() {
    Label10->setText(kHoursCaption);
    // Neither external-source case applies while the internal source is reliable.
    for (QRadioButton* external : {Option3, Option4}) {
        // A checked auto-exclusive radio button cannot be unchecked, so exclusivity is lifted for
        // the moment to leave both external cases unchecked.
        external->setAutoExclusive(false);
        external->setChecked(false);
        external->setAutoExclusive(true);
        external->setEnabled(false);
    }
    writeCategoryDefaults();
}

void Form32::Option2_Click() {
    Label10->setText(QStringLiteral("贮水时间d"));
    Option3->setEnabled(true);
    Option4->setEnabled(true);
    // Checking Option4 makes sure one external case is chosen again after Option1 cleared both, so
    // storagePeriods sees a definite case.
    Option4->setChecked(true);
    writeCategoryDefaults();
}

void Form32::Option3_Click() {
    writeCategoryDefaults();
}

void Form32::Option4_Click() {
    writeCategoryDefaults();
}

// Ticked, the area is forced to 0 and locked with its quota, so the capped area flush counts 0 L
// and only the typed volume Text1 counts; unticked, the area and quota count and Text1 is locked.
void Form32::Check1_Click() {
    const bool volumeGiven = Check1->isChecked();
    Combo13->setEnabled(!volumeGiven);
    Text6->setEnabled(!volumeGiven);
    if (volumeGiven)
        Text6->setText(QStringLiteral("0"));
    Text1->setEnabled(volumeGiven);
}

void Form32::Command1_Click() {
    // A calculation that stops at an input leaves no volume of earlier inputs beside it.
    for (QLineEdit* result : {Text9, Text3, Text4, Text5, Text15, Text14, Text13})
        result->clear();
    // An empty flush area or design head count stops here, before any number is read.
    if (!RequireInput(Text6, QStringLiteral("请输入冲洗面积")))
        return;
    if (!RequireInput(Text2, QStringLiteral("请输入设计人数")))
        return;

    ShelterWaterInputs in;
    // Each input in field order; a text that is no number names its field and takes the focus.
    const struct {
        QComboBox* list;
        double* value;
        const char* message;
    } lists[] = {
        {Combo2, &in.drinkingQuota, "请输入正确的饮用水定额"},
        {Combo3, &in.drinkingDays, "请输入正确的饮水贮水期"},
        {Combo4, &in.domesticQuota, "请输入正确的生活水定额"},
        {Combo5, nullptr, "请输入正确的生活水贮水期"},
        {Combo9, &in.deconQuota, "请输入正确的洗消水定额"},
        {Combo8, &in.deconSharePercent, "请输入正确的洗消比例"},
        {Combo11, &in.simpleDeconM3, "请输入正确的简易洗消水量"},
        {Combo13, &in.flushQuota, "请输入正确的染毒冲洗水定额"},
    };
    double domesticStorage = 0;
    // The first list that holds no number shows its message, takes the focus and ends the
    // calculation with the results already cleared.
    for (const auto& field : lists) {
        const auto value = numberOrRefuse(this, field.list, QString::fromUtf8(field.message));
        if (!value)
            return;
        *(field.value ? field.value : &domesticStorage) = *value;
    }
    in.flushVolumeGiven = Check1->isChecked();
    const auto area = numberOrRefuse(this, Text6, QStringLiteral("请输入正确的冲洗面积"));
    if (!area)
        return;
    in.flushArea = *area;
    // An unticked flush volume counts nothing, whatever its box holds.
    if (in.flushVolumeGiven) {
        const auto volume = numberOrRefuse(this, Text1, QStringLiteral("请输入正确的冲洗水量"));
        if (!volume)
            return;
        in.flushVolumeM3 = *volume;
    }
    const auto persons = numberOrRefuse(this, Text2, QStringLiteral("请输入正确的设计人数"));
    if (!persons)
        return;
    in.persons = *persons;
    const auto pump = numberOrRefuse(this, Text12, QStringLiteral("请输入正确的潜污泵流量"));
    if (!pump)
        return;
    in.pumpFlow = *pump;
    const auto protection = numberOrRefuse(this, Combo14, QStringLiteral("请输入正确的防护时间"));
    if (!protection)
        return;
    in.protectionHours = *protection;

    // The domestic storage period in days: hours while the internal source is reliable.
    Text7->setText(Label10->text() == kHoursCaption ? FullPrecision(domesticStorage / 24) : Combo5->currentText());
    // With 4 h in the list and the hours caption shown, Text7 gets 4 / 24 ≈ 0.1667 days; under a
    // days caption the list text goes through as it stands.
    in.domesticDays = ParseNumber(Text7->text()).value_or(0);

    const ShelterWaterResult r = shelterWater(in);
    // A result that is not finite stops before anything is shown, naming the range fault and
    // putting the focus on the head count.
    for (double v : {r.drinkingL, r.domesticL, r.deconL, r.domesticAndDeconL, r.sumpReserveM3, r.sumpRegulatingM3}) {
        if (!std::isfinite(v))
            return refuse(this, Text2, QStringLiteral("计算结果超出范围，请检查输入数据"));
    }

    // The sump volumes are shown with two decimals; a 15 m³/h pump gives 15 / 12 = 1.25 m³ of
    // regulating volume.
    Text14->setText(Format(r.sumpReserveM3, u"#.00"));
    Text15->setText(Format(r.sumpRegulatingM3, u"#.00"));
    // The effective volume adds the two volumes as they are shown.
    Text13->setText(FullPrecision(ParseNumber(Text15->text()).value_or(0) + ParseNumber(Text14->text()).value_or(0)));
    // The storage volumes come back in litres and are shown in m³, divided by 1000 with thousands
    // grouping.
    Text9->setText(Format(r.drinkingL / 1000, u"##,###.00"));
    Text3->setText(Format(r.domesticL / 1000, u"##,###.00"));
    Text4->setText(Format(r.deconL / 1000, u"##,###.00"));
    Text5->setText(Format(r.domesticAndDeconL / 1000, u"##,###.00"));
}

void Form32::Command2_Click() {
    Unload();
}

// The report takes the fields and result boxes as they stand, so it shows empty results if no
// calculation has run or the last one stopped at an input.
void Form32::Command3_Click() {
    // The period unit in Text10 follows the same case as Label10's caption: hours with a reliable
    // internal source, days otherwise.
    if (Option1->isChecked()) {
        Text8->setText(Option1->text() + QStringLiteral(","));
        Text10->setText(QStringLiteral("小时"));
    } else {
        const QRadioButton* external = Option3->isChecked() ? Option3 : Option4;
        Text8->setText(Option2->text() + QStringLiteral(",") + external->text() + QStringLiteral(","));
        Text10->setText(QStringLiteral("天"));
    }
    // Only the flush figures that counted in the calculation are reported: the typed volume when
    // ticked, or the quota and area otherwise.
    if (Check1->isChecked())
        Text11->setText(QStringLiteral("冲洗水量") + Text1->text() + QStringLiteral("m3,"));
    else
        Text11->setText(QStringLiteral("冲洗水量") + Combo13->currentText() + QStringLiteral("L/m2,冲洗面积") +
                        Text6->text() + QStringLiteral("m2,"));

    const QString report = Label4->text() + QStringLiteral(":") + Text(Combo1) + QStringLiteral(",") + Text8->text() +
                           Label9->text() + Text2->text() + QStringLiteral(",饮用水定额:") + Combo2->currentText() +
                           QStringLiteral("L/人·天,贮水时间:") + Combo3->currentText() +
                           QStringLiteral("天,生活用水定额") + Combo4->currentText() +
                           QStringLiteral("L/人·天,贮水时间") + Combo5->currentText() + Text10->text() +
                           QStringLiteral(",洗消水量") + Combo9->currentText() + QStringLiteral("L/人·次,洗消比例") +
                           Combo8->currentText() + QStringLiteral("%,") + Text11->text() +
                           QStringLiteral("饮用水量:") + Text9->text() + QStringLiteral("m3,生活水量") + Text3->text() +
                           QStringLiteral("m3,洗消水量") + Text4->text() + QStringLiteral("m3.");
    ReportToViewer(report);
}

void Form32::DrinkingWaterHelpMenu_Click() {
    TitledMessageBox(this, DrinkingWaterReferenceText());
}

void Form32::DeconWaterHelpMenu_Click() {
    TitledMessageBox(this, DeconWaterReferenceText());
}

void Form32::ProtectionTimeHelpMenu_Click() {
    TitledMessageBox(this, ProtectionTimeReferenceText());
}

// Closing the window calls showHome(true) before returning false.
bool Form32::Form_Unload() {
    showHome(true);
    return false;
}
