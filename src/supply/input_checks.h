#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace qm {

enum class NumberRule { Any, NotNegative, Positive };

// The number a box holds when it meets `rule`; otherwise `message` in a titled box, the focus back in
// the box, and nothing.
std::optional<double> numberIn(QWidget* window, QLineEdit* box, const QString& message,
                               NumberRule rule = NumberRule::Any);

// Shows `message` and gives `box` the focus; for results that cannot be computed from the inputs.
void refuseInput(QWidget* window, QWidget* box, const QString& message);

} // namespace qm
