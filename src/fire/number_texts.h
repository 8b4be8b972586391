#pragma once

#include "common/number_format.h"

#include <QString>

#include <cmath>

// Numbers read back from texts the fire calculators wrote themselves.
namespace qm::fire {

// A text written by the program holds a number; one that does not (an empty result text) reads as
// NaN, so that the calculation stops on it instead of going on with zero.
inline double valueOf(const QString& text) {
    return ParseNumber(text).value_or(NAN);
}

// A result as a later step reads it back from its full-precision text.
inline double shown(double value) {
    return ParseNumber(FullPrecision(value)).value_or(value);
}

} // namespace qm::fire
