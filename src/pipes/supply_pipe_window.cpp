/*
 * Runs the water-supply sizing window. Material names are copied from the Pipe catalogue window.
 * Choosing a material has that window copy the size labels and catalogue inner diameters into
 * Combo2 and the off-screen Combo3. The material text is also handed to ApplyFrictionRow together
 * with the C box, the two temperature lists and the factor box. The inner diameter actually used
 * is Text12, which follows the chosen size unless Check1 lets the user type one. Command1_Click
 * validates every input, derives the flows, velocity and unit loss from whichever one the input
 * mode names, and writes all results together.
 */
#include "pipes/supply_pipe_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "pipes/friction_row_controls.h"
#include "pipes/hazen_williams.h"
#include "pipes/pipe_catalogue_window.h"

#include <QEvent>
#include <QMenuBar>

#include <optional>

namespace {

// A text this window wrote itself always holds a number.
double valueOf(const QString& text) {
    return qm::ParseNumber(text).value_or(0);
}

// palette() gives read-only access, so the text colour is changed on a copy and set back.
void setTextColour(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

} // namespace

Form0::Form0() : FormBase(QStringLiteral("Form0"), QStringLiteral("给水管道"), 7200, 5040) {
    QWidget* c = client();

    Frame1 = qm::frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 3480, 3300);
    Label1 = qm::label(Frame1, "Label1", QStringLiteral("管道材质"), 150, 300, 3000, 255);
    Combo1 = qm::list(Frame1, "Combo1", 150, 560, 3180);
    Label2 = qm::label(Frame1, "Label2", QStringLiteral("管径"), 150, 1000, 1400, 255);
    Combo2 = qm::list(Frame1, "Combo2", 150, 1260, 1440);
    Check1 = qm::made(new QCheckBox(QStringLiteral("计算内径"), Frame1), "Check1", 1890, 980, 1440, 300);
    Text12 = qm::box(Frame1, "Text12", QString(), 1890, 1260, 1440, 300);
    Label4 = qm::label(Frame1, "Label4", QStringLiteral("请选择单位"), 150, 1700, 1400, 255);
    Combo6 = qm::list(Frame1, "Combo6", 150, 1960, 1440);
    Label3 = qm::label(Frame1, "Label3", QString(), 1890, 1700, 1440, 255);
    Text8 = qm::box(Frame1, "Text8", QStringLiteral("0"), 1890, 1960, 1440, 300);
    Label5 = qm::label(Frame1, "Label5", QStringLiteral("管段长度m"), 150, 2400, 1400, 255);
    Text3 = qm::box(Frame1, "Text3", QStringLiteral("0"), 150, 2660, 1440, 300);
    Label6 = qm::label(Frame1, "Label6", QStringLiteral("水温℃"), 1890, 2400, 1440, 255);
    Combo4 = qm::list(Frame1, "Combo4", 1890, 2660, 1440);

    Frame2 = qm::frame(c, "Frame2", QStringLiteral("计算结果"), 3720, 60, 3360, 3300);
    // Describes one caption/box pair of the results frame. The loop below creates each pair and
    // stores the widgets through the member pointers.
    struct ResultRow {
        QLabel** caption;
        const char* captionName;
        const char* captionText;
        QLineEdit** value;
        const char* valueName;
        const char* initial;
    };
    const ResultRow rows[] = {
        {&Label7, "Label7", "海-威系数", &Text9, "Text9", ""},
        {&Label8, "Label8", "温度系数", &Text7, "Text7", ""},
        {&Label9, "Label9", "流速m/s", &Text4, "Text4", "0"},
        {&Label10, "Label10", "流量L/s", &Text1, "Text1", "0"},
        {&Label11, "Label11", "流量T/h", &Text2, "Text2", "0"},
        {&Label12, "Label12", "单位水损i（mH2O/m）", &Text6, "Text6", "0"},
        {&Label13, "Label13", "沿程水损iL（mH2O）", &Text5, "Text5", "0"},
    };
    int top = 330;
    for (const ResultRow& row : rows) {
        *row.caption = qm::label(Frame2, row.captionName, QString::fromUtf8(row.captionText), 150, top + 30, 1950, 255);
        *row.value = qm::box(Frame2, row.valueName, QString::fromUtf8(row.initial), 2100, top, 1110, 300);
        // Rows are 400 apart starting at 330, and each caption sits 30 below its box's top. The
        // seventh box ends at 2730 + 300 = 3030, inside the 3300-high frame.
        top += 400;
    }
    // The temperature factor is filled from Combo5 by Combo4_Click and Combo5_Change; while
    // disabled it can't be typed into.
    Text7->setEnabled(false);

