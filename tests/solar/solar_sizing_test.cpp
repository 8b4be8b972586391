/*
 * Checks the fixed city irradiance table and the two collector-area formulas. For the table it
 * checks row order, value bounds and uniqueness. It then checks the direct area, which is daily
 * heat demand over the usable irradiance, and the exchanger formula that enlarges that area.
 */
#include "solar/solar_sizing.h"
#include "solar/solar_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace qm::solar;

TEST(SolarCityTable, RowsInTheirFixedOrder) {
    ASSERT_EQ(kSolarCityTable.size(), 72u);
    EXPECT_STREQ(kSolarCityTable[0].name, "阿勒泰");
    EXPECT_EQ(kSolarCityTable[0].irradiance, 18157);
    EXPECT_STREQ(kSolarCityTable[kDefaultCityRow].name, "天津");
    EXPECT_EQ(kSolarCityTable[kDefaultCityRow].irradiance, 16340);
    EXPECT_STREQ(kSolarCityTable[33].name, "拉萨");
    EXPECT_EQ(kSolarCityTable[33].irradiance, 22022);
    EXPECT_STREQ(kSolarCityTable[70].name, "重庆");
    EXPECT_EQ(kSolarCityTable[70].irradiance, 8552);
    EXPECT_STREQ(kSolarCityTable[71].name, "遵义");
    EXPECT_EQ(kSolarCityTable[71].irradiance, 8685);
    // SolarCityIrradiances gives the table's values as text in row order, so index 55, the 天津 row,
    // reads 16340.
    EXPECT_EQ(SolarCityIrradiances().at(55), "16340");
}

TEST(SolarCityTable, NamesAndValuesUniqueWithinTheirRange) {
    std::set<std::string> names;
    std::set<int> values;
    for (const SolarCityRow& row : kSolarCityTable) {
        names.insert(row.name);
        values.insert(row.irradiance);
        // Both bounds are values in the table (rows 70 and 33), so every row lies between the
        // table's own least and greatest value.
        EXPECT_GE(row.irradiance, 8552) << row.name;
        EXPECT_LE(row.irradiance, 22022) << row.name;
    }
    // A set drops repeats, so a size of 72 for each set means no name and no value appears twice.
    EXPECT_EQ(names.size(), 72u);
    EXPECT_EQ(values.size(), 72u);
}

namespace {
// 100 units × 120 L, 15 °C to 60 °C, 天津, η 45 %, loss 15 %, f 50 %.
DirectAreaInputs tianjin() { return {100, 120, 4.187, 0.983191, 60, 15, 50, 16340, 45, 15}; }
} // namespace

TEST(SolarCollectorArea, DirectAreaFromHeatDemandAndIrradiance) {
    // 100 × 120 × 4.187 × 0.983191 × 45 × 0.5 = 1111487.66 kJ/d over 16340 × 0.45 × 0.85 = 6250.05 kJ/m²·d.
    EXPECT_NEAR(directCollectorArea(tianjin()), 177.8367, 1e-3);
    // The divisor is irradiance × efficiency × (1 − loss): 16340 × 0.45 × 0.85 = 6250.05.
    EXPECT_NEAR(directAreaDivisor(tianjin()), 6250.05, 1e-9);
}

TEST(SolarCollectorArea, ExchangerFormulaEnlargesTheArea) {
    // 177.84 × (1 + 711.36 / 2592) = 177.84 + 48.8072 = 226.6472; with 16: 177.84 + 195.2288 = 373.0688.
    EXPECT_NEAR(exchangerCollectorArea(177.84, 4, 4320, 0.6), 226.6472, 1e-9);
    // The second argument scales the area inside the bracket: 16 × 177.84 / (4320 × 0.6) = 1.0978,
    // which adds 195.2288 to 177.84.
    EXPECT_NEAR(exchangerCollectorArea(177.84, 16, 4320, 0.6), 373.0688, 1e-9);
}
