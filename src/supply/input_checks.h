#pragma once

#include <QString>

#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace qm {

enum class NumberRule { Any, NotNegative, Positive };

// The number a box holds when it meets `rule`; otherwise `message` in a titled box, the focus back in
// the box, and nothing.
std::optional<double> numberIn(QWidget* window, QLineEdit* box, const QString& message,
                               NumberRule rule = NumberRule::Any);

// A box that must not be empty, and what to say when it is (UTF-8).
struct RequiredBox {
    QLineEdit* box;
    const char* message;
};

// Each box in turn must hold text: the first empty one is asked for with its message (RequireInput)
// and false returned.
bool requireAll(std::initializer_list<RequiredBox> boxes);

// Shows `message` and gives `box` the focus; for results that cannot be computed from the inputs.
void refuseInput(QWidget* window, QWidget* box, const QString& message);

} // namespace qm
