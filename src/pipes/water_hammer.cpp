/*
 * Holds the water-hammer calculator's size tables and its three formulas. hammerPipeRows maps a
 * material position to one of three static tables of label, bore and wall-thickness texts. The two
 * velocity functions turn a flow into a mean velocity through a bore, and pressureRiseMPa turns
 * that velocity into a pressure rise. The tables follow HammerMaterials' order, positions 0 to 2.
 */
#include "pipes/water_hammer.h"

#include <cmath>

namespace qm::hammer {

namespace {

// 钢管: the labels and bores of ordinary steel pipe, with their wall thickness.
constexpr HammerPipeRow kSteelRows[] = {
    {"DN15", "14.75", "2.75"},
    {"DN20", "20.25", "2.75"},
    {"DN25", "26.00", "3.25"},
    {"DN32", "34.75", "3.25"},
    {"DN40", "40.00", "3.5"},
    {"DN50", "52.00", "3.5"},
    {"DN65", "67.00", "3.75"},
    {"DN80", "79.50", "4"},
    {"DN100", "105.00", "4"},
    {"DN125", "124.00", "4.5"},
    {"DN150", "147.00", "4.5"},
    {"DN200", "198.00", "10"},
    {"DN250", "252.00", "10"},
    {"DN300", "305.00", "10"},
    {"DN350", "357.00", "10"},
    {"DN400", "406.00", "10"},
    {"DN450", "458", "10"},
    {"DN500", "509", "10"},
    {"DN600", "610", "10"},
    {"DN700", "700", "10"},
    {"DN800", "800", "10"},
    {"DN900", "900", "10"},
    {"DN1000", "1000", "10"},
    {"DN1200", "1200", "10"},
    {"DN1300", "1300", "10"},
    {"DN1400", "1400", "10"},
    {"DN1500", "1500", "10"},
    {"DN1600", "1600", "10"},
    {"DN1800", "1800", "10"},
    {"DN2000", "2000", "10"},
};

// 铸铁管
constexpr HammerPipeRow kCastIronRows[] = {
    {"DN50", "49", "3.5"},
    {"DN75", "74", "3.75"},
    {"DN100", "99", "4"},
    {"DN125", "124", "4"},
    {"DN150", "149", "4.5"},
    {"DN200", "199", "4.5"},
    {"DN250", "249", "10"},
    {"DN300", "300", "10"},
    {"DN350", "350", "10"},
    {"DN400", "400", "10"},
    {"DN450", "450", "10"},
    {"DN500", "500", "10"},
    {"DN600", "600", "11"},
    {"DN700", "700", "12"},
    {"DN800", "800", "13"},
};

// 钢丝网骨架PE复合管1.6MPa
constexpr HammerPipeRow kSteelMeshPeRows[] = {
    {"De50", "41", "4.5"},
    {"De63", "54", "4.5"},
    {"De75", "65", "5"},
    {"De90", "79", "5.5"},
    {"De110", "96", "7"},
    {"De140", "124", "8"},
    {"De160", "142", "9"},
    {"De200", "181", "9.5"},
    {"De225", "205", "10"},
    {"De250", "226", "12"},
    {"De315", "289", "13"},
};

// The bore area with π taken as 3.14159265, times 3600 s/h and times 1000 L/m³.
constexpr double kPiTimes3600 = 11309.73354;
constexpr double kPiTimes1000 = 3141.59265;

} // namespace

std::span<const HammerPipeRow> hammerPipeRows(int material) {
    // Positions follow HammerMaterials; any other position, including a negative one, yields an
    // empty span.
    switch (material) {
    case 0:
        return kSteelRows;
    case 1:
        return kCastIronRows;
    case 2:
        return kSteelMeshPeRows;
    default:
        return {};
    }
}

double velocityFromTonnesPerHour(double flowTph, double innerMm) {
    // v = 4·Q·10⁶ / (π·3600·d²), with Q in m³/h and d in mm. For example, 36 t/h through 100 mm
    // gives 144e6 / 113097335 ≈ 1.273 m/s. A bore of 0 gives a non-finite result.
    return flowTph * 4000.0 * 1000.0 / (innerMm * innerMm * kPiTimes3600);
}

double velocityFromLitresPerSecond(double flowLps, double innerMm) {
    // The same formula with the flow in L/s, i.e. m³/s × 1000. For example, 10 L/s through 100 mm
    // gives 4e7 / 31415926.5 ≈ 1.273 m/s, the same as 36 t/h.
    return flowLps * 4000.0 * 1000.0 / (innerMm * innerMm * kPiTimes1000);
}

double pressureRiseMPa(double velocity, double innerMm, double wallMm, double modulusPa) {
    // 1.435 is ρ·1435 m/s expressed in MPa per m/s. For example, 1.273 m/s in steel DN100 (d 105,
    // e 4, E 2.06e11): 2.1e9·105 / (2.06e11·4) ≈ 0.268, √1.268 ≈ 1.126, so the rise ≈ 1.435·1.273
    // / 1.126 ≈ 1.62 MPa.
    return 1.435 * velocity / std::sqrt(1.0 + kWaterBulkModulus * innerMm / (modulusPa * wallMm));
}

} // namespace qm::hammer
