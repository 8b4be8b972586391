/*
 * Sizes a solar hot-water system in one window. The constructor lays out the inputs, and Form_Load
 * fills the pick lists and then sets their starting rows. The change handlers keep dependent
 * controls in step: the city moves the irradiance row for row, the hot-water temperature moves the
 * density, and the collector type writes its heat-loss coefficient. The two options and the check
 * box switch between direct supply, a fixed indirect coefficient and the heat-exchanger formula by
 * opening the matching boxes and clearing old results. Command1 reads the inputs, sizes the area
 * with the solar_sizing functions and derives storage and loop flow from the rounded area.
 */
#include "solar/solar_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/water_density.h"
#include "solar/solar_sizing.h"
#include "solar/solar_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

using namespace qm;

namespace {

// Column lefts and width of the design frame's three columns, in twips.
constexpr int kCol[3] = {150, 2700, 5250};
// Each column is 2400 twips wide, leaving a gap of 150 between columns: 150 + 2400 = 2550 before
// the next column starts at 2700, and the last ends at 7650 inside the 7800-wide frame.
constexpr int kColWidth = 2400;
// Top of the label of row r; its control stands 255 twips lower.
constexpr int rowTop(int r) { return 240 + r * 630; }

// The single message numberIn shows for an empty or unreadable box.
const QString kNeedInput = QStringLiteral("请输入数据！");

// Read-only with a grey base, so the value shows as fixed while Command1 still reads its text.
void lockGrey(QLineEdit* box) {
    box->setReadOnly(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    box->setPalette(grey);
}

// An option button's Click: when it becomes the chosen one, and also when the user clicks it while it
// is already chosen.
template <class Handler>
void onOptionClickAlways(QRadioButton* option, QObject* context, Handler handler) {
    // onOptionClick covers the change to chosen; the two connections below add a click on an
    // option that was already chosen.
    onOptionClick(option, context, handler);
    // Shared by both lambdas: pressed records whether the option was chosen before this click, and
    // clicked reads that record.
    auto wasChosen = std::make_shared<bool>(false);
    QObject::connect(option, &QRadioButton::pressed, context, [option, wasChosen] { *wasChosen = option->isChecked(); });
    QObject::connect(option, &QRadioButton::clicked, context, [wasChosen, handler] {
        // The handler runs only for a repeat click, so a first choice, already handled by
        // onOptionClick, does not run it twice. Resetting the flag keeps an old press from
        // counting toward the next click.
        if (*wasChosen)
            handler();
        *wasChosen = false;
    });
}

// The number a box holds; a missing or unreadable one says so and gets the focus back.
std::optional<double> numberIn(QWidget* parent, QWidget* focus, const QString& text) {
    // Spaces are trimmed before parsing. When no number comes back, the box named by focus takes
    // the focus, and that box may differ from the one whose text was read.
    if (auto value = ParseNumber(text.trimmed()))
        return value;
    TitledMessageBox(parent, kNeedInput);
    focus->setFocus();
    return std::nullopt;
}

} // namespace

// Lays out in twips. Frame1 holds eight rows of three columns, each a caption over its control,
// and Frame2 holds the three results; the credits and buttons sit below.
Form23c::Form23c() : FormBase(QStringLiteral("Form23c"), QStringLiteral("太阳能热水系统"), 8040, 8040) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 7800, 5340);
    // The caption stands at the row top and its control 255 twips lower; for row 3 that is 240 + 3
    // × 630 = 2130, and 2385 for the box.
    auto caption = [this](const char* name, QLabel*& lab, const QString& text, int col, int row) {
        lab = label(Frame1, name, text, kCol[col], rowTop(row), kColWidth, 255);
    };
    auto input = [this](const char* name, const QString& text, int col, int row) {
        return box(Frame1, name, text, kCol[col], rowTop(row) + 255, kColWidth, 315);
    };
    auto pick = [this](const char* name, int col, int row) {
        return list(Frame1, name, kCol[col], rowTop(row) + 255, kColWidth, 315);
    };

    // Dropped 30 twips to line up with the option buttons beside it, which have no caption above
    // them.
    Label0 = label(Frame1, "Label0", QStringLiteral("太阳能供热形式："), kCol[0], rowTop(0) + 30, kColWidth, 285);
    Option1 = made(new QRadioButton(QStringLiteral("直接加热供水"), Frame1), "Option1", kCol[1], rowTop(0), kColWidth, 315);
    Option2 = made(new QRadioButton(QStringLiteral("间接加热供水"), Frame1), "Option2", kCol[2], rowTop(0), kColWidth, 315);
    // Direct supply is the starting mode, matching the locks set at the end of the constructor.
    Option1->setChecked(true);

    caption("Label1", Label1, QStringLiteral("城市选择"), 0, 1);
    Combo1 = pick("Combo1", 0, 1);
    caption("Label2", Label2, QStringLiteral("单位热水定额L/d"), 1, 1);
    Text1 = input("Text1", QStringLiteral("120"), 1, 1);
    caption("Label3", Label3, QStringLiteral("用水单位数"), 2, 1);
    Text2 = input("Text2", QStringLiteral("0"), 2, 1);

    caption("Label4", Label4, QStringLiteral("冷水温度"), 0, 2);
    Text3 = input("Text3", QStringLiteral("15"), 0, 2);
    caption("Label5", Label5, QStringLiteral("热水温度"), 1, 2);
    Combo4 = pick("Combo4", 1, 2);
    caption("Label6", Label6, QStringLiteral("密度(kg/L)"), 2, 2);
    Combo2 = pick("Combo2", 2, 2);
    // Never picked by hand: Combo4_Click moves this list to the row of the hot-water temperature.
    Combo2->setEnabled(false);

    caption("Label7", Label7, QStringLiteral("比热C"), 0, 3);
    Text8 = input("Text8", QStringLiteral("4.187"), 0, 3);
    lockGrey(Text8);
    caption("Label8", Label8, QStringLiteral("太阳能保证率%"), 1, 3);
    Text7 = input("Text7", QStringLiteral("50"), 1, 3);
    caption("Label9", Label9, QStringLiteral("日辐照量kJ/m2·d"), 2, 3);
    Combo5 = pick("Combo5", 2, 3);
    // Editable so that an irradiance missing from the table can be typed. NoInsert keeps typed
    // values out of the rows, so they stay parallel to the city list.
    Combo5->setEditable(true);
    Combo5->setInsertPolicy(QComboBox::NoInsert);

    caption("Label10", Label10, QStringLiteral("集热器效率%"), 0, 4);
    Text5 = input("Text5", QStringLiteral("45"), 0, 4);
    caption("Label11", Label11, QStringLiteral("系统热损失%"), 1, 4);
    Text6 = input("Text6", QStringLiteral("15"), 1, 4);
    Label12 = label(Frame1, "Label12", QStringLiteral("间接加热系数"), kCol[2], rowTop(4), 1500, 255);
    // Placed to the right of the shortened Label12 in the same row, above Text10.
    Check1 = made(new QCheckBox(Frame1), "Check1", kCol[2] + 1560, rowTop(4) - 15, 300, 285);
    Text10 = input("Text10", QStringLiteral("1.00"), 2, 4);

    caption("Label13", Label13, QStringLiteral("集热器形式"), 0, 5);
    Combo3 = pick("Combo3", 0, 5);
    caption("Label14", Label14, QStringLiteral("集热器热损失系数kJ/℃·h·m2"), 1, 5);
    // Doubled to 4800 twips so the long caption runs over the empty third column of this row (2700
    // + 4800 = 7500); rows 6 and 7 do the same.
    Label14->resize(Label14->width() * 2, Label14->height());
    // Filled by Combo3_Click from the collector table when Form_Load sets the starting row.
    Text4 = input("Text4", QString(), 1, 5);

    caption("Label15", Label15, QStringLiteral("水加热器面积m2"), 0, 6);
    Text12 = input("Text12", QString(), 0, 6);
    caption("Label16", Label16, QStringLiteral("水加传热系数kJ/℃·h·m2"), 1, 6);
    Label16->resize(Label16->width() * 2, Label16->height());
    Text11 = input("Text11", QString(), 1, 6);

    caption("Label17", Label17, QStringLiteral("工质流量L/s·m2"), 0, 7);
    Text14 = input("Text14", QStringLiteral("0.015"), 0, 7);
    caption("Label18", Label18, QStringLiteral("集热器单位面积产水量L/d·m2"), 1, 7);
    Label18->resize(Label18->width() * 2, Label18->height());
    Text13 = input("Text13", QStringLiteral("50"), 1, 7);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 5460, 7800, 900);
    auto result = [this](const char* labelName, QLabel*& lab, const QString& text, const char* name, int col) {
        lab = label(Frame2, labelName, text, kCol[col], 240, kColWidth, 255);
        // Same caption-over-box spacing as Frame1: caption at 240, box 255 lower.
        return box(Frame2, name, QString(), kCol[col], 495, kColWidth, 315);
    };
    Text9 = result("Label19", Label19, QStringLiteral("集热面积(m2)"), "Text9", 0);
    Text15 = result("Label20", Label20, QStringLiteral("储热水箱(L)"), "Text15", 1);
    Text16 = result("Label21", Label21, QStringLiteral("循环流量(L/s)"), "Text16", 2);

    Frame3 = frame(c, "Frame3", QString(), 120, 6420, 4680, 1200);
    qm::creditLines(Frame3, 120, 180, 300, 4440, 285, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 4920, 6660, 1080, 540);
    QFont larger = Command1->font();
    larger.setPointSize(12);
    Command1->setFont(larger);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 6090, 6720, 840, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 7020, 6720, 840, 420);

    // Modes of the window as it opens: direct supply, the indirect inputs locked.
    Check1->setEnabled(false);
    Text10->setEnabled(false);
    // Combo3, Text4, Text11 and Text12 serve the exchanger formula, and Text13 and Text14 serve
    // storage sizing; Option1_Click locks this same set.
    for (QWidget* locked : std::initializer_list<QWidget*>{Combo3, Text4, Text11, Text12, Text13, Text14})
        locked->setEnabled(false);

    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text10, Text13, Text14, Text15})
        behave(input, SelectAllText);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    addCalculatorMenu();
    addReferenceMessageMenu(QStringLiteral("取值参照表"), hotwater::HotWaterReferenceText(), QStringLiteral("参考"));

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form23c::Combo1_Click);
    // The user taking the city already shown puts an overtyped irradiance back as well.
    connect(Combo1, &QComboBox::activated, this, &Form23c::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form23c::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form23c::Combo4_Click);
    // toggled also fires when Option1_Click and Option2_Click call setChecked, not only when the
    // user clicks the box.
    connect(Check1, &QCheckBox::toggled, this, &Form23c::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form23c::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form23c::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form23c::Command3_Click);
    // A repeat click on the chosen option also runs its handler and resets that mode's defaults.
    onOptionClickAlways(Option1, this, [this] { Option1_Click(); });
    onOptionClickAlways(Option2, this, [this] { Option2_Click(); });
}

