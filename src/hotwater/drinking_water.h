#pragma once

#include <array>
#include <optional>

namespace qm::hotwater {

// A building type of a piped drinking-water system, with the daily quota per person (L) and the
// empirical coefficient α that choosing it writes, as the texts the window shows.
struct DrinkingWaterBuilding {
    const char* type;
    const char* quota;
    const char* alpha;
};

inline constexpr std::array<DrinkingWaterBuilding, 5> DrinkingWaterBuildingTable{{
    {"住宅楼", "2.5", "0.22"},
    {"办公楼", "2", "0.27"},
    {"教学楼", "2", "0.45"},
    {"旅馆", "3", "0.15"},
    {"医院", "3", "0.15"},
}};

// Taps in use for small tap counts (up to 24); nothing when the count needs the probability formula.
std::optional<int> tapsInUseFromTable(double taps);

// Probability that one tap is in use: p = α·N·qd / (q0 · n · 1800).
double tapUseProbability(double alpha, double persons, double quota, double tapFlow, double taps);

// Taps in use before rounding up: m = p·n + 2.33·√((1 − p)·n·p).
double tapsInUseEstimate(double probability, double taps);

} // namespace qm::hotwater
