/*
 * Input checks shared by the supply windows. A box's text is parsed and tested against a sign
 * rule, and required boxes are tested in order. A refusal shows a titled message and puts the
 * focus back in the box, selecting its text when it is a line edit.
 */
#include "supply/input_checks.h"

#include "common/message_box.h"
#include "common/number_format.h"

#include <QLineEdit>

namespace qm {

std::optional<double> numberIn(QWidget* window, QLineEdit* box, const QString& message, NumberRule rule) {
    const std::optional<double> value = ParseNumber(box->text());
    // Any accepts every parsed number, negatives included; text that does not parse meets no rule.
    const bool meets = value && (rule == NumberRule::Any || (rule == NumberRule::NotNegative && *value >= 0) ||
                                 (rule == NumberRule::Positive && *value > 0));
    if (meets)
        return value;
    refuseInput(window, box, message);
    return std::nullopt;
}

bool requireAll(std::initializer_list<RequiredBox> boxes) {
    for (const RequiredBox& required : boxes)
        if (!RequireInput(required.box, QString::fromUtf8(required.message)))
            return false;
    return true;
}

void refuseInput(QWidget* window, QWidget* box, const QString& message) {
    TitledMessageBox(window, message);
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
}

} // namespace qm
