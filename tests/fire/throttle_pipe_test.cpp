/*
 * Checks the throttle-pipe formulas: the head loss over a pipe length at a given velocity, the
 * velocity of a flow in a bore, and the choice of the first catalogue bore whose loss lies below a
 * wanted reduction. That choice comes back with its row and velocity, or as an empty result.
 */
#include "fire/orifice_plate.h"
#include "fire/throttle_pipe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qm::fire;

TEST(ThrottlePipe, LossIsFrictionToThePower1Point3PlusLocalLoss) {
    // DN15 (14.75 mm), 2 m at 29.26 m/s: 2·0.00107·29.26²/0.01475^1.3 + 29.26²·0.7/19.6.
    EXPECT_NEAR(throttlePipeLoss(2, 14.75, 29.26), 470.65787, 1e-5);
    EXPECT_NEAR(throttlePipeLoss(2, 40, 3.98), 2.791610, 1e-6);
    EXPECT_NEAR(throttlePipeLoss(2, 52, 2.35), 0.748986, 1e-6);
    // With no length only the local term is left, 2² × 0.7 / 19.6, and zero velocity gives zero
    // loss.
    EXPECT_NEAR(throttlePipeLoss(0, 40, 2), 4 * 0.7 / 19.6, 1e-12);
    EXPECT_EQ(throttlePipeLoss(2, 40, 0), 0);
    // 5 L/s in a 14.75 mm bore: 0.005 / (π × 0.01475² / 4) = 29.26 m/s.
    EXPECT_NEAR(firePipeVelocity(5, 14.75), 29.261466, 1e-6);
}

TEST(ThrottlePipe, FirstSizeWhoseLossLiesBelowTheReduction) {
    const std::vector<double> steel = {14.75, 20.25, 26.00, 34.75, 40.00, 52.00, 67.00, 79.50, 105.00};
    struct Case {
        double flow;
        double reduction;
        int row;
    };
    // At 5 L/s over 2 m: DN32 loses 5.68, DN40 2.790, DN50 0.752.
    const Case cases[] = {{5, 5, 4}, {5, 1, 5}, {5, 10, 3}, {0, 5, 0}};
    for (const Case& c : cases) {
        const auto choice = smallestThrottlePipe(c.flow, 2, c.reduction, steel);
        ASSERT_TRUE(choice) << c.reduction;
        EXPECT_EQ(choice->row, c.row) << c.reduction;
    }
    EXPECT_NEAR(smallestThrottlePipe(5, 2, 5, steel)->velocity, 3.978874, 1e-6);
    // A loss equal to the reduction is passed over.
    const double atDN40 = throttlePipeLoss(2, 40, smallestThrottlePipe(5, 2, 5, steel)->velocity);
    // The DN40 loss, used as the reduction, is not below itself, so the scan moves on to row 5.
    EXPECT_EQ(smallestThrottlePipe(5, 2, atDN40, steel)->row, 5);
}

TEST(ThrottlePipe, NoSizeWhenEvenTheLargestLosesTooMuch) {
    const std::vector<double> steel = {14.75, 20.25, 26.00};
    // Even 26 mm loses more than 1. No loss lies below a negative reduction, and zero flow's zero
    // loss is not below −1 either.
    EXPECT_FALSE(smallestThrottlePipe(5, 2, 1, steel));
    EXPECT_FALSE(smallestThrottlePipe(5, 2, -1, steel));
    EXPECT_FALSE(smallestThrottlePipe(0, 2, -1, steel));
}
