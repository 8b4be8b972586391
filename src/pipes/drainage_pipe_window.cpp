/*
 * Sets up a window that computes the velocity and flow of a circular drainage pipe by Manning's
 * formula, flowing full or partly full. Materials are copied from the pipe catalogue window. A
 * material choice copies that material's sizes and inner diameters, and a size choice fills in the
 * diameter, slope and filling ratio. Hidden lists pair with visible ones by row: Combo7 with
 * Combo1, and Combo8 (θ) with Combo3. Command1_Click checks the diameter and writes velocity and
 * flow to Text1 and Text2.
 */
#include "pipes/drainage_pipe_window.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "pipes/drainage_defaults.h"
#include "pipes/manning.h"
#include "pipes/pipe_catalogue_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace qm;

namespace {

// These are the flow-state texts put into Combo5. Each handler picks its branch by comparing
// Combo5's text with them, so a state matching neither gets no filling ratio and no calculation.
const QString kFull = QStringLiteral("满流");
const QString kPartFull = QStringLiteral("非满流");

} // namespace

Form1::Form1() : FormBase(QStringLiteral("Form1"), QStringLiteral("排水管道"), 6240, 3960) {
    QWidget* c = client();

    Frame1 = made(new QGroupBox(QStringLiteral("设计参数"), c), "Frame1", 120, 60, 6000, 1620);
    Label1 = made(new QLabel(QStringLiteral("管道材质"), Frame1), "Label1", 120, 300, 2760, 240);
    Combo6 = made(new QComboBox(Frame1), "Combo6", 120, 540, 2880, 300);
    Label2 = made(new QLabel(QStringLiteral("流态"), Frame1), "Label2", 3120, 300, 1320, 240);
    Combo5 = made(new QComboBox(Frame1), "Combo5", 3120, 540, 1320, 300);
    Label3 = made(new QLabel(QStringLiteral("粗糙系数"), Frame1), "Label3", 4560, 300, 1320, 240);
    Combo4 = made(new QComboBox(Frame1), "Combo4", 4560, 540, 1320, 300);

    Label4 = made(new QLabel(QStringLiteral("管径"), Frame1), "Label4", 120, 960, 1320, 240);
    Combo1 = made(new QComboBox(Frame1), "Combo1", 120, 1200, 1320, 300);
    Check2 = made(new QCheckBox(QStringLiteral("计算内径"), Frame1), "Check2", 1560, 960, 1320, 240);
    Text3 = made(new QLineEdit(Frame1), "Text3", 1560, 1200, 1320, 300);
    Text3->setEnabled(false);
    Label5 = made(new QLabel(QStringLiteral("坡度(‰)"), Frame1), "Label5", 3000, 960, 1320, 240);
    Combo2 = made(new QComboBox(Frame1), "Combo2", 3000, 1200, 1320, 300);
    Label6 = made(new QLabel(QStringLiteral("充满度"), Frame1), "Label6", 4440, 960, 1320, 240);
    Combo3 = made(new QComboBox(Frame1), "Combo3", 4440, 1200, 1320, 300);

    Frame2 = made(new QGroupBox(QStringLiteral("计算结果"), c), "Frame2", 120, 1800, 6000, 1020);
    Label7 = made(new QLabel(QStringLiteral("流速m/s"), Frame2), "Label7", 240, 300, 2400, 240);
    Text1 = made(new QLineEdit(Frame2), "Text1", 240, 540, 2400, 300);
    Label8 = made(new QLabel(QStringLiteral("流量L/s"), Frame2), "Label8", 3120, 300, 2400, 240);
    Text2 = made(new QLineEdit(Frame2), "Text2", 3120, 540, 2400, 300);

    Frame3 = made(new QGroupBox(c), "Frame3", 120, 2940, 4560, 960);
    caption1 = made(new QLabel(QString(), Frame3), "caption1", 120, 180, 4320, 240);
    caption2 = made(new QLabel(QString(), Frame3), "caption2", 120, 410, 4320, 240);
    caption3 = made(new QLabel(QString(), Frame3), "caption3", 120, 640, 4320, 240);

    Command1 = made(new QPushButton(QStringLiteral("计  算"), c), "Command1", 4800, 3000, 1320, 375);
    Command2 = made(new QPushButton(QStringLiteral("返  回"), c), "Command2", 4800, 3480, 1320, 375);

    // Below the visible area.
    Combo7 = made(new QComboBox(c), "Combo7", 120, 4200, 1320, 300);
    Combo8 = made(new QComboBox(c), "Combo8", 1560, 4200, 1320, 300);
    Combo8->setPlaceholderText(QStringLiteral("Combo8"));
    Text7 = made(new QLineEdit(QStringLiteral("t7"), c), "Text7", 3000, 4200, 1320, 300);
    Text10 = made(new QLineEdit(c), "Text10", 4440, 4200, 1320, 300);
    Check1 = made(new QCheckBox(c), "Check1", 120, 4620, 1320, 240);

    setTabOrder(Combo6, Combo5);
    setTabOrder(Combo5, Combo4);
    setTabOrder(Combo4, Combo1);
    setTabOrder(Combo1, Check2);
    setTabOrder(Check2, Text3);
    setTabOrder(Text3, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text1);
    setTabOrder(Text1, Text2);

    setDefaultButton(Command1);
    setCancelButton(Command2);
    addCalculatorMenu();

    // The list handlers hang on currentIndexChanged, which Qt also emits for changes made in code.
    // A handler that moves another list's index therefore runs that list's handler in turn.
    connect(Combo6, &QComboBox::currentIndexChanged, this, &Form1::Combo6_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form1::Combo5_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form1::Combo3_Click);
    connect(Check2, &QCheckBox::toggled, this, &Form1::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
}

void Form1::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // The first use of the pipe catalogue loads it, hidden.
    const Pipe* catalogue = form<Pipe>();
    // Combo6 row i is catalogue material row i, and Combo6_Click relies on this when it selects
    // the same row in the catalogue.
    for (int i = 0; i < ListCount(catalogue->Combo4); ++i)
        AddItem(Combo6, List(catalogue->Combo4, i));
    Fill(Combo5, {kFull, kPartFull});
    Fill(Combo4, drainage::roughnessList());
    Fill(Combo2, drainage::slopeList());
    Fill(Combo3, drainage::fillingRatioList());
    // Combo8 gets one θ per table row and is matched to Combo3 only by position, so FillAngleTable
    // must follow the order of fillingRatioList.
    for (const drainage::FillAngleRow& row : drainage::FillAngleTable)
        AddItem(Combo8, QString::fromLatin1(row.theta));
    setListIndex(Combo6, 0);
    setListIndex(Combo5, 0);
}

