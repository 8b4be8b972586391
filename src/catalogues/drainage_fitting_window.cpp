/*
 * Builds drainage fittings from six fitting panels into a stack and works out the height across
 * it. Each panel has a picture, a size list and L1/L2 boxes. The material option decides which
 * sizes the lists offer, and choosing a size writes that fitting's L1 and L2 from
 * drainage_fittings. Double-clicking pictures 1 to 5, or clicking picture 6, appends the fitting
 * through fitting_stack::decideAppend. An appended fitting adds an entry to the visible List1 and
 * two values to the hidden List2, so entry i always owns List2 rows 2i and 2i+1. Calculating
 * passes both lists to fitting_stack::calculateStack, and a half-second timer makes the note line
 * blink.
 */
#include "catalogues/drainage_fitting_window.h"

#include "catalogues/drainage_fittings.h"
#include "catalogues/fitting_stack.h"
#include "catalogues/size_list.h"
#include "common/controls.h"
#include "common/fonts.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalBlocker>

using namespace qm;
using drainage_fittings::FittingMaterial;

namespace {

// Set as each list's edit text after filling; because it matches no item, appendFitting refuses to
// append until a size is picked.
const QString kSizePrompt = QStringLiteral("请选择管件规格");
// Where an entry of the fitting list keeps the texts of its own L1 and L2 boxes at appending.
constexpr int kOwnValuesRole = Qt::UserRole;

// The usage hint shown from the menu, explaining the top-to-bottom order of adding fittings and
// when L1 or L2 is left out.
const QString kUsageText = QStringLiteral(
    "本程序以各管件纵向排列为基础设计。选定管件规格后双击图片，即添至列表，请按管件实际连接方式由上至下"
    "依次添加！列表中不需要的项目可以通过双击删除。计算结果为立管上下相距最远的水平管道中心高差，即：当第"
    "一管件为管件1、2、4、5时不考虑L1，当最后一个管件为管件1、2、3时不考虑L2。");

// The drawings: 113 × 88 pixel line drawings, the fitting in grey, its dimension lines in blue on
// the right (a list of labelled spans from top to bottom).
constexpr int kPictureWidth = 113;
constexpr int kPictureHeight = 88;

// A dimension line in picture pixels, running downward from top to bottom.
struct Span {
    const char* label;
    int top;
    int bottom;
};

// Draws the body with a black outline and grey fill, and the centrelines as red dash-dot lines
// from x 4 to 96. Each span becomes a blue line at x 96 with end ticks, two arrowheads and its
// label just to the right.
QPixmap drawing(const QPainterPath& body, std::initializer_list<int> centrelines, std::initializer_list<Span> spans) {
    QPixmap pixmap(kPictureWidth, kPictureHeight);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(210, 210, 210));
    p.drawPath(body);

    p.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
    for (int y : centrelines)
        p.drawLine(4, y, 96, y);

    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QPen(Qt::blue, 1));
    constexpr int x = 96;
    for (const Span& span : spans) {
        p.drawLine(x - 3, span.top, x + 3, span.top);
        p.drawLine(x - 3, span.bottom, x + 3, span.bottom);
        p.drawLine(x, span.top, x, span.bottom);
        p.drawLine(x, span.top, x - 2, span.top + 4);
        p.drawLine(x, span.top, x + 2, span.top + 4);
        p.drawLine(x, span.bottom, x - 2, span.bottom - 4);
        p.drawLine(x, span.bottom, x + 2, span.bottom - 4);
        p.drawText(QRect(x + 2, (span.top + span.bottom) / 2 - 6, 16, 12), Qt::AlignCenter,
                   QString::fromLatin1(span.label));
    }
    return pixmap;
}

// Gives a rectangle as a path so that united() can merge it with branches and inlets.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// A branch swept into the run's side at centreline y: leaves the run downward-curved to the side.
QPainterPath sweptBranch(qreal runEdge, qreal y, qreal direction) {
    QPainterPath path;
    // direction 1 sweeps to the right and -1 to the left. For example, edge 50 at y 40 runs from
    // (50,54) out to (78,46), up to (78,34) and back to (50,38).
    const qreal end = runEdge + direction * 28;
    path.moveTo(runEdge, y + 14);
    path.quadTo(runEdge + direction * 6, y + 6, end, y + 6);
    path.lineTo(end, y - 6);
    path.quadTo(runEdge + direction * 4, y - 6, runEdge, y - 2);
    path.closeSubpath();
    return path;
}

