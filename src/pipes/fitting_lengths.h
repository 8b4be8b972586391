#pragma once

#include <array>

// Equivalent pipe length in m of one threaded fitting or valve with the connection "无凹口螺纹", by
// fitting and nominal size; values are texts as tabulated.
namespace qm {

constexpr int kFittingSizeCount = 11;

struct FittingLengthRow {
    const char* fitting;
    std::array<const char*, kFittingSizeCount> lengths; // DN15 … DN150
};

extern const std::array<const char*, kFittingSizeCount> kFittingSizeLabels;
extern const std::array<FittingLengthRow, 7> EquivalentLengthTable;

// Connection kinds and the factor each applies to the tabulated length.
struct FittingConnection {
    const char* name;
    const char* factor;
};
extern const std::array<FittingConnection, 2> kFittingConnections;

} // namespace qm
