/*
 * Builds and drives the air compressor window: design inputs on the left, the delivery below them,
 * and a length table to the right that is in view only when the window is widened. The two options
 * switch the width and reset the volume to 0. 计算 checks each box it reads, in tab order, then
 * either takes the typed volume or sums the lengths into it, and writes the volume and delivery
 * only when both format. Each refusal clears earlier results, shows a message and puts the focus
 * back in the box at fault.
 */
#include "hydraulics/air_compressor_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "hydraulics/air_compressor.h"

#include <array>

using namespace qm;

namespace {

constexpr int kClientHeight = 4080;
constexpr int kTypedVolumeWidth = 3000;
constexpr int kTableWidth = 6100;

} // namespace

// The window starts at the narrow typed-volume width of 3000 twips, so Frame2, placed at 3060,
// lies outside it.
Form29::Form29() : FormBase(QStringLiteral("Form29"), QStringLiteral("空压机选型"), kTypedVolumeWidth, kClientHeight) {
    // Sizable border: a close box and a maximise box, and a client that follows the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Both limits are opened so that the width set by setWidthTwips is not held back by the
    // client.
    client()->setMinimumSize(0, 0);
    client()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QWidget* c = client();

    Frame4 = frame(c, "Frame4", QStringLiteral("设计参数"), 60, 60, 2820, 2400);
    Label14 = label(Frame4, "Label14", QStringLiteral("管道容积m3"), 120, 270, 1260, 255);
    Text1 = box(Frame4, "Text1", QStringLiteral("0"), 120, 550, 1260, 300);
    Label15 = label(Frame4, "Label15", QStringLiteral("初始压力MPa"), 1440, 270, 1260, 255);
    Text2 = box(Frame4, "Text2", QStringLiteral("0"), 1440, 550, 1260, 300);
    Label2 = label(Frame4, "Label2", QStringLiteral("终止压力MPa"), 120, 930, 1260, 255);
    Text3 = box(Frame4, "Text3", QStringLiteral("0.04"), 120, 1210, 1260, 300);
    Label10 = label(Frame4, "Label10", QStringLiteral("充气时间min"), 1440, 930, 1260, 255);
    Text4 = box(Frame4, "Text4", QStringLiteral("10"), 1440, 1210, 1260, 300);
    Label4 = label(Frame4, "Label4", QStringLiteral("大气压力MPa"), 120, 1590, 1260, 255);
    Text5 = box(Frame4, "Text5", QStringLiteral("0.1"), 120, 1870, 1260, 300);
    Option1 = made(new QRadioButton(QStringLiteral("手写"), Frame4), "Option1", 1440, 1620, 1260, 300);
    Option2 = made(new QRadioButton(QStringLiteral("表格"), Frame4), "Option2", 1440, 1920, 1260, 300);

    Frame1 = frame(c, "Frame1", QStringLiteral("计算结果"), 60, 2520, 2820, 900);
    Label6 = label(Frame1, "Label6", QStringLiteral("排气量m3/min"), 120, 330, 1260, 255);
    Text15 = box(Frame1, "Text15", QString(), 1440, 330, 1260, 300);
    Text15->setReadOnly(true);

    Command3 = button(c, "Command3", QStringLiteral("计  算"), 240, 3540, 1080, 420);
    Command1 = button(c, "Command1", QStringLiteral("返  回"), 1620, 3540, 1080, 420);
    setDefaultButton(Command3);
    setCancelButton(Command1);

    Frame2 = frame(c, "Frame2", QStringLiteral("管道长度(m)"), 3060, 60, 2940, 3420);
    // Pairs each caption with its box so the loop can assign the members through pointers. The
    // order must match CompressorPipeSizes, because row i takes the caption of size i and
    // Command3_Click reads the boxes in the same order.
    struct LengthBox {
        QLabel** caption;
        const char* captionName;
        QLineEdit** value;
        const char* valueName;
    };
    const LengthBox lengths[] = {
        {&Label7, "Label7", &Text6, "Text6"},     {&Label8, "Label8", &Text7, "Text7"},
        {&Label11, "Label11", &Text8, "Text8"},   {&Label12, "Label12", &Text9, "Text9"},
        {&Label17, "Label17", &Text10, "Text10"}, {&Label19, "Label19", &Text11, "Text11"},
        {&Label20, "Label20", &Text12, "Text12"}, {&Label18, "Label18", &Text13, "Text13"},
        {&Label21, "Label21", &Text14, "Text14"},
    };
    const auto sizes = CompressorPipeSizes();
    // Lays out the sizes three to a row. For example, i = 4 (DN70) lands in column 1 of row 1, at
    // left 1050 and top 1300.
    for (int i = 0; i < 9; ++i) {
        const int left = 120 + (i % 3) * 930;
        const int top = 300 + (i / 3) * 1000;
        *lengths[i].caption = label(Frame2, lengths[i].captionName, QString::fromUtf8(sizes[i].label), left, top, 840, 255);
        *lengths[i].value = box(Frame2, lengths[i].valueName, QStringLiteral("0"), left, top + 290, 840, 300);
    }

    for (QLineEdit* input : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12,
                             Text13, Text14})
        behave(input, SelectAllText | NumericKeyFilter);

    // Tab runs through the design inputs and the options, then the lengths and the buttons, and
    // ends in the read-only result.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Text6);
    QWidget* previous = Text6;
    for (QWidget* next : std::initializer_list<QWidget*>{Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14,
                                                         Command3, Command1, Text15}) {
        setTabOrder(previous, next);
        previous = next;
    }

    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &Form29::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &Form29::Command1_Click);
}

