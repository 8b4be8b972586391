/*
 * Runs the two panels of the valve and meter chamber window, each a chain of pick-only lists. In
 * the meter panel, a pipe size or an arrangement option leads to proposedMeterChamber. Its answer
 * is selected in the chamber-size list, and that selection then fills the effective, outer and
 * hidden wall-thickness boxes. In the valve panel, a chamber-type option refills the pipe-size
 * list with straight or branch sizes. A pipe size then leads through proposedValveChamber to the
 * chamber list and on to the diameter boxes. The local select helper makes sure each step in both
 * chains runs its handler even when the list already shows the entry.
 */
#include "catalogues/chamber_window.h"

#include "catalogues/chambers.h"
#include "common/controls.h"
#include "common/list_control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qm;

namespace {

// A read-only result box at a fixed left of 1680 and a width of 1710, with its text coloured by a
// style sheet; the colour is an rgb() text passed straight into the sheet.
QLineEdit* resultBox(QWidget* parent, const char* name, int top, const char* colour) {
    QLineEdit* b = box(parent, name, QString(), 1680, top, 1710, 315);
    b->setReadOnly(true);
    b->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return b;
}

// A pick-only list runs its click handler on every selection from code, also of the entry it shows.
template <class Handler>
void select(QComboBox* list, int index, Handler handler) {
    // A negative index, such as findText's -1 for a chamber the list lacks, leaves the list and
    // its boxes as they were.
    if (index < 0)
        return;
    // currentIndexChanged fires only when the index changes, so when the list already sits on the
    // entry the handler is called directly instead.
    if (ListIndex(list) == index)
        handler();
    else
        setListIndex(list, index);
}

} // namespace

