/*
 * Builds a frameless splash window with a title, a sunken strip that grows step by step, and three
 * credit lines, and runs it with a 100 ms timer. The tick count is kept as text in Text1.
 * Form_Load sets that count to "0", and showEvent starts the timer only while it still reads "0".
 * Each Timer1_Timer tick adds one to the count and one step to the strip. The tick that takes the
 * count above 3 stops the timer, shows the form loaded as "Home" and hides the splash.
 */
#include "shell/splash_window.h"

#include "common/controls.h"
#include "common/fonts.h"
#include "common/form_registry.h"
#include "common/number_format.h"
#include "common/twips.h"

#include <QShowEvent>

namespace {
// One step of the progress strip. Label5 starts with one step and gains another on each tick.
const QString kStripStep = QStringLiteral("■■■■■");
} // namespace

Logo1::Logo1() : FormBase(QStringLiteral("Logo1"), QString(), 5475, 2985) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFont(qm::interfaceFont(9, true));

    Frame1 = new QGroupBox(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    qm::place(Frame1, 45, -45, 5400, 3000);

    Label1 = new QLabel(QStringLiteral("Quillmere"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(qm::logoFont(36, true));
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    qm::place(Label1, 0, 500, 5400, 800);

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Sunken);
    qm::place(Picture1, 585, 1710, 4200, 270);

    Label5 = new QLabel(kStripStep, Picture1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(qm::interfaceFont(10.5));
    Label5->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    qm::place(Label5, -10, 0, 4200, 195);

    Image3 = new QLabel(Frame1);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setAttribute(Qt::WA_TransparentForMouseEvents);
    qm::place(Image3, 0, 0, 5400, 2970);

    // Text1 holds the tick count. At top 4590 twips it lies below the 2985-twip client area, so it
    // is out of sight.
    Text1 = qm::named(new QLineEdit(QStringLiteral("计时器"), client()), "Text1");
    qm::place(Text1, 585, 4590, 915, 285);

    Frame3 = new QGroupBox(client());
    Frame3->setObjectName(QStringLiteral("Frame3"));
    qm::place(Frame3, 45, 3600, 3400, 915);
    const QString credits[] = {QStringLiteral("Quillmere 给排水计算工具集"),
                               QStringLiteral("服务建筑给排水设计人员的工程计算"),
                               QStringLiteral("计算结果请依现行规范复核后使用")};
    QLabel** labels[] = {&caption1, &caption2, &caption3};
    const int tops[] = {180, 410, 640};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(credits[i], Frame3);
        (*labels[i])->setObjectName(QStringLiteral("caption%1").arg(i + 1));
        qm::place(*labels[i], 135, tops[i], 4260, 240);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Logo1::Timer1_Timer);
}

void Logo1::Form_Load() {
    Text1->setText(QStringLiteral("0"));
}

void Logo1::showEvent(QShowEvent* event) {
    FormBase::showEvent(event);
    // The timer runs from the moment the splash is on screen; it never starts again once stopped.
    if (!event->spontaneous() && Text1->text() == QStringLiteral("0") && !Timer1->isActive())
        Timer1->start();
}

void Logo1::Timer1_Timer() {
    // After Form_Load's "0", the ticks count 1, 2, 3, 4. The fourth is the first above 3, so the
    // strip ends with five steps.
    const int ticks = static_cast<int>(qm::Val(Text1->text())) + 1;
    Text1->setText(QString::number(ticks));
    Label5->setText(Label5->text() + kStripStep);
    if (ticks > 3) {
        Timer1->stop();
        // The splash is hidden even when no form comes back for "Home".
        if (FormBase* main = qm::forms().load(QStringLiteral("Home")))
            main->Show();
        hide();
    }
}
