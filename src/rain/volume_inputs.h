#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QLineEdit;

// Reading and writing the numbers of the infiltration and reuse windows.
namespace qm::rain {

// The message shown when a result would not be a finite number.
QString resultOutOfRange();

// The number a box shows now, for a later step to compute with; nothing when it shows none.
std::optional<double> shownNumber(const QLineEdit* box);

// Writes `value` with `mask` (full precision for an empty mask). A value that is not finite writes
// nothing, says so and gives false.
bool writeResult(QLineEdit* box, double value, QStringView mask);

} // namespace qm::rain