// Kinds 1 and 2 mark both L1 and L2, kind 3 only L2, and kinds 4, 5, 7 and 8 only L1. Kind 6 has
// no drawing of its own and falls to the default, an empty pixmap.
QPixmap fittingDrawing(int kind) {
    switch (kind) {
    case 1: // a vertical run with one swept side branch
        return drawing(rect(34, 6, 16, 76).united(sweptBranch(50, 40, 1)), {40}, {{"L1", 6, 40}, {"L2", 40, 82}});
    case 2: // a vertical run with two opposite swept side branches
        return drawing(rect(40, 6, 16, 76).united(sweptBranch(56, 40, 1)).united(sweptBranch(40, 40, -1)), {40},
                       {{"L1", 6, 40}, {"L2", 40, 82}});
    case 3: { // a 90-degree bend: horizontal leg at the top turning down into the vertical leg
        QPainterPath bend;
        bend.moveTo(8, 12);
        bend.lineTo(38, 12);
        bend.quadTo(58, 12, 58, 32);
        bend.lineTo(58, 82);
        bend.lineTo(42, 82);
        bend.lineTo(42, 34);
        bend.quadTo(42, 28, 36, 28);
        bend.lineTo(8, 28);
        bend.closeSubpath();
        return drawing(bend, {20}, {{"L2", 20, 82}});
    }
    case 4: { // a short vertical leg, a 45-degree section and a horizontal leg at the bottom
        QPainterPath bend;
        bend.moveTo(18, 6);
        bend.lineTo(34, 6);
        bend.lineTo(34, 22);
        bend.lineTo(62, 50);
        bend.lineTo(86, 50);
        bend.lineTo(86, 66);
        bend.lineTo(56, 66);
        bend.lineTo(18, 28);
        bend.closeSubpath();
        return drawing(bend, {58}, {{"L1", 6, 58}});
    }
    case 5: { // a vertical pipe swept into the top of a horizontal run
        QPainterPath inlet;
        inlet.moveTo(32, 6);
        inlet.lineTo(48, 6);
        inlet.lineTo(48, 40);
        inlet.quadTo(50, 52, 62, 54);
        inlet.lineTo(30, 54);
        inlet.quadTo(32, 48, 32, 40);
        inlet.closeSubpath();
        return drawing(rect(8, 54, 80, 16).united(inlet), {62}, {{"L1", 6, 62}});
    }
    case 7: { // PVC-U reducer: a straight sleeve with inner shoulders
        // The sleeve is drawn through drawing() first; the inner shoulders are then painted onto
        // the same pixmap with a second painter.
        QPixmap pixmap = drawing(rect(30, 10, 30, 68), {}, {{"L1", 10, 78}});
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(34, 10, 34, 40);
        p.drawLine(56, 10, 56, 40);
        p.drawLine(34, 40, 56, 40);
        p.drawLine(38, 44, 52, 44);
        p.drawLine(38, 44, 38, 78);
        p.drawLine(52, 44, 52, 78);
        return pixmap;
    }
    case 8: { // cast-iron reducer: a narrow end, a cone and a wide end
        QPainterPath body;
        body.moveTo(38, 10);
        body.lineTo(52, 10);
        body.lineTo(52, 30);
        body.lineTo(60, 50);
        body.lineTo(60, 78);
        body.lineTo(30, 78);
        body.lineTo(30, 50);
        body.lineTo(38, 30);
        body.closeSubpath();
        return drawing(body, {}, {{"L1", 10, 78}});
    }
    default:
        return {};
    }
}

// Starts at "0" and is read-only, so it only ever shows what Combo_Click or a reset writes.
QLineEdit* dimensionBox(QWidget* parent, const char* name, int left, int top, int width) {
    QLineEdit* box = qm::box(parent, name, QStringLiteral("0"), left, top, width, 285);
    box->setReadOnly(true);
    return box;
}

} // namespace

// A new press clears any flag left by a double click whose closing release never came, so it
// cannot swallow the next real click.
void FittingPicture::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    releaseOfDoubleClick_ = false;
}

