/*
 * Builds the indoor-supply window, which finds a design flow and sizes a pipe segment for the
 * chosen building type. Form_Load fills the building types, the pipe materials from the Pipe
 * catalogue and the hidden list of building factors. Choosing a type decides whether the
 * equivalent is typed (手写) or comes from the fixture table (表格); the residential type hands over
 * to Form17a. The material, size and temperature lists fill the inner diameter, Hazen-Williams
 * coefficient and temperature factor. 计算 runs designFlow and then sizePipe, and 查看 sends a
 * sentence built from the boxes to the viewer.
 */
#include "supply/indoor_supply_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/double_click.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/number_format.h"
#include "pipes/hazen_williams.h"
#include "pipes/pipe_catalogue_window.h"
#include "supply/fixture_table_fill.h"
#include "supply/fixture_window.h"
#include "supply/input_checks.h"
#include "supply/number_texts.h"
#include "supply/supply_fixtures.h"
#include "supply/supply_flow.h"
#include "supply/supply_friction.h"

#include <cmath>

using namespace qm;
using qm::supply::valueOf;

namespace {

// Only the text colour role is changed; the rest of the box's palette is kept.
void setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// Turns a span of UTF-8 items into list texts, in order.
QStringList texts(std::span<const char* const> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

Form17::Form17() : FormBase(QStringLiteral("Form17"), QStringLiteral("室内给水系统"), 7920, 6120) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 4680, 4500);
    Label1 = label(Frame1, "Label1", QStringLiteral("建筑物类型"), 150, 300, 1500, 255);
    Combo1 = list(Frame1, "Combo1", 150, 570, 4380);
    Label13 = label(Frame1, "Label13", QStringLiteral("建筑系数"), 150, 960, 1300, 255);
    Text13 = box(Frame1, "Text13", QStringLiteral("0"), 150, 1200, 1300, 300);
    // Both options share Frame1 as parent, so Qt's auto-exclusive radio buttons let only one of
    // them be chosen.
    Option1 = made(new QRadioButton(QStringLiteral("手写"), Frame1), "Option1", 1650, 1200, 900, 300);
    Option2 = made(new QRadioButton(QStringLiteral("表格"), Frame1), "Option2", 2650, 1200, 900, 300);
    Option2->setToolTip(QStringLiteral("双击本项输入数据"));
    Label2 = label(Frame1, "Label2", QStringLiteral("当量"), 150, 1590, 1300, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("0.00"), 150, 1830, 1300, 300);
    Label3 = label(Frame1, "Label3", QStringLiteral("最大器具流量"), 1650, 1590, 1400, 255);
    Text2 = box(Frame1, "Text2", QStringLiteral("0.00"), 1650, 1830, 1300, 300);
    Label7 = label(Frame1, "Label7", QStringLiteral("管段长度m"), 3150, 1590, 1380, 255);
    Text7 = box(Frame1, "Text7", QStringLiteral("0"), 3150, 1830, 1380, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("请选择管材"), 150, 2220, 2880, 255);
    Combo3 = list(Frame1, "Combo3", 150, 2460, 2880);
    Label5 = label(Frame1, "Label5", QStringLiteral("请选择管径"), 3150, 2220, 1380, 255);
    Combo2 = list(Frame1, "Combo2", 3150, 2460, 1380);
    Check1 = made(new QCheckBox(QStringLiteral("计算内径"), Frame1), "Check1", 150, 2850, 1300, 255);
    Text8 = box(Frame1, "Text8", QStringLiteral("0"), 150, 3090, 1300, 300);
    Label9 = label(Frame1, "Label9", QStringLiteral("海-威系数"), 1650, 2850, 1300, 255);
    Text9 = box(Frame1, "Text9", QStringLiteral("140"), 1650, 3090, 1300, 300);
    Label6 = label(Frame1, "Label6", QStringLiteral("水温℃"), 150, 3480, 1300, 255);
    Combo6 = list(Frame1, "Combo6", 150, 3720, 1300);
    Label8 = label(Frame1, "Label8", QStringLiteral("水温修正系数"), 1650, 3480, 1400, 255);
    // Combo5 is editable so that a factor can be typed; designFlow parses whatever text it holds.
    Combo5 = made(new QComboBox(Frame1), "Combo5", 1650, 3720, 1300, 300);
    Combo5->setEditable(true);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 4920, 60, 2880, 4500);
    const struct {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLineEdit** value;
        const char* valueName;
    } results[] = {
        {&Label10, "Label10", "流  量L/s", &Text3, "Text3"},
        {&Label12, "Label12", "流量T/h", &Text12, "Text12"},
        {&Label11, "Label11", "流  速m/s", &Text5, "Text5"},
        {&Label14, "Label14", "单位水头损失i（mH2O/m）", &Text10, "Text10"},
        {&Label15, "Label15", "沿程水头损失iL（mH2O）", &Text11, "Text11"},
    };
    // Result rows stack 800 apart, at tops 300, 1100, 1900, 2700 and 3500.
    int top = 300;
    for (const auto& r : results) {
        *r.caption = label(Frame2, r.captionName, QString::fromUtf8(r.captionText), 150, top, 2600, 255);
        *r.value = box(Frame2, r.valueName, QString(), 150, top + 255, 2580, 300);
        top += 800;
    }

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 1200, 4680, 1300, 420);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 3310, 4680, 1300, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 5420, 4680, 1300, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame3 = frame(c, "Frame3", QString(), 120, 5220, 7680, 840);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 150, 120 + 225 * i, 7380, 225);

    // These three controls sit at top 6500, below the client height of 6120; they hold the
    // factors, the adjusted equivalent and the catalogue inner diameters.
    Combo8 = made(new QComboBox(c), "Combo8", 120, 6500, 1200, 300);
    Combo8->setEditable(true);
    Text4 = box(c, "Text4", QString(), 1440, 6500, 1200, 300);
    Combo7 = list(c, "Combo7", 2760, 6500, 1200);

    计算器 = addCalculatorMenu();

    for (QLineEdit* numeric : {Text1, Text2, Text7, Text13})
        behave(numeric, SelectAllText | NumericKeyFilter);
    // Text2 is also given EmptyToZero, along with the same two behaviours.
    behave(Text2, SelectAllText | NumericKeyFilter | EmptyToZero);
    onDoubleClick(Option2, [this] { Option2_DblClick(); });

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form17::Combo1_Click);
    connect(Combo8, &QComboBox::currentTextChanged, this, &Form17::Combo8_Change);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form17::Combo3_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form17::Combo2_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form17::Check1_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form17::Combo6_Click);
    connect(Command1, &QPushButton::clicked, this, &Form17::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form17::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form17::Command3_Click);
}

