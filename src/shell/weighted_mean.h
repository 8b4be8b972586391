#pragma once

#include <QString>

#include <vector>

namespace qm::tools {

// One pair of the weighted-coefficient list, as the grid holds it.
struct WeightedPair {
    QString coefficient;
    QString quantity;
};

struct WeightedMean {
    enum class Status {
        Ok,
        NoPairs,      // the first pair has no quantity: nothing to weigh
        ZeroQuantity, // the quantities add up to zero
        NotANumber,   // a used pair holds a text that is no number, or one too large to sum
    };
    Status status = Status::Ok;
    int badPair = -1;      // index of the pair that is no number
    QString sumProducts;   // Σ coefficient × quantity, as shown
    QString sumQuantities; // Σ quantity, as shown
    QString mean;          // sumProducts / sumQuantities, as shown
};

// Weighted mean of coefficients: Σ(coefficient × quantity) / Σ quantity over the pairs up to the first
// one with an empty quantity. The running sums are carried as their full-precision texts (15
// significant digits), each re-read for the next pair, and the mean is written in full precision.
WeightedMean weightedMean(const std::vector<WeightedPair>& pairs);

} // namespace qm::tools
