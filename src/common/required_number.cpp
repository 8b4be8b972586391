#include "common/required_number.h"

#include "common/message_box.h"
#include "common/number_format.h"

#include <QLineEdit>

namespace qm {

std::optional<double> RequireNumber(QWidget* control, const QString& text, const QString& message) {
    if (const std::optional<double> value = ParseNumber(text))
        return value;
    TitledMessageBox(control->window(), message);
    control->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

std::optional<double> RequireNumber(QLineEdit* box, const QString& message) {
    return RequireNumber(box, box->text(), message);
}

} // namespace qm
