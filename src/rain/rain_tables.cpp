/*
 * Static pick lists of the roof and estimate face of the rain system window, and the lookups that
 * turn a chosen list text into the value it writes. Surfaces map to a runoff coefficient Ψ,
 * presets map to a return period P, and each calculation mode has a row of settings. Each list
 * reaches callers as spans or as text lists built from one column. The rows are kept in list
 * order, since mode presets point at them by position.
 */
#include "rain/rain_tables.h"

#include "common/table_texts.h"

#include <array>

namespace qm::rain {

namespace {

// Row order is the list order; the mode presets refer to rows by position (0 is "综合场地径流", 1 is
// "屋面").
constexpr std::array<SurfaceRunoff, 8> kSurfaces{{
    {"综合场地径流", "0.65"},
    {"屋面", "1.0"},
    {"块石路面", "0.6"},
    {"公园绿地", "0.15"},
    {"非铺砌地面", "0.3"},
    {"级配碎石路面", "0.45"},
    {"干砖及碎石路面", "0.4"},
    {"混凝土和沥青路面", "0.9"},
}};

// The outdoor-estimate mode picks position 2 here, so choosing it writes P = "2".
constexpr std::array<ReturnPeriodPreset, 5> kReturnPeriods{{
    {"一般建筑物屋面2~5年", "3"},
    {"高层、重要公建屋面≥10年", "10"},
    {"建筑小区1~3年", "2"},
    {"车站、码头、机场基地2~5年", "3"},
    {"下沉广场、地库坡道5~50年", "10"},
}};

constexpr const char* kRoofMaterials[] = {"塑料管", "铸铁管", "钢管"};

//                                         check  t     P    Ψ       surf gradient drain preset g-window
constexpr std::array<ModePreset, 3> kModes{{
    /* 屋面单斗排水 */ {false, "5", "2", "1.0", 1, false, false, 0, false},
    /* 屋面多斗排水 */ {false, "5", "2", "1.0", 1, true, false, 0, true},
    /* 室外估算   */ {true, "20", "2", "0.65", 0, true, true, 2, false},
}};

} // namespace

std::span<const SurfaceRunoff> SurfaceRunoffTable() {
    return kSurfaces;
}

std::span<const ReturnPeriodPreset> ReturnPeriodPresets() {
    return kReturnPeriods;
}

QString runoffCoefficientFor(const QString& surface) {
    return runoffCoefficientIn(kSurfaces, surface);
}

QString runoffCoefficientIn(std::span<const SurfaceRunoff> table, const QString& surface) {
    for (const SurfaceRunoff& row : table) {
        if (surface == QString::fromUtf8(row.surface))
            return QString::fromUtf8(row.psi);
    }
    // An unknown surface falls back to the Ψ of row 0, the combined-site surface.
    return QStringLiteral("0.65");
}

QString returnPeriodFor(const QString& preset) {
    for (const ReturnPeriodPreset& row : kReturnPeriods) {
        if (preset == QString::fromUtf8(row.item))
            return QString::fromUtf8(row.years);
    }
    // An unknown preset yields an empty string, so the caller can tell it apart from a real P.
    return {};
}

QStringList surfaceItems() {
    return ColumnTexts(kSurfaces, &SurfaceRunoff::surface);
}

QStringList returnPeriodItems() {
    return ColumnTexts(kReturnPeriods, &ReturnPeriodPreset::item);
}

QStringList roofPipeMaterials() {
    return TableTexts(kRoofMaterials);
}

QStringList pipeCountItems() {
    QStringList items;
    for (int n = 1; n <= 20; ++n)
        items << QString::number(n);
    return items;
}

QStringList safetyFactorItems() {
    return {QStringLiteral("1.0"), QStringLiteral("1.5")};
}

const ModePreset& modePreset(RainMode mode) {
    // The enum values 0 to 2 are used directly as row indices. For example, OutdoorEstimate (2)
    // gives t "20", Ψ "0.65" and surface 0.
    return kModes[static_cast<std::size_t>(mode)];
}

} // namespace qm::rain
