#pragma once

#include <QString>

namespace qm::drainage {

// A text of the compiled-in tables (UTF-8 literals) as the windows show it.
inline QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace qm::drainage
