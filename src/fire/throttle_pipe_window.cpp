/*
 * Runs the throttle-pipe window in two modes. With a size chosen (Option1), it shows the velocity
 * and head loss of that pipe. With a reduction given (Option2), it finds the first catalogue size
 * whose loss lies below the reduction and shows that size and its velocity. Form_Load copies the
 * catalogue window's size names and inner diameters into Combo1, Combo2 and Combo3 row for row,
 * and the hidden Combo3 supplies the inner diameter for both modes. Command1_Click sends the
 * calculation to the mode's method, and refused inputs clear that mode's results through
 * clearResults.
 */
#include "fire/throttle_pipe_window.h"

#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/number_texts.h"
#include "fire/orifice_plate.h"
#include "fire/throttle_pipe.h"
#include "pipes/pipe_catalogue_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <optional>
#include <vector>

using namespace qm;
using fire::valueOf;

Form14::Form14() : FormBase(QStringLiteral("Form14"), QStringLiteral("节流管"), 6180, 4200) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("设计参数"), 120, 60, 5940, 1020);
    Label1 = label(Frame1, "Label1", QStringLiteral("流量L/s"), 150, 300, 1320, 255);
    Text1 = box(Frame1, "Text1", QStringLiteral("5"), 150, 570, 1320, 300);
    Label2 = label(Frame1, "Label2", QStringLiteral("管长m"), 1590, 300, 1320, 255);
    Text3 = box(Frame1, "Text3", QStringLiteral("2"), 1590, 570, 1320, 300);
    Option1 = made(new QRadioButton(QStringLiteral("管径mm"), Frame1), "Option1", 3030, 285, 1320, 285);
    Combo1 = list(Frame1, "Combo1", 3030, 570, 1320);
    // The size can be typed in, but NoInsert keeps typed text out of the list, so the rows stay
    // those copied from the catalogue.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Option2 = made(new QRadioButton(QStringLiteral("减压mH2O"), Frame1), "Option2", 4470, 285, 1320, 285);
    Text2 = box(Frame1, "Text2", QStringLiteral("0"), 4470, 570, 1320, 300);

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 120, 1140, 5940, 1020);
    Label13 = label(Frame2, "Label13", QStringLiteral("流速m/s"), 150, 300, 1800, 255);
    Text4 = box(Frame2, "Text4", QStringLiteral("0"), 150, 570, 1800, 300);
    Option3 = made(new QRadioButton(QStringLiteral("减压mH2O"), Frame2), "Option3", 2070, 285, 1800, 285);
    Text5 = box(Frame2, "Text5", QStringLiteral("0"), 2070, 570, 1800, 300);
    Option4 = made(new QRadioButton(QStringLiteral("管径mm"), Frame2), "Option4", 3990, 285, 1800, 285);
    Combo2 = list(Frame2, "Combo2", 3990, 570, 1800);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 1320, 2280, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3660, 2280, 1200, 420);
    setDefaultButton(Command1);
    setCancelButton(Command2);

    Frame3 = frame(c, "Frame3", QString(), 120, 2820, 5940, 960);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame3, creditNames[i], QString(), 150, 180 + 240 * i, 5640, 240);

    Combo3 = list(c, "Combo3", 6600, 600, 1200);

    CAL = addCalculatorMenu();
    CAL->setObjectName(QStringLiteral("CAL"));

    setTabOrder(Text1, Text3);
    setTabOrder(Text3, Option1);
    setTabOrder(Option1, Combo1);
    setTabOrder(Combo1, Option2);
    setTabOrder(Option2, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);

    // The three input boxes and the combo's typing field send their events to eventFilter. This
    // gives select-on-click, and handles Enter and Esc in the typing field.
    for (QObject* watched : {static_cast<QObject*>(Text1), static_cast<QObject*>(Text2),
                             static_cast<QObject*>(Text3), static_cast<QObject*>(Combo1->lineEdit())})
        watched->installEventFilter(this);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form14::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form14::Combo2_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form14::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form14::Command2_Click);
}

void Form14::Form_Load() {
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    // The ordinary steel rows, read from the catalogue window as they stand in it.
    Pipe* catalogue = form<Pipe>();
    // The catalogue window's lists are read after its class is set to ordinary steel. Combo3 gets
    // the inner diameters in the same row order as the size names in Combo1 and Combo2.
    setText(catalogue->Combo1, QStringLiteral("普通钢管"));
    for (int i = 0; i < ListCount(catalogue->Combo2); ++i) {
        AddItem(Combo1, List(catalogue->Combo2, i));
        AddItem(Combo2, List(catalogue->Combo2, i));
        AddItem(Combo3, List(catalogue->Combo3, i));
    }
    setListIndex(Combo1, 0);
    Option1->setChecked(true);
}

void Form14::Combo1_Click() {
    // Typed text leaves the row last chosen in the hidden list.
    if (ListIndex(Combo1) >= 0)
        setListIndex(Combo3, ListIndex(Combo1));
}

void Form14::Combo2_Click() {
    if (ListIndex(Combo1) >= 0)
        setListIndex(Combo3, ListIndex(Combo1));
}

// Mode A: the size list and the loss result are enabled, and the reduction input and the size
// result are disabled. Option3 marks the loss as the result in use.
void Form14::Option1_Click() {
    Option3->setChecked(true);
    Combo1->setEnabled(true);
    Text5->setEnabled(true);
    Text2->setEnabled(false);
    Combo2->setEnabled(false);
}