// The hint follows the width last set rather than the current size, so the layout asks for the
// width of the current mode.
QSize Form29::sizeHint() const {
    return QSize(twips(widthTwips_), twips(kClientHeight));
}

void Form29::setWidthTwips(int width) {
    widthTwips_ = width;
    resize(twips(width), height());
}

// Loading always starts in typed-volume mode at the narrow width, whatever was shown before.
void Form29::Form_Load() {
    CaptionSuffix();
    Option1->setChecked(true);
    setWidthTwips(kTypedVolumeWidth);
}

void Form29::Option1_Click() {
    setWidthTwips(kTypedVolumeWidth);
    Text1->setText(QStringLiteral("0"));
}

// Widening brings the length table into view. The volume resets because in this mode it is an
// output that 计算 overwrites.
void Form29::Option2_Click() {
    setWidthTwips(kTableWidth);
    Text1->setText(QStringLiteral("0"));
}

// A calculation that stops leaves no delivery of earlier inputs on the window, nor in table mode the
// volume of earlier lengths.
void Form29::clearResults() {
    Text15->clear();
    if (Option2->isChecked())
        Text1->clear();
}

// ParseNumber alone decides whether the box is valid. The empty check only picks the message: an
// empty box gets 请输入数据, a wrong one 请输入正确的数据.
std::optional<double> Form29::numberIn(QLineEdit* box) {
    const bool empty = box->text().isEmpty();
    const std::optional<double> value = ParseNumber(box->text());
    if (!value) {
        clearResults();
        TitledMessageBox(this, empty ? QStringLiteral("请输入数据！") : QStringLiteral("请输入正确的数据！"));
        box->setFocus(Qt::OtherFocusReason);
    }
    return value;
}

void Form29::Command3_Click() {
    const bool fromTable = Option2->isChecked();
    QLineEdit* const lengthBoxes[] = {Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14};
    // An empty length counts as none and shows so.
    if (fromTable)
        for (QLineEdit* length : lengthBoxes)
            if (length->text().isEmpty())
                length->setText(QStringLiteral("0"));

    // Every box the calculation reads must hold a number before any result changes.
    std::optional<double> volume;
    // In table mode the typed volume is not read, so volume stays empty until the lengths are
    // summed below.
    if (!fromTable && !(volume = numberIn(Text1)))
        return;
    const std::optional<double> initial = numberIn(Text2);
    if (!initial)
        return;
    const std::optional<double> finalPressure = numberIn(Text3);
    if (!finalPressure)
        return;
    const std::optional<double> minutes = numberIn(Text4);
    if (!minutes)
        return;
    const std::optional<double> atmosphere = numberIn(Text5);
    if (!atmosphere)
        return;
    // A zero time or a zero atmosphere would be a divisor in CompressorDelivery. Both are refused,
    // but only after all five boxes parse.
    if (*minutes == 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("充气时间不能为0！"));
        Text4->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (*atmosphere == 0) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("大气压力不能为0！"));
        Text5->setFocus(Qt::OtherFocusReason);
        return;
    }

    QString volumeText = Text1->text();
    if (fromTable) {
        // The lengths are checked after the design inputs, so a bad pressure or time is reported
        // before any bad length.
        std::array<double, 9> lengths{};
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::optional<double> length = numberIn(lengthBoxes[i]);
            if (!length)
                return;
            lengths[i] = *length;
        }
        // The delivery is computed from the volume as shown, to two decimals.
        volumeText = Format(CompressorPipeVolume(lengths), u"0.00");
        // Re-parsing the rounded text makes the delivery match the volume shown. For example,
        // lengths summing to 0.0134 m³ show 0.01, and the delivery uses 0.01.
        volume = ParseNumber(volumeText);
    }
    const QString delivery =
        volume ? Format(CompressorDelivery(*volume, *initial, *finalPressure, *atmosphere, *minutes), u"0.000#######")
               : QString();
    // A value beyond the range of a double formats as an empty text.
    if (volumeText.isEmpty() || delivery.isEmpty()) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("请输入正确的数据！"));
        (fromTable ? Text6 : Text1)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The volume is written back in both modes. A typed volume stays as typed, and a table volume
    // shows its rounded sum.
    Text1->setText(volumeText);
    Text15->setText(delivery);
}

void Form29::Command1_Click() {
    ReturnToHome();
}

// Closing the window brings the home window back.
bool Form29::Form_Unload() {
    showHome(true);
    return false;
}
