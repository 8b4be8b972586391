/*
 * Checks the pure channel helpers: channelSection(form, width, depth, side slope) returns the flow
 * area and the wetted perimeter for each ChannelForm, and manningVelocity(slope, hydraulic radius,
 * roughness) returns the velocity, exactly zero on a zero slope.
 */
#include "drainage/channel_flow.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::drainage;

TEST(ChannelFlow, SectionOfEachForm) {
    // B 1 m, H 0.5 m; the trapezoid with side slope 1.
    const ChannelSection full = channelSection(ChannelForm::RectangularFull, 1, 0.5, 7);
    EXPECT_DOUBLE_EQ(full.area, 0.5);
    // The full closed rectangle counts every side: P = 2 × 1 + 2 × 0.5 = 3, and the side slope 7
    // changes nothing.
    EXPECT_DOUBLE_EQ(full.wettedPerimeter, 3.0);
    // Part full, the top is not wetted: P = 1 + 2 × 0.5 = 2.
    const ChannelSection part = channelSection(ChannelForm::RectangularPartFull, 1, 0.5, 7);
    EXPECT_DOUBLE_EQ(part.area, 0.5);
    EXPECT_DOUBLE_EQ(part.wettedPerimeter, 2.0);
    // A = (1 + 1 × 0.5) × 0.5 = 0.75; each slanted side is 0.5 × √2 long, so P = 1 + √2.
    const ChannelSection trapezoid = channelSection(ChannelForm::TrapezoidPartFull, 1, 0.5, 1);
    EXPECT_DOUBLE_EQ(trapezoid.area, 0.75);
    EXPECT_DOUBLE_EQ(trapezoid.wettedPerimeter, 1 + std::sqrt(2.0));
}

TEST(ChannelFlow, TrapezoidWithoutSideSlopeIsTheRectangle) {
    const ChannelSection trapezoid = channelSection(ChannelForm::TrapezoidPartFull, 1.2, 0.4, 0);
    const ChannelSection rectangle = channelSection(ChannelForm::RectangularPartFull, 1.2, 0.4, 0);
    EXPECT_DOUBLE_EQ(trapezoid.area, rectangle.area);
    EXPECT_DOUBLE_EQ(trapezoid.wettedPerimeter, rectangle.wettedPerimeter);
}

// The radii are A / P of the two rectangles above: 0.5 / 3 and 0.5 / 2.
TEST(ChannelFlow, ManningVelocity) {
    // √0.003 × (1/6)^(2/3) / 0.013 = 0.0547723 × 0.3028534 / 0.013 = 0.0165880 / 0.013
    EXPECT_NEAR(manningVelocity(0.003, 1.0 / 6, 0.013), 1.27600, 1e-5);
    // √0.003 × 0.25^(2/3) / 0.013 = 0.0547723 × 0.3968503 / 0.013
    EXPECT_NEAR(manningVelocity(0.003, 0.25, 0.013), 1.67203, 1e-5);
    EXPECT_EQ(manningVelocity(0, 0.25, 0.013), 0);
}
