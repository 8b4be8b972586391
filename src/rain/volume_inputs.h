#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QComboBox;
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

// The inputs both windows read first, each of which must be a number: the return period, the
// catchment area when one is given, the duration, and with an area the volumetric runoff coefficient,
// in that order. Gives the duration, or nothing once one has been refused.
std::optional<double> checkStormInputs(QLineEdit* period, QLineEdit* area, QLineEdit* duration, QComboBox* volumetric);

// The storm of the window's province and city for `period` years over `minutes`, from the shared
// storm service, written as q into `intensity` and in mm/h into `mmPerHour`. Gives q as shown, or
// nothing once the service or a result box has told the user why not.
std::optional<double> writeStormIntensity(const QComboBox* provinces, const QComboBox* cities, const QString& period,
                                          const QString& minutes, QLineEdit* intensity, QLineEdit* mmPerHour);

} // namespace qm::rain
