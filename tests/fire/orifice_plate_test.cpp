/*
 * Checks the steel pipe size table used by the orifice plate and the orifice formulas: velocity
 * from flow and inner diameter, a bore's resistance coefficient and head loss, and the search for
 * a bore.
 */
#include "fire/orifice_plate.h"
#include "pipes/pipe_catalogue.h"

#include <gtest/gtest.h>

using namespace qm::fire;

TEST(OrificePlate, SizeTableRunsFromDN15ToDN2000WithoutDN1100OrDN1700) {
    const auto sizes = qm::SteelPipeSizeTable();
    EXPECT_STREQ(sizes.front().sizeLabel, "DN15");
    EXPECT_STREQ(sizes.front().innerDiameter, "14.75");
    EXPECT_STREQ(sizes[kOrificeDefaultSizeRow].sizeLabel, "DN100");
    EXPECT_STREQ(sizes[kOrificeDefaultSizeRow].innerDiameter, "105.00");
    EXPECT_STREQ(sizes[16].innerDiameter, "458");
    // DN1200 at index 23 and DN1800 at index 28 show that DN1100 and DN1700 are absent.
    EXPECT_STREQ(sizes[23].sizeLabel, "DN1200");
    EXPECT_STREQ(sizes[28].sizeLabel, "DN1800");
    EXPECT_STREQ(sizes.back().sizeLabel, "DN2000");
    EXPECT_STREQ(sizes.back().innerDiameter, "2000");
}

TEST(OrificePlate, VelocityCoefficientAndLossOfAGivenBore) {
    // 5 L/s in D 105 mm: 0.005 / (0.0525² × 3.14159265).
    const double v = firePipeVelocity(5, 105);
    EXPECT_NEAR(v, 0.5774329, 1e-7);
    // d/D = 50/105: (1.75 × 4.41 × 0.873243 / 0.948243 − 1)².
    EXPECT_NEAR(orificeResistance(50, 105), 37.29660, 1e-5);
    EXPECT_NEAR(orificeHeadLoss(37.29660, v), 0.634477, 1e-6);
    // A bore equal to the pipe gives a zero coefficient, and a smaller bore gives a larger one.
    EXPECT_NEAR(orificeResistance(105, 105), 0, 1e-12);
    EXPECT_GT(orificeResistance(31, 105), orificeResistance(32, 105));
}

TEST(OrificePlate, SmallestWholeMillimetreBoreBelowTheRequiredCoefficient) {
    const double v = firePipeVelocity(5, 105);
    struct Case {
        double reduction;
        int bore;
    };
    // ζ(31) = 313.03 is not below ζreq(5) = 293.92, ζ(32) = 273.43 is.
    const Case cases[] = {{5, 32}, {0.5, 53}, {20, 23}, {0.0001, 105}, {-1, 105}};
    for (const Case& c : cases)
        EXPECT_EQ(orificeBoreFor(requiredOrificeResistance(c.reduction, v), 105), c.bore) << c.reduction;
    EXPECT_NEAR(requiredOrificeResistance(5, v), 293.9159, 1e-4);
    // Nothing fits: the whole-number part of the inner diameter.
    EXPECT_EQ(orificeBoreFor(-1, 14.75), 14);
    EXPECT_EQ(orificeBoreFor(-1, 2000), 2000);
    // A coefficient equal to the requirement is passed over.
    EXPECT_EQ(orificeBoreFor(orificeResistance(32, 105), 105), 33);
}
