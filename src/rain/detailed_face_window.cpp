/*
 * Lays out the detailed outdoor face at fixed positions, fills its lists on load, and moves the
 * screen between this face, the segment input window Form13c and the roof face Form13a. The
 * constructor builds the design-parameter frame, the footer and hidden working controls, then
 * wires the handlers. Form_Load fills the lists in an order that keeps material and roughness in
 * step, places both windows and shows the segment window. placeWithSegmentWindow and
 * showSegmentWindow both use placeBeside on the windows' frame geometry to keep the segment window
 * off this face's 计 算 button.
 */
#include "rain/detailed_face_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/form_registry.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/twips.h"
#include "rain/detailed_face_tables.h"
#include "rain/rain_system_window.h"
#include "rain/segment_input_window.h"
#include "rain/storm_city_frame.h"
#include "rain/window_placement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The face height given to RainSystemFace: the footer is sized to end 60 above it, and the hidden
// controls sit just below it.
constexpr int kHeight = 5115;
constexpr int kCaptionHeight = 255;
constexpr int kBoxHeight = 315;
constexpr int kWorkingTop = kHeight + 120; // below the visible area

} // namespace

using namespace qm;
using namespace qm::rain;

Form13b::Form13b()
    : RainSystemFace(QStringLiteral("Form13b"), kHeight,
                     {"Form13b", "Label2", "Label3", "Label4", "3841(1+0.85lgP)", "(t+17)^0.85"}) {
    QWidget* c = client();

    // City and mode frames, shared in form with the roof and estimate face; no 溢流口 button here.
    Label2 = cityFrame_->provinceCaption;
    Label3 = cityFrame_->cityCaption;
    Label4 = cityFrame_->formulaCaption;
    Option4->setChecked(true);

    // Design parameters: four captions over four boxes, then the surface and material lists.
    const int frameTop = kBelowModeFrame + 30;
    const int frameHeight = 1185;
    Frame4 = frame(c, "Frame4", QStringLiteral("设计参数"), kFaceFrameLeft, frameTop, kFaceFrameWidth, frameHeight);
    // Columns sized to their captions: "起点汇流min" is the widest.
    const int col[] = {120, 1170, 2430, 3555};
    const int colWidth[] = {960, 1170, 1035, 1020};
    const int captionTop = 225;
    const int boxTop = captionTop + 240;
    Label1 = label(Frame4, "Label1", QStringLiteral("重现期P"), col[0], captionTop, colWidth[0], kCaptionHeight);
    Text1 = box(Frame4, "Text1", QStringLiteral("2"), col[0], boxTop, colWidth[0], kBoxHeight);
    Label7 = label(Frame4, "Label7", QStringLiteral("起点汇流min"), col[1], captionTop, colWidth[1], kCaptionHeight);
    Text3 = box(Frame4, "Text3", QStringLiteral("10"), col[1], boxTop, colWidth[1], kBoxHeight);
    Label8 = label(Frame4, "Label8", QStringLiteral("折减系数m"), col[2], captionTop, colWidth[2], kCaptionHeight);
    Text2 = box(Frame4, "Text2", QStringLiteral("1.0"), col[2], boxTop, colWidth[2], kBoxHeight);
    Label9 = label(Frame4, "Label9", QStringLiteral("径流系数Ψ"), col[3], captionTop, colWidth[3], kCaptionHeight);
    Text4 = box(Frame4, "Text4", QStringLiteral("0.65"), col[3], boxTop, colWidth[3], kBoxHeight);
    // With captionTop 225, the boxes start at 465 and the lists at 825, ending at 1140 inside the
    // 1185-high frame.
    const int listTop = boxTop + kBoxHeight + 45;
    // Each list spans two columns: Combo4 runs from 120 to 1170 + 1170, so 2220 wide, and Combo5
    // from 2430 to 3555 + 1020, so 2145 wide.
    Combo4 = list(Frame4, "Combo4", col[0], listTop, col[1] + colWidth[1] - col[0], kBoxHeight);
    Combo5 = list(Frame4, "Combo5", col[2], listTop, col[3] + colWidth[3] - col[2], kBoxHeight);
    behave(Text1, SelectAllText | NumericKeyFilter | ClearOnDoubleClick);
    behave(Text3, SelectAllText | NumericKeyFilter);
    behave(Text2, SelectAllText | NumericKeyFilter);
    behave(Text4, SelectAllText | NumericKeyFilter);

    // Footer: credit lines, and the three buttons at its right.
    const int footerTop = frameTop + frameHeight + 30;
    const int footerHeight = kHeight - 60 - footerTop;
    Frame1 = frame(c, "Frame1", QString(), kFaceFrameLeft, footerTop, 3240, footerHeight);
    creditLines(Frame1, 120, 90, 225, 3000, 240, caption1, caption2, caption3);
    Command1 = button(c, "Command1", QStringLiteral("计 算"), 3480, footerTop + 15, 630, 375);
    Command3 = button(c, "Command3", QStringLiteral("输  入"), 4185, footerTop + 15, 630, 375);
    // 返  回 spans both buttons above it, from 3480 to 4185 + 630 = 4815, and sits flush with the
    // footer's bottom.
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3480, footerTop + footerHeight - 375, 1335, 375);

    // Working controls of the segment chain, never shown.
    Combo7 = made(new QComboBox(c), "Combo7", 120, kWorkingTop, 1035, kBoxHeight);
    // Editable so that Combo5_Click can blank its text for a material without a roughness row;
    // designParameters reads n from this text, not from the selection.
    Combo7->setEditable(true);
    Combo1[0] = list(c, "Combo1(0)", 1260, kWorkingTop, 1035, kBoxHeight);
    Combo1[1] = list(c, "Combo1(1)", 2400, kWorkingTop, 1035, kBoxHeight);
    Text5 = box(c, "Text5", QStringLiteral("0"), 120, kWorkingTop + 420, 1035, kBoxHeight);
    trans = box(c, "trans", QString(), 1260, kWorkingTop + 420, 1035, kBoxHeight);
    for (QWidget* working : std::initializer_list<QWidget*>{Combo7, Combo1[0], Combo1[1], Text5, trans})
        working->hide();

    CalculatorMenu = addCalculatorMenu();
    UsageHintMenu = menuBar()->addAction(QStringLiteral("使用提示"));
    UsageHintMenu->setObjectName(QStringLiteral("使用提示"));

    connect(Combo4, &QComboBox::currentIndexChanged, this, &Form13b::Combo4_Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &Form13b::Combo5_Click);
    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form13b::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form13b::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form13b::Command2_Click);
    connect(UsageHintMenu, &QAction::triggered, this, &Form13b::UsageHintMenu_Click);
}

