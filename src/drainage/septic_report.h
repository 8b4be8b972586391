#pragma once

#include <QString>

namespace qm::drainage {

// The one-line report of both septic tank calculators, from the texts as the window shows them;
// `tankVolume` is the chosen type's effective volume (empty when no type is chosen).
QString septicTankReport(const QString& buildingType, const QString& sewageQuota, const QString& drainageForm,
                         const QString& stayHours, const QString& cleaningDays, const QString& users,
                         const QString& tankVolume);

} // namespace qm::drainage
