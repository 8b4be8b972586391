#pragma once

#include <array>

// The sanitary fixtures of the supply rows of the fixture table, and the simultaneous-use coefficients
// of the building types that size their pipes by the simultaneous-use percentage method.
namespace qm {

constexpr int kFixtureRows = 23;
// The flush-valve water closet (自闭式冲洗阀大便器), treated specially by the supply callers.
constexpr int kFlushValveRow = 11;

// Which calculator filled the fixture table and receives its results (the text of Fixture.Text7).
enum class FixtureCaller { IndoorSupply = 0, IndoorDrainage = 1, ResidentialSupply = 2 };

struct SupplyFixtureRow {
    const char* name;
    const char* equivalent; // as written into the table ("6.00" for the flush-valve closet)
};

// The 23 supply rows in table order.
const std::array<SupplyFixtureRow, kFixtureRows>& SupplyFixtureTable();

// The first building type (list index of Form17.Combo1) that has a column, and the number of columns.
constexpr int kFirstPercentageType = 10;
constexpr int kPercentageTypes = 7;

// The coefficient texts ("0.33") of one building type 10 to 16 for the 23 rows; nullptr outside.
const std::array<const char*, kFixtureRows>* SimultaneousUseColumn(int buildingType);

// The building types of the indoor supply calculator, by list position: types 0 to 9 use the
// square-root method with the building factor α, 10 to 16 the simultaneous-use percentage method and
// 17 (住宅建筑) the residential probability method.
struct SupplyBuildingType {
    const char* name;
    const char* alpha; // empty where the method needs none
};
constexpr int kSupplyBuildingTypes = 18;
constexpr int kResidentialType = 17;
const std::array<SupplyBuildingType, kSupplyBuildingTypes>& SupplyBuildingTypeTable();

} // namespace qm
