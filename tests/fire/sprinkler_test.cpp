/*
 * Checks the sprinkler formulas with worked values: head flow from the flow coefficient and
 * pressure, head spacing for a square layout, and the served radius and head spacing for a single
 * row along a corridor.
 */
#include "fire/sprinkler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::fire;

TEST(SprinklerHead, FlowFromCoefficientAndPressure) {
    // Flow grows with the root of ten times the pressure: 80 × √(10 × 0.05) = 80 × √0.5. At 0.1
    // the root is 1, so the flow is 80, and zero pressure gives zero flow.
    EXPECT_NEAR(sprinklerHeadFlow(80, 0.05), 80 * std::sqrt(0.5), 1e-12); // 56.5685…
    EXPECT_NEAR(sprinklerHeadFlow(80, 0.1), 80, 1e-12);
    EXPECT_EQ(sprinklerHeadFlow(115, 0), 0);
}

TEST(SprinklerHead, SquareAndCorridorSpacing) {
    // q 56.57 L/min at 4 L/min·m²: 14.1425 m² per head.
    EXPECT_NEAR(squareHeadSpacing(56.57, 4), 3.76065, 1e-5);
    // Spacing is the root of the area per head: √(56.57 / 16) = 1.88033 and √(80 / 6) = 3.65148.
    EXPECT_NEAR(squareHeadSpacing(56.57, 16), 1.88033, 1e-5);
    EXPECT_NEAR(squareHeadSpacing(80, 6), 3.65148, 1e-5);
    // 56.57 / (3.14159 × 4) = 4.501701 m²: r 2.121721, chord over 2 m 2·√3.501701.
    EXPECT_NEAR(corridorServedRadius(56.57, 4), 2.121721, 1e-6);
    // Spacing is the chord of the served circle across the corridor, 2·√(r² − (w/2)²), so width 0
    // gives the diameter, 4.243443.
    EXPECT_NEAR(corridorHeadSpacing(56.57, 4, 0), 4.243443, 1e-6);
    EXPECT_NEAR(corridorHeadSpacing(56.57, 4, 2), 3.742567, 1e-6);
    // r² = 80 / (π × 6) = 4.24413, less 1.5² leaves 1.99413, and 2 × 1.41214 = 2.82428.
    EXPECT_NEAR(corridorHeadSpacing(80, 6, 3), 2.82428, 1e-5);
}

TEST(SprinklerHead, CorridorAsWideAsTheCircleGivesNoSpacingRatherThanNaN) {
    for (const double flow : {56.57, 80.0, 97.3}) {
        // A width equal to the diameter leaves r² − (w/2)² at zero up to rounding, so the spacing
        // has to come out near 0 and not as NaN.
        const double width = 2 * corridorServedRadius(flow, 4);
        const double spacing = corridorHeadSpacing(flow, 4, width);
        EXPECT_FALSE(std::isnan(spacing)) << flow;
        EXPECT_NEAR(spacing, 0, 1e-6) << flow;
    }
}
