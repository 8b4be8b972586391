/*
 * Checks the stack flow formulas and the choice of a stack size from a list of capacities. The
 * chosen row is the first whose capacity strictly exceeds the flow, and a large single discharge
 * can push the choice further down. When no row is large enough, the last row is returned with
 * overflow set.
 */
#include "drainage/stack_flow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::drainage;

TEST(StackFlow, SquareRootMethodAndItsCap) {
    // 0.12 × 1.5 × √4.5 + 1.5 = 0.18 × 2.1213203 + 1.5
    EXPECT_NEAR(squareRootStackFlow(1.5, 4.5, 1.5), 1.8818377, 1e-7);
    // 0.12 × 2.0 × √100 + 1.5
    EXPECT_NEAR(squareRootStackFlow(2.0, 100, 1.5), 3.9, 1e-12);
    EXPECT_NEAR(summedFixtureDischarge(4.5), 1.485, 1e-12);
    EXPECT_NEAR(simultaneousDischargeFlow(10.5), 3.5, 1e-12);
}

TEST(StackFlow, FirstSizeWhoseCapacityExceedsTheFlow) {
    const std::vector<double> ventedStack{0.8, 1.3, 3.2, 5.7};
    struct Case {
        double flow;
        double largest;
        int row;
        bool overflow;
    };
    // Each case gives the flow, the largest single discharge, the expected row and the overflow
    // flag, checked against capacities 0.8, 1.3, 3.2 and 5.7.
    const Case cases[] = {
        {0.5, 0.5, 0, false}, {0.8, 0.5, 1, false}, // a flow equal to a capacity takes the next size
        {1.5, 1.5, 2, false}, {3.2, 0.0, 3, false},
        {1.2, 1.2, 2, false}, // 75 mm would carry it, but a 1.2 L/s closet needs 100 mm
        {0.5, 1.0, 0, false}, // exactly 1.0 L/s does not
        {6.0, 0.5, 3, true},
    };
    for (const Case& c : cases) {
        const StackChoice choice = chooseStackSize(ventedStack, c.flow, c.largest);
        EXPECT_EQ(choice.row, c.row) << c.flow << " / " << c.largest;
        EXPECT_EQ(choice.overflow, c.overflow) << c.flow;
    }
}

TEST(StackFlow, LeastSizeRuleOnShortSizeLists) {
    const std::vector<double> spiral{1.7, 3.5, 8.0};
    // On a three-size list, a largest discharge of 1.5 L/s also skips row 0, even though 1.7 would
    // carry the flow.
    EXPECT_EQ(chooseStackSize(spiral, 1.5, 1.5).row, 1);
    const std::vector<double> twoSizes{3.0, 4.4};
    // With two sizes, a largest discharge of 2.0 L/s stays on row 0.
    EXPECT_EQ(chooseStackSize(twoSizes, 0.5, 2.0).row, 0);
    // A flow of 3.0, equal to row 0's capacity, still moves to row 1.
    EXPECT_EQ(chooseStackSize(twoSizes, 3.0, 3.0).row, 1);
    const std::vector<double> single{11.5};
    const StackChoice over = chooseStackSize(single, 12, 0.5);
    // A single size that cannot carry the flow is still returned as row 0, with overflow set.
    EXPECT_EQ(over.row, 0);
    EXPECT_TRUE(over.overflow);
}
