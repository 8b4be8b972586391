/*
 * Works out the design flow of an indoor drainage stack and picks the stack size that carries it.
 * The constructor lays out the controls in twips and connects their handlers, and Form_Load fills
 * the lists from the drainage tables. The building type chooses the formula. Types below
 * kFirstDischargeFractionType use the square-root formula with the α in Combo6 and allow typed or
 * table input. Later types use simultaneous-discharge fractions and must use the fixture table.
 * Command1_Click checks Np and qmax, bounds the flow by the fixture discharges, then picks a row
 * from the parallel size and capacity lists that Combo3_Click loads.
 */
#include "drainage/indoor_drainage_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/double_click.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "drainage/drainage_fixtures.h"
#include "common/input_checks.h"
#include "drainage/stack_flow.h"
#include "drainage/table_text.h"
#include "supply/fixture_table_fill.h"
#include "supply/fixture_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>
#include <vector>

using namespace qm;
using namespace qm::drainage;

namespace {

// A result list: it shows what the calculation chose, and the user cannot change it.
void resultOnly(QComboBox* combo) {
    // Clicks pass through and focus is refused, so the user cannot open the list or change its
    // selection, while code can still set the selected row.
    combo->setAttribute(Qt::WA_TransparentForMouseEvents);
    combo->setFocusPolicy(Qt::NoFocus);
}

// Moves a button of the fixture table to a new left edge (twips), keeping its top.
void moveLeftEdge(QPushButton* button, int leftTwips) {
    // Only the x position changes; the button keeps its current vertical position in the fixture
    // table.
    button->move(twips(leftTwips), button->y());
}

} // namespace

