#include "common/form_base.h"

#include "common/calculator_launcher.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "common/report_viewer.h"
#include "common/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

FormBase::FormBase(const QString& name, const QString& designCaption, int clientWidthTwips, int clientHeightTwips)
    : client_(new QWidget(this)), designCaption_(designCaption) {
    setObjectName(name);
    setWindowTitle(designCaption);
    client_->setObjectName(name + QStringLiteral("_client"));
    setCentralWidget(client_);
    setClientSizeTwips(clientWidthTwips, clientHeightTwips);
    // Fixed dialog frame unless a window asks otherwise: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

FormBase::~FormBase() {
    qm::forms().forget(this);
}

void FormBase::setClientSizeTwips(int width, int height) {
    client_->setFixedSize(qm::twips(width), qm::twips(height));
}

void FormBase::placeAt(const QPoint& topLeft) {
    placed_ = true;
    adjustSize();
    move(topLeft);
}

void FormBase::Show() {
    if (!placed_) {
        placed_ = true;
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    if (isMinimized())
        showMinimized();
    else
        show();
    raise();
    activateWindow();
}

int FormBase::WindowState() const {
    if (windowState() & Qt::WindowMinimized)
        return 1;
    if (windowState() & Qt::WindowMaximized)
        return 2;
    return 0;
}

void FormBase::setWindowStateValue(int state) {
    switch (state) {
    case 1:
        setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case 2:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    }
}

void FormBase::Unload() {
    if (qm::forms().programEnding())
        return;
    unloadFrom(false);
}

void FormBase::unloadFrom(bool closeBox) {
    if (unloading_)
        return;
    unloading_ = true;
    if (Form_QueryUnload(closeBox) || Form_Unload()) {
        unloading_ = false;
        return;
    }
    hide();
    qm::forms().forget(this);
    deleteLater();
}

void FormBase::closeEvent(QCloseEvent* event) {
    if (qm::forms().programEnding()) {
        event->accept();
        return;
    }
    event->ignore();
    unloadFrom(true);
}

void FormBase::ReturnToHome() {
    qm::showHome(true);
    Unload();
}

void FormBase::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    QPushButton* target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        target = defaultButton_;
    else if (event->key() == Qt::Key_Escape)
        target = cancelButton_;
    if (target && target->isEnabled()) {
        event->accept();
        target->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FormBase::CalculatorMenu_Click() {
    qm::startDesktopCalculator(this);
}

void FormBase::CaptionSuffix() {
    setWindowTitle(designCaption_ + QStringLiteral("_") + qm::verShort());
}

void FormBase::CreditFooter(QLabel* line1, QLabel* line2, QLabel* line3) {
    FormBase* splash = qm::forms().load(QStringLiteral("Logo1"));
    if (!splash)
        return;
    QLabel* lines[] = {line1, line2, line3};
    const char* names[] = {"caption1", "caption2", "caption3"};
    for (int i = 0; i < 3; ++i) {
        if (const QLabel* source = splash->findChild<QLabel*>(QLatin1String(names[i])))
            lines[i]->setText(source->text());
    }
}

QAction* FormBase::addCalculatorMenu(QMenu* menu) {
    QAction* action = menu ? menu->addAction(QStringLiteral("计算器")) : menuBar()->addAction(QStringLiteral("计算器"));
    action->setObjectName(QStringLiteral("计算器"));
    connect(action, &QAction::triggered, this, &FormBase::CalculatorMenu_Click);
    return action;
}

QAction* FormBase::menuBarAction(const char* objectName, const QString& caption) {
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(QString::fromUtf8(objectName));
    return action;
}

QAction* FormBase::addReferenceMessageMenu(const QString& caption, const QString& text, const QString& objectName) {
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(objectName.isEmpty() ? caption : objectName);
    connect(action, &QAction::triggered, this, [this, text] { qm::TitledMessageBox(this, text); });
    return action;
}

void FormBase::ReportToViewer(const QString& text) {
    qm::showReport(text);
}

namespace qm {

FormBase* home() {
    return forms().load(QStringLiteral("Home"));
}

void showHome(bool normalState) {
    if (FormBase* main = home()) {
        main->Show();
        if (normalState)
            main->setWindowStateValue(0);
    }
}

QString verShort() {
    if (FormBase* main = home()) {
        if (const QLabel* label = main->findChild<QLabel*>(QStringLiteral("VerShort")))
            return label->text();
    }
    return {};
}

} // namespace qm
