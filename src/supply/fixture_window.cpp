/*
 * Builds the shared fixture table as six column arrays of boxes, one row per fixture, plus buttons
 * and state boxes placed below the visible client area. A calculator writes its FixtureCaller code
 * into Text7; caller() reads that code back, and callerWindow turns it into the window whose boxes
 * receive results. 当量计算 checks the inputs, then writes the weighted sum into Text9 and the largest
 * present flow into Text12. 当量累计 adds these into Text10 and Text13, and the two 结果返回 buttons send
 * either pair to the caller and hide the table. The three result buttons stay disabled until a sum
 * succeeds.
 */
#include "supply/fixture_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/input_checks.h"
#include "common/number_format.h"

#include <QButtonGroup>

#include <cmath>

namespace {

// Row i has its top at 225 + 315·i and a height of 285, leaving 30 between rows; row 2 starts at
// 855.
constexpr int kClientWidth = 6075;
constexpr int kClientHeight = 8820;
constexpr int kFirstRowTop = 225;
constexpr int kRowStep = 315;
constexpr int kRowHeight = 285;
// Controls that hold state only lie below the client area.
constexpr int kHiddenTop = 9300;

// The number a box holds; the inputs are checked to be numbers before a calculation reads them.
double valueOf(const QLineEdit* box) {
    return qm::Val(box->text());
}

// Code 1 maps to Form16 and code 2 to Form17a; IndoorSupply, like any value outside the switch,
// falls through to Form17.
const char* callerWindow(qm::FixtureCaller caller) {
    switch (caller) {
    case qm::FixtureCaller::IndoorDrainage:
        return "Form16";
    case qm::FixtureCaller::ResidentialSupply:
        return "Form17a";
    case qm::FixtureCaller::IndoorSupply:
        break;
    }
    return "Form17";
}

} // namespace