// Combo8 is filled before Combo1's index is set, because Combo1_Click copies that index into
// Combo8. Combo3 is set before Combo2, so the size list is filled before a size is chosen.
void Form17::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Option1->setChecked(true);
    Text8->setEnabled(false);
    for (const SupplyBuildingType& type : SupplyBuildingTypeTable())
        AddItem(Combo1, QString::fromUtf8(type.name));
    const Pipe* catalogue = form<Pipe>();
    for (int i = 0; i < ListCount(catalogue->Combo1); ++i)
        AddItem(Combo3, List(catalogue->Combo1, i));
    // Ten factors, then empty items for the types that have none.
    for (const SupplyBuildingType& type : SupplyBuildingTypeTable())
        AddItem(Combo8, QString::fromUtf8(type.alpha));
    // Padding leaves Combo8 with 28 items in all.
    for (int i = kSupplyBuildingTypes; i < 28; ++i)
        AddItem(Combo8, QString());
    Combo8->setCurrentIndex(-1);
    setListIndex(Combo1, 2);
    setListIndex(Combo3, 0);
    setListIndex(Combo2, 1);
}

// The 手写 reset runs whether or not Option1 was already chosen: if it was, checking it again would
// change nothing.
void Form17::selectManual() {
    if (Option1->isChecked())
        Option1_Click();
    else
        Option1->setChecked(true);
}