Form16::Form16() : FormBase(QStringLiteral("Form16"), QStringLiteral("室内排水系统"), 7560, 4860) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 7320, 2340);
    Label1 = label(Frame1, "Label1", QStringLiteral("建筑物类型"), 120, 270, 1500, 240);
    // Wide enough for the longest building type.
    Combo1 = list(Frame1, "Combo1", 120, 510, 7080);
    Label2 = label(Frame1, "Label2", QStringLiteral("排水当量"), 120, 900, 1500, 240);
    Text1 = box(Frame1, "Text1", QStringLiteral("0"), 120, 1140, 1500, 300);
    Option1 = made(new QRadioButton(QStringLiteral("手写"), Frame1), "Option1", 1740, 1155, 840, 270);
    Option2 = made(new QRadioButton(QStringLiteral("表格"), Frame1), "Option2", 2640, 1155, 840, 270);
    Option2->setToolTip(QStringLiteral("双击本项输入数据"));
    Label3 = label(Frame1, "Label3", QStringLiteral("器具流量L/s"), 3600, 900, 1500, 240);
    Text2 = box(Frame1, "Text2", QStringLiteral("0.00"), 3600, 1140, 1500, 300);
    Label4 = label(Frame1, "Label4", QStringLiteral("建筑物α"), 5220, 900, 1500, 240);
    Combo6 = list(Frame1, "Combo6", 5220, 1140, 1500);
    Label5 = label(Frame1, "Label5", QStringLiteral("排水立管形式"), 120, 1530, 3480, 240);
    Combo3 = list(Frame1, "Combo3", 120, 1770, 3480);
    Label6 = label(Frame1, "Label6", QStringLiteral("支管材质"), 3720, 1530, 1500, 240);
    Combo2 = list(Frame1, "Combo2", 3720, 1770, 1500);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 2460, 7320, 960);
    Label7 = label(Frame2, "Label7", QStringLiteral("流量L/s"), 120, 270, 1560, 240);
    Text3 = box(Frame2, "Text3", QString(), 120, 510, 1560, 300);
    Label8 = label(Frame2, "Label8", QStringLiteral("支管管径"), 1800, 270, 1560, 240);
    Combo8 = list(Frame2, "Combo8", 1800, 510, 1560);
    Label9 = label(Frame2, "Label9", QStringLiteral("立管管径"), 3480, 270, 1560, 240);
    Combo4 = list(Frame2, "Combo4", 3480, 510, 1560);
    Label10 = label(Frame2, "Label10", QStringLiteral("限量L/s"), 5160, 270, 1560, 240);
    Combo5 = list(Frame2, "Combo5", 5160, 510, 1560);
    // Nothing but Command1_Click selects rows in these lists, and it always selects Combo4 and
    // Combo5 together.
    for (QComboBox* result : {Combo8, Combo4, Combo5})
        resultOnly(result);

    Frame3 = frame(c, "Frame3", QString(), 120, 3540, 5760, 1200);
    qm::creditLines(Frame3, 120, 240, 300, 5160, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 6120, 3540, 1320, 375);
    Command3 = button(c, "Command3", QStringLiteral("清  零"), 6120, 3960, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 6120, 4380, 1320, 375);

    behave(Text1, SelectAllText);
    behave(Text2, SelectAllText | NumericKeyFilter | EmptyToZero);
    setTabOrder(Combo1, Text1);
    setTabOrder(Text1, Option1);
    setTabOrder(Option1, Text2);
    setTabOrder(Text2, Combo6);
    setTabOrder(Combo6, Combo3);
    setTabOrder(Combo3, Combo2);
    setTabOrder(Combo2, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    // A double click only shows the fixture table again, with what was counted before; a click
    // refills it.
    onDoubleClick(Option2, [this] { Option2_DblClick(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form16::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form16::Combo3_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form16::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form16::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form16::Command2_Click);
}

void Form16::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    for (const char* type : DrainageBuildingTypes)
        AddItem(Combo1, utf8(type));
    for (const char* material : BranchMaterials)
        AddItem(Combo2, utf8(material));
    for (const StackCapacityRow& stack : StackCapacityTable)
        AddItem(Combo3, utf8(stack.name));
    for (const char* alpha : DrainageAlphas)
        AddItem(Combo6, utf8(alpha));
    // Setting these indices runs the connected handlers. Combo1_Click sets the input mode and α,
    // and Combo3_Click loads the stack sizes and capacities. Combo2 starts on the second material.
    setListIndex(Combo1, 0);
    setListIndex(Combo2, 1);
    setListIndex(Combo3, 0);
    setListIndex(Combo6, 0);
    // Combo1_Click may already have checked 手写, and this still makes Option1_Click run once more.
    selectManual();
}

// Selecting 手写 from code runs its handler also when it is selected already.
void Form16::selectManual() {
    if (Option1->isChecked())
        Option1_Click();
    else
        Option1->setChecked(true);
}

// Every type change goes back to typed input first, which resets Np. For fraction types, 手写 is
// then disabled and 表格 checked. α follows the type by index, so type 0 selects α row 0, type 1
// selects row 1, and so on. The α list and its label are hidden when the square-root formula is
// not used.
void Form16::Combo1_Click() {
    const int type = ListIndex(Combo1);
    if (type < 0)
        return;
    Option1->setEnabled(true);
    selectManual();
    if (type >= kFirstDischargeFractionType) {
        Option1->setEnabled(false);
        // selectManual has just checked 手写, so checking 表格 here is always a change of the radio
        // pair.
        Option2->setChecked(true);
    }
    const bool squareRoot = type < kFirstDischargeFractionType;
    Label4->setVisible(squareRoot);
    Combo6->setVisible(squareRoot);
    if (squareRoot)
        setListIndex(Combo6, type);
}

void Form16::Combo3_Click() {
    const int type = ListIndex(Combo3);
    if (type < 0)
        return;
    // Sizes and capacities are added in step, so row i of Combo4 is the stack size whose capacity
    // is row i of Combo5.
    Clear(Combo4);
    Clear(Combo5);
    const StackCapacityRow& stack = StackCapacityTable[type];
    for (int i = 0; i < stack.count; ++i) {
        AddItem(Combo4, utf8(stack.sizes[i]));
        AddItem(Combo5, utf8(stack.capacities[i]));
    }
}

void Form16::Option1_Click() {
    // Np goes back to zero and the fixture table's own Command2_Click runs.
    Text1->setText(QStringLiteral("0"));
    form<Fixture>()->Command2_Click();
}

// 表格: fills the fixture table with the drainage rows (and the building type's fractions) and shows it.
void Form16::Option2_Click() {
    Fixture* table = form<Fixture>();
    fillFixtureTable(table, FixtureCaller::IndoorDrainage, DrainageFixtureTable, kDischargePerEquivalent);
    const int type = ListIndex(Combo1);
    // The square-root types need no fraction column, so the table is narrowed and its two buttons
    // are moved left. Fraction types widen it and fill Text6 from the column of the type. For
    // example, type kFirstDischargeFractionType reads fractions column 0.
    if (type < kFirstDischargeFractionType) {
        table->setWidthTwips(Fixture::kNarrowWidth);
        moveLeftEdge(table->Command2, 2790);
        moveLeftEdge(table->Command1, 3960);
    } else {
        table->setWidthTwips(Fixture::kWideWidth);
        moveLeftEdge(table->Command2, 3960);
        moveLeftEdge(table->Command1, 5040);
        for (int i = 0; i < kDrainageFixtureRows; ++i) {
            table->Text6[i]->setEnabled(true);
            table->Text6[i]->setText(utf8(DrainageFixtureTable[i].fractions[type - kFirstDischargeFractionType]));
        }
    }
    showFixtureTable(table);
}

void Form16::Option2_DblClick() {
    form<Fixture>()->Show();
}

void Form16::Command1_Click() {
    // The flow and stack size of earlier inputs go first: a refused calculation leaves none shown.
    Text3->clear();
    setListIndex(Combo4, -1);
    setListIndex(Combo5, -1);
    // Np and qmax must be numbers that are not negative (no square root of a negative load).
    const auto equivalents = nonNegativeOrRefuse(this, Text1, QStringLiteral("请输入正确的排水当量！"));
    if (!equivalents)
        return;
    const auto largest = nonNegativeOrRefuse(this, Text2, QStringLiteral("请输入正确的器具流量！"));
    if (!largest)
        return;
    const double np = *equivalents;
    const double qmax = *largest;

    // The α is read from the shown text of Combo6, not from a table lookup.
    if (ListIndex(Combo1) < kFirstDischargeFractionType) {
        const double alpha = Val(Text(Combo6));
        const double flow = squareRootStackFlow(alpha, np, qmax);
        // A non-finite result, for example from an overflowing load, is refused before anything is
        // shown.
        if (!std::isfinite(flow))
            return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        Text3->setText(FullPrecision(flow));
        // Never more than the fixtures' summed discharge.
        if (summedFixtureDischarge(np) < Val(Text3->text()))
            Text3->setText(FullPrecision(summedFixtureDischarge(np)));
    } else {
        // The flow is shown with at most two decimals. A result that shows as zero, or one below
        // qmax, is replaced by Text2's text exactly as it was typed.
        const double flow = simultaneousDischargeFlow(np);
        if (!std::isfinite(flow))
            return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        Text3->setText(Format(flow, u"#.##"));
        if (Val(Text3->text()) == 0 || Val(Text3->text()) < qmax)
            Text3->setText(Text2->text());
    }
    // The flow is never below the largest single fixture's discharge.
    if (qmax > Val(Text3->text()))
        Text3->setText(Text2->text());

    // Capacities are read back from the shown list. With no stack type loaded the list is empty,
    // and the flow stays shown with no size chosen.
    std::vector<double> capacities;
    for (int i = 0; i < ListCount(Combo5); ++i)
        capacities.push_back(Val(List(Combo5, i)));
    if (capacities.empty())
        return;
    // The same row index selects both the size and its capacity. An overflow still selects a row,
    // and only a warning follows.
    const StackChoice choice = chooseStackSize(capacities, Val(Text3->text()), qmax);
    setListIndex(Combo4, choice.row);
    setListIndex(Combo5, choice.row);
    if (choice.overflow)
        TitledMessageBox(this, QStringLiteral("流量过大，请注意校核"));
}

void Form16::Command3_Click() {
    // Both inputs and the flow are reset. The stack-size and capacity selections from the last
    // calculation stay selected.
    Text1->setText(QStringLiteral("0.00"));
    Text2->setText(QStringLiteral("0.00"));
    Text3->setText(QString());
}

void Form16::Command2_Click() {
    Unload();
}

bool Form16::Form_Unload() {
    // Closing this window shows the home window again.
    showHome(true);
    return false;
}
