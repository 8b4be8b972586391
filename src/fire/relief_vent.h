#pragma once

#include <QString>

// The pressure-relief vent of a gas-flooded zone: the vent area from the average discharge rate,
// and the discharge rate of a given filled mass of agent.
namespace qm::fire {

// F = k × Q / √(1000 × P) in m2: vent coefficient k, discharge rate Q in kg/s, allowable pressure of
// the zone's structure P in kPa (P > 0).
double reliefVentArea(double ventCoefficient, double dischargeRateKgPerS, double structurePressureKPa);

// Q = m / (t × (1 + p / 100)) in kg/s: the filled mass m in kg includes the pipe-network surplus of
// p %, discharged over t s (t > 0, p > −100).
double filledMassDischargeRate(double filledMassKg, double dischargeTimeS, double surplusPercent);

enum class ReliefVentFault {
    None,
    SurplusNotAboveMinus100, // the rate's denominator is zero or negative
    PressureNotPositive,     // no square root of the structure pressure
    OutOfRange,              // a result too large to show
};

// The two texts of the vent check: the rate with the mask "0.0000", and the area computed from that
// rounded rate, mask "0.0000". Empty texts when `fault` is set.
struct ReliefVentCheck {
    ReliefVentFault fault = ReliefVentFault::None;
    QString dischargeRate;
    QString ventArea;
};
ReliefVentCheck checkReliefVent(double filledMassKg, double dischargeTimeS, double surplusPercent,
                                double ventCoefficient, double structurePressureKPa);

} // namespace qm::fire
