/*
 * Builds the grease interceptor window, which estimates the water flow to treat from either a
 * diner count or a dining area divided by the area per seat. Form_Load fills the lists from the
 * establishment, regional, coefficient and seat area tables. Choosing an establishment copies its
 * row of defaults into the other lists. The two option buttons switch which input is enabled, and
 * the calculate button reads and checks the values before calling greaseFlowFromDiners or
 * greaseFlowFromArea.
 */
#include "drainage/grease_interceptor_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/input_checks.h"
#include "drainage/table_text.h"
#include "drainage/treatment_tanks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

using namespace qm;
using namespace qm::drainage;

Form12c::Form12c() : FormBase(QStringLiteral("Form12c"), QStringLiteral("隔油（器）池选型"), 5400, 5520) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5160, 3000);
    Label1 = label(Frame1, "Label1", QStringLiteral("餐饮业类型"), 120, 270, 1560, 240);
    Option1 = made(new QRadioButton(QStringLiteral("用餐人数"), Frame1), "Option1", 1800, 255, 1440, 270);
    Option2 = made(new QRadioButton(QStringLiteral("用餐面积"), Frame1), "Option2", 3480, 255, 1440, 270);
    Option1->setChecked(true);
    // Combo2 and Combo4 are plain lists read with Val. Combo3, Combo5, Combo6 and Combo7 are
    // editable lists whose text is validated in Command1_Click.
    Combo1 = list(Frame1, "Combo1", 120, 570, 4920);
    Label2 = label(Frame1, "Label2", QStringLiteral("用水定额L/人·餐"), 120, 960, 1560, 240);
    Combo2 = list(Frame1, "Combo2", 120, 1200, 1560);
    Label3 = label(Frame1, "Label3", QStringLiteral("南北差异系数"), 1800, 960, 1560, 240);
    Combo3 = editableList(Frame1, "Combo3", 1800, 1200, 1560);
    Label4 = label(Frame1, "Label4", QStringLiteral("用餐历时h"), 3480, 960, 1560, 240);
    Combo4 = list(Frame1, "Combo4", 3480, 1200, 1560);
    Label5 = label(Frame1, "Label5", QStringLiteral("小时变化系数Kh"), 120, 1620, 1560, 240);
    Combo5 = editableList(Frame1, "Combo5", 120, 1860, 1560);
    Label6 = label(Frame1, "Label6", QStringLiteral("秒时变化系数Ks"), 1800, 1620, 1560, 240);
    Combo6 = editableList(Frame1, "Combo6", 1800, 1860, 1560);
    Label7 = label(Frame1, "Label7", QStringLiteral("座位面积m2/座"), 3480, 1620, 1560, 240);
    Combo7 = editableList(Frame1, "Combo7", 3480, 1860, 1560);
    // The seat area and dining area start disabled because the diner count is the option checked
    // at start.
    Combo7->setEnabled(false);
    Label8 = label(Frame1, "Label8", QStringLiteral("餐厅面积m2"), 120, 2280, 1560, 240);
    Text2 = box(Frame1, "Text2", QString(), 120, 2520, 1560, 300);
    Text2->setEnabled(false);
    Label9 = label(Frame1, "Label9", QStringLiteral("用餐人数"), 1800, 2280, 1560, 240);
    Text1 = box(Frame1, "Text1", QString(), 1800, 2520, 1560, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 3180, 3600, 960);
    Label10 = label(Frame2, "Label10", QStringLiteral("处理水量m3/h"), 120, 270, 3360, 240);
    Text9 = box(Frame2, "Text9", QString(), 120, 510, 3360, 300);

    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3960, 3180, 1320, 375);
    Command3 = button(c, "Command3", QStringLiteral("查  看"), 3960, 3600, 1320, 375);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3960, 4020, 1320, 375);

    Frame3 = frame(c, "Frame3", QString(), 120, 4440, 5160, 960);
    qm::creditLines(Frame3, 120, 180, 230, 4920, 240, caption1, caption2, caption3);

    behave(Text1, SelectAllText | NumericKeyFilter);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, Combo4);
    setTabOrder(Combo4, Combo5);
    setTabOrder(Combo5, Combo6);
    setTabOrder(Combo6, Combo7);
    setTabOrder(Combo7, Text2);
    setTabOrder(Text2, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command3);
    setTabOrder(Command3, Command2);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form12c::Combo1_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form12c::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form12c::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12c::Command2_Click);
}

void Form12c::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    for (const EstablishmentDefaults& row : EstablishmentDefaultsTable)
        AddItem(Combo1, utf8(row.name));
    // Twelve quotas, from 5 to 60 L per diner per meal in steps of 5.
    for (int quota = 5; quota <= 60; quota += 5)
        AddItem(Combo2, QString::number(quota));
    for (const char* factor : RegionalFactors)
        AddItem(Combo3, utf8(factor));
    // The durations run from 1.0 to 12.0 hours, so every value Command1_Click reads from this list
    // is above zero.
    for (int hours = 1; hours <= 12; ++hours)
        AddItem(Combo4, QString::number(hours) + QStringLiteral(".0"));
    // The hourly and peak coefficient lists share one table of choices.
    for (const char* coefficient : VariationCoefficients) {
        AddItem(Combo5, utf8(coefficient));
        AddItem(Combo6, utf8(coefficient));
    }
    for (const char* area : SeatAreas)
        AddItem(Combo7, utf8(area));
    // Selects the first establishment type; Combo1_Click, which is connected to index changes, is
    // what copies a row's defaults into the other lists.
    setListIndex(Combo1, 0);
}

