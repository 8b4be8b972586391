#pragma once

#include "common/number_format.h"

#include <QString>

// Numbers read back from texts the supply calculators or the fixture table wrote.
namespace qm::supply {

// Such a text holds a number; any other counts from its leading digits.
inline double valueOf(const QString& text) {
    return Val(text);
}

} // namespace qm::supply
