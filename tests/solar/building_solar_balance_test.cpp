/*
 * Checks the yearly hot-water energy balance. dailyHeatDemand and dailySolarYield give one day's
 * heat need and collector yield. balanceYear runs them over every day of the climate table, scales
 * the sums by days of use, and splits the demand into solar and auxiliary parts. It then divides
 * by building area and derives the coal saved. Its result tests false when a total or per-area
 * value leaves the range of a double, or when the building area is zero. Expected values are
 * rounded to three decimals, so exact double comparisons hold.
 */
#include "solar/building_solar_balance.h"
#include "solar/daily_solar_climate.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

using qm::solar::balanceYear;
using qm::solar::dailyHeatDemand;
using qm::solar::dailySolarYield;
using qm::solar::DayClimate;
using qm::solar::SolarBalanceInputs;

std::vector<DayClimate> tianjinYear() {
    std::vector<DayClimate> days;
    for (const auto& row : qm::solar::kDailySolarClimateTable)
        days.push_back({QString::fromLatin1(row.irradiance).toDouble(), QString::fromLatin1(row.coldWater).toDouble()});
    return days;
}

// The window's starting values: 40 L/d for 170 units at 60 °C, 500 m² of collector at 45 % with 25 % loss,
// 365 days, 1000 m² of building.
SolarBalanceInputs defaults() {
    // The initializer is positional, so its order must follow the members of SolarBalanceInputs.
    // 0.983191 is the density the window pairs with 60 °C.
    return {40, 170, 60, 0.983191, 500, 45, 25, 365, 1000};
}

} // namespace

TEST(SolarBalanceDay, FirstOfJanuaryFallsShortOfTheDemand) {
    // 5.125 and 7.11687601318359 are table item 0, 1 January. Demand exceeds yield here, leaving
    // 98.703 for auxiliary energy.
    const double d = dailyHeatDemand(40, 170, 60, 5.125, 0.983191);
    const double s = dailySolarYield(0.983191, 500, 7.11687601318359, 45, 25);
    EXPECT_NEAR(d, 426.699, 0.0005);
    EXPECT_NEAR(s, 327.996, 0.0005);
    EXPECT_NEAR(d - s, 98.703, 0.001);
}

TEST(SolarBalanceDay, FourteenthOfMayYieldsMoreThanFourTimesTheDemand) {
    // Item 133, 14 May, holds the table's largest irradiance. Its warmer cold water of 13.525
    // gives a lower demand than on 1 January.
    const double d = dailyHeatDemand(40, 170, 60, 13.525, 0.983191);
    const double s = dailySolarYield(0.983191, 500, 32.8955404895782, 45, 25);
    EXPECT_NEAR(d, 361.382, 0.0005);
    EXPECT_GT(s, 4 * d);
}

TEST(SolarBalanceYear, DemandDoesNotDependOnTheCollectorArea) {
    // The areas run from no field to one far larger than any day needs, and the total demand stays
    // the same for each.
    for (double area : {0.0, 500.0, 1000000.0}) {
        SolarBalanceInputs in = defaults();
        in.collectorArea = area;
        const auto r = balanceYear(in, tianjinYear());
        ASSERT_TRUE(r) << area;
        // 40 × 170 × 4.187 × 0.983191 / 3600 × (365 × 60 − Σ days × cold water 4711.625) = 133654.0389.
        EXPECT_DOUBLE_EQ(r->demand, 133654.039) << area;
        // 133654.039 divided by 1000 m² of building, rounded to three decimals.
        EXPECT_DOUBLE_EQ(r->demandPerArea, 133.654) << area;
    }
}

