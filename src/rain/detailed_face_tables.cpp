/*
 * Holds the fixed texts of the detailed face: surfaces with their Ψ, the two sewer materials with
 * their roughness n, and each material's diameters. They are handed out as string lists, as a
 * span, or as one looked-up Ψ.
 */
#include "rain/detailed_face_tables.h"

#include "common/table_texts.h"

#include <array>

namespace qm::rain {

namespace {

// Form13b::Form_Load selects the last surface as the default, so 综合场地径流 must stay last.
constexpr std::array<SurfaceRunoff, 8> kSurfaces{{
    {"屋面", "0.9"},
    {"公园绿地", "0.15"},
    {"块石路面", "0.6"},
    {"非铺砌地面", "0.3"},
    {"级配碎石路面", "0.45"},
    {"干砖及碎石路面", "0.4"},
    {"混凝土和沥青路面", "0.9"},
    {"综合场地径流", "0.65"},
}};

// Material and its roughness n, row for row.
constexpr const char* kMaterials[] = {"砼管", "HDPE管"};
// Row i of kRoughness belongs to row i of kMaterials, and Form13b::Combo5_Click picks n by the
// material's list index, so both arrays need the same order and length.
constexpr const char* kRoughness[] = {"0.013", "0.009"};

// Concrete pipe diameters, mm (1640, not 1650, is the size this face sizes with).
constexpr const char* kConcreteDiameters[] = {
    "200",  "250",  "300",  "350",  "400",  "450",  "500",  "600",  "700",  "800",  "900",
    "1000", "1100", "1200", "1250", "1300", "1350", "1400", "1500", "1600", "1640", "1800",
    "2000", "2100", "2200", "2300", "2400", "2500", "2600", "2700", "2800", "2900", "3000",
};

// HDPE pipe diameters, mm.
constexpr const char* kHdpeDiameters[] = {
    "200", "250", "315", "400", "500", "630", "800", "1000",
    "1200", "1500", "1600", "1800", "2000", "2200", "2500", "3000",
};

} // namespace

std::span<const SurfaceRunoff> DetailedSurfaceRunoffTable() {
    return kSurfaces;
}

QString detailedRunoffCoefficientFor(const QString& surface) {
    return runoffCoefficientIn(kSurfaces, surface);
}

QStringList detailedSurfaceItems() {
    return ColumnTexts(kSurfaces, &SurfaceRunoff::surface);
}

QStringList sewerPipeMaterials() {
    return TableTexts(kMaterials);
}

QStringList sewerRoughnessItems() {
    return TableTexts(kRoughness);
}

QStringList sewerDiameterItems(int material) {
    // Any value other than 0, such as 2 or -1, gets the HDPE diameters.
    return material == 0 ? TableTexts(kConcreteDiameters) : TableTexts(kHdpeDiameters);
}

} // namespace qm::rain
