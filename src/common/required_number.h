#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace qm {

// RequireNumber: the number `text` holds; otherwise `message` (titled as every message), the focus
// back in `control`, and nothing.
std::optional<double> RequireNumber(QWidget* control, const QString& text, const QString& message);

// The same for the text a box holds.
std::optional<double> RequireNumber(QLineEdit* box, const QString& message);

} // namespace qm