void Form13b::Form_Load() {
    cityFrame_->clearCustomFormula();
    CaptionSuffix();
    CreditFooter(caption1, caption2, caption3);
    Fill(Combo1[0], sewerDiameterItems(0));
    Fill(Combo1[1], sewerDiameterItems(1));
    Fill(Combo4, detailedSurfaceItems());
    Fill(Combo5, sewerPipeMaterials());
    setListIndex(Combo5, 0); // Combo7 is still empty: n stays empty until it is filled below
    cityFrame_->copyProvinces();
    Fill(Combo7, sewerRoughnessItems());
    // Row 0 matches the material selected above, since Combo5 was set before these rows existed.
    setListIndex(Combo7, 0);
    // Ψ is set before Command3_Click below copies it into the segment window's Text3.
    Text4->setText(QStringLiteral("0.65"));
    // Placing both windows first means the segment window already has a place when Command3_Click
    // shows it, so showSegmentWindow moves it only if it covers 计 算.
    placeWithSegmentWindow();
    Command3_Click();
    Text5->setText(QStringLiteral("0"));
    setListIndex(Combo4, ListCount(Combo4) - 1);
}

// --- Lists ---

void Form13b::Combo4_Click() {
    Text4->setText(detailedRunoffCoefficientFor(Text(Combo4)));
}

void Form13b::Combo5_Click() {
    const int material = ListIndex(Combo5);
    // A material index with no roughness row, including -1 when nothing is selected, blanks n
    // instead of keeping another material's value.
    if (material >= 0 && material < ListCount(Combo7))
        setListIndex(Combo7, material);
    else
        Combo7->setEditText(QString());
}

