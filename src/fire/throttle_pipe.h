#pragma once

#include <optional>
#include <span>

// The throttle pipe of a fire-water pipe: a length of smaller pipe that takes off pressure by its head
// loss. The velocity in it is firePipeVelocity (orifice_plate.h).
namespace qm::fire {

// Head loss of a throttle pipe of length L (m) and inner diameter D (mm) at the velocity v (m/s), mH2O:
// friction L·0.00107·v²/(D/1000)^1.3 plus the local loss 0.7·v²/19.6.
double throttlePipeLoss(double lengthM, double innerDiameterMm, double velocity);

struct ThrottlePipeChoice {
    int row;         // position in the inner diameters searched
    double velocity; // its velocity, m/s, as its full-precision text reads back
};

// The first of `innerDiametersMm` (smallest size first) whose loss at the flow lies strictly below the
// required reduction; each loss is worked with the velocity as its full-precision text reads back.
// Nothing when no size qualifies.
std::optional<ThrottlePipeChoice> smallestThrottlePipe(double flowLps, double lengthM, double reduction,
                                                       std::span<const double> innerDiametersMm);

} // namespace qm::fire
