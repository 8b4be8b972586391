#pragma once

#include <span>

// Free-air delivery of a compressor that charges a pipe network from an initial to a final pressure.
namespace qm {

// A size of the length table and the diameter its volume uses: the nominal size itself, in m.
struct CompressorPipeSize {
    const char* label;
    double diameterM;
};

// DN25 to DN150, in the order of the length boxes.
std::span<const CompressorPipeSize> CompressorPipeSizes();

// The volume in m³ of the lengths in m, one per size above: Σ L·(d/2)²·π with π as 3.14159265.
double CompressorPipeVolume(std::span<const double> lengthsM);

// Delivery in m³/min: (V·(P2 − P1)·60) ÷ (Patm·(T·60)), pressures in MPa, T in min.
double CompressorDelivery(double volumeM3, double initialPressure, double finalPressure, double atmosphericPressure,
                          double chargingMinutes);

} // namespace qm