void FittingPicture::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Only the left button clicks; other buttons still get QLabel's own handling.
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double click is no click of its own.
    if (releaseOfDoubleClick_) {
        releaseOfDoubleClick_ = false;
        return;
    }
    click();
}

void FittingPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A double click raises one click first: the first release normally gave it already.
    if (!sinceClick_.isValid() || sinceClick_.elapsed() > QApplication::doubleClickInterval())
        click();
    // The timer is cleared so the next double click looks for a click of its own, and the flag
    // makes the closing release silent.
    sinceClick_.invalidate();
    releaseOfDoubleClick_ = true;
    if (onDblClick)
        onDblClick();
}

// The timer starts before onClick runs, so a double click arriving within the interval counts this
// as its click.
void FittingPicture::click() {
    sinceClick_.start();
    if (onClick)
        onClick();
}

Form8::Form8() : FormBase(QStringLiteral("Form8"), QStringLiteral("排水管件"), 9225, 6180) {
    QWidget* c = client();

    QLabel** titles[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
    const char* titleNames[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
    FittingPicture** pictures[] = {&Picture1, &Picture2, &Picture3, &Picture4, &Picture5, &Picture6};
    const char* pictureNames[] = {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5", "Picture6"};
    QComboBox** lists[] = {&Combo1, &Combo2, &Combo3, &Combo4, &Combo5, &Combo6};
    const char* listNames[] = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6"};
    QLineEdit** firstBoxes[] = {&Text1, &Text3, &Text5, &Text7, &Text9, &Text13};
    const char* firstNames[] = {"Text1", "Text3", "Text5", "Text7", "Text9", "Text13"};
    QLineEdit** secondBoxes[] = {&Text2, &Text4, &Text6, &Text8, &Text10, &Text14};
    const char* secondNames[] = {"Text2", "Text4", "Text6", "Text8", "Text10", "Text14"};

    // Fittings 1 to 4 in columns along the top, 5 and 6 below 1 and 2.
    for (int i = 0; i < 6; ++i) {
        // Fittings are 2160 apart in columns of four. Fitting 5 (i=4) is at 120 and fitting 6
        // (i=5) is at 2280, both with top 2940.
        const int left = 120 + (i % 4) * 2160;
        const int top = i < 4 ? 120 : 2940;
        // Fitting 4's L1 is a full-precision decimal: its boxes reach into the right margin to show it whole.
        const int boxWidth = i == 3 ? 1680 : 960;
        *titles[i] = label(c, titleNames[i], QStringLiteral("管件%1").arg(i + 1), left, top, 1725, 255,
                           Qt::AlignCenter);
        *pictures[i] = made(new FittingPicture(c), pictureNames[i], left, top + 300, 1725, 1350);
        (*pictures[i])->setFrameShape(QFrame::Box);
        (*pictures[i])->setAlignment(Qt::AlignCenter);
        *lists[i] = catalogues::typedSizeList(c, listNames[i], left, top + 1710, 1725);
        // These labels get names built from the fitting number and are not kept in members, since
        // nothing changes them later.
        label(c, QStringLiteral("LabelL1_%1").arg(i + 1).toLatin1().constData(), QStringLiteral("L1："), left,
              top + 2070, 420, 285);
        *firstBoxes[i] = dimensionBox(c, firstNames[i], left + 420, top + 2070, boxWidth);
        label(c, QStringLiteral("LabelMm1_%1").arg(i + 1).toLatin1().constData(), QStringLiteral("mm"),
              left + 450 + boxWidth, top + 2070, 405, 285);
        label(c, QStringLiteral("LabelL2_%1").arg(i + 1).toLatin1().constData(), QStringLiteral("L2："), left,
              top + 2430, 420, 285);
        *secondBoxes[i] = dimensionBox(c, secondNames[i], left + 420, top + 2430, boxWidth);
        label(c, QStringLiteral("LabelMm2_%1").arg(i + 1).toLatin1().constData(), QStringLiteral("mm"),
              left + 450 + boxWidth, top + 2430, 405, 285);
    }
    // Fitting 6 gets no drawing here; Form_Load and changeMaterial give it one of the two reducer
    // drawings.
    for (int kind = 1; kind <= 5; ++kind)
        (*pictures[kind - 1])->setPixmap(fittingDrawing(kind));

    // The two reducer drawings, kept out of sight for fitting 6 to copy.
    Picture7 = made(new QLabel(c), "Picture7", 0, 0, 1725, 1350);
    Picture7->setPixmap(fittingDrawing(7));
    Picture7->hide();
    Picture8 = made(new QLabel(c), "Picture8", 0, 0, 1725, 1350);
    Picture8->setPixmap(fittingDrawing(8));
    Picture8->hide();

    Frame1 = frame(c, "Frame1", QStringLiteral("管材选择"), 4440, 2940, 1920, 960);
    Option1 = made(new QRadioButton(QStringLiteral("PVC-U排水管"), Frame1), "Option1", 150, 270, 1680, 285);
    Option2 = made(new QRadioButton(QStringLiteral("排水铸铁管"), Frame1), "Option2", 150, 600, 1680, 285);
    Option1->setChecked(true);
    // The captions again over the buttons' own, letting clicks through to the buttons.
    Label27 = label(Frame1, "Label27", QStringLiteral("PVC-U排水管"), 420, 270, 1410, 285);
    Label28 = label(Frame1, "Label28", QStringLiteral("排水铸铁管"), 420, 600, 1410, 285);
    for (QLabel* over : {Label27, Label28}) {
        // The filled background covers the radio buttons' own captions beneath, while transparency
        // to the mouse keeps the buttons clickable.
        over->setAutoFillBackground(true);
        over->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    Frame2 = frame(c, "Frame2", QStringLiteral("计算结果"), 4440, 3960, 1920, 1710);
    label(Frame2, "Label29", QStringLiteral("连接尺寸："), 120, 270, 1680, 255);
    Text11 = box(Frame2, "Text11", QString(), 120, 540, 1260, 285);
    Text11->setReadOnly(true);
    label(Frame2, "Label30", QStringLiteral("mm"), 1440, 540, 360, 285);
    label(Frame2, "Label31", QStringLiteral("管件数量："), 120, 870, 1680, 255);
    Text15 = box(Frame2, "Text15", QString(), 120, 1140, 1260, 285);
    Text15->setReadOnly(true);
    label(Frame2, "Label33", QStringLiteral("注:以管中心标高计"), 120, 1440, 1740, 240);

    Label26 = label(c, "Label26", QStringLiteral("管件列表"), 6600, 2940, 1920, 255);
    List1 = made(new QListWidget(c), "List1", 6600, 3210, 1920, 1410);
    // It holds the L1 and L2 values for each List1 entry; its place beyond the client width does
    // not matter since it is hidden.
    List2 = made(new QListWidget(c), "List2", 9300, 3210, 1200, 1410);
    List2->hide();

    Command1 = button(c, "Command1", QStringLiteral("清除列表"), 6600, 4710, 930, 390);
    Command2 = button(c, "Command2", QStringLiteral("清除全部"), 7590, 4710, 930, 390);
    Command3 = button(c, "Command3", QStringLiteral("计  算"), 6600, 5190, 930, 390);
    Command4 = button(c, "Command4", QStringLiteral("返  回"), 7590, 5190, 930, 390);
    setDefaultButton(Command3);
    setCancelButton(Command4);

    Label32 = label(c, "Label32",
                    QStringLiteral("重要说明：使用本管件连接程序前请务必查看菜单中使用提示！依次选择管件及规格！"), 120,
                    5760, 8985, 300, Qt::AlignCenter);
    Label32->setFont(qm::interfaceFont(10.5, true));
    setNoteColour(QColor(0, 0, 255));

    // A hidden tick counter for the timer; whether its value is odd or even picks the note colour.
    Text12 = box(c, "Text12", QStringLiteral("0"), 120, 6300, 960, 285);
    Text12->hide();

    CalculatorMenu = addCalculatorMenu();
    CalculatorMenu->setObjectName(QStringLiteral("计算器"));
    HintMenu = addReferenceMessageMenu(QStringLiteral("使用提示"), kUsageText, QStringLiteral("提示"));

    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    for (int kind = 1; kind <= 6; ++kind) {
        // Negative indices are ignored, so a list being cleared or reset to no selection does not
        // write the boxes.
        connect(sizeList(kind), &QComboBox::currentIndexChanged, this, [this, kind](int index) {
            if (index >= 0)
                Combo_Click(kind);
        });
    }
    // Pictures 1 to 5 append on a double click, while the reducer picture 6 appends on a single
    // click.
    for (int kind = 1; kind <= 5; ++kind)
        (*pictures[kind - 1])->onDblClick = [this, kind] { Picture_DblClick(kind); };
    Picture6->onClick = [this] { Picture6_Click(); };
    // Double clicks land on the viewport, not the list widget, so the filter is installed there.
    List1->viewport()->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The colour changes every 500 ms, so the note goes through a blue-red cycle each second.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

// kind runs from 1 to 6, in the same order as the panels; l1Box and l2Box follow the same mapping.
QComboBox* Form8::sizeList(int kind) const {
    QComboBox* const lists[] = {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6};
    return lists[kind - 1];
}

QLineEdit* Form8::l1Box(int kind) const {
    QLineEdit* const boxes[] = {Text1, Text3, Text5, Text7, Text9, Text13};
    return boxes[kind - 1];
}

QLineEdit* Form8::l2Box(int kind) const {
    QLineEdit* const boxes[] = {Text2, Text4, Text6, Text8, Text10, Text14};
    return boxes[kind - 1];
}

void Form8::Form_Load() {
    CaptionSuffix();
    // Option1 starts checked, so the PVC-U reducer drawing and PVC-U sizes come first.
    Picture6->setPixmap(Picture7->pixmap());
    for (int kind = 1; kind <= 6; ++kind) {
        Fill(sizeList(kind), drainage_fittings::sizes(kind, FittingMaterial::PvcU));
        sizeList(kind)->setEditText(kSizePrompt);
    }
}

void Form8::Option1_Click() {
    changeMaterial(true);
}

void Form8::Option2_Click() {
    changeMaterial(false);
}

// All boxes are zeroed before the lists are refilled, so no dimension of the other material stays.
// Entries already in List1 and List2 are kept as they are.
void Form8::changeMaterial(bool pvc) {
    Picture6->setPixmap(pvc ? Picture7->pixmap() : Picture8->pixmap());
    for (int kind = 1; kind <= 6; ++kind) {
        l1Box(kind)->setText(QStringLiteral("0"));
        l2Box(kind)->setText(QStringLiteral("0"));
    }
    const FittingMaterial material = pvc ? FittingMaterial::PvcU : FittingMaterial::CastIron;
    for (int kind = 1; kind <= 6; ++kind) {
        Fill(sizeList(kind), drainage_fittings::sizes(kind, material));
        sizeList(kind)->setEditText(kSizePrompt);
    }
}

void Form8::Combo_Click(int kind) {
    // Lookups use the material in force and the list's current text. For a size that has no row,
    // the boxes show FittingDimensions' default values.
    const FittingMaterial material = Option1->isChecked() ? FittingMaterial::PvcU : FittingMaterial::CastIron;
    const auto found = drainage_fittings::dimensions(kind, material, sizeList(kind)->currentText());
    const drainage_fittings::FittingDimensions dims = found.value_or(drainage_fittings::FittingDimensions{});
    // Only the dimensions the fitting kind carries are written; the other box keeps its text.
    if (drainage_fittings::carriesL1(kind))
        l1Box(kind)->setText(FullPrecision(dims.l1));
    if (drainage_fittings::carriesL2(kind))
        l2Box(kind)->setText(FullPrecision(dims.l2));
}

void Form8::Picture_DblClick(int kind) {
    appendFitting(kind);
}

void Form8::Picture6_Click() {
    appendFitting(6);
}

void Form8::appendFitting(int kind) {
    // The boxes hold the dimensions of the size chosen; a typed text that is not that size has none.
    const QComboBox* sizes = sizeList(kind);
    // Both the index and the text are checked, because an editable list can show typed text with a
    // stale index behind it.
    if (sizes->currentIndex() < 0 || sizes->itemText(sizes->currentIndex()) != sizes->currentText()) {
        TitledMessageBox(this, QStringLiteral("请选择管件规格！"));
        return;
    }
    std::optional<QString> previous;
    if (ListCount(List1) > 0)
        previous = List(List1, ListCount(List1) - 1);
    // The decision looks at the new fitting's boxes and at the last entry in the list, and it is
    // also given the current texts of fittings 4 and 5.
    const fitting_stack::AppendDecision decision =
        fitting_stack::decideAppend(kind, l1Box(kind)->text(), l2Box(kind)->text(), previous,
                                    Combo4->currentText(), Combo5->currentText());
    if (!decision.refusal.isEmpty()) {
        TitledMessageBox(this, decision.refusal);
        return;
    }
    // The two values go in before the entry, which keeps List2 rows 2i and 2i+1 paired with List1
    // entry i. They can differ from the fitting's own boxes, so the own values are stored on the
    // entry as well.
    AddItem(List2, decision.l1);
    AddItem(List2, decision.l2);
    AddItem(List1, fitting_stack::entryText(kind, sizeList(kind)->currentText()));
    // The fitting's own dimensions go with its entry, for when a removal gives it another neighbour.
    List1->item(ListCount(List1) - 1)->setData(kOwnValuesRole, QStringList{l1Box(kind)->text(), l2Box(kind)->text()});
}

void Form8::List1_DblClick() {
    const int i = ListIndex(List1);
    if (i < 0 || i >= ListCount(List1))
        return;
    // The higher row is taken first so that row 2i still names the right item. For example,
    // removing entry 1 takes row 3 and then row 2.
    delete List2->takeItem(2 * i + 1);
    delete List2->takeItem(2 * i);
    delete List1->takeItem(i);
    // The entry that moved up no longer stands below the removed one: it takes its own values again.
    if (i < ListCount(List1)) {
        const QStringList own = List1->item(i)->data(kOwnValuesRole).toStringList();
        // An entry without two stored texts keeps the values it has.
        if (own.size() == 2) {
            List2->item(2 * i)->setText(own[0]);
            List2->item(2 * i + 1)->setText(own[1]);
        }
    }
}

// A double click on an entry selects it and removes it, also when no press came before it.
bool Form8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (QListWidgetItem* item = List1->itemAt(mouse->position().toPoint())) {
                List1->setCurrentItem(item);
                List1_DblClick();
            }
            // Every left double click on the viewport is consumed, also one over empty space, so
            // the list's own double-click handling never runs.
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// Only the stack and its height are cleared; the fitting boxes, the size lists and the count stay.
void Form8::Command1_Click() {
    Text11->setText(QStringLiteral("0"));
    List1->clear();
    List2->clear();
}

void Form8::Command2_Click() {
    List1->clear();
    List2->clear();
    for (int kind = 1; kind <= 6; ++kind) {
        l1Box(kind)->setText(QStringLiteral("0"));
        l2Box(kind)->setText(QStringLiteral("0"));
    }
    Text11->setText(QStringLiteral("0"));
    for (int kind = 1; kind <= 6; ++kind) {
        QComboBox* sizes = sizeList(kind);
        // Signals are blocked while the selection is cleared and the prompt restored, so no size
        // handler runs during the reset.
        const QSignalBlocker block(sizes);
        sizes->setCurrentIndex(-1);
        sizes->setEditText(kSizePrompt);
    }
}

void Form8::Command3_Click() {
    QStringList entries;
    for (int i = 0; i < ListCount(List1); ++i)
        entries << List(List1, i);
    QStringList values;
    for (int i = 0; i < ListCount(List2); ++i)
        values << List(List2, i);

    // The calculation zeroes values in its own copy: the list stays as the user built it.
    const fitting_stack::StackResult result = fitting_stack::calculateStack(entries, values);
    // Each message zeroes the height and is shown in turn; the height and count from the result
    // are written afterwards in any case.
    for (const QString& message : result.messages) {
        Text11->setText(QStringLiteral("0"));
        TitledMessageBox(this, message);
    }
    Text11->setText(result.height);
    Text15->setText(QString::number(result.count));
}

// Leaves through the shared return to the main window.
void Form8::Command4_Click() {
    ReturnToHome();
}

bool Form8::Form_Unload() {
    showHome(true);
    return false;
}

void Form8::Timer1_Timer() {
    // Val reads the hidden counter. The first tick turns "0" into 1, which is odd and so red; the
    // next turns it to 2, which is blue.
    const int count = int(Val(Text12->text())) + 1;
    Text12->setText(QString::number(count));
    setNoteColour(count % 2 == 0 ? QColor(0, 0, 255) : QColor(255, 0, 0));
}

// The text colour is set through the label's WindowText palette role rather than a style sheet.
void Form8::setNoteColour(const QColor& colour) {
    QPalette palette = Label32->palette();
    palette.setColor(QPalette::WindowText, colour);
    Label32->setPalette(palette);
}