// Changing the type resets the results to 0.00, and Combo8 follows the type index so that Text13
// receives that type's factor. Types from kFirstPercentageType up to kResidentialType must use the
// table. The residential type opens Form17a and disables both options.
void Form17::Combo1_Click() {
    const int type = ListIndex(Combo1);
    Option1->setEnabled(true);
    Option2->setEnabled(true);
    for (QLineEdit* cleared : {Text1, Text2, Text3, Text5, Text10, Text11, Text12})
        cleared->setText(QStringLiteral("0.00"));
    Combo8->setCurrentIndex(type);
    selectManual();
    Option1->setEnabled(true);
    if (type >= kFirstPercentageType && type < kResidentialType) {
        Option1->setEnabled(false);
        Option2->setChecked(true);
    } else if (type == kResidentialType) {
        if (FormBase* residential = forms().load(QStringLiteral("Form17a")))
            residential->Show();
        Option1->setEnabled(false);
        Option2->setEnabled(false);
    }
}

void Form17::Combo8_Change() {
    Text13->setText(Combo8->currentText());
}

// 手写: the equivalent is typed; the fixture table's quantities and coefficients start afresh.
void Form17::Option1_Click() {
    // The typed equivalent restarts at 0, and the table's quantities and coefficients return to
    // 0.00 and 1.00.
    Text1->setText(QStringLiteral("0"));
    form<Fixture>()->Command2_Click();
}

// 表格: fills the fixture table with the supply rows (and the type's simultaneous-use column) and shows it.
void Form17::Option2_Click() {
    Fixture* table = form<Fixture>();
    // The fill writes the IndoorSupply code into Text7 and clears the table with 全部清零 before
    // writing the rows.
    fillFixtureTable(table, FixtureCaller::IndoorSupply, SupplyFixtureTable(), kFlowPerEquivalent);
    const int type = ListIndex(Combo1);
    // Below kFirstPercentageType the table stays narrow and the flush-valve equivalent becomes
    // 0.50. Other types get the wide table with the coefficient column unlocked, filled from the
    // type's column when there is one.
    if (type < kFirstPercentageType) {
        table->setWidthTwips(Fixture::kNarrowWidth);
        table->Text3[kFlushValveRow]->setText(QStringLiteral("0.50"));
    } else {
        table->setWidthTwips(Fixture::kWideWidth);
        for (QLineEdit* coefficient : table->Text6)
            coefficient->setEnabled(true);
        if (const auto* column = SimultaneousUseColumn(type))
            for (int i = 0; i < kFixtureRows; ++i)
                table->Text6[i]->setText(QString::fromUtf8((*column)[i]));
    }
    // Showing the table disables its result buttons until a new sum is made.
    showFixtureTable(table);
}

void Form17::Option2_DblClick() {
    // Double-clicking reopens the table without refilling it, so the entered quantities are kept.
    if (Option2->isEnabled())
        form<Fixture>()->Show();
}

void Form17::Combo3_Click() {
    // Combo2 receives the sizes and Combo7 the inner diameters at the same indices, which
    // Combo2_Click relies on.
    form<Pipe>()->copyWaterSizes(ListIndex(Combo3), Combo2, Combo7);
    setListIndex(Combo2, 0);
    const MaterialFrictionRow* row = supplyFrictionRowFor(Text(Combo3));
    // A material with no friction row keeps the previous coefficient and temperature lists.
    if (!row)
        return;
    Text9->setText(QString::number(row->hazenWilliamsC));
    Fill(Combo5, texts(row->profile->temperatureFactors));
    Fill(Combo6, texts(row->profile->waterTemperatures));
    // The default temperature row also selects the matching factor, through Combo6_Click.
    setListIndex(Combo6, row->profile->defaultTemperatureRow);
    Combo6->setEnabled(row->temperatureSelectable());
}

// A new size always brings back its catalogue inner diameter, also over a typed one.
void Form17::Combo2_Click() {
    setListIndex(Combo7, ListIndex(Combo2));
    Text8->setText(Text(Combo7));
}

// Clearing the tick brings back the catalogue inner diameter over any typed value.
void Form17::Check1_Click() {
    if (Check1->isChecked()) {
        Text8->setEnabled(true);
    } else {
        Text8->setEnabled(false);
        Text8->setText(Text(Combo7));
    }
}

