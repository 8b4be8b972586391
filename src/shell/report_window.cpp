#include "shell/report_window.h"

#include "common/file_dialog.h"
#include "common/fonts.h"
#include "common/twips.h"
#include "shell/report_file.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>

Form9::Form9() : FormBase(QStringLiteral("Form9"), QStringLiteral("Quillmere"), 6450, 5400) {
    // Sizable border with a maximise box and no minimise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    client()->setMinimumSize(0, 0);
    client()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    保存 = menuBar()->addAction(QStringLiteral("保存(&S)"));
    保存->setObjectName(QStringLiteral("保存"));
    返回 = menuBar()->addAction(QStringLiteral("返回(&X)"));
    返回->setObjectName(QStringLiteral("返回"));
    connect(保存, &QAction::triggered, this, &Form9::保存_Click);
    connect(返回, &QAction::triggered, this, &Form9::返回_Click);

    Text1 = new QPlainTextEdit(client());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(qm::interfaceFont(12));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    qm::place(Text1, 0, 0, 6400, 5310);

    designSize_ = QSize(qm::twips(6450), qm::twips(5400) + menuBar()->sizeHint().height());
    resize(designSize_);
}

QSize Form9::sizeHint() const {
    return designSize_;
}

void Form9::Form_Load() {
    CaptionSuffix();
}

void Form9::presentReport(const QString& text) {
    Show();
    Text1->setPlainText(text);
}

void Form9::resizeEvent(QResizeEvent* event) {
    FormBase::resizeEvent(event);
    Form_Resize();
}

void Form9::showEvent(QShowEvent* event) {
    FormBase::showEvent(event);
    Form_Resize();
}

void Form9::Form_Resize() {
    // The rules are for the normal and maximised window; a minimised one is left as it is.
    if (resizing_ || !isVisible() || WindowState() == 1)
        return;
    resizing_ = true;
    const QRect frame = frameGeometry();
    const int borderWidth = frame.width() - width();
    const int borderHeight = frame.height() - height();
    int outerWidth = frame.width();
    int outerHeight = frame.height();
    bool changed = false;
    if (outerWidth * qm::kTwipsPerPixel < 4000) {
        fixedBorder_ = true;
        outerWidth = qm::twips(4000);
        changed = true;
    }
    if (outerHeight * qm::kTwipsPerPixel < 2000) {
        outerHeight = qm::twips(2000);
        changed = true;
    }
    const QSize windowSize(outerWidth - borderWidth, outerHeight - borderHeight);
    if (fixedBorder_)
        setFixedSize(windowSize);
    else if (changed)
        resize(windowSize);

    // The text box keeps its margins to the window, and never reaches past the client area where the
    // desktop's frame and title bar are larger than the margins allow for.
    const int clientWidth = windowSize.width();
    const int clientHeight = windowSize.height() - (menuBar()->isVisible() ? menuBar()->height() : 0);
    Text1->resize(std::max(0, std::min(outerWidth - qm::twips(200), clientWidth)),
                  std::max(0, std::min(outerHeight - qm::twips(780), clientHeight)));
    resizing_ = false;
}

void Form9::保存_Click() {
    qm::FileDialogRequest request;
    request.mode = qm::FileDialogRequest::Save;
    request.title = QStringLiteral("另存为");
    request.initialDir = qm::documentsDir();
    request.filter = QStringLiteral("(*.txt)|*.txt|(*.dat)|*.dat");
    request.filterIndex = 0;
    request.overwritePrompt = true;
    const auto path = qm::chooseFile(this, request);
    if (!path)
        return;
    // The text stays in the window whatever happens; a failed save says so.
    qm::writeChosenFile(this, *path, qm::reportFileBytes(Text1->toPlainText()));
}

void Form9::返回_Click() {
    Unload();
}
