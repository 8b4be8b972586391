/*
 * Pins the hydrant-jet formulas to hand-worked values with fixed inputs, so a changed constant or
 * term in any of them shows up here. It covers the nozzle and jet coefficients, then nozzle
 * pressure, flow and hose loss for one standard hose line. It also checks where the nozzle
 * pressure denominator changes sign for a long full column, and the protection radius and jet
 * angle to the fire point.
 */
#include "fire/hydrant_jet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::fire;

TEST(HydrantJet, NozzleAndJetCoefficients) {
    EXPECT_NEAR(nozzleCoefficient(19), 0.25 / 25.859, 1e-15);
    EXPECT_NEAR(nozzleCoefficient(25), 0.25 / 40.625, 1e-15);
    EXPECT_NEAR(jetCoefficient(10), 1.198, 1e-15);
    EXPECT_NEAR(jetCoefficient(13), 1.19 + 80 * 0.00028561, 1e-15);
}

// 19 mm nozzle, Hm 10 m, 25 m of 65 mm rubber-lined hose: φ 0.0096678, αf 1.198,
// Hq = 11.98 / (1 − 0.115820) = 13.549 mH2O.
TEST(HydrantJet, PressureFlowAndHoseLossOfTheStandardLine) {
    const double phi = nozzleCoefficient(19);
    const double hq = nozzlePressure(1.198, 10, phi);
    EXPECT_NEAR(hq, 13.549284, 1e-6);
    EXPECT_NEAR(nozzleFlow(hq, 0.1577), 4.622469, 1e-6);
    EXPECT_NEAR(hoseLoss(0.1577, 25, hq, 0.0172), 0.00918790, 1e-8);
    // 0.8841796 is the 1 − 0.115820 of the comment above, so nozzlePressure is αf·Hm divided by
    // this denominator.
    EXPECT_NEAR(nozzlePressureDenominator(1.198, 10, phi), 0.8841796, 1e-7);
}

TEST(HydrantJet, NozzlePressureLosesItsValueAtALongFullColumn) {
    // About 37.4 m with the 19 mm nozzle.
    const double phi = nozzleCoefficient(19);
    // The sign changes between 37 and 37.5 m, so past that point there is no positive nozzle
    // pressure.
    EXPECT_GT(nozzlePressureDenominator(jetCoefficient(37), 37, phi), 0);
    EXPECT_LT(nozzlePressureDenominator(jetCoefficient(37.5), 37.5, phi), 0);
}

TEST(HydrantJet, RadiusAndAngleToTheFirePoint) {
    // C 0.8, Ld 25, Hm 10, h 5: 20 + √(100 − 16); arctan(4 / √84) with 3.14159.
    EXPECT_NEAR(protectionRadius(0.8, 25, 10, 5), 29.165151, 1e-6);
    EXPECT_NEAR(jetAngle(10, 5), 23.578198, 1e-6);
    EXPECT_NEAR(protectionRadius(0.8, 25, 10, 10), 24.358899, 1e-6);
    EXPECT_NEAR(jetAngle(10, 10), 64.158121, 1e-6);
    // With h − 1 equal to Hm the root term is zero, leaving only C·Ld = 0.8 × 25 = 20.
    EXPECT_NEAR(protectionRadius(0.8, 25, 7, 8), 20, 1e-12);
    // A fire point 1 m up gives h − 1 = 0 and so a zero angle.
    EXPECT_NEAR(jetAngle(10, 1), 0, 1e-12);
}
