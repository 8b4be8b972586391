/*
 * Computes the overflow discharge; B = 1 m and H = 1 m give about 1705.3 L/s.
 */
#include "rain/gutter_weir.h"

#include <cmath>

namespace qm::rain {

double gutterWeirDischarge(double widthM, double heightM) {
    return widthM * 385.0 * std::sqrt(19.62) * std::pow(heightM, 3.0 / 2.0);
}

} // namespace qm::rain
