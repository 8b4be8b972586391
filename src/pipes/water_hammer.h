#pragma once

#include <span>

// Water-hammer pressure rise of a sudden stop of the flow (Joukowsky), and the pipes of the water
// hammer calculator: three materials with the elastic modulus of the wall and their sizes.
namespace qm::hammer {

struct HammerMaterial {
    const char* name;
    const char* modulusPa; // elastic modulus of the wall in Pa, every digit written out
};

inline constexpr HammerMaterial HammerMaterials[] = {
    {"钢管", "206000000000"},
    {"铸铁管", "98000000000"},
    {"钢丝网骨架PE复合管1.6MPa", "65000000000"},
};
inline constexpr int kHammerMaterialCount = static_cast<int>(std::size(HammerMaterials));

// One row of HammerPipeTable: size label, inner diameter and wall thickness in mm, as stored texts.
struct HammerPipeRow {
    const char* size;
    const char* innerMm;
    const char* wallMm;
};

// The rows of material 0 to 2, smallest size first; empty for any other index.
std::span<const HammerPipeRow> hammerPipeRows(int material);

// Bulk modulus of water in Pa.
inline constexpr double kWaterBulkModulus = 2.1e9;

// Mean velocity in m/s of a flow in t/h (taken as m³/h) through a bore of d mm.
double velocityFromTonnesPerHour(double flowTph, double innerMm);
// Mean velocity in m/s of a flow in L/s through a bore of d mm.
double velocityFromLitresPerSecond(double flowLps, double innerMm);

// Pressure rise in MPa when a velocity of v m/s stops at once: ρ·c·v with ρ = 1000 kg/m³ and the
// pressure-wave speed c = 1435 / √(1 + K·d/(E·e)) m/s in a pipe of bore d and wall e (mm), wall modulus E (Pa).
double pressureRiseMPa(double velocity, double innerMm, double wallMm, double modulusPa);

} // namespace qm::hammer
