/*
 * Holds the fixed pick-list tables and turns them into list items. There are site types with two
 * runoff coefficients, soils with a permeability, and safety factors. The two span functions
 * expose the tables. Each item function takes one column through ColumnTexts, so items at the same
 * position in siteItems, volumetricRunoffItems and flowRunoffItems come from the same row.
 */
#include "rain/site_tables.h"

#include "common/table_texts.h"

namespace qm::rain {

namespace {

// The values are kept as texts, so each list shows them exactly as written here; the row order is
// the list order.
constexpr SiteRunoff kSites[] = {
    {"屋面（硬、沥青、未铺石子）", "0.9", "1"},
    {"铺石子平屋面", "0.7", "0.8"},
    {"绿化屋面", "0.4", "0.4"},
    {"混凝土和沥青路面", "0.9", "0.9"},
    {"块石铺砌路面", "0.6", "0.7"},
    {"干砌砖、石及碎石路面", "0.4", "0.5"},
    {"非铺砌土路面", "0.3", "0.4"},
    {"绿地", "0.15", "0.25"},
    {"水面", "1", "1"},
    {"地下建筑覆土绿地（≥500mm）", "0.15", "0.25"},
    {"地下建筑覆土绿地（<500mm）", "0.4", "0.4"},
};

// The values stand as the table gives them, 4050 for 均质中砂 and 57900 for 中砂 included.
constexpr SoilPermeability kSoils[] = {
    {"粘土", "4"},
    {"粉质粘土", "5.7"},
    {"粉土", "116"},
    {"粉砂", "579"},
    {"细砂", "1160"},
    {"均质中砂", "4050"},
    {"中砂", "57900"},
    {"粗砂", "23100"},
    {"圆砾", "57900"},
    {"卵石", "116000"},
    {"稍有裂痕岩石", "23100"},
    {"多裂痕岩石", "69400"},
};

// Steps of 0.05 written with two decimals, turned into items by TableTexts.
constexpr const char* kSafetyFactors[] = {"0.50", "0.55", "0.60", "0.65", "0.70", "0.75", "0.80"};

} // namespace

std::span<const SiteRunoff> SiteRunoffTable() {
    return kSites;
}

std::span<const SoilPermeability> SoilPermeabilityTable() {
    return kSoils;
}

QStringList siteItems() {
    return ColumnTexts(SiteRunoffTable(), &SiteRunoff::site);
}

QStringList volumetricRunoffItems() {
    return ColumnTexts(SiteRunoffTable(), &SiteRunoff::volumetric);
}

QStringList flowRunoffItems() {
    return ColumnTexts(SiteRunoffTable(), &SiteRunoff::flow);
}

QStringList soilItems() {
    return ColumnTexts(SoilPermeabilityTable(), &SoilPermeability::soil);
}

QStringList permeabilityItems() {
    return ColumnTexts(SoilPermeabilityTable(), &SoilPermeability::permeability);
}

QStringList firstFlushDepthItems() {
    QStringList items;
    // Built in a loop: ten items, where the position plus one is the depth in mm.
    for (int depth = 1; depth <= 10; ++depth)
        items << QString::number(depth);
    return items;
}

QStringList infiltrationSafetyFactorItems() {
    return TableTexts(kSafetyFactors);
}

QStringList durationUnitItems() {
    return {QStringLiteral("Min"), QStringLiteral("H")};
}

} // namespace qm::rain
