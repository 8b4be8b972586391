/*
 * Builds the pipe elevation calculator, which chains segments: 开始计算 takes a start elevation, a
 * slope in per mille and a length, shows the end elevation and records both in List1. The hidden
 * Check1 marks a running chain; while it is checked the next segment starts from the previous end
 * in Text4, which is then moved into Text1. The ↓ buttons reopen the start or end box for editing,
 * 重新计算 resets the boxes and ends the chain, and empty entries in the record list mark each break,
 * reopening or change of direction.
 */
#include "shell/elevation_window.h"

#include "common/controls.h"
#include "common/box_behaviours.h"
#include "common/list_control.h"
#include "common/message_box.h"
#include "common/number_format.h"
#include "common/twips.h"
#include "shell/elevation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using qm::made;
using qm::button;

Form24::Form24() : FormBase(QStringLiteral("Form24"), QStringLiteral("高程计算器"), 3105, 3990) {
    QWidget* c = client();
    Label1 = made(new QLabel(QStringLiteral("起点标高 (m)"), c), "Label1", 60, 45, 1440, 240);
    Text1 = made(new QLineEdit(QStringLiteral("0"), c), "Text1", 60, 285, 1125, 300);
    Command4 = button(c, "Command4", QStringLiteral("↓"), 1200, 285, 300, 300);
    Label4 = made(new QLabel(QStringLiteral("终点标高 (m)"), c), "Label4", 60, 645, 1440, 240);
    Text4 = made(new QLineEdit(QStringLiteral("0"), c), "Text4", 60, 885, 1125, 300);
    Command5 = button(c, "Command5", QStringLiteral("↓"), 1200, 885, 300, 300);
    Label3 = made(new QLabel(QStringLiteral("管道坡度 (‰)"), c), "Label3", 60, 1245, 1440, 240);
    Text3 = made(new QLineEdit(QStringLiteral("2"), c), "Text3", 60, 1485, 1440, 300);
    Label2 = made(new QLabel(QStringLiteral("管道长度 (m)"), c), "Label2", 60, 1845, 1440, 240);
    Text2 = made(new QLineEdit(QStringLiteral("0"), c), "Text2", 60, 2085, 1440, 300);
    Label5 = made(new QLabel(QStringLiteral("数据记录"), c), "Label5", 1605, 45, 1440, 240);
    List1 = made(new QListWidget(c), "List1", 1605, 285, 1440, 2100);

    Command1 = button(c, "Command1", QStringLiteral("开始计算(&S)"), 60, 2505, 1470, 375);
    Command6 = button(c, "Command6", QStringLiteral("查看记录(&V)"), 1575, 2505, 1470, 375);
    Command2 = button(c, "Command2", QStringLiteral("重新计算(&R)"), 60, 2955, 1470, 375);
    Command3 = button(c, "Command3", QStringLiteral("清空纪录(&E)"), 1575, 2955, 1470, 375);
    Check2 = made(new QCheckBox(QStringLiteral("  窗口最前"), c), "Check2", 60, 3480, 1350, 300);
    Option1 = made(new QRadioButton(QStringLiteral("递减"), c), "Option1", 1575, 3480, 720, 300);
    Option2 = made(new QRadioButton(QStringLiteral("递增"), c), "Option2", 2325, 3480, 720, 300);

    // Below the visible area.
    Command7 = button(c, "Command7", QStringLiteral("返回"), 60, 4200, 1000, 375);
    Check1 = made(new QCheckBox(QStringLiteral("Check1"), c), "Check1", 1200, 4200, 1000, 300);
    Frame4 = made(new QGroupBox(c), "Frame4", 60, 4700, 3000, 915);
    caption1 = made(new QLabel(Frame4), "caption1", 135, 180, 2800, 240);
    caption2 = made(new QLabel(Frame4), "caption2", 135, 410, 2800, 240);
    caption3 = made(new QLabel(Frame4), "caption3", 135, 640, 2800, 240);

    Command4->setToolTip(QStringLiteral("修改数据"));
    Command5->setToolTip(QStringLiteral("修改数据"));
    Command4->hide();
    Command5->hide();
    // The end box is red and read-only because it shows a result; only the ↓ beside it opens it
    // for typing.
    QPalette red = Text4->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    Text4->setPalette(red);
    Text4->setReadOnly(true);
    // Falling (递减) is the direction chosen when the window is built.
    Option1->setChecked(true);
    for (QLineEdit* b : {Text1, Text2, Text3, Text4})
        qm::behave(b, qm::SelectAllText);

    QWidget* order[] = {Text1, Text3, Text2, Command1, Text4, Command5, Command4, List1,
                        Command6, Command2, Command3, Check2, Option1, Option2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    setDefaultButton(Command1);
    setCancelButton(Command7);
    connect(Command1, &QPushButton::clicked, this, &Form24::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form24::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form24::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form24::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form24::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form24::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form24::Command7_Click);
    // A direction that is chosen (not the one left) marks the switch in the records.
    qm::onOptionClick(Option1, this, [this] { Option1_Click(); });
    qm::onOptionClick(Option2, this, [this] { Option2_Click(); });
    connect(Check2, &QCheckBox::toggled, this, &Form24::Check2_Click);
}

void Form24::Form_Load() {
    CreditFooter(caption1, caption2, caption3);
    CaptionSuffix();
    // Bottom right corner of the screen's free area, where it stays out of the drawing's way.
    placeInCorner(Qt::BottomRightCorner);
    Show();
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form24::appendRecord(const QString& entry) {
    qm::AddItem(List1, entry);
    qm::setListIndex(List1, qm::ListCount(List1) - 1);
}

bool Form24::readNumber(QLineEdit* box, double& value) {
    // A blank or all-space box is told to enter data, other text is told to enter a correct value;
    // `value` is left as it was on failure.
    if (const auto number = qm::ParseNumber(box->text())) {
        value = *number;
        return true;
    }
    qm::TitledMessageBox(this, box->text().trimmed().isEmpty() ? QStringLiteral("请输入数据！")
                                                                : QStringLiteral("请输入正确的数值！"));
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void Form24::Command1_Click() {
    // Every number the segment needs is checked before anything changes.
    const bool chainRunning = Check1->isChecked();
    QLineEdit* baseBox = chainRunning ? Text4 : Text1;
    double base = 0, length = 0, slope = 0;
    // The checks stop at the first bad box, so only one message shows and that box gets the focus.
    if (!readNumber(baseBox, base) || !readNumber(Text3, slope) || !readNumber(Text2, length))
        return;
    // Start 10, length 50 and slope 2 ‰ falling give a fall of 50 × 2 / 1000 = 0.1 and an end of
    // 9.9.
    const double end = qm::tools::segmentEndElevation(base, length, slope, Option2->isChecked());
    if (!std::isfinite(end)) {
        // Numbers so large that the elevation overflows are refused like text that is no number.
        qm::TitledMessageBox(this, QStringLiteral("请输入正确的数值！"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }

    // An end typed by hand after ↓ reopened the box is recorded before the new result replaces it.
    if (!Text4->isReadOnly())
        appendRecord(Text4->text());
    Text1->setReadOnly(true);
    Text4->setReadOnly(true);
    // The first segment of a chain records its start; later ones move the previous end into the
    // start box, so the boxes show this segment's start and end.
    if (!chainRunning) {
        Check1->setChecked(true);
        appendRecord(Text1->text());
    } else {
        Text1->setText(Text4->text());
    }
    Text4->setText(qm::FullPrecision(end));
    appendRecord(Text4->text());
    Command4->show();
    Command5->show();
    // The focus ends in the length box with its text selected, ready for the next length.
    Text3->setFocus(Qt::OtherFocusReason);
    Text2->setFocus(Qt::OtherFocusReason);
    Text2->selectAll();
}

void Form24::Command2_Click() {
    // Only the start, end and length return to 0; the slope and direction stay for the next chain,
    // and an empty entry marks the break.
    if (!qm::AskYesNo(this, QStringLiteral("清除起、终点标高及管长？")))
        return;
    Text1->setText(QStringLiteral("0"));
    Text2->setText(QStringLiteral("0"));
    Text4->setText(QStringLiteral("0"));
    qm::AddItem(List1, QString());
    Check1->setChecked(false);
    qm::setListIndex(List1, qm::ListCount(List1) - 1);
    Command4->hide();
    Command5->hide();
    Text1->setReadOnly(false);
    Text4->setReadOnly(true);
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form24::Command3_Click() {
    if (qm::AskYesNo(this, QStringLiteral("清除列表记录？")))
        List1->clear();
}

void Form24::Command4_Click() {
    appendRecord(QString());
    // Reopening the start ends the chain, so the next 开始计算 reads Text1 and records it as a new
    // start.
    Check1->setChecked(false);
    Text1->setReadOnly(false);
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form24::Command5_Click() {
    // The chain keeps running, so the next 开始计算 reads the edited end box as its start.
    Text4->setReadOnly(false);
    appendRecord(QString());
    Text4->setFocus(Qt::OtherFocusReason);
}

void Form24::Command6_Click() {
    QString report;
    for (int i = 0; i < qm::ListCount(List1); ++i)
        report += QStringLiteral("\r\n") + qm::List(List1, i);
    ReportToViewer(report);
}

void Form24::Command7_Click() {
    Hide();
    qm::showHome(false);
}

void Form24::Option1_Click() {
    appendRecord(QString());
}

void Form24::Option2_Click() {
    appendRecord(QString());
}

void Form24::Check2_Click() {
    // Pinning changes the window's kind, which the desktop only takes on a fresh show: keep its place.
    const QRect place = geometry();
    const bool shown = isVisible();
    // Qt hides a window when its flags change, so the saved place is set back and a window that
    // was shown is shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, Check2->isChecked());
    setGeometry(place);
    if (shown)
        show();
}

bool Form24::Form_Unload() {
    qm::showHome(true);
    return false;
}