void Form23c::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // Combo5 gets the irradiances in the same row order as Combo1's names. Combo4_Click copies the
    // row index unchanged, so the density table's rows must match the temperature list's rows.
    Fill(Combo1, solar::SolarCityNames());
    Fill(Combo5, solar::SolarCityIrradiances());
    Fill(Combo4, hotwater::TemperatureList());
    Fill(Combo2, hotwater::WaterDensityTable());
    Fill(Combo3, solar::CollectorTypeNames());
    // Rows are set only after every list is filled, so each handler finds rows in its follower.
    // Row 55 brings 天津 and 16340; collector row 1 writes 4 into Text4.
    setListIndex(Combo1, solar::kDefaultCityRow);
    setListIndex(Combo3, solar::kDefaultCollectorRow);
    setListIndex(Combo4, 60);
    // Exchanger defaults K = 4320 and A_hx = 0.6; the constructor leaves these boxes empty.
    Text11->setText(QStringLiteral("4320"));
    Text12->setText(QStringLiteral("0.6"));
}

void Form23c::Combo1_Click() {
    const int i = ListIndex(Combo1);
    // Choosing a city puts its irradiance back, also over a value typed into the list's text.
    Combo5->setCurrentIndex(i);
    if (i >= 0)
        Combo5->setEditText(List(Combo5, i));
}

