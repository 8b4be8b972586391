#pragma once

#include "common/number_format.h"

#include <QString>

// Numbers read from the insulation lists and from the texts the calculation writes.
namespace qm::insulation {

// The number a list item or written text spells; one that spells none reads as zero.
inline double valueOf(const QString& text) {
    return ParseNumber(text).value_or(0);
}

// A value as a result box keeps it: rounded to 15 significant digits.
inline double kept(double value) {
    return ParseNumber(FullPrecision(value)).value_or(0);
}

} // namespace qm::insulation
