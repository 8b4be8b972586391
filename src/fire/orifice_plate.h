#pragma once

#include <array>

// The pressure-reducing orifice plate of a fire-water pipe: the velocity in the pipe, the resistance
// coefficient of an orifice of a given bore, and the smallest whole-millimetre bore whose loss stays
// below a required reduction.
namespace qm::fire {

// One pipe size of the orifice-plate window: size label and inner diameter in mm, as the texts shown.
struct OrificePipeSize {
    const char* sizeLabel;
    const char* innerDiameter;
};

// Ordinary steel pipe, DN15 to DN2000, smallest first.
inline constexpr std::array<OrificePipeSize, 30> kOrificePipeSizes{{
    {"DN15", "14.75"},
    {"DN20", "20.25"},
    {"DN25", "26.00"},
    {"DN32", "34.75"},
    {"DN40", "40.00"},
    {"DN50", "52.00"},
    {"DN65", "67.00"},
    {"DN80", "79.50"},
    {"DN100", "105.00"},
    {"DN125", "124.00"},
    {"DN150", "147.00"},
    {"DN200", "198.00"},
    {"DN250", "252.00"},
    {"DN300", "305.00"},
    {"DN350", "357.00"},
    {"DN400", "406.00"},
    {"DN450", "458"},
    {"DN500", "509"},
    {"DN600", "610"},
    {"DN700", "700"},
    {"DN800", "800"},
    {"DN900", "900"},
    {"DN1000", "1000"},
    {"DN1200", "1200"},
    {"DN1300", "1300"},
    {"DN1400", "1400"},
    {"DN1500", "1500"},
    {"DN1600", "1600"},
    {"DN1800", "1800"},
    {"DN2000", "2000"},
}};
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
