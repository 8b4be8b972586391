/*
 * Shows the waterproof wall sleeve catalogue as a drawing, a list of nominal sizes, four type
 * options and a frame of dimension boxes. The options choose which size list fills the list and
 * whether the second pipe-material column shows. Each change of list index then reads the checked
 * option, looks the size up in the catalogue and writes D1, D2, D3 and d into the boxes. Form_Load
 * sets up the flexible type A state that the constructor's checked option stands for.
 */
#include "catalogues/wall_sleeve_window.h"

#include "catalogues/wall_sleeves.h"
#include "common/controls.h"
#include "common/list_control.h"
#include "common/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

using namespace qm;
using catalogues::SleeveType;

namespace {

// The sleeve drawing: a wall in section with the sleeve and its water-stop ring cast in, the pipe
// passing through, and the dimensions D1 (pipe), D2 (sleeve bore), D3 (ring) and d (ring thickness).
QPixmap sleeveDrawing(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int cy = height / 2;
    const int wallLeft = width / 2 - 18;
    const int wallRight = width / 2 + 18;

    // Wall, hatched.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
    p.drawRect(wallLeft, 6, wallRight - wallLeft, height - 12);

    // Sleeve (bore D2), its ring (D3) in the middle of the wall, and the pipe (D1) through it.
    p.setBrush(QColor(200, 200, 200));
    // The sleeve's two walls lie 28 to 34 px either side of the centre line and reach 6 px past
    // each face of the wall; the ring halves stand on their outer faces, out to cy±52.
    p.drawRect(wallLeft - 6, cy - 34, wallRight - wallLeft + 12, 6);
    p.drawRect(wallLeft - 6, cy + 28, wallRight - wallLeft + 12, 6);
    p.drawRect(width / 2 - 3, cy - 52, 6, 18);
    p.drawRect(width / 2 - 3, cy + 34, 6, 18);
    p.setBrush(QColor(235, 235, 235));
    // The pipe is drawn last, from x=8 to width-36, so it covers the wall between the sleeve walls
    // and ends short of the dimension lines.
    p.drawRect(8, cy - 22, width - 44, 44);

    p.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
    p.drawLine(4, cy, width - 32, cy);

    // Dimension lines on the right.
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QPen(Qt::blue, 1));
    struct Span {
        const char* label;
        int x;
        int half;
    };
    // Each half length matches the shape it measures: 22 is the pipe's half height, 28 the bore's
    // inner faces at cy±28, 52 the ring's outer ends at cy±52; the lines stand 10 px apart from
    // width-32 to width-12.
    const Span spans[] = {{"D1", width - 32, 22}, {"D2", width - 22, 28}, {"D3", width - 12, 52}};
    for (const Span& s : spans) {
        p.drawLine(s.x, cy - s.half, s.x, cy + s.half);
        p.drawLine(s.x - 2, cy - s.half, s.x + 2, cy - s.half);
        p.drawLine(s.x - 2, cy + s.half, s.x + 2, cy + s.half);
    }
    // Each name at an end of its own line, clear of the other lines and names.
    p.drawText(QRect(width - 32 - 10, cy + 23, 20, 12), Qt::AlignCenter, QStringLiteral("D1"));
    p.drawText(QRect(width - 22 - 10, cy - 41, 20, 12), Qt::AlignCenter, QStringLiteral("D2"));
    p.drawText(QRect(width - 12 - 10, cy - 65, 20, 12), Qt::AlignCenter, QStringLiteral("D3"));
    // d names the ring thickness and sits just right of the upper ring half, which spans width/2-3
    // to width/2+3.
    p.drawText(QRect(width / 2 + 4, cy - 64, 20, 12), Qt::AlignLeft, QStringLiteral("d"));
    return pixmap;
}

// Columns of the parameter frame, in twips: a size box is kSizeWidth wide, the unit follows the last one shown.
constexpr int kFirstColumn = 420;
constexpr int kSizeWidth = 570;
// With these values the second column starts at 420+570+60 = 1050 twips and the third at
// 1050+570+60 = 1680; a unit label there ends at 1680+390 = 2070, inside Frame2's 2150.
constexpr int kSecondColumn = kFirstColumn + kSizeWidth + 60;
constexpr int kThirdColumn = kSecondColumn + kSizeWidth + 60;
constexpr int kUnitWidth = 390;

