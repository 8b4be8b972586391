/*
 * Builds the dry-powder device window and runs its calculation. The constructor lays out the mode
 * options, the three input boxes, the two result boxes and the buttons, and wires the clicks. The
 * three mode options only swap the captions of the extent, rate and cover. Command1_Click reads
 * the same three boxes in every mode, refuses the first one that holds no usable number, and
 * passes the numbers to configureDryPowderDevices. The count and cover texts it returns go
 * straight into Text4 and Text5, and any refusal empties both results first.
 */
#include "fire/dry_powder_window.h"

#include "common/box_behaviours.h"
#include "common/controls.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "fire/dry_powder_devices.h"

#include <QAction>
#include <QRadioButton>

#include <optional>

namespace {

// Shown through refuse, for an empty box and for a value out of range alike.
const QString kRequire = QStringLiteral("请输入数据！");

} // namespace

using namespace qm;

Form10::Form10() : FormBase(QStringLiteral("Form10"), QStringLiteral("干粉灭火装置配置计算"), 5700, 4620) {
    QWidget* c = client();

    Frame1 = frame(c, "Frame1", QStringLiteral("配置方式"), 120, 60, 5460, 660);
    Option1 = made(new QRadioButton(QStringLiteral("全淹没式"), Frame1), "Option1", 150, 270, 1500, 300);
    Option2 = made(new QRadioButton(QStringLiteral("局部灭火-体积法"), Frame1), "Option2", 1650, 270, 1900, 300);
    Option3 = made(new QRadioButton(QStringLiteral("局部灭火-面积法"), Frame1), "Option3", 3550, 270, 1800, 300);
    // Option1 starts checked to match the captions the constructor writes, which are Option1's
    // captions.
    Option1->setChecked(true);

    Frame2 = frame(c, "Frame2", QStringLiteral("设计参数"), 120, 840, 5460, 960);
    Label1 = label(Frame2, "Label1", QStringLiteral("防护容积m3"), 150, 270, 1700, 255);
    Text1 = box(Frame2, "Text1", QString(), 150, 540, 1600, 300);
    Label2 = label(Frame2, "Label2", QStringLiteral("单具充装量kg"), 1950, 270, 1700, 255);
    Text2 = box(Frame2, "Text2", QString(), 1950, 540, 1600, 300);
    Label3 = label(Frame2, "Label3", QStringLiteral("设计灭火浓度kg/m3"), 3750, 270, 1700, 255);
    Label3->setToolTip(QStringLiteral("不小于该装置认证灭火浓度/面积的1.2倍"));
    Text3 = box(Frame2, "Text3", QString(), 3750, 540, 1600, 300);

    Frame3 = frame(c, "Frame3", QStringLiteral("计算结果"), 120, 1920, 5460, 960);
    Label4 = label(Frame3, "Label4", QStringLiteral("配置数量"), 150, 270, 1700, 255);
    Text4 = box(Frame3, "Text4", QStringLiteral("0"), 150, 540, 1600, 300);
    Label5 = label(Frame3, "Label5", QStringLiteral("实际防护容积m3"), 1950, 270, 1700, 255);
    Text5 = box(Frame3, "Text5", QStringLiteral("0"), 1950, 540, 3400, 300);

    Command1 = button(c, "Command1", QStringLiteral("计  算"), 1200, 3000, 1200, 420);
    Command2 = button(c, "Command2", QStringLiteral("返  回"), 3300, 3000, 1200, 420);

    Frame4 = frame(c, "Frame4", QString(), 120, 3540, 5460, 960);
    QLabel** credits[] = {&caption1, &caption2, &caption3};
    const char* creditNames[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i)
        *credits[i] = label(Frame4, creditNames[i], QString(), 150, 180 + 240 * i, 5160, 240);

    计算器 = addCalculatorMenu();

    behave(Text1, SelectAllText | NumericKeyFilter);
    behave(Text2, SelectAllText | NumericKeyFilter);
    setTabOrder(Option1, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);

    onOptionClick(Option1, this, [this] { Option1_Click(); });
    onOptionClick(Option2, this, [this] { Option2_Click(); });
    onOptionClick(Option3, this, [this] { Option3_Click(); });
    connect(Command1, &QPushButton::clicked, this, &Form10::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form10::Command2_Click);
}

void Form10::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
}

// Only the labels change, so the boxes keep the numbers already typed, and the results of the
// previous mode stay until the next calculation.
void Form10::setCaptions(const char* extent, const char* rate, const char* covered) {
    Label1->setText(QString::fromUtf8(extent));
    Label3->setText(QString::fromUtf8(rate));
    Label5->setText(QString::fromUtf8(covered));
}

void Form10::Option1_Click() {
    setCaptions("防护容积m3", "设计灭火浓度kg/m3", "实际防护容积m3");
}

void Form10::Option2_Click() {
    setCaptions("防护体积m3", "设计灭火浓度kg/m3", "实际防护体积m3");
}

void Form10::Option3_Click() {
    setCaptions("防护面积m2", "设计灭火用量kg/m2", "实际防护面积m2");
}

void Form10::clearResults() {
    // A calculation that stops leaves no count or cover of earlier inputs on the window.
    Text4->clear();
    Text5->clear();
}

// Empties the results, shows kRequire and moves the focus to the offending box; every caller here
// drops the false return through void().
bool Form10::refuse(QLineEdit* box) {
    clearResults();
    TitledMessageBox(this, kRequire);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void Form10::Command1_Click() {
    // Each box must hold a number the formula can take: the extent not negative, the charge and the
    // concentration above zero (a zero concentration would leave the cover without a number).
    if (Text1->text().isEmpty())
        return void(refuse(Text1));
    const std::optional<double> extent = ParseNumber(Text1->text());
    if (!extent || *extent < 0)
        return void(refuse(Text1));
    // The checks run box by box, so only the first bad box gets the focus; an empty box and an
    // unparsable one get the same message.
    if (Text2->text().isEmpty())
        return void(refuse(Text2));
    const std::optional<double> charge = ParseNumber(Text2->text());
    if (!charge || *charge <= 0)
        return void(refuse(Text2));
    if (Text3->text().isEmpty())
        return void(refuse(Text3));
    const std::optional<double> rate = ParseNumber(Text3->text());
    if (!rate || *rate <= 0)
        return void(refuse(Text3));

    // Example: extent 100, charge 5 kg and rate 0.55 give the ratio 11.000000000000002, which
    // shows as 11, so Text4 shows 11 and Text5 shows the cover from 11 × 5 / 0.55.
    const fire::DryPowderDevices devices = fire::configureDryPowderDevices(*extent, *charge, *rate);
    // A count or cover too large to be finite leaves both results empty and sends the focus to the
    // extent box, whichever input caused it.
    if (devices.outOfRange) {
        clearResults();
        TitledMessageBox(this, QStringLiteral("计算结果超出计算范围，请检查输入数据！"));
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Text4->setText(devices.count);
    Text5->setText(devices.covered);
}

void Form10::Command2_Click() {
    Unload();
}

bool Form10::Form_Unload() {
    showHome(true);
    return false;
}
