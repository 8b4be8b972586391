#include "hotwater/pool_heating.h"

#include <gtest/gtest.h>

using namespace qm::hotwater;

// Qz = B × F × (pb − pa) × γ × 4.187 × (0.0174 v + 0.0229) / 3600, worked by hand.
TEST(PoolHeating, EvaporationLossOfAHeatedPool) {
    struct Case {
        double gamma, v, pb, pa, area, ratio, expected;
    };
    const Case cases[] = {
        // 27 °C pool, 28 °C air at 50 %: w = 0.02812, γ·4.187·w = 68.51204, ×12.4 ×525 /3600 = 123.8926
        {581.9, 0.3, 26.7, 14.3, 525, 1, 123.8926},
        // pressure ratio 2 doubles it
        {581.9, 0.3, 26.7, 14.3, 525, 2, 247.7852},
        // still air keeps only 0.0229: 581.9·4.187·0.0229·12.4·525/3600 = 100.8940
        {581.9, 0.0, 26.7, 14.3, 525, 1, 100.8940},
        // 18 °C pool: 587.1·4.187·0.02812·(15.5 − 14.3)·525/3600 = 12.0966
        {587.1, 0.3, 15.5, 14.3, 525, 1, 12.0966},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaporationLossKw(c.gamma, c.v, c.pb, c.pa, c.area, c.ratio), c.expected, 5e-4);
}

TEST(PoolHeating, VolumesFlowAndHeaterTemperatureDifference) {
    EXPECT_NEAR(conductionLossKw(123.893), 24.7786, 1e-9);
    EXPECT_NEAR(makeUpVolumeM3(525, 1.6, 4), 33.6, 1e-9);
    EXPECT_NEAR(circulationFlowM3h(1.05, 525, 1.6, 6), 147.0, 1e-9);
    // 185.9916 kW over 147 m³/h × 1.163: 1.0879 °C; half the flow through the heater doubles it
    EXPECT_NEAR(heaterTemperatureDifference(185.9916, 100, 147.0), 1.08792, 1e-4);
    EXPECT_NEAR(heaterTemperatureDifference(185.9916, 50, 147.0), 2.17584, 1e-4);
}

TEST(PoolHeating, TablesHoldTheirRowsInOrder) {
    EXPECT_STREQ(kPoolWaterVapourTable.front().celsius, "18");
    EXPECT_STREQ(kPoolWaterVapourTable[9].latentHeat, "581.9");
    EXPECT_STREQ(kPoolWaterVapourTable[11].saturationPressure, "30.0");
    EXPECT_STREQ(kPoolWaterVapourTable.back().celsius, "30");
    EXPECT_STREQ(kAirVapourPressureTable[7].pressure[0], "14.3");
    EXPECT_STREQ(kAirVapourPressureTable[7].pressure[2], "17.0");
    EXPECT_STREQ(kAirVapourPressureTable.back().pressure[2], "19.1");
}
