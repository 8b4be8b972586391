#include "common/message_box.h"

#include <QLineEdit>

namespace qm {

namespace {
MessageInterceptor& interceptor() {
    static MessageInterceptor hook;
    return hook;
}
} // namespace

void setMessageInterceptor(MessageInterceptor hook) {
    interceptor() = std::move(hook);
}

QMessageBox::StandardButton TitledMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                             QMessageBox::StandardButtons buttons, const QString& title,
                                             QMessageBox::StandardButton defaultButton) {
    const MessageRequest request{title, text, icon, buttons, defaultButton};
    if (interceptor())
        return interceptor()(request);
    QMessageBox box(icon, title, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
