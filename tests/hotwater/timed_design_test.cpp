#include "hotwater/timed_design.h"

#include <gtest/gtest.h>

using namespace qm::hotwater;

namespace {

// Plain numbers: 0 → 60 °C, ρ = C = 1, no storage, so a row's heat is tu × q × n × b / 100.
TimedInputs plain(std::vector<TimedFixtureLoad> fixtures) {
    TimedInputs in;
    in.fixtures = std::move(fixtures);
    in.coldC = 0;
    in.hotC = 60;
    in.density = 1;
    in.specificHeat = 1;
    in.storageFactor = 1;
    in.storageLitres = 0;
    in.hours = 1;
    return in;
}

} // namespace

// The sum is carried on as it was shown after each row: three rows of 0.004 kJ/h show "0.00" (unrounded
// 0.012 would show "0.01"), three rows of 0.006 show 0.01, 0.02, 0.03 (unrounded 0.018 would show "0.02").
TEST(TimedDesign, SumIsRoundedAfterEveryRow) {
    const TimedFixtureLoad small{1, 1, 1, 0.4};
    const TimedFixtureLoad larger{1, 1, 1, 0.6};
    EXPECT_EQ(timedDesign(plain({small, small, small})).heatKjPerHour, "0.00");
    EXPECT_EQ(timedDesign(plain({larger, larger, larger})).heatKjPerHour, "0.03");
}

// A use temperature at the cold-water temperature adds nothing; one below it lowers the sum.
// 10 °C cold: (40 − 10) × 100 × 2 × 50 / 100 = 3000; (10 − 10) adds 0; (5 − 10) × 100 × 1 × 100 / 100 = −500.
TEST(TimedDesign, UseTemperatureAtOrBelowTheColdWaterTemperature) {
    TimedInputs in = plain({{40, 100, 2, 50}, {10, 100, 5, 100}, {5, 100, 1, 100}});
    in.coldC = 10;
    const TimedResults r = timedDesign(in);
    EXPECT_EQ(r.heatKjPerHour, "2500.00");
    EXPECT_EQ(r.heatW, "694.44");                    // 2500 / 3.6
    EXPECT_EQ(r.hotWaterFlow, "11.94");              // 694.444… / (50 × 1.163)
    EXPECT_TRUE(r.finite);
}

TEST(TimedDesign, NoFixturesGiveZeroHeatAndNoOtherResult) {
    const TimedResults r = timedDesign(plain({}));
    EXPECT_EQ(r.heatKjPerHour, "0");
    EXPECT_EQ(r.heatW, "0");
    for (const QString& empty : {r.hotWaterFlow, r.supplyKjPerHour, r.supplyW, r.heaterOutput})
        EXPECT_EQ(empty, "");
    EXPECT_TRUE(r.finite);
}

TEST(TimedDesign, OverflowIsReportedNotShown) {
    EXPECT_FALSE(timedDesign(plain({{60, 1e308, 10, 100}})).finite);
    TimedInputs in = plain({{40, 100, 1, 100}});
    in.hours = 0;
    in.storageLitres = 200;
    EXPECT_FALSE(timedDesign(in).finite);
}
