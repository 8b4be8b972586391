#pragma once

#include <QString>

// Drive estimate of a centrifugal water pump. Flows in m³/h, heads in m, powers in kW, the pump
// efficiency in percent; g is taken as 9.81 m/s² and water as 1000 kg/m³.
namespace qm {

// Shaft power N = ρ·g·Q·H / η: (H × Q·0.001 × 9.81 × 1000) ÷ (η × 3600 × 0.01).
double CentrifugalShaftPower(double flowM3h, double head, double efficiencyPercent);

// The head (from a known flow) or the flow (from a known head) that a shaft power drives:
// N ÷ ((known × 0.001 × 9.81 × 1000) ÷ (η × 3600 × 0.01)).
double CentrifugalHeadOrFlow(double shaftPower, double knownFlowOrHead, double efficiencyPercent);

// The drive factor of the motor over the shaft power, by the power in kW: up to 22 "1.25", up to 55
// "1.15", above "1"; each bound belongs to the band below it.
QString CentrifugalDriveFactor(double powerKw);

} // namespace qm