void Form1::Combo6_Click() {
    const int material = ListIndex(Combo6);
    if (material < 0)
        return;
    Clear(Combo1);
    Clear(Combo7);
    Pipe* catalogue = form<Pipe>();
    // Selecting the material in the catalogue window must leave its size list Combo5 and diameter
    // list Combo6 holding that material's rows, which are then copied pairwise at index i.
    setListIndex(catalogue->Combo4, material);
    for (int i = 0; i < ListCount(catalogue->Combo5); ++i) {
        AddItem(Combo1, List(catalogue->Combo5, i));
        AddItem(Combo7, List(catalogue->Combo6, i));
    }
    // Row 0 runs Combo1_Click for the first size, and the roughness is then set from the
    // material's name.
    setListIndex(Combo1, 0);
    setText(Combo4, drainage::defaultRoughness(Text(Combo6)));
}

void Form1::Combo1_Click() {
    const int row = ListIndex(Combo1);
    if (row < 0)
        return;
    // Combo7 is kept on the same row and its inner diameter is copied into Text3, even when Check2
    // is ticked, so a size change replaces a typed diameter.
    setListIndex(Combo7, row);
    Text3->setText(Text(Combo7));

    const QString size = Text(Combo1);
    if (const std::optional<QString> slope = drainage::defaultSlope(ListIndex(Combo6), size))
        setText(Combo2, *slope);

    const QString state = Text(Combo5);
    if (state == kFull)
        setText(Combo3, drainage::kFullRatio);
    else if (state == kPartFull)
        setText(Combo3, drainage::defaultPartFullRatio(ListIndex(Combo6), size));
}