    Command1 = qm::button(c, "Command1", QStringLiteral("计  算"), 1800, 3480, 1200, 420);
    Command2 = qm::button(c, "Command2", QStringLiteral("返  回"), 4200, 3480, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame3 = qm::frame(c, "Frame3", QString(), 120, 4020, 6960, 960);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    // The three credit labels stack 240 apart; Form_Load has CreditFooter fill them.
    for (int i = 0; i < 3; ++i)
        *credits[i] = qm::label(Frame3, creditNames[i], QString(), 150, 180 + 240 * i, 6660, 240);

    Combo3 = qm::list(c, "Combo3", 7500, 600, 1200);
    Combo5 = qm::list(c, "Combo5", 7500, 1200, 1200);

    管件当量 = menuBar()->addAction(QStringLiteral("管件当量长度"));
    管件当量->setObjectName(QStringLiteral("管件当量"));
    计算器 = addCalculatorMenu();

    // Tab order of the two frames as the designer meant it.
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Text12);
    setTabOrder(Text12, Combo6);
    setTabOrder(Combo6, Text8);
    setTabOrder(Text8, Text3);
    setTabOrder(Text3, Combo4);
    setTabOrder(Combo4, Check1);
    setTabOrder(Check1, Text9);
    setTabOrder(Text9, Text4);
    setTabOrder(Text4, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text6);
    setTabOrder(Text6, Text5);

    for (QLineEdit* numeric : {Text1, Text2, Text3})
        qm::behave(numeric, qm::SelectAllText | qm::NumericKeyFilter);
    Text3->installEventFilter(this);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form0::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form0::Combo2_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form0::Check1_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form0::Combo6_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form0::Combo4_Click);
    connect(Combo5, &QComboBox::currentTextChanged, this, &Form0::Combo5_Change);
    connect(Command1, &QPushButton::clicked, this, &Form0::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form0::Command2_Click);
    connect(管件当量, &QAction::triggered, this, &Form0::FittingLengthMenu_Click);
}

void Form0::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    // The inner-diameter box starts read-only and follows the catalogue until Check1 is ticked.
    Text12->setEnabled(false);
    const Pipe* catalogue = form<Pipe>();
    // The names are copied in the catalogue's order, so a position in Combo1 is a material
    // position that copyWaterSizes can take directly.
    for (int i = 0; i < qm::ListCount(catalogue->Combo1); ++i)
        qm::AddItem(Combo1, qm::List(catalogue->Combo1, i));
    qm::setListIndex(Combo1, 0);
    qm::Fill(Combo6, {QStringLiteral("流量L/s"), QStringLiteral("流量T/h"), QStringLiteral("流速m/s")});
    qm::setListIndex(Combo6, 0);
}

// Refills the size lists from the catalogue's rows of the chosen material, then applies its friction row.
void Form0::Combo1_Click() {
    form<Pipe>()->copyWaterSizes(qm::ListIndex(Combo1), Combo2, Combo3);
    // Starts on the smallest size of the new material.
    qm::setListIndex(Combo2, 0);
    qm::ApplyFrictionRow(qm::Text(Combo1), Text9, Combo4, Combo5, Text7);
}

// A new size always brings back its catalogue inner diameter, also over a typed one.
void Form0::Combo2_Click() {
    // Combo3 must move first: Text12 takes Combo3's current text, which before this line is still
    // the previous size's diameter.
    qm::setListIndex(Combo3, qm::ListIndex(Combo2));
    Text12->setText(qm::Text(Combo3));
}

void Form0::Check1_Click() {
    if (Check1->isChecked()) {
        Text12->setEnabled(true);
    } else {
        Text12->setEnabled(false);
        // Unticking discards a typed diameter and restores the catalogue value of the chosen size.
        Text12->setText(qm::Text(Combo3));
    }
}

void Form0::Combo6_Click() {
    // Label3 captions the input box with the chosen mode, e.g. 流量T/h.
    Label3->setText(qm::Text(Combo6));
}

void Form0::Combo4_Click() {
    // Combo5 holds one temperature factor per entry of Combo4, so the same position gives the
    // factor for the chosen water temperature.
    qm::setListIndex(Combo5, qm::ListIndex(Combo4));
    Text7->setText(qm::Text(Combo5));
}

void Form0::Combo5_Change() {
    // Keeps Text7 in step when Combo5's current text changes by a route other than Combo4_Click.
    Text7->setText(qm::Text(Combo5));
}

// A refused calculation empties the results, so that none is left standing from earlier inputs.
void Form0::clearResults() {
    for (QLineEdit* result : {Text1, Text2, Text4, Text5, Text6})
        result->clear();
    // Resets to black, so a velocity marked red by an earlier calculation doesn't carry over.
    setTextColour(Text4, QColor(0, 0, 0));
}