void Form23c::Combo3_Click() {
    const int i = ListIndex(Combo3);
    // Guards against -1 and against rows beyond the two in kCollectorTypeTable.
    if (i >= 0 && i < static_cast<int>(solar::kCollectorTypeTable.size()))
        Text4->setText(QString::fromUtf8(solar::kCollectorTypeTable[static_cast<std::size_t>(i)].heatLossCoefficient));
}

void Form23c::Combo4_Click() {
    // Density follows temperature row for row; a temperature in row 60 selects the density in row
    // 60.
    setListIndex(Combo2, ListIndex(Combo4));
}

// Keeps a mode change or a refused calculation from leaving results of other inputs on show.
void Form23c::clearResults() {
    Text9->clear();
    Text15->clear();
    Text16->clear();
}

void Form23c::Check1_Click() {
    // Ticked, only the fixed coefficient Text10 is open; unticked, the collector type, its
    // coefficient and the exchanger boxes are open. Text13 and Text14 open in both states.
    const bool fixedCoefficient = Check1->isChecked();
    Text10->setEnabled(fixedCoefficient);
    for (QWidget* exchanger : std::initializer_list<QWidget*>{Combo3, Text4, Text11, Text12})
        exchanger->setEnabled(!fixedCoefficient);
    Text13->setEnabled(true);
    Text14->setEnabled(true);
    clearResults();
}