void Form17::Combo6_Click() {
    setListIndex(Combo5, ListIndex(Combo6));
}

void Form17::Command1_Click() {
    // Results of earlier inputs go first, so that a refused calculation shows none. The residential
    // type's flow is the one its own window has just handed over, and stays.
    for (QLineEdit* result : {Text12, Text5, Text10, Text11})
        result->clear();
    // The residential flow in Text3 was handed over by Form17a, so it is not cleared.
    if (ListIndex(Combo1) != kResidentialType)
        Text3->clear();
    if (!designFlow())
        return;
    sizePipe();
}

bool Form17::designFlow() {
    const int type = ListIndex(Combo1);
    // Every input is checked before a box changes, so that no result shows "inf" or "nan".
    std::optional<double> ng;
    // The equivalent is asked for on every type except residential, and the building factor only
    // below kFirstPercentageType.
    if (type != kResidentialType) {
        ng = numberIn(this, Text1, QStringLiteral("请输入当量数"), NumberRule::NotNegative);
        if (!ng)
            return false;
    }
    std::optional<double> alpha;
    if (type < kFirstPercentageType) {
        alpha = numberIn(this, Text13, QStringLiteral("请输入建筑系数"), NumberRule::NotNegative);
        if (!alpha)
            return false;
    }
    const auto qmax = numberIn(this, Text2, QStringLiteral("请输入最大器具流量"), NumberRule::NotNegative);
    if (!qmax)
        return false;
    // An empty length is allowed; sizePipe then reports a segment loss of 0.
    if (!Text7->text().isEmpty() && !numberIn(this, Text7, QStringLiteral("请输入管段长度"), NumberRule::NotNegative))
        return false;
    if (!numberIn(this, Text8, QStringLiteral("请输入管道内径"), NumberRule::Positive))
        return false;
    if (!numberIn(this, Text9, QStringLiteral("请输入海-威系数"), NumberRule::Positive))
        return false;
    // The temperature factor is read from the combo's text and must be a positive number.
    if (const auto kt = ParseNumber(Combo5->currentText()); !kt || *kt <= 0) {
        refuseInput(this, Combo5, QStringLiteral("请输入水温修正系数"));
        return false;
    }
    if (type == kResidentialType && !numberIn(this, Text3, QStringLiteral("请输入流量"), NumberRule::NotNegative))
        return false;

    const auto write = [](QLineEdit* box, double value) { box->setText(FullPrecision(value)); };
    // Text4 starts as a copy of the typed equivalent and may be raised below for flush-valve
    // closets.
    Text4->setText(Text1->text());
    if (type < kFirstPercentageType) {
        // With α = 1.5 and an equivalent of 16, the flow is kFlowPerEquivalent × 6.
        write(Text3, kFlowPerEquivalent * *alpha * std::sqrt(*ng));
        // A largest fixture flow of exactly 1.2 adds a further 1.2 to the flow.
        if (*qmax == 1.2)
            write(Text3, valueOf(Text3->text()) + 1.2);
        const Fixture* table = form<Fixture>();
        // The closet count comes from whichever return the table last marked (current or
        // accumulated), and is 0 when neither is marked.
        const double closets = table->Option1->isChecked()   ? valueOf(table->Text14->text())
                               : table->Option2->isChecked() ? valueOf(table->Text15->text())
                                                             : 0;
        // A flush-valve closet counts at its full 6.0 equivalent, 5.5 above the 0.5 the table gives it.
        if (Option2->isChecked())
            write(Text4, *ng + 5.5 * closets);
        else if (*qmax == 1.2)
            write(Text4, *ng + 5.5);
        // The flow is capped at kFlowPerEquivalent × adjusted equivalent and is otherwise raised
        // to at least the largest fixture flow. With α = 3 and an equivalent of 4, the formula
        // gives kFlowPerEquivalent × 6, so the cap of kFlowPerEquivalent × 4 is taken.
        const double bound = kFlowPerEquivalent * valueOf(Text4->text());
        if (bound < valueOf(Text3->text()))
            write(Text3, bound);
        else if (*qmax > valueOf(Text3->text()))
            Text3->setText(Text2->text());
    } else if (type == kResidentialType) {
        // The handed-over residential flow is only raised to the largest fixture flow when it is
        // smaller.
        if (*qmax > valueOf(Text3->text()))
            Text3->setText(Text2->text());
    } else {
        // Types from kFirstPercentageType onward use the plain product of equivalent and flow per
        // equivalent, corrected below for flush valves.
        write(Text3, kFlowPerEquivalent * *ng);
        if (*qmax > 0) {
            const Fixture* table = form<Fixture>();
            const double closets = table->Option1->isChecked()   ? valueOf(table->Text14->text())
                                   : table->Option2->isChecked() ? valueOf(table->Text15->text())
                                                                 : 0;
            const double b = valueOf(table->Text6[kFlushValveRow]->text());
            const double n11 = valueOf(table->Text3[kFlushValveRow]->text());
            // Flush-valve closets that are not all in use together draw one closet's 1.2 L/s.
            if (b * closets > 0 && b * closets < 1)
                write(Text3, valueOf(Text3->text()) - kFlowPerEquivalent * n11 * closets * b + 1.2);
            if (*qmax > valueOf(Text3->text()))
                Text3->setText(Text2->text());
        }
    }
    return true;
}

