/*
 * Checks the all-day hot-water design function on one set of inputs for 100 users with an electric
 * heater. It also checks the Kh helpers: straight-line interpolation between the ends of a range,
 * and a clamp that compares values as texts. Results come back as formatted strings with a finite
 * flag. The consumption is an optional, which stays empty when its inputs are incomplete.
 */
#include "hotwater/all_day_design.h"
#include "hotwater/kh_interpolation.h"

#include <gtest/gtest.h>

using namespace qm::hotwater;

namespace {

// The all-day window's load state with 100 users.
AllDayInputs hundredUsers() {
    AllDayInputs in;
    in.kh = 4.8;
    in.units = 100;
    in.quota = 80;
    in.specificHeat = 4.187;
    in.hotC = 60;
    in.coldC = 4;
    in.density = 0.983191;
    in.useHours = 24;
    in.heatLossPercent = 3;
    in.pipeDropC = 5;
    in.storageFactor = 0.75;
    in.storageLitres = 200;
    in.storageHours = 2;
    in.heatSourceRow = 7;
    // With this factor and value the consumption is divided by 3600 × 0.96 = 3456.
    in.factor = 96;
    in.value = 3600;
    return in;
}

} // namespace

// Qh = 4.8 × 100 × 80 × 4.187 × 56 × 0.983191 / 86.4 = 102458.115623…; G = 368849.22 / 3456.
TEST(AllDayDesign, HundredUsersWithElectricHeater) {
    const AllDayResults r = allDayDesign(hundredUsers());
    EXPECT_TRUE(r.finite);
    EXPECT_EQ(r.heatW, "102458.12");
    EXPECT_EQ(r.heatKjPerHour, "368849.22");
    EXPECT_EQ(r.hotWaterFlow, "1600.08");
    EXPECT_EQ(r.circulationFlow, "528.59");
    // Storage lowers the supply: 368849.22 − 0.75 × 200 × 4.187 × 56 × 0.983191 / 2 = 368849.22 −
    // 17289.81 = 351559.41 kJ/h, and dividing by 3.6 gives 97655.39 W.
    EXPECT_EQ(r.supplyKjPerHour, "351559.41");
    EXPECT_EQ(r.supplyW, "97655.39");
    // Output is supply over 4.187 × 56 × 0.983191 = 230.5308: 351559.41 / 230.5308 = 1525.07.
    EXPECT_EQ(r.heaterOutput, "1525.07");
    ASSERT_TRUE(r.consumption);
    EXPECT_EQ(*r.consumption, "106.73");
}

TEST(AllDayDesign, HotWaterMediumWithoutInitialTemperatureGivesNoConsumption) {
    AllDayInputs in = hundredUsers();
    // Row 14 takes an initial medium temperature, and without one there is no consumption.
    in.heatSourceRow = 14;
    in.factor = 1.1;
    in.value = 70;
    EXPECT_FALSE(allDayDesign(in).consumption);
    in.initialMediumC = 120;
    EXPECT_EQ(allDayDesign(in).consumption.value_or(""), "1938.07"); // 1.1 × 368849.22 / (4.187 × 50)
}

TEST(AllDayDesign, ADivisionByZeroIsReportedNotShown) {
    AllDayInputs in = hundredUsers();
    in.useHours = 0;
    // Zero use hours leaves Qh with a zero divisor.
    EXPECT_FALSE(allDayDesign(in).finite);
    in = hundredUsers();
    in.heatSourceRow = 14;
    in.value = 70;
    in.initialMediumC = 70;
    // An initial medium temperature equal to the final one leaves 4.187 × 0 as the divisor.
    EXPECT_FALSE(allDayDesign(in).finite);
}

TEST(KhInterpolation, StraightLineBetweenTheRangeEnds) {
    EXPECT_DOUBLE_EQ(interpolateKh(4.8, 2.75, 100, 100, 6000), 4.8);
    EXPECT_DOUBLE_EQ(interpolateKh(4.8, 2.75, 6000, 100, 6000), 2.75);
    // The value runs from the first argument at the lower unit count to the second at the upper:
    // 500 units in 50–1000 gives 4.8 − 1.6 × 450 / 950.
    EXPECT_NEAR(interpolateKh(4.8, 3.2, 500, 50, 1000), 4.8 - 1.6 * 450 / 950, 1e-12);
}

// Texts compared character by character: "4.80" lies above "4.8", "3.20" above "3.2".
TEST(KhInterpolation, ClampComparesTexts) {
    // A result above the upper text is replaced by it, one below the lower text by that, and any
    // other is kept: 4.82 becomes 4.8, 2.06 becomes 2.75, 3.05 becomes 3.2, and 4.00, equal to the
    // upper, stays.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"4.80", "2.75", "4.8", "4.8"},  {"4.82", "2.75", "4.8", "4.8"},  {"2.06", "2.75", "4.8", "2.75"},
        {"3.20", "3.2", "4.8", "3.20"},  {"3.05", "3.2", "4.8", "3.2"},   {"4.00", "2.58", "4.00", "4.00"},
        {"4.49", "2.75", "4.8", "4.49"},
    };
    for (const auto& [result, lower, upper, shown] : cases)
        EXPECT_EQ(clampKhText(result, lower, upper), shown) << result;
}