Fixture::Fixture() : FormBase(QStringLiteral("Fixture"), QStringLiteral("卫生器具表"), kClientWidth, kClientHeight) {
    QWidget* c = client();

    Label1 = qm::label(c, "Label1", QStringLiteral("序 号"), 45, 0, 400, 225, Qt::AlignCenter);
    Label2 = qm::label(c, "Label2", QStringLiteral("名  称"), 465, 0, 2200, 225, Qt::AlignCenter);
    Label3 = qm::label(c, "Label3", QStringLiteral("当 量"), 2685, 0, 520, 225, Qt::AlignCenter);
    Label4 = qm::label(c, "Label4", QStringLiteral("流量（L/s）"), 3225, 0, 1200, 225, Qt::AlignCenter);
    Label5 = qm::label(c, "Label5", QStringLiteral("数 量"), 4440, 0, 510, 225, Qt::AlignCenter);
    Label6 = qm::label(c, "Label6", QStringLiteral("同时使用系数"), 4980, 0, 1060, 225, Qt::AlignCenter);

    // Row 4 of column Text3 is named "Text3(4)", which lets a box be found by object name.
    const auto arrayName = [](const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); };
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        const int top = kFirstRowTop + kRowStep * i;
        // Each entry points at a whole column array, so the box made for row i is stored at index
        // i of its own column.
        const struct {
            std::array<QLineEdit*, qm::kFixtureRows>* column;
            const char* name;
            int left;
            int width;
        } columns[] = {
            {&Text1, "Text1", 45, 400},   {&Text2, "Text2", 465, 2200},  {&Text3, "Text3", 2685, 520},
            {&Text4, "Text4", 3225, 1200}, {&Text5, "Text5", 4440, 510}, {&Text6, "Text6", 4980, 1060},
        };
        for (const auto& col : columns) {
            QLineEdit* box = new QLineEdit(c);
            box->setObjectName(arrayName(col.name, i));
            qm::holdsNumber(box);
            qm::place(box, col.left, top, col.width, kRowHeight);
            (*col.column)[i] = box;
        }
        // Serial numbers count from 1.
        Text1[i]->setText(QString::number(i + 1));
        Text1[i]->setAlignment(Qt::AlignCenter);
        // A long fixture name shows from its start, as the column is narrower than some names.
        connect(Text2[i], &QLineEdit::textChanged, Text2[i], [box = Text2[i]] { box->setCursorPosition(0); });
        // The flow column is computed from the equivalents and never typed.
        Text4[i]->setEnabled(false);
        // Quantities and coefficients start at the same 0.00 and 1.00 that 清零 restores.
        Text5[i]->setText(QStringLiteral("0.00"));
        Text6[i]->setText(QStringLiteral("1.00"));
        qm::behave(Text3[i], qm::SelectAllText);
        qm::behave(Text5[i], qm::SelectAllText | qm::NumericKeyFilter);
        qm::behave(Text6[i], qm::SelectAllText | qm::NumericKeyFilter);
    }

    Line1 = qm::made(new QFrame(c), "Line1", 45, 7500, 5995, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    Label7 = qm::label(c, "Label7", QStringLiteral("相同管段数："), 120, 7620, 1150, 300);
    Text8 = qm::box(c, "Text8", QStringLiteral("1"), 1270, 7620, 900, 300);
    Command4 = qm::button(c, "Command4", QStringLiteral("当量计算"), 2300, 7600, 1250, 340);
    Command9 = qm::button(c, "Command9", QStringLiteral("返回上级"), 3650, 7600, 1250, 340);
    Label8 = qm::label(c, "Label8", QStringLiteral("计算当量数："), 120, 8010, 1150, 300);
    Text9 = qm::box(c, "Text9", QStringLiteral("0"), 1270, 8010, 900, 300);
    Command5 = qm::button(c, "Command5", QStringLiteral("结果返回"), 2300, 7990, 1250, 340);
    Command3 = qm::button(c, "Command3", QStringLiteral("当量累计"), 3650, 7990, 1250, 340);
    Label9 = qm::label(c, "Label9", QStringLiteral("累计当量数："), 120, 8400, 1150, 300);
    Text10 = qm::box(c, "Text10", QStringLiteral("0"), 1270, 8400, 900, 300);
    Command6 = qm::button(c, "Command6", QStringLiteral("结果返回"), 2300, 8380, 1250, 340);
    Command8 = qm::button(c, "Command8", QStringLiteral("全部清零"), 3650, 8380, 1250, 340);

    // kHiddenTop is 9300, beyond the client height of 8820, so these state boxes and buttons are
    // out of view.
    Text7 = qm::box(c, "Text7", QStringLiteral("0"), 120, kHiddenTop, 600, 300);
    Text12 = qm::box(c, "Text12", QStringLiteral("0"), 840, kHiddenTop, 600, 300);
    Text13 = qm::box(c, "Text13", QStringLiteral("0"), 1560, kHiddenTop, 600, 300);
    Text14 = qm::box(c, "Text14", QStringLiteral("0"), 2280, kHiddenTop, 600, 300);
    Text15 = qm::box(c, "Text15", QStringLiteral("0"), 3000, kHiddenTop, 600, 300);
    Option1 = qm::made(new QRadioButton(QStringLiteral("当前"), c), "Option1", 120, kHiddenTop + 400, 900, 300);
    Option2 = qm::made(new QRadioButton(QStringLiteral("累计"), c), "Option2", 1140, kHiddenTop + 400, 900, 300);
    // Neither is selected until a result is returned, so the pair may not force one on.
    auto* options = new QButtonGroup(this);
    options->setExclusive(false);
    options->addButton(Option1);
    options->addButton(Option2);
    Command2 = qm::button(c, "Command2", QStringLiteral("清零(&C)"), 2790, kHiddenTop + 400, 1100, 340);
    Command1 = qm::button(c, "Command1", QStringLiteral("返回(&R)"), 3960, kHiddenTop + 400, 1100, 340);
    setDefaultButton(Command1);

    // 当量累计 and both 结果返回 stay off until 当量计算 has produced a current result.
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    Command6->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, &Fixture::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Fixture::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Fixture::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Fixture::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Fixture::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Fixture::Command6_Click);
    connect(Command8, &QPushButton::clicked, this, &Fixture::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &Fixture::Command9_Click);
}

// Serial and name are made read-only, because calculators fill them; the table stays on top of
// other windows and opens narrow.
void Fixture::Form_Load() {
    CaptionSuffix();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        Text1[i]->setReadOnly(true);
        Text2[i]->setReadOnly(true);
    }
    setWidthTwips(kNarrowWidth);
}

// The chosen width is stored for widthTwips() and the client takes the width minus the borders.
// The narrow 5075 gives a client of 4985, barely past the coefficient column's left edge at 4980,
// while the wide 6170 gives 6080, which reaches past that column's right edge at 6040.
void Fixture::setWidthTwips(int outerWidthTwips) {
    widthTwips_ = outerWidthTwips;
    // The outer width includes the window border on both sides.
    constexpr int kBorders = 90;
    setClientSizeTwips(outerWidthTwips - kBorders, kClientHeight);
    adjustSize();
}

bool Fixture::Form_Unload() {
    // The table lives for the whole run: the close box only hides it.
    hide();
    return true;
}

