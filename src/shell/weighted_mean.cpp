#include "shell/weighted_mean.h"

#include "common/number_format.h"

namespace qm::tools {

WeightedMean weightedMean(const std::vector<WeightedPair>& pairs) {
    WeightedMean result;
    result.sumProducts = QStringLiteral("0");
    result.sumQuantities = QStringLiteral("0");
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
        result.sumProducts = FullPrecision(ParseNumber(result.sumProducts).value_or(0.0) + *coefficient * *quantity);
        result.sumQuantities = FullPrecision(ParseNumber(result.sumQuantities).value_or(0.0) + *quantity);
        ++used;
    }
    if (used == 0) {
        result.status = WeightedMean::Status::NoPairs;
        return result;
    }
    const double quantities = ParseNumber(result.sumQuantities).value_or(0.0);
    if (quantities == 0.0) {
        result.status = WeightedMean::Status::ZeroQuantity;
        return result;
    }
    result.mean = FullPrecision(ParseNumber(result.sumProducts).value_or(0.0) / quantities);
    return result;
}

} // namespace qm::tools
