// Supply fixture rows and the simultaneous-use coefficients of building types 10 to 16.
#include "supply/supply_fixtures.h"

namespace qm {
namespace {

// Each entry pairs a fixture name with its equivalent as text. The position in this table is the
// row index used everywhere, so kFlushValveRow (11) must keep naming the flush-valve closet, which
// sits at index 11 counting from 0.
constexpr std::array<SupplyFixtureRow, kFixtureRows> kSupplyFixtures = {{
    {"单阀洗涤盆、污水盆、盥洗槽", "1.00"},
    {"混合水嘴（单）洗涤盆、污水盆、盥洗槽", "0.70"},
    {"单阀水嘴洗脸盆", "0.75"},
    {"混合水嘴（单）洗脸盆", "0.50"},
    {"感应水嘴（混水单）洗手盆", "0.50"},
    {"混合水嘴洗手盆", "0.75"},
    {"单阀水嘴（混水单）浴盆", "1.00"},
    {"混合水嘴浴盆", "1.20"},
    {"混合水嘴淋浴器", "0.75"},
    {"混合水嘴（单）淋浴器", "0.50"},
    {"冲洗水箱浮球阀大便器", "0.50"},
    {"自闭式冲洗阀大便器", "6.00"},
    {"自闭式冲洗阀小便器", "0.50"},
    {"自动冲洗水箱小便器", "0.50"},
    {"小便槽冲洗管/每米", "0.25"},
    {"净身器冲洗水嘴", "0.50"},
    {"医用倒便器", "1.00"},
    {"单联化验水嘴", "0.35"},
    {"双联化验水嘴", "0.75"},
    {"三联化验水嘴", "1.00"},
    {"饮水器喷嘴", "0.25"},
    {"洒水栓", "2.00"},
    {"家用洗衣机水嘴", "1.00"},
}};

// One line per fixture row; columns are building types 10 to 16.
constexpr const char* kSimultaneousUse[kFixtureRows][kPercentageTypes] = {
    {"0.33", "0.15", "0.15", "0.15", "0.15", "0.00", "0.50"},
    {"0.33", "0.15", "0.15", "0.15", "0.15", "0.00", "0.70"},
    {"0.80", "0.80", "0.80", "0.50", "0.80", "0.50", "0.70"},
    {"0.80", "0.80", "0.80", "0.50", "0.80", "0.50", "1.00"},
    {"0.50", "0.50", "0.70", "0.50", "0.50", "0.00", "1.00"},
    {"0.50", "0.50", "0.70", "0.50", "0.50", "0.00", "1.00"},
    {"1.00", "1.00", "0.00", "1.00", "1.00", "0.00", "1.00"},
    {"1.00", "1.00", "0.00", "1.00", "1.00", "0.00", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "1.00", "0.50", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "1.00", "0.50", "1.00"},
    {"0.30", "0.20", "0.70", "0.20", "0.20", "0.40", "1.00"},
    {"0.02", "0.02", "0.05", "0.02", "0.02", "0.02", "1.00"},
    {"0.10", "0.10", "0.70", "0.10", "0.10", "0.06", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00", "1.00"},
    {"1.00", "1.00", "0.00", "0.00", "0.00", "0.00", "1.00"},
    {"0.33", "1.00", "1.00", "1.00", "1.00", "0.00", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "0.00", "0.00", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "0.00", "0.00", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "0.00", "0.00", "1.00"},
    {"1.00", "1.00", "1.00", "1.00", "0.00", "0.00", "1.00"},
    {"0.60", "0.30", "0.30", "0.30", "0.60", "0.00", "1.00"},
    {"1.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
    {"1.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
};

// The same coefficients by column, as callers read them.
constexpr std::array<std::array<const char*, kFixtureRows>, kPercentageTypes> columns() {
    // Transposes the row-major table at compile time, so that one building type's 23 coefficients
    // lie side by side and can be handed out as a single array.
    std::array<std::array<const char*, kFixtureRows>, kPercentageTypes> out{};
    // Column `type` holds building type kFirstPercentageType + type. For example, type 0 is
    // building type 10, and out[0][11] is that type's flush-valve coefficient, taken from row 11,
    // column 0.
    for (int type = 0; type < kPercentageTypes; ++type)
        for (int row = 0; row < kFixtureRows; ++row)
            out[type][row] = kSimultaneousUse[row][type];
    return out;
}
// Built once as a constant, so the pointers returned by SimultaneousUseColumn stay valid for the
// whole run.
constexpr auto kColumns = columns();

// Positions are the list indices of the indoor supply calculator. Types 10 to 17 carry an empty α
// because their methods take none, and 住宅建筑 sits at kResidentialType, 17.
constexpr std::array<SupplyBuildingType, kSupplyBuildingTypes> kBuildingTypes = {{
    {"幼儿园、托儿所、养老院", "1.2"},
    {"门诊部、诊疗院", "1.4"},
    {"办公楼、商场", "1.5"},
    {"图书馆", "1.6"},
    {"书店", "1.7"},
    {"学校", "1.8"},
    {"医院、疗养院、休养所", "2.0"},
    {"酒店式公寓", "2.2"},
    {"宿舍(I、II类)、旅馆、招待所、宾馆", "2.5"},
    {"客运站、会展中心、公共厕所", "3.0"},
    {"工业企业生活间", ""},
    {"公共浴室", ""},
    {"剧院化妆间", ""},
    {"体育场馆", ""},
    {"体育场馆运动员休息室、健身中心", ""},
    {"宿舍（III、IV类）", ""},
    {"职工食堂、营业餐馆厨房设备间", ""},
    {"住宅建筑", ""},
}};

} // namespace

// Returns a const reference to the static table.
const std::array<SupplyBuildingType, kSupplyBuildingTypes>& SupplyBuildingTypeTable() { return kBuildingTypes; }

const std::array<SupplyFixtureRow, kFixtureRows>& SupplyFixtureTable() { return kSupplyFixtures; }

// Maps a building type to its coefficient column. Types 0 to 9, type 17 and any other out-of-range
// index get nullptr, so callers must check the result before indexing.
const std::array<const char*, kFixtureRows>* SimultaneousUseColumn(int buildingType) {
    // Example: building type 12 gives column 2; type 17 gives 7, which fails the upper bound.
    const int column = buildingType - kFirstPercentageType;
    if (column < 0 || column >= kPercentageTypes)
        return nullptr;
    return &kColumns[column];
}

} // namespace qm