void Form12c::Combo1_Click() {
    const QString chosen = Text(Combo1);
    // Matches the shown name against each row. With no match nothing changes, and the loop does
    // not stop at a match, so a later row with the same name would win.
    for (const EstablishmentDefaults& row : EstablishmentDefaultsTable) {
        if (chosen != utf8(row.name))
            continue;
        setText(Combo2, utf8(row.quota));
        setEditableText(Combo3, utf8(row.regional));
        setText(Combo4, utf8(row.hours));
        setEditableText(Combo5, utf8(row.hourly));
        setEditableText(Combo6, utf8(row.peak));
        setEditableText(Combo7, utf8(row.seatArea));
    }
}

void Form12c::Option1_Click() {
    Text1->setEnabled(true);
    Text2->setEnabled(false);
    Combo7->setEnabled(false);
    Text1->setFocus(Qt::OtherFocusReason);
}

// In area mode the diner box is disabled but still written to, because Command1_Click puts the
// computed diner count there.
void Form12c::Option2_Click() {
    Text1->setEnabled(false);
    Text2->setEnabled(true);
    Combo7->setEnabled(true);
    Text2->setFocus(Qt::OtherFocusReason);
}

void Form12c::Command1_Click() {
    // The flow of earlier inputs goes first: a calculation that stops leaves the box empty.
    Text9->clear();
    const bool byArea = Option2->isChecked();
    // The box for the chosen mode must hold text; if it is empty, the calculation stops with no
    // message.
    QLineEdit* const count = byArea ? Text2 : Text1;
    if (count->text().isEmpty())
        return;

    // Every number must be usable: none negative, and the seat area and meal duration above zero.
    const auto read = [this](QWidget* input, const QString& text, const QString& message,
                             bool positive) -> std::optional<double> {
        // Parses the given text, then refuses negatives, and refuses zero only when positive is
        // set. The same message serves for a bad number and for an out-of-range one.
        const std::optional<double> value = numberOrRefuse(this, input, text, message);
        if (value && (*value < 0 || (positive && *value == 0))) {
            refuse(this, input, message);
            return std::nullopt;
        }
        return value;
    };
    // The diner count and dining area may be zero; only the seat area, which is a divisor, must be
    // above zero.
    const auto amount = byArea ? read(Text2, Text2->text(), QStringLiteral("请输入正确的餐厅面积！"), false)
                               : read(Text1, Text1->text(), QStringLiteral("请输入正确的用餐人数！"), false);
    if (!amount)
        return;
    // The quota and duration come from fixed lists and are taken with Val with no further checks.
    const double quota = Val(Text(Combo2));
    const auto regional = read(Combo3, Combo3->currentText(), QStringLiteral("请输入正确的南北差异系数！"), false);
    if (!regional)
        return;
    const double hours = Val(Text(Combo4));
    const auto hourly = read(Combo5, Combo5->currentText(), QStringLiteral("请输入正确的小时变化系数Kh！"), false);
    if (!hourly)
        return;
    const auto peak = read(Combo6, Combo6->currentText(), QStringLiteral("请输入正确的秒时变化系数Ks！"), false);
    if (!peak)
        return;

    // When counting by diners the seat area is never read, so its disabled list may hold anything.
    if (!byArea) {
        const double flow = greaseFlowFromDiners(*amount, quota, *regional, *hourly, *peak, hours);
        if (!std::isfinite(flow))
            return refuse(this, Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        Text9->setText(Format(flow, u"0.00"));
        return;
    }
    const auto seatArea = read(Combo7, Combo7->currentText(), QStringLiteral("请输入正确的座位面积！"), true);
    if (!seatArea)
        return;
    // Example: 300 m² of dining area at 1.5 m² per seat gives 200 diners, which is written back to
    // the diner box with the "#" format.
    const double diners = *amount / *seatArea;
    const double flow = greaseFlowFromArea(*amount, quota, *regional, *hourly, *peak, *seatArea, hours);
    // If either the diner count or the flow is not finite, neither is shown, and the refusal
    // points at the area box.
    if (!std::isfinite(diners) || !std::isfinite(flow))
        return refuse(this, Text2, QStringLiteral("计算结果超出范围，请检查输入数据"));
    Text1->setText(Format(diners, u"#"));
    Text9->setText(Format(flow, u"0.00"));
}

void Form12c::Command3_Click() {
    // In area mode, the diner figure in the sentence is the count from the last successful
    // calculation, or whatever the disabled box held before.
    ReportToViewer(Label1->text() + QStringLiteral(":") + Text(Combo1) + QStringLiteral(",用水定额") + Text(Combo2) +
                   QStringLiteral("L/人·餐,") + Label9->text() + Text1->text() + QStringLiteral(",处理水量") +
                   Text9->text() + QStringLiteral("m3/h."));
}

void Form12c::Command2_Click() {
    Unload();
}

// Brings back the home window as this one closes.
bool Form12c::Form_Unload() {
    showHome(true);
    return false;
}