QLineEdit* sizeBox(QWidget* parent, const char* name, int left, int top) {
    return box(parent, name, QString(), left, top, kSizeWidth, 270);
}

} // namespace

Form7::Form7() : FormBase(QStringLiteral("Form7"), QStringLiteral("防水套管"), 4515, 3315) {
    QWidget* c = client();

    Picture1 = made(new QLabel(c), "Picture1", 45, 50, 2220, 2313);
    Picture1->setPixmap(sleeveDrawing(Picture1->width(), Picture1->height()));
    Combo1 = list(c, "Combo1", 45, 2445, 2220);
    Command1 = button(c, "Command1", QStringLiteral("返  回"), 90, 2835, 2130, 375);

    Frame1 = frame(c, "Frame1", QStringLiteral("套管类型"), 2340, 45, 2150, 1275);
    Option4 = made(new QRadioButton(QStringLiteral("柔性防水套管A型"), Frame1), "Option4", 135, 200, 1800, 250);
    Option1 = made(new QRadioButton(QStringLiteral("刚性防水套管A型"), Frame1), "Option1", 135, 450, 1800, 250);
    Option2 = made(new QRadioButton(QStringLiteral("刚性防水套管B型"), Frame1), "Option2", 135, 700, 1800, 250);
    Option3 = made(new QRadioButton(QStringLiteral("刚性防水套管C型"), Frame1), "Option3", 135, 950, 1800, 250);
    Option4->setChecked(true);

    Frame2 = frame(c, "Frame2", QStringLiteral("套管参数"), 2340, 1395, 2150, 1815);
    // Columns of the parameter frame: row name, first size, second size (types B and C), unit.
    Label2 = label(Frame2, "Label2", QStringLiteral("钢 管"), kFirstColumn, 225, kSizeWidth, 240, Qt::AlignCenter);
    Label4 = label(Frame2, "Label4", QStringLiteral("球铁管"), kSecondColumn, 225, kSizeWidth, 240, Qt::AlignCenter);
    Label1 = label(Frame2, "Label1", QStringLiteral("D1="), 60, 510, kFirstColumn - 60, 240);
    Label3 = label(Frame2, "Label3", QStringLiteral("D2="), 60, 825, kFirstColumn - 60, 240);
    Label5 = label(Frame2, "Label5", QStringLiteral("D3="), 60, 1140, kFirstColumn - 60, 240);
    Label11 = label(Frame2, "Label11", QStringLiteral("d="), 60, 1455, kFirstColumn - 60, 240);
    // Rows are 315 twips apart, each box 45 twips above its row label (465 against 510); the
    // second column holds Text7, Text6, Text5, Text8 in D1, D2, D3, d order.
    Text1 = sizeBox(Frame2, "Text1", kFirstColumn, 465);
    Text2 = sizeBox(Frame2, "Text2", kFirstColumn, 780);
    Text3 = sizeBox(Frame2, "Text3", kFirstColumn, 1095);
    Text4 = sizeBox(Frame2, "Text4", kFirstColumn, 1410);
    Text7 = sizeBox(Frame2, "Text7", kSecondColumn, 465);
    Text6 = sizeBox(Frame2, "Text6", kSecondColumn, 780);
    Text5 = sizeBox(Frame2, "Text5", kSecondColumn, 1095);
    Text8 = sizeBox(Frame2, "Text8", kSecondColumn, 1410);
    for (QLineEdit* d2 : {Text2, Text6})
        d2->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    // Unit labels start at the second column, sharing it with the hidden second-column boxes;
    // placeUnitLabels moves them right when those boxes show.
    Label14 = label(Frame2, "Label14", QStringLiteral("mm"), kSecondColumn, 510, kUnitWidth, 240);
    Label13 = label(Frame2, "Label13", QStringLiteral("mm"), kSecondColumn, 825, kUnitWidth, 240);
    Label12 = label(Frame2, "Label12", QStringLiteral("mm"), kSecondColumn, 1140, kUnitWidth, 240);
    Label15 = label(Frame2, "Label15", QStringLiteral("mm"), kSecondColumn, 1455, kUnitWidth, 240);
    for (QWidget* second : std::initializer_list<QWidget*>{Label4, Text5, Text6, Text7, Text8})
        second->setVisible(false);

    // Below the client area: the footer is out of sight at the window's size.
    Frame3 = frame(c, "Frame3", QString(), 120, 3600, 3400, 915);
    qm::creditLines(Frame3, 60, 120, 255, 3280, 240, caption1, caption2, caption3);

    setCancelButton(Command1);
    // The two type A options share one handler and the B and C options another, since each pair
    // draws on one size list.
    onOptionClick(Option4, this, [this] { Option4_Click(); });
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    // Every change of the list's current index reads the dimensions again.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form7::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form7::Command1_Click);
}

