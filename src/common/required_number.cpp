/*
 * Reads a required number from a control's text, leaving refusal and messaging to numberOrRefuse.
 */
#include "common/required_number.h"

#include "common/input_checks.h"

#include <QLineEdit>

namespace qm {

std::optional<double> RequireNumber(QWidget* control, const QString& text, const QString& message) {
    // The control's own top-level window goes along with the control.
    return numberOrRefuse(control->window(), control, text, message);
}

std::optional<double> RequireNumber(QLineEdit* box, const QString& message) {
    return RequireNumber(box, box->text(), message);
}

} // namespace qm