Form12e::Form12e() : FormBase(QStringLiteral("Form12e"), QStringLiteral("阀门井选型"), 7770, 4080) {
    QWidget* c = client();
    const char* magenta = "rgb(255, 0, 255)";
    const char* blue = "rgb(0, 0, 255)";

    // Coordinates and sizes are passed in the units the shared frame, label, list and box helpers
    // take, not in pixels.
    Frame11 = frame(c, "Frame11", QStringLiteral("室外水表井"), 60, 60, 3780, 3960);
    Frame1 = frame(Frame11, "Frame1", QStringLiteral("构筑物参数"), 120, 270, 3540, 1140);
    Label1 = label(Frame1, "Label1", QStringLiteral("有效尺寸(B×L)"), 120, 330, 1500, 315);
    Text1 = resultBox(Frame1, "Text1", 330, magenta);
    Label3 = label(Frame1, "Label3", QStringLiteral("外形尺寸(B×L)"), 120, 720, 1500, 315);
    Text2 = resultBox(Frame1, "Text2", 720, blue);
    Label2 = label(Frame11, "Label2", QStringLiteral("管道规格"), 120, 1560, 1380, 285);
    Combo1 = list(Frame11, "Combo1", 120, 1890, 1560);
    Option1 = made(new QRadioButton(QStringLiteral("无旁通无止回"), Frame11), "Option1", 1740, 1500, 1920, 300);
    Option2 = made(new QRadioButton(QStringLiteral("无旁通有止回"), Frame11), "Option2", 1740, 1830, 1920, 300);
    Option3 = made(new QRadioButton(QStringLiteral("有旁通无止回"), Frame11), "Option3", 1740, 2160, 1920, 300);
    Option4 = made(new QRadioButton(QStringLiteral("有旁通有止回"), Frame11), "Option4", 1740, 2490, 1920, 300);
    Label4 = label(Frame11, "Label4", QStringLiteral("水表井规格"), 120, 2940, 1500, 285);
    Combo2 = list(Frame11, "Combo2", 120, 3270, 3540);
    // Working boxes the user never sees.
    Text4 = box(Frame11, "Text4", QStringLiteral("0"), 120, 4200, 600, 315);
    Text3 = box(Frame11, "Text3", QStringLiteral("0"), 840, 4200, 600, 315);
    // The two boxes receive the wall thicknesses that Combo2_Click writes; their top of 4200 also
    // lies below the frame's height of 3960.
    Text4->setVisible(false);
    Text3->setVisible(false);

    Frame2 = frame(c, "Frame2", QStringLiteral("给水阀门井"), 3930, 60, 3780, 3960);
    Frame3 = frame(Frame2, "Frame3", QStringLiteral("构筑物参数"), 120, 270, 3540, 1140);
    Label6 = label(Frame3, "Label6", QStringLiteral("有效尺寸(Φ)"), 120, 330, 1500, 315);
    Text5 = resultBox(Frame3, "Text5", 330, magenta);
    Label5 = label(Frame3, "Label5", QStringLiteral("外形尺寸(Φ)"), 120, 720, 1500, 315);
    Text6 = resultBox(Frame3, "Text6", 720, blue);
    Label8 = label(Frame2, "Label8", QStringLiteral("管道规格"), 120, 1560, 1380, 285);
    Combo3 = list(Frame2, "Combo3", 120, 1890, 1560);
    Option5 = made(new QRadioButton(QStringLiteral("直通式阀门井"), Frame2), "Option5", 1740, 1500, 1920, 300);
    Option6 = made(new QRadioButton(QStringLiteral("三通式阀门井"), Frame2), "Option6", 1740, 1830, 1920, 300);
    Option7 = made(new QRadioButton(QStringLiteral("四通式阀门井"), Frame2), "Option7", 1740, 2160, 1920, 300);
    Label7 = label(Frame2, "Label7", QStringLiteral("阀门井规格"), 120, 2940, 1500, 285);
    Combo4 = list(Frame2, "Combo4", 120, 3270, 3540);

    // One option in each group is checked before any list is filled, so both Combo1_Click and
    // Combo3_Click always find an arrangement or type to use.
    Option1->setChecked(true);
    Option5->setChecked(true);

    // Below the client area the window opens with: reached by Esc.
    Command1 = button(c, "Command1", QStringLiteral("返  回"), 6510, 4200, 1200, 420);
    setCancelButton(Command1);

    // onOptionClick is used for the options, while the lists use currentIndexChanged, so a list's
    // handler runs only for a real change of index or through select.
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    onOptionClick(Option4, this, [this] { Option4_Click(); });
    onOptionClick(Option5, this, [this] { Option5_Click(); });
    onOptionClick(Option6, this, [this] { Option6_Click(); });
    onOptionClick(Option7, this, [this] { Option7_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form12e::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form12e::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form12e::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form12e::Combo4_Click);
    connect(Command1, &QPushButton::clicked, this, &Form12e::Command1_Click);
}

void Form12e::Form_Load() {
    CaptionSuffix();
    // Each chamber-size list is filled before its pipe-size list is selected: the pipe-size
    // handler looks up the proposed chamber in that list with findText, and on an empty list it
    // would find nothing and fill no boxes.
    Fill(Combo2, catalogues::meterChamberSizes());
    Fill(Combo1, catalogues::meterChamberPipeSizes());
    select(Combo1, 0, [this] { Combo1_Click(); });
    Fill(Combo4, catalogues::valveChamberSizes());
    Fill(Combo3, catalogues::straightValveSizes());
    select(Combo3, 0, [this] { Combo3_Click(); });
}

void Form12e::Option1_Click() { arrangementChosen(); }
void Form12e::Option2_Click() { arrangementChosen(); }
void Form12e::Option3_Click() { arrangementChosen(); }
void Form12e::Option4_Click() { arrangementChosen(); }

// Any arrangement change re-selects the first pipe size instead of keeping the current one, so the
// chamber shown always belongs to the first pipe size and the new arrangement.
void Form12e::arrangementChosen() {
    select(Combo1, 0, [this] { Combo1_Click(); });
}

void Form12e::Option5_Click() { valveTypeChosen(true); }
void Form12e::Option6_Click() { valveTypeChosen(false); }
void Form12e::Option7_Click() { valveTypeChosen(false); }

// Option5 gives the straight sizes such as "DN100", while Option6 and Option7 share the branch
// sizes such as "DN150×100". The list is then reset to its first entry, so a valve chamber is
// proposed at once.
void Form12e::valveTypeChosen(bool straight) {
    Fill(Combo3, straight ? catalogues::straightValveSizes() : catalogues::branchValveSizes());
    select(Combo3, 0, [this] { Combo3_Click(); });
}

void Form12e::Combo1_Click() {
    using catalogues::MeterArrangement;
    if (ListIndex(Combo1) < 0)
        return;
    // Option4, or no checked option at all, leaves the bypass-with-check arrangement. For example,
    // DN100 with Option2 checked proposes "1000×1750".
    MeterArrangement arrangement = MeterArrangement::BypassWithCheck;
    if (Option1->isChecked())
        arrangement = MeterArrangement::NoBypassNoCheck;
    else if (Option2->isChecked())
        arrangement = MeterArrangement::NoBypassWithCheck;
    else if (Option3->isChecked())
        arrangement = MeterArrangement::BypassNoCheck;
    const QString chamber = catalogues::proposedMeterChamber(Text(Combo1), arrangement);
    // An empty proposal means the pipe size has no table row; the chamber list and its boxes then
    // stay as they were.
    if (chamber.isEmpty())
        return;
    select(Combo2, Combo2->findText(chamber), [this] { Combo2_Click(); });
}

void Form12e::Combo2_Click() {
    if (ListIndex(Combo2) < 0)
        return;
    // For "1000×1750" both spans are under 2000, so both walls are 240 and the outer size becomes
    // "1480×2230".
    const catalogues::MeterChamberDimensions d = catalogues::meterChamberDimensions(Text(Combo2));
    Text1->setText(d.effective);
    Text4->setText(QString::number(d.wallByWidth));
    Text3->setText(QString::number(d.wallByLength));
    Text2->setText(d.outer);
}

void Form12e::Combo3_Click() {
    using catalogues::ValveChamberType;
    if (ListIndex(Combo3) < 0)
        return;
    // Option7, or no checked option at all, leaves the cross type. For example, the tee entry
    // "DN200×150" proposes "Φ1600".
    ValveChamberType type = ValveChamberType::Cross;
    if (Option5->isChecked())
        type = ValveChamberType::Straight;
    else if (Option6->isChecked())
        type = ValveChamberType::Tee;
    const QString chamber = catalogues::proposedValveChamber(type, Text(Combo3));
    if (chamber.isEmpty())
        return;
    select(Combo4, Combo4->findText(chamber), [this] { Combo4_Click(); });
}

void Form12e::Combo4_Click() {
    if (ListIndex(Combo4) < 0)
        return;
    // The listed size doubles as the effective diameter, and the outer diameter adds 480 to its
    // digits, so "Φ1400" shows "Φ1880".
    Text5->setText(Text(Combo4));
    Text6->setText(catalogues::valveChamberOuter(Text5->text()));
}

void Form12e::Command1_Click() { ReturnToHome(); }

// The main window is shown again as this window goes; the meaning of the false return is left to
// FormBase.
bool Form12e::Form_Unload() {
    showHome(true);
    return false;
}
