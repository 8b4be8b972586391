#pragma once

#include "common/number_format.h"

#include <QString>

// Numbers read back from texts the hydraulics calculators wrote themselves or have already checked.
namespace qm::hydraulics {

// Such a text always holds a number; one that does not reads as zero.
inline double valueOf(const QString& text) {
    return ParseNumber(text).value_or(0);
}

} // namespace qm::hydraulics
