/*
 * Checks the dry-powder device count. wholeDevicesNotBelow rounds the ratio up to a whole number
 * and leaves a whole ratio as it is. configureDryPowderDevices turns extent, charge and rate into
 * that count, where the ratio is extent × rate / charge, and into the cover the devices give, both
 * as text. A result too large to show is flagged as out of range.
 */
#include "fire/dry_powder_devices.h"

#include <gtest/gtest.h>

using namespace qm::fire;

TEST(DryPowderDevices, CountIsTheSmallestWholeNumberNotBelowTheRatio) {
    const std::pair<double, double> cases[] = {
        {6.5, 7}, {6, 6}, {2.5, 3}, {3.5, 4}, {0, 0}, {0.2, 1}, {1.0000001, 2}, {4.4999, 5},
    };
    for (const auto& [x, n] : cases)
        EXPECT_EQ(wholeDevicesNotBelow(x), n) << x;
}

// The cover is count × charge / rate: 7 × 10 / 0.65 gives 107.692307692308, shown with 15
// significant digits.
TEST(DryPowderDevices, CountAndCoverOfWorkedCases) {
    struct Case {
        double extent;
        double charge;
        double rate;
        const char* count;
        const char* covered;
    };
    const Case cases[] = {
        {100, 10, 0.65, "7", "107.692307692308"}, // x = 6.5
        {100, 10, 0.6, "6", "100"},               // x = 6
        {50, 10, 0.5, "3", "60"},                 // x = 2.5, not 2
        {70, 10, 0.5, "4", "80"},                 // x = 3.5
        {0, 10, 0.5, "0", "0"},
        // x is 11 and 7 in decimals; binary noise just above them adds no device
        {100, 5, 0.55, "11", "100"},
        {100, 1, 0.07, "7", "100"},
    };
    for (const Case& c : cases) {
        const DryPowderDevices d = configureDryPowderDevices(c.extent, c.charge, c.rate);
        EXPECT_FALSE(d.outOfRange);
        EXPECT_EQ(d.count, c.count) << c.extent << " × " << c.rate << " / " << c.charge;
        EXPECT_EQ(d.covered, c.covered) << c.extent << " × " << c.rate << " / " << c.charge;
    }
}

TEST(DryPowderDevices, ResultTooLargeToShowIsRefused) {
    // 1e308 × 10 / 0.001 exceeds the largest double, so no count is given.
    const DryPowderDevices d = configureDryPowderDevices(1e308, 0.001, 10);
    EXPECT_TRUE(d.outOfRange);
    EXPECT_TRUE(d.count.isEmpty());
}
