/*
 * Builds the valve selection window as a 4 × 3 grid of twelve alike groups. Each group is an outer
 * frame holding a 管件参数 sub-frame with read-only L1 and model boxes, plus a caption label and a
 * size list, all named from the kDesign table. The constructor keeps each group's controls in
 * groups_, then fills the named member pointers by looking those controls up by name. Form_Load
 * loads the catalogue sizes into every list and brings each list to its default position. Every
 * pick goes to sizeChosen, which asks the valves catalogue for the model, caption and length and
 * writes them into that group.
 */
#include "catalogues/valve_window.h"

#include "catalogues/valves.h"
#include "common/controls.h"
#include "common/list_control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;

namespace {

// One row of the group table: names of the frame, sub-frame, caption label, list and boxes, the
// design-time model text and the default list position.
struct GroupDesign {
    const char* frame;
    const char* subFrame;
    const char* caption;
    const char* list;
    const char* lengthBox;
    const char* modelBox;
    const char* modelText;
    int defaultPosition;
};

// Entry g describes group g + 1. The names do not follow group order (group 8 keeps its length in
// Text16 and its model in Text15), so the table, not a formula, decides which member holds each
// control. modelText is what the model box shows before any pick, and defaultPosition is an index
// into the 23 sizes.
constexpr GroupDesign kDesign[12] = {
    {"Frame11", "Frame1", "Label2", "Combo1", "Text1", "Text2", "RVHX-10", 5},
    {"Frame12", "Frame2", "Label7", "Combo2", "Text4", "Text3", "D71X-16", 4},
    {"Frame15", "Frame3", "Label11", "Combo3", "Text6", "Text5", "D341-16", 7},
    {"Frame17", "Frame4", "Label16", "Combo4", "Text8", "Text7", "F745X-16", 1},
    {"Frame14", "Frame5", "Label20", "Combo5", "Text9", "Text10", "", 0},
    {"Frame13", "Frame6", "Label24", "Combo6", "Text11", "Text12", "HS21X-16", 0},
    {"Frame16", "Frame7", "Label25", "Combo7", "Text13", "Text14", "H41X-16", 4},
    {"Frame10", "Frame8", "Label26", "Combo8", "Text16", "Text15", "GD1-", 3},
    {"Frame18", "Frame9", "Label33", "Combo9", "Text18", "Text17", "LXS-", 0},
    {"Frame19", "Frame20", "Label40", "Combo10", "Text20", "Text19", "200X-10", 1},
    {"Frame21", "Frame22", "Label44", "Combo11", "Text22", "Text21", "500X-16", 1},
    {"Frame23", "Frame24", "Label48", "Combo12", "Text23", "Text24", "745X-16", 4},
};

QLineEdit* readOnlyBox(QWidget* parent, const char* name, const QString& text, int left, int top) {
    QLineEdit* b = box(parent, name, text, left, top, 1065, 315);
    b->setReadOnly(true);
    return b;
}

} // namespace

