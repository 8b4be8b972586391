#pragma once

#include <array>

// Sprinkler head flow and head spacing: the flow of one head from its flow coefficient and working
// pressure, and the spacing that gives each head the floor area its flow can wet at the design density.
namespace qm::fire {

// One hazard class of the sprinkler window's list and its design density in L/min·m².
struct SprinklerHazardClass {
    const char* name;
    const char* density; // "" for the class whose density the user types
};

// The hazard classes in list order; the last one leaves the density to the user.
inline constexpr std::array<SprinklerHazardClass, 6> kSprinklerHazardClasses{{
    {"轻危险级", "4"},
    {"中危险级I级", "6"},
    {"中危险级II级", "8"},
    {"严重危险级I级", "12"},
    {"严重危险级II级", "16"},
    {"手工填写", ""},
}};
inline constexpr int kManualDensityClass = 5;

// Head flow q = K·√(10·P), L/min, with K the flow coefficient and P the working pressure in MPa.
double sprinklerHeadFlow(double k, double pressureMPa);

// Square layout: the side of the square one head serves, √(q / I), m.
double squareHeadSpacing(double flowLpm, double densityLpmPerM2);

// Corridor layout: the radius of the circle one head serves, √(q / (3.14159·I)), m.
double corridorServedRadius(double flowLpm, double densityLpmPerM2);

// Corridor layout: the chord of that circle that covers the full corridor width w,
// 2·√(q / (3.14159·I) − (w/2)²), m. A width whose half reaches the radius gives 0.
double corridorHeadSpacing(double flowLpm, double densityLpmPerM2, double corridorWidth);

} // namespace qm::fire
