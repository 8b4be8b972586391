#pragma once

#include <optional>

// Septic tank sizing: the sewage and sludge volumes of the design-code formula and of the standard
// atlas, the choice of the smallest standard tank type that holds them, and the persons a type serves.
namespace qm::drainage {

struct SepticTankType {
    int number;
    int volume; // effective volume, m³
};

// The 13 standard septic tank types, smallest first.
inline constexpr SepticTankType SepticTankTypeTable[] = {
    {1, 2},
    {2, 4},
    {3, 6},
    {4, 9},
    {5, 12},
    {6, 16},
    {7, 20},
    {8, 25},
    {9, 30},
    {10, 40},
    {11, 50},
    {12, 75},
    {13, 100},
};
inline constexpr int kSepticTankTypeCount = 13;

// Sewage volume in m³: N users × α × q (L per person and day) × tw (hours) / 24000.
double septicSewageVolume(double users, double alpha, double quota, double stayHours);

// Sludge volume in m³ by the design-code formula: N × 1.2 × α × qn (L per person and day) × T (days)
// × 0.05 × 0.8 / 100.
double codeSludgeVolume(double users, double alpha, double sludgeQuota, double cleaningDays);

// Volume in m³ one person needs by the design-code formula (sewage and sludge).
double codeVolumePerPerson(double alpha, double quota, double stayHours, double sludgeQuota, double cleaningDays);

// Sludge volume in m³ by the standard atlas: s (m³ per person and day) × N × α × T (days) × 1.2.
double atlasSludgeVolume(double sludgeFactor, double users, double alpha, double cleaningDays);

// Volume in m³ one person needs by the standard atlas: 10⁻⁵ × α × (q × 4.17 × tw + s × 120000 × T).
double atlasVolumePerPerson(double alpha, double quota, double stayHours, double sludgeFactor, double cleaningDays);

// The position in SepticTankTypeTable of the smallest type whose volume is at least `volume`;
// nothing when the volume exceeds the largest type.
std::optional<int> smallestTypeHolding(double volume);

// The whole number of persons a tank of `typeVolume` m³ serves at `volumePerPerson` m³ each;
// nothing when the per-person volume is not positive.
std::optional<double> personsServed(double typeVolume, double volumePerPerson);

// The share of sludge in the total above which the atlas caps it, for totals up to 25 m³.
inline constexpr double kAtlasSludgeShareCap = 0.7;
inline constexpr double kAtlasCappedTotalLimit = 25.0;
// The sewage share of a capped tank (the total is the sewage volume divided by it).
inline constexpr double kAtlasCappedSewageShare = 0.3;

} // namespace qm::drainage