void Form1::Combo5_Click() {
    const QString state = Text(Combo5);
    if (state == kFull) {
        setText(Combo3, drainage::kFullRatio);
    } else if (state == kPartFull) {
        // Choose the current size again, through row 0 and the last row, so its defaults come back.
        const int row = ListIndex(Combo1);
        setListIndex(Combo1, 0);
        setListIndex(Combo1, ListCount(Combo1) - 1);
        setListIndex(Combo1, row);
    }
}

void Form1::Combo3_Click() {
    setListIndex(Combo8, ListIndex(Combo3));
}

void Form1::Check2_Click() {
    if (Check2->isChecked()) {
        Text3->setEnabled(true);
    } else {
        Text3->setEnabled(false);
        Text3->setText(Text(Combo7));
    }
}

void Form1::Command1_Click() {
    const QString state = Text(Combo5);
    if (state != kFull && state != kPartFull)
        return;

    // A refused calculation leaves no result of earlier inputs standing.
    const auto clearResults = [this] {
        Text1->clear();
        Text2->clear();
    };
    if (Text3->text().isEmpty())
        clearResults();
    if (!RequireInput(Text3, QStringLiteral("请输入管道内径！")))
        return;
    // ParseNumber gives nothing for text that is not a number. The check below refuses that, a
    // negative value, NaN and infinity, while 0 passes.
    const std::optional<double> diameter = ParseNumber(Text3->text());
    const auto refuse = [this, clearResults] {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入正确的管道内径！"));
        Text3->setFocus(Qt::OtherFocusReason);
    };
    if (!diameter || !std::isfinite(*diameter) || *diameter < 0)
        return refuse();
    const double d = *diameter;
    // Slope and roughness are not checked here. A roughness of 0 makes v infinite and a negative
    // slope makes it NaN, so the isfinite checks below refuse them.
    const double slope = Val(Text(Combo2));
    const double n = Val(Text(Combo4));

    if (state == kFull) {
        const double v = manning::fullPipeVelocity(d, slope, n);
        // Worked example: D 400 mm, slope 2‰ and n 0.013 give v ≈ 0.2154 × 0.0447 / 0.013 ≈ 0.741
        // m/s and a flow of about 93.1 L/s.
        if (!std::isfinite(v) || !std::isfinite(manning::fullPipeFlowLps(v, d)))
            return refuse();
        Text1->setText(Format(v, u"0.000"));
        // The flow is computed from Text1 read back, so it uses the velocity as shown to three
        // decimals rather than v itself.
        Text2->setText(Format(manning::fullPipeFlowLps(Val(Text1->text()), d), u"0.000"));
        return;
    }

    const manning::PartFullSection section =
        manning::partFullSection(Val(Text(Combo8)), Val(Text(Combo3)), d);
    const double v = manning::partFullVelocity(d, section.radiusRatio, slope, n);
    if (!std::isfinite(v) || !std::isfinite(manning::partFullFlowLps(v, section.areaM2)))
        return refuse();
    // k and the area are stored at full precision and read back, so the shown velocity and flow
    // come from these texts. The flow again uses the rounded velocity in Text1.
    Text7->setText(FullPrecision(section.radiusRatio));
    Text10->setText(FullPrecision(section.areaM2));
    Text1->setText(Format(manning::partFullVelocity(d, Val(Text7->text()), slope, n), u"0.000"));
    Text2->setText(Format(manning::partFullFlowLps(Val(Text1->text()), Val(Text10->text())), u"0.000"));
}

void Form1::Command2_Click() {
    ReturnToHome();
}

bool Form1::Form_Unload() {
    if (Check1->isChecked()) {
        // Shown by the rainwater window: close quietly, leaving the main window as it is.
        Check1->setChecked(false);
        Hide();
    } else {
        showHome(true);
    }
    return false;
}
