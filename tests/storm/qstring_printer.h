#pragma once

#include <QString>

#include <ostream>

// Shows QString values in the failures of the calculation tests.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