TEST(SolarBalanceYear, CollectorFieldBoundsTheSolarShare) {
    struct Case {
        double area;
        double solar, auxiliary, solarPerArea, auxiliaryPerArea, coal;
    };
    // As these values show, a day's solar share never exceeds its demand, so a huge field leaves
    // auxiliary at 0 and its extra yield counts for nothing.
    const Case cases[] = {
        // No collector: everything is auxiliary energy.
        {0, 0, 133654.039, 0, 133.654, 0},
        // A field whose yield exceeds every day's demand: the demand is all solar.
        // Coal: 133.654 × 1000 × 3600 × 0.03412 / 10^9 = 0.016416988128.
        {1000000, 133654.039, 0, 133.654, 0, 0.016416988128},
    };
    for (const Case& c : cases) {
        SolarBalanceInputs in = defaults();
        in.collectorArea = c.area;
        const auto r = balanceYear(in, tianjinYear());
        ASSERT_TRUE(r) << c.area;
        EXPECT_DOUBLE_EQ(r->solar, c.solar) << c.area;
        EXPECT_DOUBLE_EQ(r->auxiliary, c.auxiliary) << c.area;
        EXPECT_DOUBLE_EQ(r->solarPerArea, c.solarPerArea) << c.area;
        EXPECT_DOUBLE_EQ(r->auxiliaryPerArea, c.auxiliaryPerArea) << c.area;
        EXPECT_DOUBLE_EQ(r->coalSavedPerArea, c.coal) << c.area;
    }
}

TEST(SolarBalanceYear, DaysOfUseScaleTheTotals) {
    SolarBalanceInputs in = defaults();
    in.daysOfUse = 300;
    auto r = balanceYear(in, tianjinYear());
    ASSERT_TRUE(r);
    // 133654.038942 × 300 / 365 = 109852.6347.
    EXPECT_DOUBLE_EQ(r->demand, 109852.635);
    EXPECT_DOUBLE_EQ(r->demandPerArea, 109.853);

    // Zero days of use gives zeros rather than a failure, because the building area is still
    // non-zero.
    in.daysOfUse = 0;
    r = balanceYear(in, tianjinYear());
    ASSERT_TRUE(r);
    for (double v : {r->demand, r->solar, r->auxiliary, r->demandPerArea, r->solarPerArea, r->auxiliaryPerArea,
                     r->coalSavedPerArea})
        EXPECT_EQ(v, 0);
}

TEST(SolarBalanceYear, PerAreaValuesFollowTheRoundedTotals) {
    SolarBalanceInputs in = defaults();
    in.collectorArea = 1000000;
    // A 3 m² building makes the per-area values large enough to show whether coal is computed from
    // the rounded or the unrounded value.
    in.buildingArea = 3;
    const auto r = balanceYear(in, tianjinYear());
    ASSERT_TRUE(r);
    // 133654.039 / 3 = 44551.346333; the coal from the rounded 44551.346.
    EXPECT_DOUBLE_EQ(r->solarPerArea, 44551.346);
    EXPECT_DOUBLE_EQ(r->coalSavedPerArea, 44551.346 * 1000 * 3600 * 0.03412 / 1000000000);
}

TEST(SolarBalanceYear, HotWaterColderThanTheMainsLowersDemandAndSolarShareAlike) {
    SolarBalanceInputs in = defaults();
    // 0 °C with its paired density 0.99984 puts the hot water below every cold-water temperature.
    // The negative demand caps the solar share, so all of it counts as solar and auxiliary is 0.
    in.hotTemperature = 0;
    in.density = 0.99984;
    const auto r = balanceYear(in, tianjinYear());
    ASSERT_TRUE(r);
    // −40 × 170 × 4.187 × 0.99984 / 3600 × 4711.625 = −37257.233.
    EXPECT_DOUBLE_EQ(r->demand, -37257.233);
    EXPECT_DOUBLE_EQ(r->solar, -37257.233);
    EXPECT_DOUBLE_EQ(r->auxiliary, 0);
}

// Each case fails at a different step: the demand product overflows, the days-of-use scaling
// overflows, the per-area division overflows, or the building area is zero.
TEST(SolarBalanceYear, ValuesBeyondTheRangeOfADoubleGiveNothing) {
    SolarBalanceInputs huge = defaults();
    huge.quota = 1e300;
    huge.units = 1e300;
    EXPECT_FALSE(balanceYear(huge, tianjinYear()));

    SolarBalanceInputs manyDays = defaults();
    manyDays.daysOfUse = 1e306; // every day finite, the scaled totals not
    EXPECT_FALSE(balanceYear(manyDays, tianjinYear()));

    SolarBalanceInputs tinyBuilding = defaults();
    tinyBuilding.buildingArea = 1e-305;
    EXPECT_FALSE(balanceYear(tinyBuilding, tianjinYear()));

    SolarBalanceInputs noBuilding = defaults();
    noBuilding.buildingArea = 0;
    EXPECT_FALSE(balanceYear(noBuilding, tianjinYear()));
}
