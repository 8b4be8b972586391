/*
 * Works out the head loss of a throttle pipe, and searches the given sizes in order for the first
 * whose loss falls below the required reduction.
 */
#include "fire/throttle_pipe.h"

#include "common/number_format.h"
#include "fire/number_texts.h"
#include "fire/orifice_plate.h"

#include <cmath>

namespace qm::fire {

double throttlePipeLoss(double lengthM, double innerDiameterMm, double velocity) {
    const double velocitySquared = velocity * velocity;
    return lengthM * 0.00107 * velocitySquared / std::pow(innerDiameterMm / 1000, 1.3) +
           velocitySquared * 0.7 / 19.6;
}

std::optional<ThrottlePipeChoice> smallestThrottlePipe(double flowLps, double lengthM, double reduction,
                                                       std::span<const double> innerDiametersMm) {
    for (std::size_t row = 0; row < innerDiametersMm.size(); ++row) {
        // The velocity passes through its full-precision text before the loss is worked out, so
        // the velocity returned is exactly the one that was checked.
        const double velocity = valueOf(FullPrecision(firePipeVelocity(flowLps, innerDiametersMm[row])));
        if (throttlePipeLoss(lengthM, innerDiametersMm[row], velocity) < reduction)
            return ThrottlePipeChoice{static_cast<int>(row), velocity};
    }
    return std::nullopt;
}

} // namespace qm::fire
