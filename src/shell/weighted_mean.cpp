/*
 * Computes the weighted mean of coefficients from text pairs. Reading stops at the first pair with
 * an empty quantity, and the first failure met is returned with the sums reached so far.
 */
#include "shell/weighted_mean.h"

#include "common/number_format.h"

#include <cmath>

namespace qm::tools {

WeightedMean weightedMean(const std::vector<WeightedPair>& pairs) {
    WeightedMean result;
    result.sumProducts = QStringLiteral("0");
    result.sumQuantities = QStringLiteral("0");
    // used counts the accepted pairs. It is also the index of the pair being read, because no pair
    // is skipped before reading stops.
    int used = 0;
    for (const WeightedPair& pair : pairs) {
        if (pair.quantity.isEmpty())
            break;
        const auto coefficient = ParseNumber(pair.coefficient);
        const auto quantity = ParseNumber(pair.quantity);
        if (!coefficient || !quantity) {
            result.status = WeightedMean::Status::NotANumber;
            result.badPair = used;
            return result;
        }
        const double products = ParseNumber(result.sumProducts).value_or(0.0) + *coefficient * *quantity;
        const double quantities = ParseNumber(result.sumQuantities).value_or(0.0) + *quantity;
        // A pair so large that a running sum overflows cannot be used either.
        if (!std::isfinite(products) || !std::isfinite(quantities)) {
            result.status = WeightedMean::Status::NotANumber;
            result.badPair = used;
            return result;
        }
        result.sumProducts = FullPrecision(products);
        result.sumQuantities = FullPrecision(quantities);
        ++used;
    }
    if (used == 0) {
        result.status = WeightedMean::Status::NoPairs;
        return result;
    }
    const double quantities = ParseNumber(result.sumQuantities).value_or(0.0);
    // Example: the pairs (2, 5) and (4, −5) give products 10 and −20 but quantities that sum to 0.
    // They end here with ZeroQuantity, and sumProducts still holds −10.
    if (quantities == 0.0) {
        result.status = WeightedMean::Status::ZeroQuantity;
        return result;
    }
    // Example: the pairs (0.5, 10) and (0.8, 30) give sums 5 + 24 = 29 and 40, so the mean is 29 /
    // 40 = 0.725.
    result.mean = FullPrecision(ParseNumber(result.sumProducts).value_or(0.0) / quantities);
    return result;
}

} // namespace qm::tools