Form4::Form4() : FormBase(QStringLiteral("Form4"), QStringLiteral("阀门选型"), 7575, 5910) {
    QWidget* c = client();
    constexpr int lefts[4] = {45, 1935, 3825, 5715};
    constexpr int tops[3] = {45, 1980, 3915};

    for (int g = 0; g < 12; ++g) {
        const GroupDesign& d = kDesign[g];
        // Groups fill the grid row by row: g % 4 picks the column and g / 4 the row, so g = 5
        // lands at (1935, 1980).
        QGroupBox* outer = frame(c, d.frame, QString(), lefts[g % 4], tops[g / 4], 1815, 1900);
        // The sub-frame's caption stands below the outer frame's top line.
        QGroupBox* inner = frame(outer, d.subFrame, QStringLiteral("管件参数"), 45, 120, 1725, 1020);
        QLabel* lengthName = label(inner, "", QStringLiteral("L1(mm)"), 45, 270, 600, 315);
        QFont narrow = lengthName->font();
        narrow.setPixelSize(10); // the name fits the narrow column whole
        lengthName->setFont(narrow);
        QLineEdit* length = readOnlyBox(inner, d.lengthBox, QString(), 630, 270);
        label(inner, "", QStringLiteral("型号"), 45, 630, 600, 315);
        QLineEdit* model = readOnlyBox(inner, d.modelBox, QString::fromUtf8(d.modelText), 630, 630);
        // Each caption starts as the group's plain valve type.
        QLabel* caption =
            label(outer, d.caption, catalogues::valvePlainCaption(g + 1), 60, 1200, 1695, 285, Qt::AlignCenter);
        QComboBox* sizes = list(outer, d.list, 180, 1515, 1455, 300);
        groups_[g] = {caption, sizes, length, model};
        // g is captured by value, so each list calls sizeChosen with its own group number,
        // counting from 1.
        connect(sizes, &QComboBox::currentIndexChanged, this, [this, g] { sizeChosen(g + 1); });
    }

    // findChild searches all descendants, so it also finds the sub-frames and the boxes inside
    // them. This lookup must run after the loop has created and named every control.
    const auto frameNamed = [this](const char* name) { return findChild<QGroupBox*>(QString::fromUtf8(name)); };
    const auto boxNamed = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    QGroupBox** frames[24] = {&Frame1,  &Frame2,  &Frame3,  &Frame4,  &Frame5,  &Frame6,  &Frame7,  &Frame8,
                              &Frame9,  &Frame10, &Frame11, &Frame12, &Frame13, &Frame14, &Frame15, &Frame16,
                              &Frame17, &Frame18, &Frame19, &Frame20, &Frame21, &Frame22, &Frame23, &Frame24};
    QLineEdit** boxes[24] = {&Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Text6,  &Text7,  &Text8,
                             &Text9,  &Text10, &Text11, &Text12, &Text13, &Text14, &Text15, &Text16,
                             &Text17, &Text18, &Text19, &Text20, &Text21, &Text22, &Text23, &Text24};
    // Fills Frame1 to Frame24 and Text1 to Text24 from their object names; for example, i = 14
    // looks up "Frame15" and "Text15".
    for (int i = 0; i < 24; ++i) {
        const QByteArray frameName = "Frame" + QByteArray::number(i + 1);
        const QByteArray boxName = "Text" + QByteArray::number(i + 1);
        *frames[i] = frameNamed(frameName.constData());
        *boxes[i] = boxNamed(boxName.constData());
    }
    QLabel** captions[12] = {&Label2,  &Label7,  &Label11, &Label16, &Label20, &Label24,
                             &Label25, &Label26, &Label33, &Label40, &Label44, &Label48};
    QComboBox** lists[12] = {&Combo1, &Combo2, &Combo3, &Combo4,  &Combo5,  &Combo6,
                             &Combo7, &Combo8, &Combo9, &Combo10, &Combo11, &Combo12};
    for (int g = 0; g < 12; ++g) {
        *captions[g] = groups_[g].caption;
        *lists[g] = groups_[g].sizes;
    }

    // Below the frames, outside the client area: reached only by Esc.
    Command1 = button(c, "Command1", QStringLiteral("返回"), 6795, 6030, 735, 420);
    setCancelButton(Command1);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
}

void Form4::Form_Load() {
    CaptionSuffix();
    // If a list already stands at its default position, setting it again changes no index and
    // fires nothing, so sizeChosen is called directly; group 5, with default 0, is an example.
    for (int g = 0; g < 12; ++g) {
        QComboBox* sizes = groups_[g].sizes;
        // Sizes are added in catalogue order, and valveModel's position rules depend on that
        // order.
        for (const char* size : catalogues::valveSizes())
            AddItem(sizes, QString::fromUtf8(size));
        // A pick-only list runs its handler on every selection from code.
        if (ListIndex(sizes) == kDesign[g].defaultPosition)
            sizeChosen(g + 1);
        else
            setListIndex(sizes, kDesign[g].defaultPosition);
    }
}

void Form4::sizeChosen(int group) {
    const Group& g = groups_[group - 1];
    const int position = ListIndex(g.sizes);
    // A negative position means the list has no selection, and the group is left untouched.
    if (position < 0)
        return;
    const QString size = Text(g.sizes);

    // The model and caption follow the list position, while the length follows the text. The two
    // agree because every list holds the sizes in catalogue order.
    const catalogues::ValveModelChoice choice = catalogues::valveModel(group, position, size);
    if (choice.writesModel) {
        g.model->setText(choice.model);
        g.model->setCursorPosition(0); // show the code from its start
    }
    if (choice.writesCaption)
        g.caption->setText(choice.caption);

    // Group 4 at DN15 (position 0) has no length, so the model just written is cleared along with
    // the length, and the caption returns to its plain type because that group's rule resets it.
    // At DN40 the length 240 is shown with the first model and caption.
    if (const std::optional<int> length = catalogues::valveLength(group, size)) {
        g.length->setText(QString::number(*length));
        return;
    }
    g.length->clear();
    g.model->clear();
    if (catalogues::valveCaptionResetsWithoutRow(group))
        g.caption->setText(catalogues::valvePlainCaption(group));
}

void Form4::Combo1_Click() { sizeChosen(1); }
void Form4::Combo2_Click() { sizeChosen(2); }
void Form4::Combo3_Click() { sizeChosen(3); }
void Form4::Combo4_Click() { sizeChosen(4); }
void Form4::Combo5_Click() { sizeChosen(5); }
void Form4::Combo6_Click() { sizeChosen(6); }
void Form4::Combo7_Click() { sizeChosen(7); }
void Form4::Combo8_Click() { sizeChosen(8); }
void Form4::Combo9_Click() { sizeChosen(9); }
void Form4::Combo10_Click() { sizeChosen(10); }
void Form4::Combo11_Click() { sizeChosen(11); }
void Form4::Combo12_Click() { sizeChosen(12); }

void Form4::Command1_Click() { ReturnToHome(); }

bool Form4::Form_Unload() {
    showHome(true);
    return false;
}
