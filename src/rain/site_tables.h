#pragma once

#include <QStringList>

#include <span>

// The pick lists of the infiltration and reuse windows: site types with their runoff coefficients,
// soils with their permeability, first-flush depths and safety factors.
namespace qm::rain {

// One site type: its name, the volumetric runoff coefficient ψc and the flow runoff coefficient ψm,
// as the lists show them.
struct SiteRunoff {
    const char* site;
    const char* volumetric;
    const char* flow;
};

// One soil: its name and its permeability K in units of 10⁻⁸ m/s, as the list shows it.
struct SoilPermeability {
    const char* soil;
    const char* permeability;
};

// SiteRunoffTable, 11 rows in list order.
std::span<const SiteRunoff> SiteRunoffTable();
// SoilPermeabilityTable, 12 rows in list order.
std::span<const SoilPermeability> SoilPermeabilityTable();

// The columns of the two tables as list items, row for row.
QStringList siteItems();
QStringList volumetricRunoffItems();
QStringList flowRunoffItems();
QStringList soilItems();
QStringList permeabilityItems();

// First-flush depths in mm: "1" to "10".
QStringList firstFlushDepthItems();
// Safety factors of the infiltration: "0.50" to "0.80" by 0.05.
QStringList infiltrationSafetyFactorItems();
// Units of the rainfall duration: "Min" and "H".
QStringList durationUnitItems();

} // namespace qm::rain
