#pragma once

#include <array>

// The indoor drainage calculator's data: its building types, the drainage fixture rows it writes into
// the shared fixture table with their simultaneous-discharge fractions, and the discharge capacity of
// each stack type by size.
namespace qm::drainage {

constexpr int kDrainageFixtureRows = 23;

// One drainage equivalent discharges a third of a litre per second, as the table has always taken it.
inline constexpr double kDischargePerEquivalent = 0.3333334;

struct DrainageFixtureRow {
    const char* name;
    const char* equivalent;
    // Simultaneous-discharge fractions b for building types 2 to 7.
    std::array<const char*, 6> fractions;
};

// clang-format off
inline constexpr DrainageFixtureRow DrainageFixtureTable[kDrainageFixtureRows] = {
    {"洗涤盆、污水盆", "1.00", {"0.33", "0.15", "0.15", "0.15", "1.00", "0.50"}},
    {"厨房、餐厅单格洗涤盆", "2.00", {"1.00", "1.00", "1.00", "1.00", "1.00", "0.70"}},
    {"厨房、餐厅双格洗涤盆", "3.00", {"1.00", "1.00", "1.00", "1.00", "1.00", "0.70"}},
    {"盥洗槽水嘴", "1.00", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"洗手盆", "0.30", {"0.50", "0.50", "0.50", "0.50", "1.00", "1.00"}},
    {"洗脸盆", "0.75", {"0.80", "0.80", "0.50", "0.80", "0.50", "1.00"}},
    {"浴盆", "3.00", {"1.00", "0.50", "1.00", "1.00", "1.00", "1.00"}},
    {"淋浴器(无间隔)", "0.45", {"1.00", "1.00", "0.80", "1.00", "0.60", "1.00"}},
    {"淋浴器(有间隔)", "0.45", {"0.80", "0.80", "0.80", "0.80", "0.40", "1.00"}},
    {"高、低水箱大便器", "4.50", {"0.12", "0.12", "0.12", "0.12", "0.12", "0.12"}},
    {"冲落式大便器", "4.50", {"0.30", "0.20", "0.20", "0.20", "0.40", "1.00"}},
    {"虹吸式、喷射虹吸式大便器", "4.50", {"0.30", "0.20", "0.20", "0.20", "0.40", "1.00"}},
    {"自闭式冲洗阀大便器", "3.60", {"0.02", "0.02", "0.02", "0.02", "0.02", "1.00"}},
    {"医用倒便器", "4.50", {"1.00", "1.00", "1.00", "1.00", "0.06", "1.00"}},
    {"自闭式冲洗阀小便器", "0.30", {"0.10", "0.10", "0.10", "0.10", "0.06", "1.00"}},
    {"感应式冲洗阀小便器", "0.30", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"大便槽（≤4个蹲位）", "7.50", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"大便槽（＞4个蹲位）", "9.00", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"自动冲洗水箱小便槽/每米", "0.50", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"化验盆（无塞）", "0.60", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"净身器", "0.30", {"0.33", "1.00", "1.00", "1.00", "1.00", "1.00"}},
    {"饮水器", "0.15", {"0.60", "0.30", "0.30", "0.30", "1.00", "1.00"}},
    {"家用洗衣机", "1.50", {"1.00", "1.00", "1.00", "1.00", "1.00", "1.00"}},
};
// clang-format on

// Building types by list position: 0 and 1 take the square-root method, 2 to 7 the
// simultaneous-discharge method with their own column of fractions.
inline constexpr const char* DrainageBuildingTypes[] = {
    "住宅、宿舍（I、II类）、宾馆、酒店式公寓、医院、疗养院、幼儿园、养老院卫生间",
    "旅馆和其他公共建筑的公共盥洗室和厕所间",
    "工业企业生活间",
    "公共浴室",
    "剧院化妆间",
    "体育场馆运动员休息室",
    "宿舍（III、IV类）",
    "职工食堂、营业餐馆厨房设备间",
};
constexpr int kFirstDischargeFractionType = 2;

// The building factor α of the square-root method.
inline constexpr const char* DrainageAlphas[] = {"1.5", "2.0", "2.1", "2.2", "2.3", "2.4", "2.5"};

inline constexpr const char* BranchMaterials[] = {"铸铁管", "UPVC管"};

// A stack type with its sizes (mm) and, size for size, the largest design discharge (L/s).
struct StackCapacityRow {
    const char* name;
    int count;
    std::array<const char*, 4> sizes;
    std::array<const char*, 4> capacities;
};

// clang-format off
inline constexpr StackCapacityRow StackCapacityTable[] = {
    {"伸顶通气90°顺水三通", 4, {"50", "75", "100", "150"}, {"0.8", "1.3", "3.2", "5.7"}},
    {"伸顶通气45°斜三通", 4, {"50", "75", "100", "150"}, {"1.0", "1.7", "4.0", "7.4"}},
    {"专用通气DN75管每层连接", 1, {"100"}, {"5.5"}},
    {"专用通气管DN75隔层连接", 2, {"75", "100"}, {"3.0", "4.4"}},
    {"专用通气DN100管每层连接", 1, {"100"}, {"8.8"}},
    {"专用通气管DN100隔层连接", 1, {"100"}, {"4.8"}},
    {"主副通气立管+环形通气管", 1, {"100"}, {"11.5"}},
    {"自循环通气专用通气", 1, {"100"}, {"4.4"}},
    {"自循环通气环形通气", 1, {"100"}, {"5.9"}},
    {"混合器单立管", 1, {"100"}, {"4.5"}},
    {"内螺旋管+旋流器-普通型", 3, {"75", "100", "150"}, {"1.7", "3.5", "8.0"}},
    {"内螺旋管+旋流器-加强型", 1, {"100"}, {"6.3"}},
    {"无通气底层单独排水", 4, {"50", "75", "100", "150"}, {"1.0", "1.7", "2.5", "4.8"}},
};
// clang-format on

} // namespace qm::drainage
