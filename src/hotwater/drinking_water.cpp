/*
 * The piped drinking-water formulas: a table of taps in use for small counts and, beyond it, the
 * probability estimate.
 */
#include "hotwater/drinking_water.h"

#include <cmath>

namespace qm::hotwater {

std::optional<int> tapsInUseFromTable(double taps) {
    if (taps == 1)
        return 1;
    if (taps == 2)
        return 2;
    // Any count up to 8 gives 3, zero and fractions included.
    if (taps <= 8)
        return 3;
    if (taps <= 24)
        return 4;
    return std::nullopt;
}

double tapUseProbability(double alpha, double persons, double quota, double tapFlow, double taps) {
    return ((alpha * persons) * quota) / (tapFlow * (taps * 1800));
}

double tapsInUseEstimate(double probability, double taps) {
    // For example p = 0.1 and n = 30 give 3 + 2.33·√2.7 ≈ 6.83.
    return probability * taps + 2.33 * std::sqrt((1 - probability) * (taps * probability));
}

} // namespace qm::hotwater
