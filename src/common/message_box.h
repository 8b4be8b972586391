#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace qm {

inline const QString kProductTitle = QStringLiteral("Quillmere");

// A message box as the user sees it: title, text, icon and buttons.
struct MessageRequest {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The button Enter presses; NoButton leaves the choice to the box.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// TitledMessageBox: every message carries the product name as its title. Returns the button pressed.
QMessageBox::StandardButton TitledMessageBox(QWidget* parent, const QString& text,
                                             QMessageBox::Icon icon = QMessageBox::NoIcon,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             const QString& title = kProductTitle,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A yes/no question; true when the user answers yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& title = kProductTitle);

// RequireInput: an empty required box stops the calculation with `message`, and gets the focus back.
// Returns true when the box holds text.
bool RequireInput(QLineEdit* box, const QString& message);

// Tests answer message boxes without a modal loop: while set, the interceptor receives each request
// and returns the button the "user" pressed.
using MessageInterceptor = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
void setMessageInterceptor(MessageInterceptor interceptor);

} // namespace qm
