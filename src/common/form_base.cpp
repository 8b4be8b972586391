#include "common/form_base.h"

#include "common/calculator_launcher.h"
#include "common/form_registry.h"
#include "common/message_box.h"
#include "common/report_viewer.h"
#include "common/twips.h"
#include "common/window_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegion>

namespace {

// On a control that lost its Tab stop for lying out of sight: the focus policy it had.
const char* const kPolicyInSight = "quillmere_policyInSight";
// On a control that Tab reaches wherever it lies.
const char* const kTabStopOutOfSight = "quillmere_tabStopOutOfSight";

QRect rectIn(const QWidget* window, const QWidget* w) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Whether some part of `control` shows in `window`: its rectangle cut by that of every control
// around it, less what the controls stacked above it at each level cover.
bool inSight(const QWidget* control, const QWidget* window) {
    QRegion seen(rectIn(window, control));
    for (const QWidget* w = control; w != window && !seen.isEmpty(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        seen &= rectIn(window, parent);
        const QObjectList& stack = parent->children();
        for (qsizetype i = stack.indexOf(const_cast<QWidget*>(w)) + 1; i < stack.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(stack[i]);
            if (above && !above->isWindow() && above->isVisibleTo(window) &&
                !above->testAttribute(Qt::WA_TransparentForMouseEvents))
                seen -= rectIn(window, above);
        }
    }
    return !seen.isEmpty();
}

// The policy of a control out of sight: the one it has in sight, without the Tab stop.
Qt::FocusPolicy outOfSight(Qt::FocusPolicy inSight) {
    return Qt::FocusPolicy(inSight & ~Qt::TabFocus);
}

void forgetWithheldPolicy(QWidget* control) {
    control->setProperty(kPolicyInSight, QVariant());
}

} // namespace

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
    qm::placeFrameAt(this, topLeft);
}

void FormBase::placeInCorner(Qt::Corner corner) {
    adjustSize();
    placeAt(qm::placedInCorner(corner, qm::frameOf(this), qm::freeAreaOf(this)));
    qm::keepFrameInCorner(this, corner);
}

void FormBase::Show() {
    if (!isVisible()) {
        // The frame, title bar included, wholly on the screens' free area: centred at the first showing,
        // else where it was given or left. A window taller or wider than the area starts at its top left.
        // The window manager frames the window once it is shown, from the place of the frame given here.
        if (!placed_)
            adjustSize();
        qm::Frame frame = qm::frameOf(this);
        const qm::FreeArea area = qm::freeAreaOf(this);
        if (placed_) {
            qm::placeFrameAt(this, qm::placedInSight(frame, area));
        } else {
            QRect centred = frame.rect();
            centred.moveCenter(area.rect.center());
            frame.topLeft = centred.topLeft();
            qm::placeFrameAt(this, qm::placedInside(frame, area));
        }
        placed_ = true;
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

void FormBase::keepTabStopOutOfSight(QWidget* control) {
    control->setProperty(kTabStopOutOfSight, true);
}

void FormBase::withholdUnseenTabStops() {
    const auto controls = client_->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (!control->isVisibleTo(this))
            continue;
        const QVariant inSightPolicy = control->property(kPolicyInSight);
        if (inSightPolicy.isValid()) {
            if (control->focusPolicy() == outOfSight(Qt::FocusPolicy(inSightPolicy.toInt()))) {
                if (!inSight(control, this))
                    continue;
                control->setFocusPolicy(Qt::FocusPolicy(inSightPolicy.toInt()));
                forgetWithheldPolicy(control);
                continue;
            }
            // The window set a policy of its own meanwhile: that one is judged afresh.
            forgetWithheldPolicy(control);
        }
        if (!(control->focusPolicy() & Qt::TabFocus) || control->property(kTabStopOutOfSight).toBool() ||
            inSight(control, this))
            continue;
        // A click cannot reach it either, so what remains of its policy never comes into play.
        control->setProperty(kPolicyInSight, int(control->focusPolicy()));
        control->setFocusPolicy(outOfSight(control->focusPolicy()));
    }
}

void FormBase::showEvent(QShowEvent* event) {
    // Before the window is activated, which gives the focus to the first Tab stop if no control has it.
    withholdUnseenTabStops();
    QMainWindow::showEvent(event);
}

bool FormBase::focusNextPrevChild(bool next) {
    // Controls move and hide as the window works: where each lies is judged at each Tab.
    withholdUnseenTabStops();
    return QMainWindow::focusNextPrevChild(next);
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
