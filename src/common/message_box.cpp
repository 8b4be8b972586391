#include "common/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

namespace {
MessageInterceptor& interceptor() {
    static MessageInterceptor hook;
    return hook;
}
// Room the box's frame, margins and button row take beside its text.
constexpr int kBoxChrome = 140;

QRect freeScreenArea(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The text's height as a message box sets it, at the widest a message box lets a line be.
int textHeight(const QString& text, const QRect& area) {
    const QFontMetrics fm(QApplication::font("QMessageBox"));
    const int widest = qMin(area.width(), 1000) - kBoxChrome;
    return fm.boundingRect(QRect(0, 0, qMax(widest, 100), 0), Qt::TextWordWrap | Qt::TextExpandTabs, text).height();
}

QPixmap messageIcon(const QWidget* box, QMessageBox::Icon icon) {
    QStyle::StandardPixmap kind = QStyle::SP_MessageBoxInformation;
    if (icon == QMessageBox::Warning)
        kind = QStyle::SP_MessageBoxWarning;
    else if (icon == QMessageBox::Critical)
        kind = QStyle::SP_MessageBoxCritical;
    else if (icon == QMessageBox::Question)
        kind = QStyle::SP_MessageBoxQuestion;
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return box->style()->standardIcon(kind, nullptr, box).pixmap(size, size);
}

std::unique_ptr<QDialog> scrollingBox(QWidget* parent, const MessageRequest& request, const QRect& area) {
    auto box = std::make_unique<QDialog>(parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setWindowTitle(request.title);
    auto* column = new QVBoxLayout(box.get());
    auto* row = new QHBoxLayout;
    column->addLayout(row, 1);
    if (request.icon != QMessageBox::NoIcon) {
        auto* icon = new QLabel(box.get());
        icon->setPixmap(messageIcon(box.get(), request.icon));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    auto* text = new QLabel(request.text);
    text->setObjectName(QStringLiteral("qt_msgbox_label"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setContentsMargins(4, 4, 4, 4);
    auto* scroller = new QScrollArea(box.get());
    scroller->setWidget(text);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(scroller, 1);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(request.buttons)), Qt::Horizontal, box.get());
    QObject::connect(buttons, &QDialogButtonBox::clicked, box.get(), [dialog = box.get(), buttons](QAbstractButton* button) {
        dialog->done(int(buttons->standardButton(button)));
    });
    column->addWidget(buttons);
    if (request.defaultButton != QMessageBox::NoButton) {
        if (QPushButton* chosen = buttons->button(QDialogButtonBox::StandardButton(int(request.defaultButton))))
            chosen->setDefault(true);
    }
    const int width = qMin(text->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width() + 60,
                           area.width() - 40);
    const int height = area.height() - 80;
    box->resize(width, height);
    QRect placed(QPoint(0, 0), box->size());
    placed.moveCenter(area.center());
    box->move(placed.topLeft());
    return box;
}

} // namespace

std::unique_ptr<QDialog> makeMessageBox(QWidget* parent, const MessageRequest& request) {
    const QRect area = freeScreenArea(parent);
    if (textHeight(request.text, area) + kBoxChrome > area.height())
        return scrollingBox(parent, request, area);
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text, request.buttons, parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    return box;
}

void setMessageInterceptor(MessageInterceptor hook) {
    interceptor() = std::move(hook);
}

QMessageBox::StandardButton TitledMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                             QMessageBox::StandardButtons buttons, const QString& title,
                                             QMessageBox::StandardButton defaultButton) {
    const MessageRequest request{title, text, icon, buttons, defaultButton};
    if (interceptor())
        return interceptor()(request);
    const std::unique_ptr<QDialog> box = makeMessageBox(parent, request);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
    return TitledMessageBox(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, title) ==
           QMessageBox::Yes;
}

bool RequireInput(QLineEdit* box, const QString& message) {
    if (!box->text().isEmpty())
        return true;
    TitledMessageBox(box->window(), message);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace qm
