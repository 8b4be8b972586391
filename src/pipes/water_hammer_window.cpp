/*
 * Runs the water-hammer calculator. The visible lists choose a material, a size, and whether the
 * typed value is a flow in t/h, a flow in L/s or a velocity. Lists placed below the visible area
 * carry the bore, wall thickness and wall modulus, each parallel to a visible list. Command1_Click
 * reads those texts at the current positions, turns the typed value into a velocity, stores it in
 * Text3 and computes the pressure rise from that stored text.
 */
#include "pipes/water_hammer_window.h"

#include "common/controls.h"
#include "common/box_behaviours.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "pipes/water_hammer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace qm;

namespace {

} // namespace

Form0b::Form0b() : FormBase(QStringLiteral("Form0b"), QStringLiteral("水锤压力"), 4920, 3900) {
    QWidget* c = client();

    Label1 = made(new QLabel(QStringLiteral("管材"), c), "Label1", 240, 180, 1500, 240);
    Combo1 = made(new QComboBox(c), "Combo1", 240, 420, 3000, 300);
    Label2 = made(new QLabel(QStringLiteral("管径"), c), "Label2", 3480, 180, 1200, 240);
    Combo2 = made(new QComboBox(c), "Combo2", 3480, 420, 1200, 300);

    Label4 = made(new QLabel(QStringLiteral("水流参数"), c), "Label4", 240, 900, 1500, 240);
    Combo6 = made(new QComboBox(c), "Combo6", 240, 1140, 1560, 300);
    Label3 = made(new QLabel(QString(), c), "Label3", 2040, 900, 1200, 240);
    Text1 = made(new QLineEdit(QStringLiteral("0"), c), "Text1", 2040, 1140, 1200, 300);

    Frame1 = made(new QGroupBox(QStringLiteral("计算结果"), c), "Frame1", 240, 1620, 3000, 960);
    Label15 = made(new QLabel(QStringLiteral("水锤压力MPa"), Frame1), "Label15", 120, 300, 1500, 240);
    Text2 = made(new QLineEdit(Frame1), "Text2", 120, 540, 1500, 300);

    Command1 = made(new QPushButton(QStringLiteral("计  算"), c), "Command1", 3480, 1740, 1200, 375);
    Command2 = made(new QPushButton(QStringLiteral("返  回"), c), "Command2", 3480, 2220, 1200, 375);

    Frame2 = made(new QGroupBox(c), "Frame2", 240, 2760, 4440, 960);
    caption1 = made(new QLabel(QString(), Frame2), "caption1", 120, 180, 4200, 240);
    caption2 = made(new QLabel(QString(), Frame2), "caption2", 120, 410, 4200, 240);
    caption3 = made(new QLabel(QString(), Frame2), "caption3", 120, 640, 4200, 240);

    // Below the visible area.
    Combo3 = made(new QComboBox(c), "Combo3", 240, 4200, 1200, 300);
    Combo5 = made(new QComboBox(c), "Combo5", 1560, 4200, 1200, 300);
    Combo4 = made(new QComboBox(c), "Combo4", 2880, 4200, 1800, 300);
    Text3 = made(new QLineEdit(c), "Text3", 240, 4620, 1200, 300);

    behave(Text1, SelectAllText | NumericKeyFilter);
    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form0b::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form0b::Combo2_Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form0b::Combo6_Click);
    connect(Command1, &QPushButton::clicked, this, &Form0b::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form0b::Command2_Click);
}

void Form0b::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    for (const hammer::HammerMaterial& m : hammer::HammerMaterials) {
        // Combo1 and Combo4 are filled in the same loop, so position i of the moduli list holds
        // the modulus of material i.
        AddItem(Combo1, QString::fromUtf8(m.name));
        AddItem(Combo4, QString::fromLatin1(m.modulusPa));
    }
    // Here kind 0 is t/h and kind 1 is L/s, the reverse of Form0's input list; Command1_Click
    // depends on this order.
    Fill(Combo6, {QStringLiteral("流量T/h"), QStringLiteral("流量L/s"), QStringLiteral("流速m/s")});
    setListIndex(Combo1, 0);
    setListIndex(Combo6, 0);
    // The result caption and box span the result frame.
    place(Label15, 120, 300, 2760, 240);
    place(Text2, 120, 540, 2760, 300);
}

void Form0b::Combo1_Click() {
    Clear(Combo2);
    Clear(Combo3);
    Clear(Combo5);
    // Each row adds one entry to each of Combo2, Combo3 and Combo5, keeping them parallel. A
    // material position outside 0 to 2 leaves all three empty.
    for (const hammer::HammerPipeRow& row : hammer::hammerPipeRows(ListIndex(Combo1))) {
        AddItem(Combo2, QString::fromLatin1(row.size));
        AddItem(Combo3, QString::fromLatin1(row.innerMm));
        AddItem(Combo5, QString::fromLatin1(row.wallMm));
    }
    setListIndex(Combo2, 0);
    // Keeps the modulus list at the same position as the material, since Command1_Click reads the
    // modulus only from Combo4.
    setListIndex(Combo4, ListIndex(Combo1));
}

void Form0b::Combo2_Click() {
    // The bore and wall lists follow the size by position.
    setListIndex(Combo3, ListIndex(Combo2));
    setListIndex(Combo5, ListIndex(Combo2));
}

void Form0b::Combo6_Click() {
    Label3->setText(Text(Combo6));
}

void Form0b::Command1_Click() {
    // A refused calculation leaves no result of earlier inputs standing.
    if (Text1->text().isEmpty())
        Text2->clear();
    if (!RequireInput(Text1, QStringLiteral("请输入数据！")))
        return;
    // Every refusal empties the result, shows the same message and puts the focus back in the
    // input box, whichever check failed.
    const auto refuse = [this] {
        Text2->clear();
        TitledMessageBox(this, QStringLiteral("请输入正确的数据！"));
        Text1->setFocus(Qt::OtherFocusReason);
    };
    const std::optional<double> typed = ParseNumber(Text1->text());
    // Zero passes this check; a negative, unparsable or infinite value is refused.
    if (!typed || !std::isfinite(*typed) || *typed < 0)
        return refuse();
    const double d = Val(Text(Combo3));
    const double e = Val(Text(Combo5));
    const double modulus = Val(Text(Combo4));

    const int kind = ListIndex(Combo6);
    if (kind == 0 || kind == 1) {
        const double v = kind == 0 ? hammer::velocityFromTonnesPerHour(*typed, d)
                                   : hammer::velocityFromLitresPerSecond(*typed, d);
        // A bore of 0 makes the velocity non-finite, which is refused here rather than shown.
        if (!std::isfinite(v))
            return refuse();
        // The velocity is kept to at most three decimals, and the rise is computed from this text.
        // For example, 36 t/h through steel DN100 (105 mm) gives "1.155", and then 1.435·1.155 /
        // 1.126 ≈ 1.4721 shows as "1.47".
        Text3->setText(Format(v, u"0.0##"));
    } else {
        // In velocity mode the typed text itself is stored, unrounded.
        Text3->setText(Text1->text());
    }
    const double rise = hammer::pressureRiseMPa(Val(Text3->text()), d, e, modulus);
    if (!std::isfinite(rise))
        return refuse();
    Text2->setText(Format(rise, u"0.00"));
}

void Form0b::Command2_Click() {
    ReturnToHome();
}

bool Form0b::Form_Unload() {
    // The main window comes back in whatever state it is in: a minimised main window stays minimised.
    showHome(false);
    return false;
}
