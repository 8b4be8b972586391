#pragma once

#include "common/number_format.h"

#include <QString>

#include <cmath>

namespace qm::hotwater {

// A value passed on through a box as its full-precision text, and the number that text reads back as.
struct Carried {
    QString text;
    double value;
};

// An infinite or undefined value clears `finite` and carries zero.
inline Carried carry(double value, bool& finite) {
    if (!std::isfinite(value)) {
        finite = false;
        return {QString(), 0.0};
    }
    const QString text = FullPrecision(value);
    return {text, ParseNumber(text).value_or(0.0)};
}

} // namespace qm::hotwater
