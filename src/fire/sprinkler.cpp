#include "fire/sprinkler.h"

#include <algorithm>
#include <cmath>

namespace qm::fire {

namespace {
// The circle constant of the corridor formulas, as the design tables use it.
constexpr double kPi = 3.14159;
} // namespace

double sprinklerHeadFlow(double k, double pressureMPa) {
    return k * std::sqrt(10 * pressureMPa);
}

double squareHeadSpacing(double flowLpm, double densityLpmPerM2) {
    return std::sqrt(flowLpm / densityLpmPerM2);
}

double corridorServedRadius(double flowLpm, double densityLpmPerM2) {
    return std::sqrt(flowLpm / (kPi * densityLpmPerM2));
}

double corridorHeadSpacing(double flowLpm, double densityLpmPerM2, double corridorWidth) {
    const double halfWidth = corridorWidth / 2;
    // At a half width equal to the radius the difference may come out a rounding step below zero.
    return 2 * std::sqrt(std::max(0.0, flowLpm / (kPi * densityLpmPerM2) - halfWidth * halfWidth));
}

} // namespace qm::fire
