/*
 * Checks the gutter weir discharge function against hand-worked values and shows that a zero width
 * or a zero height gives exactly zero.
 */
#include "rain/gutter_weir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Q = B × 385 × √19.62 × H^1.5, worked by hand: √19.62 = 4.42944691807002.
TEST(GutterWeir, DischargeGrowsWithWidthAndHeightToTheThreeHalves) {
    struct Case {
        double width, height, litresPerSecond;
    };
    const Case cases[] = {
        {0.5, 0.05, 9.53312399609908},  // 192.5 × 4.42944691807002 × 0.0111803398874989
        {1.0, 0.1, 53.9274929882708},   // 385 × 4.42944691807002 × 0.0316227766016838
        {1.0, 1.0, 1705.33706345696},   // 385 × √19.62
        {2.0, 0.25, 426.33426586424},   // 3410.67412691392 × 0.125
    };
    // The tolerance is 1e-13 of each expected value, so it scales with the result: about 1.7e-10
    // for the 1705 L/s case, and just under 1e-12 for the smallest.
    for (const Case& c : cases)
        EXPECT_NEAR(qm::rain::gutterWeirDischarge(c.width, c.height), c.litresPerSecond, c.litresPerSecond * 1e-13)
            << c.width << " × " << c.height;
}

// EXPECT_EQ rather than a tolerance: a zero factor has to give exactly 0.0.
TEST(GutterWeir, NoWidthOrNoHeightGivesNoDischarge) {
    EXPECT_EQ(qm::rain::gutterWeirDischarge(0.0, 0.3), 0.0);
    EXPECT_EQ(qm::rain::gutterWeirDischarge(1.2, 0.0), 0.0);
}

} // namespace