// --- Switching faces ---

void Form13b::Option1_Click() {
    showRoofFace(0);
}

void Form13b::Option2_Click() {
    showRoofFace(1);
}

void Form13b::Option3_Click() {
    showRoofFace(2);
}

void Form13b::showRoofFace(int mode) {
    Form13a* roof = form<Form13a>();
    // Indexed by mode without a check, so mode must be 0, 1 or 2, and options and presets must
    // stay in the same order.
    const std::array options{roof->Option1, roof->Option2, roof->Option3};
    const std::array presets{&Form13a::Option1_Click, &Form13a::Option2_Click, &Form13a::Option3_Click};
    const auto m = static_cast<std::size_t>(mode);
    // The mode presets its inputs again, also when a roof face loaded just now already shows it.
    if (options[m]->isChecked())
        (roof->*presets[m])();
    else
        options[m]->setChecked(true);
    const QPoint here = pos();
    roof->move(here);
    roof->Show();
    roof->move(here); // a roof face shown for the first time would otherwise centre itself
    Hide();
}

// --- Buttons and menus ---

void Form13b::Command3_Click() {
    Form13c* segments = form<Form13c>();
    // Shown first so the Ψ and the focus land in a visible window; a later Ψ change on this face
    // reaches the segment window only through 输  入 or a 计 算 that asks for segments.
    showSegmentWindow();
    segments->Text3->setText(Text4->text());
    segments->Text1->setFocus(Qt::OtherFocusReason);
}

// --- Where the face and the segment input window go ---

void Form13b::placeWithSegmentWindow() {
    Form13c* segments = form<Form13c>();
    // Both take their final size before they are measured.
    adjustSize();
    segments->adjustSize();
    const QRect screen = availableScreenArea(this);
    QRect face = windowFrame(this);
    // Centred on the available area, with the top kept on screen when the face is taller than the
    // area.
    face.moveCenter(screen.center());
    face.moveTop(std::max(face.top(), screen.top()));
    // A segment window that already has a place keeps it, and the face then stays centred.
    if (!segments->hasPlace()) {
        const QSize beside = windowFrame(segments).size();
        if (const std::optional<QPoint> place = placeBeside(face, beside, screen)) {
            segments->placeAt(*place);
        } else {
            // No room at either side of a centred face: the two side by side, as far as the screen allows.
            const int width = face.width() + kWindowGap + beside.width();
            face.moveLeft(width <= screen.width() ? screen.left() + (screen.width() - width) / 2
                                                  : screen.right() + 1 - face.width());
            // If there is still no room beside the face, the segment window goes to the area's
            // top-left corner.
            segments->placeAt(placeBeside(face, beside, screen).value_or(screen.topLeft()));
        }
    }
    // The face is placed last, after any move to the left above.
    placeAt(face.topLeft());
}

void Form13b::showSegmentWindow() {
    Form13c* segments = form<Form13c>();
    // The button's rectangle in screen coordinates is the frame's corner plus the frame margins
    // plus the button's offset inside the window.
    const QRect button(windowFrame(this).topLeft() + Command1->mapTo(this, QPoint(0, 0)) +
                           QPoint(windowFrameMargins(this).left(), windowFrameMargins(this).top()),
                       Command1->size());
    // The window is repositioned only when it has no place yet or its frame overlaps 计 算;
    // otherwise the user's placement is kept.
    if (!segments->hasPlace() || windowFrame(segments).intersects(button)) {
        segments->adjustSize();
        const QRect screen = availableScreenArea(this);
        const QSize size = windowFrame(segments).size();
        // A screen too narrow for the two side by side: below the button, as far as the screen allows.
        const QPoint below(screen.left(), std::min(button.bottom() + kWindowGap, screen.bottom() + 1 - size.height()));
        // Beside the face when placeBeside finds room; otherwise at the screen's left, below the
        // button, but raised far enough to keep its bottom on screen.
        segments->placeAt(placeBeside(windowFrame(this), size, screen).value_or(below));
    }
    segments->Show();
}

void Form13b::UsageHintMenu_Click() {
    TitledMessageBox(this, QStringLiteral("选择好设计参数后请点击“输入”进行各段数据输入，完成后点击“计算”。"));
}
