/*
 * Stands in for one kWindows row: it shows a centred notice and a return button carrying the row's
 * name and caption, which is also the cancel button. Clicking the button, or closing the window,
 * either just unloads it or returns to the main window, according to leavesHomeAlone_.
 */
#include "shell/placeholder_window.h"

#include "common/twips.h"

PlaceholderWindow::PlaceholderWindow(const qm::WindowInfo& info)
    : FormBase(QString::fromUtf8(info.name), QString::fromUtf8(info.caption), 4800, 1800),
      leavesHomeAlone_(info.leavesHomeAlone) {
    Notice = new QLabel(QStringLiteral("此计算器尚未完成，敬请期待。"), client());
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setAlignment(Qt::AlignCenter);
    qm::place(Notice, 120, 300, 4560, 480);

    ReturnButton = new QPushButton(QString::fromUtf8(info.returnCaption), client());
    ReturnButton->setObjectName(QString::fromUtf8(info.returnButton));
    qm::place(ReturnButton, 1800, 1080, 1200, 420);
    setCancelButton(ReturnButton);
    connect(ReturnButton, &QPushButton::clicked, this, [this] {
        if (leavesHomeAlone_)
            Unload();
        else
            ReturnToHome();
    });
}

void PlaceholderWindow::Form_Load() {
    CaptionSuffix();
}

bool PlaceholderWindow::Form_Unload() {
    if (!leavesHomeAlone_) {
        qm::showHome(true);
    }
    return false;
}
