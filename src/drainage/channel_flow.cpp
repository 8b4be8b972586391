/*
 * Computes flow area and wetted perimeter for each channel form; callers divide area by perimeter
 * to get the hydraulic radius that manningVelocity uses.
 */
#include "drainage/channel_flow.h"

#include <cmath>

namespace qm::drainage {

ChannelSection channelSection(ChannelForm form, double width, double depth, double sideSlope) {
    switch (form) {
    case ChannelForm::RectangularFull:
        return {width * depth, 2 * width + 2 * depth};
    case ChannelForm::RectangularPartFull:
        return {width * depth, width + 2 * depth};
    case ChannelForm::TrapezoidPartFull:
        break;
    }
    // Trapezoid example: B=0.4, H=0.3 and m=1 give an area of 0.21 and a perimeter of
    // 0.4+0.6·√2≈1.249.
    return {(width + sideSlope * depth) * depth, width + 2 * depth * std::sqrt(sideSlope * sideSlope + 1)};
}

double manningVelocity(double slope, double hydraulicRadius, double roughness) {
    return std::pow(slope, 0.5) * std::pow(hydraulicRadius, 2.0 / 3.0) / roughness;
}

} // namespace qm::drainage
