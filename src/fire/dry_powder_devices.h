#pragma once

#include <QString>

// Dry-powder extinguishing devices: how many devices of a given powder charge a protected volume
// (or area) needs at a design concentration (or application rate), and how much they actually cover.
namespace qm::fire {

// The smallest whole number not below x: x rounded to the nearest whole number (halves to the even
// neighbour), plus one when that lies below x.
double wholeDevicesNotBelow(double x);

// The count and the covered volume or area as the window shows them: the count as a whole number,
// the cover n × m / c in full precision. `extentM` is the protected volume (m3) or area (m2), `chargeKg`
// the powder charge of one device (> 0), `rate` the design concentration (kg/m3) or rate (kg/m2, > 0).
struct DryPowderDevices {
    bool outOfRange = false; // a result too large to show; no texts then
    QString count;
    QString covered;
};
DryPowderDevices configureDryPowderDevices(double extentM, double chargeKg, double rate);

} // namespace qm::fire