void Form7::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    Fill(Combo1, catalogues::sleeveSizes(SleeveType::FlexibleA));
    setListIndex(Combo1, 0);
    placeUnitLabels(kSecondColumn);
}

void Form7::Option4_Click() { typeAChosen(); }
void Form7::Option1_Click() { typeAChosen(); }
void Form7::Option2_Click() { typeBCChosen(); }
void Form7::Option3_Click() { typeBCChosen(); }

void Form7::typeAChosen() {
    // RigidA gives the same 18 sizes as FlexibleA, both coming from the type A table; which row of
    // values shows is settled in Combo1_Click from the checked option.
    Fill(Combo1, catalogues::sleeveSizes(SleeveType::RigidA));
    setListIndex(Combo1, 0);
    Label2->setText(QStringLiteral("钢 管"));
    for (QWidget* second : std::initializer_list<QWidget*>{Label4, Text5, Text6, Text7, Text8})
        second->setVisible(false);
    placeUnitLabels(kSecondColumn);
}

void Form7::typeBCChosen() {
    Fill(Combo1, catalogues::sleeveSizes(SleeveType::RigidB));
    setListIndex(Combo1, 0);
    Label2->setText(QStringLiteral("铸铁管"));
    for (QWidget* second : std::initializer_list<QWidget*>{Label4, Text5, Text6, Text7, Text8})
        second->setVisible(true);
    // With the second column shown, the units move to the third column at 1680 twips.
    placeUnitLabels(kThirdColumn);
}

void Form7::placeUnitLabels(int leftTwips) {
    for (QLabel* unit : {Label12, Label13, Label14, Label15})
        unit->move(twips(leftTwips), unit->y());
}

void Form7::Combo1_Click() {
    if (ListIndex(Combo1) < 0)
        return;
    // RigidC is the fallback when none of the first three options is checked, which covers
    // Option3.
    SleeveType type = SleeveType::RigidC;
    if (Option4->isChecked())
        type = SleeveType::FlexibleA;
    else if (Option1->isChecked())
        type = SleeveType::RigidA;
    else if (Option2->isChecked())
        type = SleeveType::RigidB;
    // The row is found by the list's text; a size the type lacks gives no row, and the boxes keep
    // their old values.
    const auto row = catalogues::sleeveDimensions(type, Text(Combo1));
    if (!row)
        return;
    // For example DN65 with Option1 checked writes 75.5, 121, 230 and 3.75; with Option4 it writes
    // 76, 114, 220 and 4.
    Text1->setText(row->d1);
    Text2->setText(row->d2);
    Text3->setText(row->d3);
    Text4->setText(row->d);
    // Types B and C share D2, D3 and d across both pipe columns; only D1 has a ductile-iron value
    // of its own, empty for DN75 and DN450, which leaves Text7 blank.
    if (catalogues::sleeveHasTwoColumns(type)) {
        Text7->setText(row->d1Second);
        Text6->setText(Text2->text());
        Text5->setText(Text3->text());
        Text8->setText(Text4->text());
    }
}

void Form7::Command1_Click() { ReturnToHome(); }

bool Form7::Form_Unload() {
    showHome(true);
    return false;
}
