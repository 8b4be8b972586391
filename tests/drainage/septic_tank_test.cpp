/*
 * Checks the septic tank arithmetic without any window. It covers the code and atlas formulas for
 * sewage volume, sludge volume and per-person volume, and the number of persons a type volume
 * serves. It also covers the smallest type that holds a volume, the brick and concrete sizes in
 * the dimension table, and the report sentence. Expected values are worked out by hand in the
 * comments beside them.
 */
#include "drainage/septic_dimensions.h"
#include "drainage/septic_report.h"
#include "drainage/septic_tank.h"

#include <gtest/gtest.h>

#include <QString>

using namespace qm::drainage;

// Office defaults: 1000 users, α 0.4, q 50 L, tw 12 h, qn 0.3 L, T 180 d.
// Vw = 1000 × 0.4 × 50 × 12 / 24000 = 10; Vn = 1000 × 1.2 × 0.4 × 0.3 × 180 × 0.04 / 100 = 10.368.
TEST(SepticTank, CodeFormulaVolumes) {
    EXPECT_DOUBLE_EQ(septicSewageVolume(1000, 0.4, 50, 12), 10.0);
    EXPECT_NEAR(codeSludgeVolume(1000, 0.4, 0.3, 180), 10.368, 1e-12);
    // Hospital: 200 users, α 1, q 150, tw 24, qn 0.7, T 360: 30 and 24.192.
    EXPECT_DOUBLE_EQ(septicSewageVolume(200, 1.0, 150, 24), 30.0);
    // EXPECT_NEAR is used because a product of several decimals need not land exactly on 24.192 in
    // binary floating point.
    EXPECT_NEAR(codeSludgeVolume(200, 1.0, 0.7, 360), 24.192, 1e-12);
}

// u = α q tw / 24000 + α × 1.2 × qn × T × 0.04 / 100; persons = ⌊Vt / u⌋.
TEST(SepticTank, CodeFormulaPersonsServed) {
    struct Case {
        double alpha, quota, hours, sludgeQuota, days, typeVolume, persons;
    };
    const Case cases[] = {
        {0.4, 50, 12, 0.3, 180, 25, 1227},  // u 0.020368, 25 / u = 1227.4
        {1.0, 150, 24, 0.7, 360, 75, 276},  // u 0.27096, 75 / u = 276.8
        {0.1, 5, 12, 0.1, 90, 2, 2932},     // u 0.000682, 2 / u = 2932.6
        {0.4, 50, 12, 0.3, 260, 25, 1000},  // u 0.024976, 25 / u = 1000.96
    };
    for (const Case& c : cases) {
        const double u = codeVolumePerPerson(c.alpha, c.quota, c.hours, c.sludgeQuota, c.days);
        // The fourth case shows the floor: 25 / 0.024976 = 1000.96 gives 1000, not 1001.
        EXPECT_EQ(personsServed(c.typeVolume, u), c.persons) << c.typeVolume;
    }
}

// Vn = s × N × α × T × 1.2; u = 10⁻⁵ × α × (q × 4.17 × tw + s × 120000 × T).
TEST(SepticTank, AtlasVolumesAndPersonsServed) {
    // 0.00028 × 1000 × 0.4 × 180 × 1.2 = 24.192; with s 0.00016 and 500 users the same product is
    // 6.912.
    EXPECT_NEAR(atlasSludgeVolume(0.00028, 1000, 0.4, 180), 24.192, 1e-12);
    EXPECT_NEAR(atlasSludgeVolume(0.00016, 500, 0.4, 180), 6.912, 1e-12);
    // 10⁻⁵ × 0.4 × (2502 + 6048) = 0.0342; 40 / 0.0342 = 1169.6.
    EXPECT_NEAR(atlasVolumePerPerson(0.4, 50, 12, 0.00028, 180), 0.0342, 1e-15);
    EXPECT_EQ(personsServed(40, atlasVolumePerPerson(0.4, 50, 12, 0.00028, 180)), 1169);
    // Separate drainage: 10⁻⁵ × 0.4 × (2502 + 3456) = 0.023832; 12 / 0.023832 = 503.5.
    EXPECT_EQ(personsServed(12, atlasVolumePerPerson(0.4, 50, 12, 0.00016, 180)), 503);
}

TEST(SepticTank, NoPersonsServedWithoutAPerPersonVolume) {
    // A zero or negative per-person volume gives an empty optional instead of a count. The
    // quotient 25 / 1e-320 would exceed the largest double, so even this tiny positive divisor
    // gives none.
    EXPECT_FALSE(personsServed(25, 0).has_value());
    EXPECT_FALSE(personsServed(25, -0.01).has_value());
    EXPECT_FALSE(personsServed(25, 1e-320).has_value());
}

TEST(SepticTank, SmallestTypeThatHoldsTheVolume) {
    // Pairs of volume and table index. A type takes volumes up to and including its own: 2 stays
    // on type 0 while 2.01 moves to 1, and 25 stays on 7 while 25.01 moves to 8.
    const std::pair<double, int> cases[] = {{0, 0}, {2, 0}, {2.01, 1}, {20.4, 7}, {25, 7}, {25.01, 8}, {100, 12}};
    for (const auto& [volume, type] : cases)
        EXPECT_EQ(smallestTypeHolding(volume), type) << volume;
    // No row holds more than 100, so any larger volume has no type.
    EXPECT_FALSE(smallestTypeHolding(100.01).has_value());
    EXPECT_FALSE(smallestTypeHolding(284.5).has_value());
}

TEST(SepticDimensions, BrickSizeFollowsGroundwaterVehiclesAndCover) {
    const SepticDimensionRow& type7 = SepticDimensionTable[6];
    EXPECT_STREQ(type7.concrete, "6000×3100");
    // With groundwater 0, every mix except vehicles without cover gives 6880×3640, and vehicles
    // without cover gives 7120×3380. With groundwater 1, all four mixes give 7120×3880.
    EXPECT_STREQ(brickSize(type7, 0, 0, 0), "6880×3640");
    EXPECT_STREQ(brickSize(type7, 0, 0, 1), "6880×3640");
    EXPECT_STREQ(brickSize(type7, 0, 1, 0), "7120×3380");
    EXPECT_STREQ(brickSize(type7, 0, 1, 1), "6880×3640");
    for (int vehicles = 0; vehicles < 2; ++vehicles) {
        for (int cover = 0; cover < 2; ++cover)
            EXPECT_STREQ(brickSize(type7, 1, vehicles, cover), "7120×3880");
    }
    EXPECT_STREQ(brickSize(SepticDimensionTable[0], 1, 0, 0), "3530×1890");
    EXPECT_STREQ(brickSize(SepticDimensionTable[12], 0, 1, 0), "14520×4380");
    EXPECT_STREQ(SepticDimensionTable[12].concrete, "13400×3700");
}

TEST(SepticTank, ReportLine) {
    // The seven strings go into the sentence as given and in this order: category, quota, drainage
    // form, hours, days, persons and volume. None of them is reformatted.
    EXPECT_EQ(septicTankReport(QStringLiteral("住宅,集体宿舍,旅馆,宾馆"), "150", QStringLiteral("污、废合流"), "12", "180",
                               "300", "25"),
              QStringLiteral("建筑类别：住宅,集体宿舍,旅馆,宾馆，污水定额150L/d，排水形式为污、废合流，污水停留时间12小时，"
                             "清掏周期180天，使用人数为300人，化粪池容积25m3。"));
}