bool Form0::refuse(QWidget* box, const QString& message) {
    clearResults();
    qm::TitledMessageBox(this, message);
    // The focus goes to the box whose value failed, so it can be corrected at once.
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void Form0::Command1_Click() {
    if (Text8->text().isEmpty())
        clearResults();
    if (!qm::RequireInput(Text8, QStringLiteral("请输入数据！")))
        return;
    // Every input is checked before any result is written, so that nothing shows "inf" or "nan".
    const std::optional<double> input = qm::ParseNumber(Text8->text());
    // The input must be a positive number in every mode; a flow or velocity of 0 is refused.
    if (!input || *input <= 0) {
        refuse(Text8, QStringLiteral("请输入数据！"));
        return;
    }
    const std::optional<double> dj = qm::ParseNumber(Text12->text());
    if (!dj || *dj <= 0) {
        refuse(Text12, QStringLiteral("请输入管道内径！"));
        return;
    }
    std::optional<double> length;
    // An empty length is allowed and leaves length unset, so the segment loss comes out as "0". A
    // negative length is refused; 0 is accepted.
    if (!Text3->text().isEmpty()) {
        length = qm::ParseNumber(Text3->text());
        if (!length || *length < 0) {
            refuse(Text3, QStringLiteral("请输入管段长度！"));
            return;
        }
    }
    const std::optional<double> c = qm::ParseNumber(Text9->text());
    if (!c || *c <= 0) {
        refuse(Text9, QStringLiteral("请输入海-威系数！"));
        return;
    }
    const std::optional<double> kt = qm::ParseNumber(Text7->text());
    if (!kt || *kt <= 0) {
        // Text7 can't be typed into, so the refusal sends the focus to the temperature list that
        // sets it.
        refuse(Combo4, QStringLiteral("请选择水温！"));
        return;
    }

    // Each step reads the texts the steps before it produced; they are written to the boxes only once
    // every one is a number, so an input far out of range is refused rather than shown as a part result.
    QString flowLps, flowTph, velocity, unitLoss;
    // Positions follow Form_Load's fill: 0 is flow in L/s, 1 is flow in T/h, 2 is velocity. The
    // default case also covers any other position.
    switch (qm::ListIndex(Combo6)) {
    case 1: // 流量T/h
        flowTph = Text8->text();
        // 1 L/s is 3.6 T/h, so 36 T/h gives "10.0". The unit loss and velocity take the typed T/h
        // value, not a rounded one.
        flowLps = qm::Format(valueOf(flowTph) / 3.6, u"0.0##");
        unitLoss = qm::Format(qm::HazenWilliamsUnitLoss(*kt, *c, *dj, valueOf(flowTph)), u"0.0#####");
        velocity = qm::Format(qm::SupplyVelocity(valueOf(flowTph), *dj), u"0.0##");
        break;
    case 2: // 流速m/s: the typed velocity stands
        velocity = Text8->text();
        flowLps = qm::Format(qm::SupplyFlowFromVelocity(valueOf(velocity), *dj), u"0.0##");
        // T/h comes from the rounded L/s text, and i from the rounded T/h text, so each shown
        // figure follows from the one shown before it.
        flowTph = qm::Format(valueOf(flowLps) * 3.6, u"0.0##");
        unitLoss = qm::Format(qm::HazenWilliamsUnitLoss(*kt, *c, *dj, valueOf(flowTph)), u"0.0#####");
        break;
    default: // 流量L/s; i and v follow from the rounded T/h text
        flowLps = Text8->text();
        // For example, 1.2345 L/s × 3.6 = 4.4442 shows as "4.444" ("0.0##" gives one to three
        // decimals), and 4.444 is the value that goes into i and v.
        flowTph = qm::Format(valueOf(flowLps) * 3.6, u"0.0##");
        unitLoss = qm::Format(qm::HazenWilliamsUnitLoss(*kt, *c, *dj, valueOf(flowTph)), u"0.0#####");
        velocity = qm::Format(qm::SupplyVelocity(valueOf(flowTph), *dj), u"0.0##");
        break;
    }
    // The segment loss takes i as displayed.
    const QString segmentLoss =
        length ? qm::Format(valueOf(unitLoss) * *length, u"0.0#####") : QStringLiteral("0");

    // A value beyond the range of a double formats as an empty text.
    for (const QString& result : {flowLps, flowTph, velocity, unitLoss, segmentLoss}) {
        if (result.isEmpty()) {
            refuse(Text8, QStringLiteral("请输入正确的数据！"));
            return;
        }
    }
    // Reached only when all five texts are non-empty, so the five boxes are written together or
    // not at all.
    Text1->setText(flowLps);
    Text2->setText(flowTph);
    Text4->setText(velocity);
    Text6->setText(unitLoss);
    Text5->setText(segmentLoss);

    // Compares the velocity as shown with the limit for the chosen size label; above that limit
    // the box turns red.
    const bool tooFast = valueOf(Text4->text()) > qm::SupplyVelocityLimit(qm::Text(Combo2));
    setTextColour(Text4, tooFast ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void Form0::Command2_Click() {
    ReturnToHome();
}

void Form0::Text3_Click() {
    Text3->clear();
}

void Form0::FittingLengthMenu_Click() {
    // The fittings window is looked up by its registered name; when load gives null, nothing is
    // shown.
    if (FormBase* fittings = qm::forms().load(QStringLiteral("Form0a")))
        fittings->Show();
}

bool Form0::Form_Unload() {
    qm::showHome(true);
    return false;
}

bool Form0::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse press on the length box clears it; every event still goes on to FormBase
    // afterwards.
    if (watched == Text3 && event->type() == QEvent::MouseButtonPress)
        Text3_Click();
    return FormBase::eventFilter(watched, event);
}
