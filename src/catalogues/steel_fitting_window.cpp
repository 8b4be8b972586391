/*
 * Builds the steel pipe fittings window: four panels, each with a generated line drawing, a size
 * list and a 管件参数 frame of boxes, and fills those boxes from the catalogue when a size is picked.
 * The anonymous namespace draws the pictures through a Drawing helper and places each parameter
 * row by its row number. Form6's constructor creates and places every control, Form_Load fills the
 * lists, and the four combo handlers look up the chosen text in the steel fittings catalogue. The
 * tee panel uses element 0 of the control arrays, the concentric reducer element 1 and the
 * eccentric reducer element 2, and reducerChosen relies on that numbering.
 */
#include "catalogues/steel_fitting_window.h"

#include "catalogues/size_list.h"
#include "catalogues/steel_fittings.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/number_format.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

using namespace qm;

namespace {

// Shown as the text of the 使用提示 reference menu that the constructor adds.
const QString kUsageHint = QStringLiteral("图中尺寸为管道法兰连接时的尺寸。");

// The drawings: light line drawings on black, the fitting in grey-white, dimensions in cyan.
constexpr int kPictureWidth = 148;
// All three drawings paint in this fixed pixel space, and every coordinate in elbowDrawing,
// teeDrawing and reducerDrawing assumes it.
constexpr int kPictureHeight = 145;

// Owns a pixmap and a painter begun on it at construction. Callers switch pens with body, hidden
// and axis before each part, then call done once, last, to end painting and take the picture.
class Drawing {
public:
    Drawing() : pixmap_(kPictureWidth, kPictureHeight) {
        pixmap_.fill(Qt::black);
        // Painting starts here, so every use of painter() must come between construction and
        // done().
        p_.begin(&pixmap_);
        p_.setRenderHint(QPainter::Antialiasing);
        QFont font = p_.font();
        font.setPixelSize(11);
        p_.setFont(font);
    }
    QPainter& painter() { return p_; }
    void body() { p_.setPen(QPen(QColor(230, 230, 230), 1.5)); }
    void hidden() { p_.setPen(QPen(QColor(230, 230, 230), 1, Qt::DashLine)); }
    void axis() { p_.setPen(QPen(QColor(255, 110, 110), 1, Qt::DashDotLine)); }
    // A dimension line with end ticks and its label beside the middle.
    void dimension(QPointF from, QPointF to, const QString& text, QPointF labelAt) {
        p_.setPen(QPen(QColor(0, 220, 255), 1));
        p_.drawLine(from, to);
        // A line whose ends have equal heights counts as horizontal and gets vertical ticks; any
        // other line gets horizontal ticks. Only horizontal and vertical dimensions therefore come
        // out right.
        const bool horizontal = qFuzzyCompare(from.y(), to.y());
        for (QPointF end : {from, to}) {
            if (horizontal)
                p_.drawLine(end + QPointF(0, -4), end + QPointF(0, 4));
            else
                p_.drawLine(end + QPointF(-4, 0), end + QPointF(4, 0));
        }
        p_.drawText(labelAt, text);
    }
    QPixmap done() {
        // Painting has to end before the pixmap is handed out, so nothing may be drawn through
        // painter() after this call.
        p_.end();
        return pixmap_;
    }

private:
    // Declared before p_, so the painter is destroyed first and the pixmap it paints on outlives
    // it.
    QPixmap pixmap_;
    QPainter p_;
};

// A flange seen edge-on: a short thick bar across the pipe end.
void flange(QPainter& p, QPointF centre, bool vertical, double half) {
    // The bar is 6 px thick along the pipe and 2 * half long across it. `vertical` stands the bar
    // upright, for a pipe end that faces left or right.
    if (vertical)
        p.drawRect(QRectF(centre.x() - 3, centre.y() - half, 6, 2 * half));
    else
        p.drawRect(QRectF(centre.x() - half, centre.y() - 3, 2 * half, 6));
}

QPixmap elbowDrawing() {
    Drawing d;
    QPainter& p = d.painter();
    d.body();
    // A quarter bend about (100, 100): one end faces right at the top, the other faces down at the left.
    p.drawArc(QRectF(30, 30, 140, 140), 90 * 16, 90 * 16);
    p.drawArc(QRectF(62, 62, 76, 76), 90 * 16, 90 * 16);
    // The top end of the bend lies at x = 100, between the walls at y = 30 and y = 62. A bar of
    // half-length 22 about y = 46 spans 24 to 68, so it overlaps both walls; the left end at (46,
    // 100) mirrors this.
    flange(p, QPointF(100, 46), true, 22);
    flange(p, QPointF(46, 100), false, 22);
    d.axis();
    // The axis radius of 54 puts the leg axes at x = 46 and y = 46. The two straight lines extend
    // those axes past the bend.
    p.drawArc(QRectF(46, 46, 108, 108), 90 * 16, 90 * 16);
    p.drawLine(QPointF(46, 36), QPointF(46, 100));
    p.drawLine(QPointF(36, 46), QPointF(100, 46));
    // La from the axis of one leg to the end face of the other, on both legs.
    d.dimension(QPointF(46, 16), QPointF(100, 16), QStringLiteral("La"), QPointF(64, 13));
    d.dimension(QPointF(16, 46), QPointF(16, 100), QStringLiteral("La"), QPointF(20, 80));
    return d.done();
}

QPixmap teeDrawing() {
    Drawing d;
    QPainter& p = d.painter();
    d.body();
    // The run is 120 wide with its axis at y = 85. The branch stands on the run from x = 60 to x =
    // 88, with its axis at x = 74.
    p.drawRect(QRectF(14, 70, 120, 30));       // run
    p.drawRect(QRectF(60, 28, 28, 42));        // branch
    flange(p, QPointF(14, 85), true, 20);
    flange(p, QPointF(134, 85), true, 20);
    flange(p, QPointF(74, 28), false, 20);
    d.hidden();
    // Dashed, so one picture serves both tees and crosses.
    p.drawRect(QRectF(60, 100, 28, 30));       // the opposite branch of a cross
    d.axis();
    p.drawLine(QPointF(6, 85), QPointF(142, 85));
    p.drawLine(QPointF(74, 20), QPointF(74, 136));
    // L1 spans the run between its flanges, from 14 to 134. L2 goes from the run axis at y = 85 up
    // to the branch end at y = 28.
    d.dimension(QPointF(14, 140), QPointF(134, 140), QStringLiteral("L1"), QPointF(100, 136));
    d.dimension(QPointF(112, 85), QPointF(112, 28), QStringLiteral("L2"), QPointF(116, 58));
    return d.done();
}

QPixmap reducerDrawing(bool eccentric) {
    Drawing d;
    QPainter& p = d.painter();
    d.body();
    const double axis = 72;
    const double bigHalf = 30;
    const double smallHalf = 17;
    // Eccentric: the tops run level, so the small end's axis drops.
    const double smallAxis = eccentric ? axis - bigHalf + smallHalf : axis;
    // Clockwise from the large end's top-left: a straight large end from 22 to 56, the cone from
    // 56 to 96, and a straight small end from 96 to 126. For the eccentric case the small axis is
    // 72 − 30 + 17 = 59, so both tops sit at y = 42; the concentric case keeps 72, with its small
    // top at 55.
    QPolygonF shape;
    shape << QPointF(22, axis - bigHalf) << QPointF(56, axis - bigHalf) << QPointF(96, smallAxis - smallHalf)
          << QPointF(126, smallAxis - smallHalf) << QPointF(126, smallAxis + smallHalf)
          << QPointF(96, smallAxis + smallHalf) << QPointF(56, axis + bigHalf) << QPointF(22, axis + bigHalf);
    p.drawPolygon(shape);
    // Each flange bar reaches 8 px beyond the wall of its end.
    flange(p, QPointF(22, axis), true, bigHalf + 8);
    flange(p, QPointF(126, smallAxis), true, smallHalf + 8);
    d.axis();
    // The axis is drawn as two segments split at the cone, because in the eccentric drawing the
    // two ends' axes lie at different heights.
    p.drawLine(QPointF(10, axis), QPointF(70, axis));
    p.drawLine(QPointF(80, smallAxis), QPointF(138, smallAxis));
    d.dimension(QPointF(22, 128), QPointF(126, 128), QStringLiteral("L1"), QPointF(66, 124));
    return d.done();
}

QLabel* picture(QWidget* parent, const char* name, const QPixmap& drawing) {
    // The black background matches the drawing's fill, so the margin around the centred pixmap
    // looks continuous.
    QLabel* label = made(new QLabel(parent), name, 90, 225, 2220, 2175);
    label->setPixmap(drawing);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: black;"));
    return label;
}

// One row of a 管件参数 frame: the name label, the box and the "mm" label.
constexpr int kRowTop = 300;
// Rows stand 360 apart, starting at 300. Row 5, the tee's last, starts at 2100 and ends at 2385,
// inside the 2550-high frame.
constexpr int kRowPitch = 360;

// The row helpers take the name as a QString and set it after creation, so callers can pass
// indexed names built at run time.
QLabel* rowName(QWidget* frame, const QString& name, const QString& caption, int row) {
    QLabel* l = label(frame, "", caption, 60, kRowTop + row * kRowPitch, 390, 285);
    l->setObjectName(name);
    return l;
}
QLineEdit* rowBox(QWidget* frame, const QString& name, int row) {
    QLineEdit* b = box(frame, "", QString(), 450, kRowTop + row * kRowPitch, 540, 285);
    b->setObjectName(name);
    return b;
}
QLabel* rowUnit(QWidget* frame, const QString& name, int row) {
    QLabel* l = label(frame, "", QStringLiteral("mm"), 1020, kRowTop + row * kRowPitch, 360, 285);
    l->setObjectName(name);
    return l;
}

QString indexed(const char* name, int index) {
    // For example, indexed("Text4", 1) gives "Text4(1)", the form the header uses for array
    // members.
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

} // namespace

Form6::Form6() : FormBase(QStringLiteral("Form6"), QStringLiteral("钢制管件"), 8025, 5940) {
    QWidget* c = client();

    Frame3 = frame(c, "Frame3", QStringLiteral("弯头"), 45, 0, 3950, 2915);
    Frame4 = frame(c, "Frame4", QStringLiteral("三通"), 4050, 0, 3950, 2915);
    Frame6 = frame(c, "Frame6", QStringLiteral("同心异径管"), 45, 2970, 3950, 2915);
    Frame5 = frame(c, "Frame5", QStringLiteral("偏心异径管"), 4050, 2970, 3950, 2915);
    // Each picture is drawn once here and handed to its label as a pixmap.
    Picture1 = picture(Frame3, "Picture1", elbowDrawing());
    Picture2 = picture(Frame4, "Picture2", teeDrawing());
    Picture3 = picture(Frame6, "Picture3", reducerDrawing(false));
    Picture4 = picture(Frame5, "Picture4", reducerDrawing(true));
    Combo1 = catalogues::typedSizeList(Frame3, "Combo1", 90, 2475, 2190);
    Combo2 = catalogues::typedSizeList(Frame4, "Combo2", 90, 2520, 2235);
    Combo3 = catalogues::typedSizeList(Frame6, "Combo3", 90, 2475, 2235);
    Combo4 = catalogues::typedSizeList(Frame5, "Combo4", 90, 2475, 2235);

    // Elbow panel.
    Frame1 = frame(Frame3, "Frame1", QStringLiteral("管件参数"), 2430, 225, 1400, 2550);
    Label1 = rowName(Frame1, QStringLiteral("Label1"), QStringLiteral("La="), 0);
    Text1 = rowBox(Frame1, QStringLiteral("Text1"), 0);
    Label2 = rowUnit(Frame1, QStringLiteral("Label2"), 0);
    Label3 = rowName(Frame1, QStringLiteral("Label3"), QStringLiteral("d="), 1);
    Text2 = rowBox(Frame1, QStringLiteral("Text2"), 1);
    Label4 = rowUnit(Frame1, QStringLiteral("Label4"), 1);
    Label5 = rowName(Frame1, QStringLiteral("Label5"), QStringLiteral("D="), 2);
    Text3 = rowBox(Frame1, QStringLiteral("Text3"), 2);
    Label6 = rowUnit(Frame1, QStringLiteral("Label6"), 2);

    // Tee panel, element 0 of the arrays.
    Frame2[0] = frame(Frame4, "", QStringLiteral("管件参数"), 2430, 225, 1400, 2550);
    Frame2[0]->setObjectName(indexed("Frame2", 0));
    QGroupBox* tee = Frame2[0];
    Label7[0] = rowName(tee, indexed("Label7", 0), QStringLiteral("L1="), 0);
    Text4[0] = rowBox(tee, indexed("Text4", 0), 0);
    Label11[0] = rowUnit(tee, indexed("Label11", 0), 0);
    Label14[0] = rowName(tee, indexed("Label14", 0), QStringLiteral("L2="), 1);
    Text5[0] = rowBox(tee, indexed("Text5", 0), 1);
    Label12[0] = rowUnit(tee, indexed("Label12", 0), 1);
    Label8[0] = rowName(tee, indexed("Label8", 0), QStringLiteral("d1="), 2);
    Text6[0] = rowBox(tee, indexed("Text6", 0), 2);
    Label28[0] = rowUnit(tee, indexed("Label28", 0), 2);
    Label15[0] = rowName(tee, indexed("Label15", 0), QStringLiteral("d2="), 3);
    Text9[0] = rowBox(tee, indexed("Text9", 0), 3);
    Label29[0] = rowUnit(tee, indexed("Label29", 0), 3);
    Label10[0] = rowName(tee, indexed("Label10", 0), QStringLiteral("D2="), 4);
    Text8[0] = rowBox(tee, indexed("Text8", 0), 4);
    // The tee's D2 unit label goes into Label12[3]. Label12[0] already holds the L2 row's unit,
    // and elements 1 and 2 belong to the reducer panels.
    Label12[3] = rowUnit(tee, indexed("Label12", 3), 4);
    Label9[0] = rowName(tee, indexed("Label9", 0), QStringLiteral("D1="), 5);
    Text7[0] = rowBox(tee, indexed("Text7", 0), 5);
    Label16[0] = rowUnit(tee, indexed("Label16", 0), 5);

    // Concentric (1) and eccentric (2) reducer panels.
    for (int i : {1, 2}) {
        // Index 1 goes into Frame6 (同心异径管) and index 2 into Frame5 (偏心异径管). Reducer panels have
        // four rows and no L2 or d2, so Text5, Text9, Label14, Label15 and Label16 exist only at
        // index 0.
        QGroupBox* panel = i == 1 ? Frame6 : Frame5;
        Frame2[i] = frame(panel, "", QStringLiteral("管件参数"), 2430, 225, 1400, 2550);
        Frame2[i]->setObjectName(indexed("Frame2", i));
        QGroupBox* f = Frame2[i];
        Label7[i] = rowName(f, indexed("Label7", i), QStringLiteral("L1="), 0);
        Text4[i] = rowBox(f, indexed("Text4", i), 0);
        Label11[i] = rowUnit(f, indexed("Label11", i), 0);
        Label8[i] = rowName(f, indexed("Label8", i), QStringLiteral("d ="), 1);
        Text6[i] = rowBox(f, indexed("Text6", i), 1);
        Label12[i] = rowUnit(f, indexed("Label12", i), 1);
        Label9[i] = rowName(f, indexed("Label9", i), QStringLiteral("D1="), 2);
        Text7[i] = rowBox(f, indexed("Text7", i), 2);
        Label28[i] = rowUnit(f, indexed("Label28", i), 2);
        Label10[i] = rowName(f, indexed("Label10", i), QStringLiteral("D2="), 3);
        Text8[i] = rowBox(f, indexed("Text8", i), 3);
        Label29[i] = rowUnit(f, indexed("Label29", i), 3);
    }

    // Below the client area, never in sight: the footer and 返回 (reached by Esc).
    Frame7 = frame(c, "Frame7", QString(), 120, 6240, 3400, 915);
    qm::creditLines(Frame7, 60, 120, 255, 3280, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("返回"), 7335, 6075, 645, 375);
    setCancelButton(Command1);

    addCalculatorMenu();
    addReferenceMessageMenu(QStringLiteral("使用提示"), kUsageHint, QStringLiteral("提示"));

    // The handlers follow the current index, not the edit text, so typing a size alone looks
    // nothing up. Form_Load's setEditText changes no index and therefore fires no handler.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form6::Combo1_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &Form6::Combo2_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &Form6::Combo3_Click);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form6::Combo4_Click);
    connect(Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
}

void Form6::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    // Each list shows its first entry as text without choosing it: no look-up runs at load.
    const auto fill = [](QComboBox* list, const QStringList& entries) {
        Fill(list, entries);
        list->setEditText(entries.first());
    };
    fill(Combo1, catalogues::steelElbowSizes());
    fill(Combo2, catalogues::steelTeeSizes());
    fill(Combo3, catalogues::steelReducerSizes());
    fill(Combo4, catalogues::steelReducerSizes());
}

void Form6::Combo1_Click() {
    // A negative index means no entry is chosen, for example after text is typed into the list,
    // and nothing is looked up.
    if (ListIndex(Combo1) < 0)
        return;
    const auto row = catalogues::steelElbow(Combo1->currentText());
    // Unlike the reducer panels, a size without a row leaves the elbow boxes showing their
    // previous values.
    if (!row)
        return;
    Text1->setText(FullPrecision(row->la));
    Text2->setText(FullPrecision(row->d));
    Text3->setText(FullPrecision(row->outside));
}

void Form6::Combo2_Click() {
    if (ListIndex(Combo2) < 0)
        return;
    // The list text must match a catalogue key exactly, case included.
    const auto row = catalogues::steelTee(Combo2->currentText());
    if (!row)
        return;
    // Fields map to boxes by the row captions: run wall to d1 (Text6), branch wall to d2 (Text9),
    // run outside to D1 (Text7) and branch outside to D2 (Text8).
    Text4[0]->setText(FullPrecision(row->l1));
    Text5[0]->setText(FullPrecision(row->l2));
    Text6[0]->setText(FullPrecision(row->runWall));
    Text9[0]->setText(FullPrecision(row->branchWall));
    Text7[0]->setText(FullPrecision(row->runOutside));
    Text8[0]->setText(FullPrecision(row->branchOutside));
}

// Both reducer lists share one handler and are told apart by panel index.
void Form6::Combo3_Click() { reducerChosen(Combo3, 1); }
void Form6::Combo4_Click() { reducerChosen(Combo4, 2); }

void Form6::reducerChosen(QComboBox* list, int index) {
    if (ListIndex(list) < 0)
        return;
    // Both reducer lists hold every steelReducerSizes entry, including the entries that have no
    // row.
    const auto row = catalogues::steelReducer(list->currentText());
    if (!row) {
        // A size without a row empties the panel rather than showing the previous size's dimensions.
        for (QLineEdit* box : {Text4[index], Text6[index], Text7[index], Text8[index]})
            box->clear();
        return;
    }
    // One reducer row serves both panels. Only the length differs: concentricLength for panel 1,
    // eccentricLength for panel 2.
    Text4[index]->setText(FullPrecision(index == 1 ? row->concentricLength : row->eccentricLength));
    Text6[index]->setText(FullPrecision(row->wall));
    Text7[index]->setText(FullPrecision(row->largeOutside));
    Text8[index]->setText(FullPrecision(row->smallOutside));
}

void Form6::Command1_Click() { ReturnToHome(); }

bool Form6::Form_Unload() {
    // Shows the home window again as this window unloads.
    showHome(true);
    return false;
}
