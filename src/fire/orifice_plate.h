#pragma once

// The pressure-reducing orifice plate of a fire-water pipe: the velocity in the pipe, the resistance
// coefficient of an orifice of a given bore, and the smallest whole-millimetre bore whose loss stays
// below a required reduction.
namespace qm::fire {

// The window lists the catalogue's ordinary steel pipe sizes (SteelPipeSizeTable, DN15 to DN2000) and
// opens on this row of them.
inline constexpr int kOrificeDefaultSizeRow = 8; // DN100

// Mean velocity in a pipe of inner diameter D (mm) at the flow Q (L/s), m/s, with the circle
// constant 3.14159265 of the design tables.
double firePipeVelocity(double flowLps, double innerDiameterMm);

// Resistance coefficient of an orifice of bore d in a pipe of inner diameter D (both mm):
// (1.75·(D/d)²·(1.1 − (d/D)²)/(1.175 − (d/D)²) − 1)². It falls as d grows and is 0 at d = D.
double orificeResistance(double boreMm, double innerDiameterMm);

// Head loss of a resistance coefficient ζ at the velocity v: ζ·v²/19.6, mH2O.
double orificeHeadLoss(double resistance, double velocity);

// Resistance coefficient an orifice needs for the head loss H (mH2O) at the velocity v: H·2·9.8/v².
double requiredOrificeResistance(double headLoss, double velocity);

// The smallest whole-millimetre bore d = 1, 2, … with d + 1 ≤ D whose coefficient lies strictly below
// `requiredResistance`; the whole-number part of D when none does.
int orificeBoreFor(double requiredResistance, double innerDiameterMm);

} // namespace qm::fire
