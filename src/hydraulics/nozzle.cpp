/*
 * Scales a rated nozzle value by √(design/rated pressure); for example 2·√(0.12/0.3) ≈ 1.265.
 */
#include "hydraulics/nozzle.h"

#include <cmath>

namespace qm {

double NozzleValueAtPressure(double ratedValue, double ratedPressure, double designPressure) {
    const double ratio = designPressure / ratedPressure;
    return ratedValue * std::pow(ratio, 0.5);
}

} // namespace qm
