#pragma once

// Grease interceptor flow and cooling tank volume.
namespace qm::drainage {

// Flow a grease interceptor treats, m³/h: N diners × q (L per diner and meal) × k × Kh × Ks over a
// meal of T hours.
double greaseFlowFromDiners(double diners, double quota, double regional, double hourly, double peak, double hours);

// The same from the dining area A (m²) and the area per seat s (m²): A × q × k × Kh × Ks / (s × T × 1000).
double greaseFlowFromArea(double area, double quota, double regional, double hourly, double peak, double seatArea,
                          double hours);

// Effective volume of a cooling tank, m³: Q × (1 + K × (t1 − t2) / (t2 − tc)), Q the volume of one
// discharge, t1 its inlet temperature, t2 the allowed outlet temperature, tc the cooling water's.
double coolingTankVolume(double discharge, double inlet, double outlet, double coolingWater, double unevenness);

// The defaults each kind of catering establishment writes into the grease interceptor's inputs.
struct EstablishmentDefaults {
    const char* name;
    const char* quota;    // q, L per diner and meal
    const char* regional; // k
    const char* hours;    // T, h
    const char* hourly;   // Kh
    const char* peak;     // Ks
    const char* seatArea; // s, m² per seat
};

inline constexpr EstablishmentDefaults EstablishmentDefaultsTable[] = {
    {"中餐酒楼", "50", "1.0", "4.0", "1.5", "1.5", "1.1"},
    {"快餐店、职工及学生食堂", "25", "1.0", "4.0", "1.5", "1.5", "1.1"},
    {"酒吧、咖啡馆、插座、卡拉ok房", "15", "1.0", "4.0", "1.5", "1.5", "0.85"},
};

inline constexpr const char* RegionalFactors[] = {"1.0", "1.1", "1.2"};
inline constexpr const char* VariationCoefficients[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5"};
inline constexpr const char* SeatAreas[] = {"0.85", "1.0", "1.1", "1.3"};

} // namespace qm::drainage