void Form23c::Option1_Click() {
    // Unticking comes first. If the box was ticked, Check1_Click runs now and opens the exchanger
    // and storage boxes, and the loop below then locks them again; reversing the order would leave
    // them open.
    Check1->setChecked(false);
    Check1->setEnabled(false);
    Text10->setEnabled(false);
    Text10->setText(QStringLiteral("1.00"));
    for (QWidget* locked : std::initializer_list<QWidget*>{Combo3, Text4, Text11, Text12, Text13, Text14})
        locked->setEnabled(false);
    Text13->setText(QStringLiteral("70"));
    clearResults();
}

void Form23c::Option2_Click() {
    // Indirect supply starts from a fixed coefficient of 1.03 and a yield of 50 L per m² and day.
    Text10->setText(QStringLiteral("1.03"));
    // Unticking and then ticking makes toggled fire at least once, whatever the box held, so
    // Check1_Click always sets the boxes for the fixed-coefficient mode.
    Check1->setChecked(false);
    Text13->setText(QStringLiteral("50"));
    Check1->setChecked(true);
    Check1->setEnabled(true);
    clearResults();
}

void Form23c::Command1_Click() {
    // A refused calculation leaves no result of earlier inputs.
    clearResults();
    solar::DirectAreaInputs in{};
    struct Source {
        double* value;
        QWidget* focus;
        QString text;
    };
    // The density is read from the disabled Combo2, but the focus goes to Combo4, the list that
    // chooses it.
    const Source sources[] = {
        {&in.units, Text2, Text2->text()},
        {&in.quota, Text1, Text1->text()},
        {&in.specificHeat, Text8, Text8->text()},
        {&in.density, Combo4, Text(Combo2)},
        {&in.hotTemperature, Combo4, Text(Combo4)},
        {&in.coldTemperature, Text3, Text3->text()},
        {&in.solarFraction, Text7, Text7->text()},
        {&in.irradiance, Combo5, Combo5->currentText()},
        {&in.efficiency, Text5, Text5->text()},
        {&in.systemLoss, Text6, Text6->text()},
    };
    // Inputs are checked in this order; the first unreadable one stops the calculation with its
    // message and focus.
    for (const Source& source : sources) {
        const auto value = numberIn(this, source.focus, source.text);
        if (!value)
            return;
        *source.value = *value;
    }
    // Refused before dividing: an irradiance of 0, an efficiency of 0 or a loss of 100 % each make
    // the divisor 0.
    if (solar::directAreaDivisor(in) == 0) {
        TitledMessageBox(this, QStringLiteral("日辐照量和集热器效率不能为0，系统热损失不能为100%！"));
        Combo5->setFocus();
        return;
    }

    const bool indirect = Option2->isChecked();
    const bool fixedCoefficient = Check1->isChecked();
    // The formula needs both exchanger boxes filled. With either box empty in the unticked
    // indirect mode, no factor applies and the area stays the direct one.
    const bool exchangerMethod =
        indirect && !fixedCoefficient && !Text11->text().isEmpty() && !Text12->text().isEmpty();
    double coefficient = 0;
    double heatLoss = 0;
    double exchangerCoefficient = 0;
    double exchangerArea = 0;
    // Only the inputs of the chosen indirect method are read, so a bad value in the other method's
    // boxes does not stop the calculation.
    if (indirect && fixedCoefficient) {
        const auto value = numberIn(this, Text10, Text10->text());
        if (!value)
            return;
        coefficient = *value;
    } else if (exchangerMethod) {
        for (auto [target, source] : {std::pair{&heatLoss, Text4}, std::pair{&exchangerCoefficient, Text11},
                                      std::pair{&exchangerArea, Text12}}) {
            const auto value = numberIn(this, source, source->text());
            if (!value)
                return;
            *target = *value;
        }
        // K × A_hx is the formula's denominator, so a product of 0 is refused.
        if (exchangerCoefficient * exchangerArea == 0) {
            TitledMessageBox(this, QStringLiteral("水加热器面积和传热系数不能为0！"));
            Text12->setFocus();
            return;
        }
    }
    // Text13 decides whether storage and flow are sized; in direct mode it is read while locked
    // and holds 70 from Option1_Click.
    const bool sizeStorage = !Text13->text().isEmpty();
    double yield = 0;
    double loopFlow = 0;
    if (sizeStorage) {
        for (auto [target, source] : {std::pair{&yield, Text13}, std::pair{&loopFlow, Text14}}) {
            const auto value = numberIn(this, source, source->text());
            if (!value)
                return;
            *target = *value;
        }
    }

    // Each step works with the area as Text9 shows it. A result too large for a number formats as
    // the empty text: then nothing is shown but the message.
    const QString mask = QStringLiteral("0.00");
    // Example: 10 units × 120 L × 4.187 × 1 kg/L × (60 − 15) = 226098 kJ; half of that, 113049,
    // over 6250.05 gives 18.09 m². With F_R·U_L 4, K 4320 and A_hx 0.6, the indirect area is 18.09
    // × (1 + 72.36 ÷ 2592) = 18.60.
    QString area = Format(solar::directCollectorArea(in), mask);
    // A fixed coefficient multiplies the rounded area: 18.09 × 1.03 = 18.63.
    if (!area.isEmpty() && indirect && fixedCoefficient)
        area = Format(Val(area) * coefficient, mask);
    else if (!area.isEmpty() && exchangerMethod)
        area = Format(solar::exchangerCollectorArea(Val(area), heatLoss, exchangerCoefficient, exchangerArea), mask);
    // From 18.09 m², a yield of 50 L per m² gives a tank of 904.50 L, and 0.015 L/s per m² gives a
    // loop flow of 0.27 L/s.
    const QString storage = sizeStorage && !area.isEmpty() ? Format(Val(area) * yield, mask) : QString();
    const QString flow = sizeStorage && !area.isEmpty() ? Format(loopFlow * Val(area), mask) : QString();
    // Checked before any box is written, so an overflow in storage or flow also withholds the
    // area.
    if (area.isEmpty() || (sizeStorage && (storage.isEmpty() || flow.isEmpty()))) {
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据！"));
        Text2->setFocus();
        return;
    }
    Text9->setText(area);
    if (sizeStorage) {
        Text15->setText(storage);
        Text16->setText(flow);
    } else {
        // Without the yield per area neither storage nor loop flow follows from the inputs now shown:
        // both stay empty.
        TitledMessageBox(this, QStringLiteral("请输入集热器单位面积产水量！"));
        Text13->setFocus();
    }
}

void Form23c::Command2_Click() {
    ReturnToHome();
}

void Form23c::Command3_Click() {
    // Assembled from the texts on show, so result boxes go into the report as they stand, empty
    // ones included.
    const QString report = QStringLiteral("城市:") + Text(Combo1) + QStringLiteral(",日辐照量") +
                           Combo5->currentText() + QStringLiteral("kJ/m2·d,单位热水定额") + Text1->text() +
                           QStringLiteral("L/d,用水单位数") + Text2->text() + QStringLiteral(",冷水温度") +
                           Text3->text() + QStringLiteral("℃,热水温度") + Text(Combo4) +
                           QStringLiteral("℃,太阳能保证率") + Text7->text() + QStringLiteral("%,集热面积") +
                           Text9->text() + QStringLiteral("m2,储热水箱") + Text15->text() +
                           QStringLiteral("L,循环流量") + Text16->text() + QStringLiteral("L/s");
    ReportToViewer(report);
}

bool Form23c::Form_Unload() {
    showHome(true);
    return false;
}