// The code is truncated to an int: 1 means drainage and 2 residential supply; 0, or any other
// value, means indoor supply.
qm::FixtureCaller Fixture::caller() const {
    const int code = static_cast<int>(qm::Val(Text7->text()));
    if (code == 1)
        return qm::FixtureCaller::IndoorDrainage;
    if (code == 2)
        return qm::FixtureCaller::ResidentialSupply;
    return qm::FixtureCaller::IndoorSupply;
}

// The caller window comes from the registry's load and the box is found by object name; the result
// is nullptr when load gives no window or the window has no such box.
QLineEdit* Fixture::callerBox(const char* box) const {
    FormBase* window = qm::forms().load(QString::fromLatin1(callerWindow(caller())));
    return window ? window->findChild<QLineEdit*>(QString::fromLatin1(box)) : nullptr;
}

// A row counts only when quantity × flow is nonzero. Its text is returned as it is shown, and the
// strict comparison keeps the earlier row on a tie. With 0.20 at quantity 2 and 0.40 at quantity
// 0, the result is "0.20"; negative flows never pass the starting 0.
QString Fixture::largestFlow() const {
    QString largest = QStringLiteral("0");
    double largestValue = 0;
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        const double q = valueOf(Text4[i]);
        if (valueOf(Text5[i]) * q != 0 && q > largestValue) {
            largestValue = q;
            largest = Text4[i]->text();
        }
    }
    return largest;
}

void Fixture::enableResults(bool enabled) {
    Command3->setEnabled(enabled);
    Command5->setEnabled(enabled);
    Command6->setEnabled(enabled);
}

// The columns are checked row by row, in the order equivalent, quantity, coefficient. The segment
// count is checked only after every row, and only when asked.
bool Fixture::inputsAreNumbers(bool withSegments) {
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        const std::pair<QLineEdit*, const char*> columns[] = {
            {Text3[i], "当量"}, {Text5[i], "数量"}, {Text6[i], "同时使用系数"}};
        for (const auto& [box, column] : columns) {
            if (!qm::ParseNumber(box->text())) {
                qm::refuse(this, box, QStringLiteral("第%1行“%2”的%3不是数字，请重新输入！")
                                          .arg(i + 1)
                                          .arg(Text2[i]->text(), QString::fromUtf8(column)));
                return false;
            }
        }
    }
    if (withSegments && !qm::ParseNumber(Text8->text())) {
        qm::refuse(this, Text8, QStringLiteral("相同管段数不是数字，请重新输入！"));
        return false;
    }
    return true;
}

// The running sum is tested after each row, so the refusal points at the first row whose term
// takes the total out of range; without segments the factor is 1.
bool Fixture::sumIsFinite(bool withSegments) {
    const double segments = withSegments ? valueOf(Text8) : 1;
    double sum = 0;
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        sum += valueOf(Text5[i]) * valueOf(Text6[i]) * valueOf(Text3[i]) * segments;
        if (!std::isfinite(sum)) {
            qm::refuse(this, Text5[i], QStringLiteral("计算结果超出范围，请检查输入数据"));
            return false;
        }
    }
    return true;
}

// 当量计算: the weighted sum n·b·N·m of all rows through Text9, the rows' flows, and the largest flow present.
void Fixture::Command4_Click() {
    // A refused sum leaves no current result of the earlier quantities to add up or return.
    if (!inputsAreNumbers(true) || !sumIsFinite(true)) {
        Text9->clear();
        Text12->setText(QStringLiteral("0"));
        Command3->setEnabled(false);
        Command5->setEnabled(false);
        return;
    }
    // The flow per equivalent is 0.3333334 for drainage and 0.2 otherwise; for supply, an
    // equivalent of 0.75 gives "0.15".
    const bool drainage = caller() == qm::FixtureCaller::IndoorDrainage;
    const double flowPerEquivalent = drainage ? 0.3333334 : 0.2;
    // Text9 is reset and then rebuilt through its own text, so each partial sum passes through
    // FullPrecision. For example, quantity 2, coefficient 1, equivalent 0.75 and 3 segments add
    // 4.5.
    Text9->setText(QStringLiteral("0"));
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        const double term = valueOf(Text5[i]) * valueOf(Text6[i]) * valueOf(Text3[i]) * valueOf(Text8);
        Text9->setText(qm::FullPrecision(valueOf(Text9) + term));
        // The flows are recomputed from the current equivalents, so an edited equivalent shows in
        // the flow column here.
        Text4[i]->setText(qm::Format(valueOf(Text3[i]) * flowPerEquivalent, u"0.00"));
    }
    // A flush-valve closet draws its full 1.2 L/s whatever equivalent the building type gives it.
    if (!drainage)
        Text4[qm::kFlushValveRow]->setText(QStringLiteral("1.20"));
    // The largest flow is taken after the flush-valve override, so 1.20 counts whenever that row
    // has a quantity.
    Text12->setText(largestFlow());
    enableResults(true);
}

