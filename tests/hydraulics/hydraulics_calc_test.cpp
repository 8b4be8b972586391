/*
 * Tests the plain calculation functions behind the hydraulics windows, without any widgets: pump
 * head with a percent or typed local loss, the centrifugal drive-factor bands, shaft power and its
 * inverse, compressor pipe volume and delivery, inlet-pipe velocity, loss and flow, and nozzle
 * scaling. The expected values are worked by hand in the comments above the tests and compared
 * with tight tolerances, so a change in a constant such as the value taken for π shows up.
 */
#include "hydraulics/air_compressor.h"
#include "hydraulics/centrifugal_pump.h"
#include "hydraulics/inlet_pipe.h"
#include "hydraulics/nozzle.h"
#include "hydraulics/pump_head.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// 1.05·(10 + 30 + 2.5498·1.2) = 45.212748; 1.05·(10 + 1.5 + 30 + 2.5498) = 46.25229.
TEST(PumpHead, PercentLocalLossAppliesToTheFrictionLossOnly) {
    EXPECT_NEAR(qm::PumpHeadWithPercentLocalLoss(1.05, 10, 30, 2.5498, 20), 45.212748, 1e-12);
    EXPECT_NEAR(qm::PumpHeadWithTypedLocalLoss(1.05, 10, 30, 2.5498, 1.5), 46.25229, 1e-12);
    // All-zero inputs give exactly zero.
    EXPECT_EQ(qm::PumpHeadWithPercentLocalLoss(1.05, 0, 0, 0, 0), 0.0);
}

TEST(CentrifugalPump, DriveFactorBandsIncludeTheirUpperBound) {
    const struct {
        double power;
        const char* factor;
    } cases[] = {{-3, "1.25"}, {0, "1.25"}, {22, "1.25"}, {22.01, "1.15"}, {55, "1.15"}, {55.01, "1"}, {300, "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::CentrifugalDriveFactor(c.power), QString::fromUtf8(c.factor)) << c.power;
}

// N = H·Q·9.81/(3.6·η): 50·0.1·9810/2160 = 22.7083; 80·0.2·9810/2520 = 62.2857.
TEST(CentrifugalPump, ShaftPowerAndItsInverses) {
    EXPECT_NEAR(qm::CentrifugalShaftPower(100, 50, 60), 22.708333333333, 1e-9);
    EXPECT_NEAR(qm::CentrifugalShaftPower(200, 80, 70), 62.285714285714, 1e-9);
    // 26.09·2160/981 = 57.445872; 26.09·2160/(50·9.81) = 114.891743.
    EXPECT_NEAR(qm::CentrifugalHeadOrFlow(26.09, 100, 60), 57.445871559633, 1e-9);
    EXPECT_NEAR(qm::CentrifugalHeadOrFlow(26.09, 50, 60), 114.891743119266, 1e-9);
}

// π taken as 3.14159265: 100 m of DN100 holds 0.0025·π·100 = 0.7853981625 m³.
TEST(AirCompressor, VolumeUsesTheNominalSizesAsDiameters) {
    const auto sizes = qm::CompressorPipeSizes();
    ASSERT_EQ(sizes.size(), 9u);
    EXPECT_STREQ(sizes[4].label, "DN70");
    // The nominal size is taken as the diameter: DN70 becomes 0.07 m.
    EXPECT_EQ(sizes[4].diameterM, 0.07);

    std::array<double, 9> lengths{};
    lengths[6] = 100;
    EXPECT_NEAR(qm::CompressorPipeVolume(lengths), 0.7853981625, 1e-12);
    lengths = {};
    lengths[8] = 200;
    EXPECT_NEAR(qm::CompressorPipeVolume(lengths), 3.534291731, 1e-9);
    // The first size is 0.025 m, so 10 m of it holds π·0.0125²·10. In the case above, 200 m with
    // r² = 0.005625 shows that the last size is 0.15 m.
    lengths = {10, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_NEAR(qm::CompressorPipeVolume(lengths), 0.00490873851562, 1e-14);
}

// V·(P2 − P1)/(Patm·T): 1.5·0.04/(0.1·10) = 0.06; 0.79·0.04/1 = 0.0316.
TEST(AirCompressor, DeliveryChargesTheVolumeWithinTheTime) {
    EXPECT_NEAR(qm::CompressorDelivery(1.5, 0, 0.04, 0.1, 10), 0.06, 1e-15);
    EXPECT_NEAR(qm::CompressorDelivery(0.79, 0, 0.04, 0.1, 10), 0.0316, 1e-15);
    // A starting pressure above the final one gives a negative delivery, and the result is not
    // clamped.
    EXPECT_LT(qm::CompressorDelivery(1.5, 0.05, 0.04, 0.1, 10), 0.0);
}

TEST(InletPipe, PressureHeadSplitsIntoVelocityHeadAndLosses) {
    const struct {
        double head, bore, length, xi;
    } cases[] = {{10, 50, 10, 30}, {30, 105, 100, 10}, {5, 12.8, 250, 0}, {60, 2000, 1000, 5}};
    for (const auto& c : cases) {
        const double v = qm::InletVelocity(c.head, c.bore, c.length, c.xi);
        // This is a round trip: the losses plus the velocity head v²/19.6 must give back the head,
        // with a tolerance relative to that head.
        EXPECT_NEAR(qm::InletHeadLoss(v, c.bore, c.length, c.xi) + v * v / 19.6, c.head, 1e-12 * c.head) << c.bore;
    }
    // No length: v = √(19.6·H/(1 + ξ)) = √(196/31).
    EXPECT_NEAR(qm::InletVelocity(10, 12.8, 0, 30), std::sqrt(196.0 / 31), 1e-14);
    // v·π·r²: 2·3.14159265·0.025²·1000 = 3.9269908125 L/s.
    EXPECT_NEAR(qm::InletFlow(2, 50), 3.9269908125, 1e-12);
    // A negative head yields NaN rather than an error, which is why the inlet window has to turn
    // it into a message.
    EXPECT_TRUE(std::isnan(qm::InletVelocity(-10, 50, 10, 30)));
}

TEST(InletPipe, SizeTableKeepsItsOwnSmallBores) {
    const auto table = qm::InletPipeSizeTable();
    ASSERT_EQ(table.size(), 30u);
    EXPECT_STREQ(table[0].sizeLabel, "DN15");
    // Bores are kept as display strings, each with its own precision, such as 12.8 beside 76.50
    // and 2000.
    EXPECT_STREQ(table[0].innerDiameter, "12.8");
    EXPECT_STREQ(table[7].innerDiameter, "76.50");
    EXPECT_STREQ(table[8].sizeLabel, "DN100");
    EXPECT_STREQ(table[8].innerDiameter, "105.00");
    EXPECT_STREQ(table[29].sizeLabel, "DN2000");
    EXPECT_STREQ(table[29].innerDiameter, "2000");
}

TEST(Nozzle, RatedValuesScaleWithTheRootOfThePressureRatio) {
    EXPECT_NEAR(qm::NozzleValueAtPressure(1.33, 0.1, 0.2), 1.33 * std::sqrt(2.0), 1e-14);
    EXPECT_EQ(qm::NozzleValueAtPressure(12, 0.3, 0.3), 12.0);
    // A design pressure of zero gives zero, and a negative design pressure gives NaN.
    EXPECT_EQ(qm::NozzleValueAtPressure(12, 0.3, 0), 0.0);
    EXPECT_TRUE(std::isnan(qm::NozzleValueAtPressure(12, 0.3, -0.1)));
}

} // namespace