// The flow in m³/h is L/s × 3.6, formatted and then read back, so the loss and velocity use the
// value that is shown; 1.25 L/s gives "4.50".
void Form17::sizePipe() {
    const double qg = valueOf(Text3->text());
    const double kt = valueOf(Combo5->currentText());
    const double c = valueOf(Text9->text());
    const double dj = valueOf(Text8->text());
    const QString flowM3h = Format(qg * 3.6, u"0.00#");
    const double q = valueOf(flowM3h);
    const QString unitLoss = Format(HazenWilliamsUnitLoss(kt, c, dj, q), u"0.00##");
    const QString velocity = Format(SupplyVelocity(q, dj), u"0.00#");
    // The segment loss multiplies the formatted unit loss by the length.
    const QString segmentLoss =
        Text7->text().isEmpty() ? QStringLiteral("0") : Format(valueOf(unitLoss) * valueOf(Text7->text()), u"0.00#");
    // A value beyond the range of a double formats as an empty text.
    for (const QString& result : {flowM3h, unitLoss, velocity, segmentLoss}) {
        if (result.isEmpty()) {
            refuseInput(this, Text8, QStringLiteral("计算结果超出范围，请检查输入数据"));
            return;
        }
    }
    Text12->setText(flowM3h);
    // Text3 is reformatted only once every result has passed the empty-text check.
    Text3->setText(Format(qg, u"0.00#"));
    Text10->setText(unitLoss);
    Text5->setText(velocity);
    Text11->setText(segmentLoss);
    // The velocity limit depends on the chosen size, and the velocity text turns red when it is
    // exceeded.
    const bool tooFast = valueOf(Text5->text()) > SupplySizeVelocityLimit(Text(Combo2));
    setTextColour(Text5, tooFast ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void Form17::Command3_Click() {
    // The sentence takes the boxes as they stand, whether or not 计算 has just run.
    const QString report = Label1->text() + QStringLiteral("为：") + Text(Combo1) + QStringLiteral("，α=") +
                           Text13->text() + QStringLiteral("，当量") + Text1->text() + QStringLiteral("，流量") +
                           Text3->text() + QStringLiteral("L/s，采用") + Text(Combo3) + QStringLiteral("，管径") +
                           Text(Combo2) + QStringLiteral("，管段长度") + Text7->text() + QStringLiteral("m") +
                           QStringLiteral("，流速") + Text5->text() + QStringLiteral("m/s，单位水头损失") +
                           Text10->text() + QStringLiteral("mH2O/m") + QStringLiteral("，沿程水头损失") +
                           Text11->text() + QStringLiteral("mH2O。");
    ReportToViewer(report);
}

void Form17::Command2_Click() {
    Unload();
}

// Closing the window brings the home window back.
bool Form17::Form_Unload() {
    showHome(true);
    return false;
}