// 当量累计: adds the current result to the accumulated one, once per press.
void Fixture::Command3_Click() {
    // Every press adds again, so pressing twice adds the same current sum twice. Text13 keeps the
    // larger of the two largest flows.
    Text10->setText(qm::FullPrecision(valueOf(Text10) + valueOf(Text9)));
    if (valueOf(Text12) > valueOf(Text13))
        Text13->setText(Text12->text());
}

void Fixture::Command5_Click() {
    // A residential caller receives the values in Text5 and Text9, any other caller in Text1 and
    // Text2; a box that cannot be found is skipped.
    if (QLineEdit* sum = callerBox(caller() == qm::FixtureCaller::ResidentialSupply ? "Text5" : "Text1"))
        sum->setText(Text9->text());
    if (QLineEdit* flow = callerBox(caller() == qm::FixtureCaller::ResidentialSupply ? "Text9" : "Text2"))
        flow->setText(Text12->text());
    // Only for indoor supply, the current flush-valve closet quantity goes to Text14 and 当前 is
    // marked; Form17's designFlow reads the count from whichever of the two options is marked.
    if (caller() == qm::FixtureCaller::IndoorSupply) {
        Text14->setText(Text5[qm::kFlushValveRow]->text());
        Option2->setChecked(false);
        Option1->setChecked(true);
    }
    hide();
}

void Fixture::Command6_Click() {
    if (QLineEdit* sum = callerBox(caller() == qm::FixtureCaller::ResidentialSupply ? "Text5" : "Text1"))
        sum->setText(Text10->text());
    if (QLineEdit* flow = callerBox(caller() == qm::FixtureCaller::ResidentialSupply ? "Text9" : "Text2"))
        flow->setText(Text13->text());
    if (caller() == qm::FixtureCaller::IndoorSupply) {
        // Each accumulated return adds the flush-valve quantity on top of Text15 and marks 累计 in
        // place of 当前.
        Text15->setText(qm::FullPrecision(valueOf(Text5[qm::kFlushValveRow]) + valueOf(Text15)));
        Option1->setChecked(false);
        Option2->setChecked(true);
    }
    hide();
}

// 返回: brings the caller forward with the plain sum n·b·N (no identical-segment factor) and the largest
// flow as the rows show it now.
void Fixture::Command1_Click() {
    // This return checks without the segment count, since the sum below leaves it out.
    if (!inputsAreNumbers(false) || !sumIsFinite(false))
        return;
    const bool residential = caller() == qm::FixtureCaller::ResidentialSupply;
    // The caller is shown before its boxes are written.
    FormBase* window = qm::forms().load(QString::fromLatin1(callerWindow(caller())));
    if (window)
        window->Show();
    QLineEdit* sum = callerBox(residential ? "Text5" : "Text1");
    QLineEdit* flow = callerBox(residential ? "Text9" : "Text2");
    if (sum) {
        // Only the residential caller's sum box takes the focus.
        if (residential)
            sum->setFocus(Qt::OtherFocusReason);
        // The sum is built inside the caller's box, which is read back after each row.
        sum->setText(QStringLiteral("0"));
        for (int i = 0; i < qm::kFixtureRows; ++i) {
            const double term = valueOf(Text5[i]) * valueOf(Text6[i]) * valueOf(Text3[i]);
            sum->setText(qm::FullPrecision(qm::Val(sum->text()) + term));
        }
    }
    if (flow)
        flow->setText(largestFlow());
    hide();
}

// Resets quantities and coefficients only; the sums, the segment count and the equivalents keep
// their values.
void Fixture::Command2_Click() {
    for (int i = 0; i < qm::kFixtureRows; ++i) {
        Text5[i]->setText(QStringLiteral("0.00"));
        Text6[i]->setText(QStringLiteral("1.00"));
    }
}

// Resets quantities, the segment count to 1, and every sum, largest flow and closet count;
// equivalents and coefficients stay.
void Fixture::Command8_Click() {
    for (QLineEdit* quantity : Text5)
        quantity->setText(QStringLiteral("0.00"));
    Text8->setText(QStringLiteral("1"));
    for (QLineEdit* box : {Text9, Text10, Text12, Text13, Text14, Text15})
        box->setText(QStringLiteral("0"));
}

// Hides the table without sending anything to the caller.
void Fixture::Command9_Click() {
    hide();
}