// Mode B is the mirror of mode A: the reduction input and the size result are enabled, and Option4
// marks the size as the result in use.
void Form14::Option2_Click() {
    Option4->setChecked(true);
    Text2->setEnabled(true);
    Combo2->setEnabled(true);
    Combo1->setEnabled(false);
    Text5->setEnabled(false);
}

// Selects the box's whole text; eventFilter calls this on a mouse release, as it does for Text2
// and Text3.
void Form14::Text1_Click() {
    Text1->setSelection(0, static_cast<int>(Text1->text().size()));
}

void Form14::Text2_Click() {
    Text2->setSelection(0, static_cast<int>(Text2->text().size()));
}

void Form14::Text3_Click() {
    Text3->setSelection(0, static_cast<int>(Text3->text().size()));
}

void Form14::Command1_Click() {
    if (Option1->isChecked())
        computeForSize();
    else
        computeForReduction();
}

// A computation that cannot be made leaves none of its mode's results of earlier inputs: the
// velocity and loss of a given size, or the size and velocity of a search.
void Form14::clearResults() {
    if (Option1->isChecked()) {
        Text5->clear();
    } else {
        // Index -1 leaves the size result with no row selected.
        setListIndex(Combo2, -1);
    }
    Text4->clear();
}

void Form14::refuse(QWidget* box, const QString& message) {
    clearResults();
    TitledMessageBox(this, message);
    // A null box leaves the focus where it is. The input checks pass null; the out-of-range and
    // no-size messages focus a box.
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

// Mode A: velocity to two decimals, and the loss worked from that rounded velocity.
void Form14::computeForSize() {
    // A box that holds no number is refused as an empty one.
    const std::optional<double> flow = ParseNumber(Text1->text());
    if (!flow) {
        refuse(nullptr, QStringLiteral("请输入流量"));
        return;
    }
    const std::optional<double> length = ParseNumber(Text3->text());
    if (!length) {
        refuse(nullptr, QStringLiteral("请输入管长"));
        return;
    }
    // The inner diameter comes from the hidden list's current row, which is the row Combo1 last
    // selected.
    const double innerDiameter = valueOf(Text(Combo3));
    // Example: Q = 5 L/s in D = 100 mm gives v ≈ 0.6366, shown as "0.64". With L = 2 m, friction
    // is 2·0.00107·0.4096/0.1^1.3 ≈ 0.01749 and the local loss is 0.4096·0.7/19.6 ≈ 0.01463. The
    // total ≈ 0.0321 is shown as "0.032".
    const QString velocity = Format(fire::firePipeVelocity(*flow, innerDiameter), u"0.00");
    const double loss = fire::throttlePipeLoss(*length, innerDiameter, valueOf(velocity));
    // An empty velocity text counts as out of range, the same as a non-finite loss.
    if (velocity.isEmpty() || !std::isfinite(loss)) {
        refuse(Text1, QStringLiteral("计算结果超出范围，请检查输入数据"));
        return;
    }
    Text4->setText(velocity);
    Text5->setText(Format(valueOf(FullPrecision(loss)), u"0.000"));
}

// Mode B: the first catalogue size, smallest first, whose loss lies below the required reduction.
void Form14::computeForReduction() {
    const std::optional<double> flow = ParseNumber(Text1->text());
    if (!flow) {
        refuse(nullptr, QStringLiteral("请输入流量"));
        return;
    }
    const std::optional<double> reduction = ParseNumber(Text2->text());
    // Missing and zero reductions are refused. A negative one is passed on, and then no size meets
    // it.
    if (!reduction || *reduction == 0) {
        refuse(nullptr, QStringLiteral("请输入减压值"));
        return;
    }
    const std::optional<double> length = ParseNumber(Text3->text());
    if (!length) {
        refuse(nullptr, QStringLiteral("请输入管长"));
        return;
    }
    std::vector<double> innerDiameters;
    // The search runs in Combo3's list order, so the row it returns is also the matching row of
    // Combo2.
    for (int i = 0; i < ListCount(Combo3); ++i)
        innerDiameters.push_back(valueOf(List(Combo3, i)));
    const auto choice = fire::smallestThrottlePipe(*flow, *length, *reduction, innerDiameters);
    if (!choice) {
        // Even the largest size takes off less than asked, or the reduction is below zero.
        refuse(Text2, QStringLiteral("没有满足减压值要求的管径，请调整设计参数"));
        return;
    }
    setListIndex(Combo2, choice->row);
    // The velocity was checked at full precision; here it is shown to two decimals.
    Text4->setText(Format(choice->velocity, u"0.00"));
}

void Form14::Command2_Click() {
    ReturnToHome();
}

bool Form14::Form_Unload() {
    showHome(true);
    return false;
}

bool Form14::eventFilter(QObject* watched, QEvent* event) {
    // A click in a box selects its whole text once the box has placed its cursor.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Text1)
            Text1_Click();
        else if (watched == Text2)
            Text2_Click();
        else if (watched == Text3)
            Text3_Click();
    }
    // Enter and Esc in the size box's typing field still reach the window's buttons.
    if (watched == Combo1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1->click();
            // Returning true stops the key here, so the typing field does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            Command2->click();
            return true;
        }
    }
    // All other events, including key presses not handled above, go on to FormBase::eventFilter.
    return FormBase::eventFilter(watched, event);
}
