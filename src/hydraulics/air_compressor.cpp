/*
 * Computes a compressor's free-air delivery. A fixed table of nine sizes supplies the diameters,
 * the lengths are summed into a network volume, and the delivery divides the volume times the
 * pressure rise by the atmospheric pressure times the charging time.
 */
#include "hydraulics/air_compressor.h"

#include <cstddef>

namespace qm {

namespace {

constexpr double kPi = 3.14159265;

constexpr CompressorPipeSize kSizes[] = {
    {"DN25", 0.025},
    {"DN32", 0.032},
    {"DN40", 0.04},
    {"DN50", 0.05},
    {"DN70", 0.07},
    {"DN80", 0.08},
    {"DN100", 0.1},
    {"DN125", 0.125},
    {"DN150", 0.15},
};

} // namespace

std::span<const CompressorPipeSize> CompressorPipeSizes() { return kSizes; }

double CompressorPipeVolume(std::span<const double> lengthsM) {
    double volume = 0;
    // Lengths beyond the nine sizes are ignored, and a shorter span sums only the sizes it covers.
    for (std::size_t i = 0; i < lengthsM.size() && i < std::size(kSizes); ++i) {
        const double radius = kSizes[i].diameterM / 2.0;
        volume += lengthsM[i] * (radius * radius * kPi);
    }
    return volume;
}

double CompressorDelivery(double volumeM3, double initialPressure, double finalPressure, double atmosphericPressure,
                          double chargingMinutes) {
    // The two factors of 60 cancel. For example, V 1, P1 0, P2 0.04, Patm 0.1 and T 10 give 2.4 ÷
    // 60 = 0.04 m³/min.
    const double a = volumeM3 * (finalPressure - initialPressure) * 60;
    const double b = atmosphericPressure * (chargingMinutes * 60);
    return a / b;
}

} // namespace qm
