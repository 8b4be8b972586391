#include "drainage/treatment_tanks.h"

#include <gtest/gtest.h>

using namespace qm::drainage;

// 中餐酒楼 defaults: q 50, k 1.0, Kh 1.5, Ks 1.5, T 4 h, s 1.1 m².
TEST(GreaseInterceptor, FlowFromDinersOrDiningArea) {
    // 100 × 50 × 1.5 × 1.5 / 4000 = 2.8125
    EXPECT_DOUBLE_EQ(greaseFlowFromDiners(100, 50, 1.0, 1.5, 1.5, 4.0), 2.8125);
    // 110 m² at 1.1 m² per seat is the same 100 diners.
    EXPECT_DOUBLE_EQ(greaseFlowFromArea(110, 50, 1.0, 1.5, 1.5, 1.1, 4.0), 2.8125);
    // 0.4 × 112.5 / 4400 = 0.0102273
    EXPECT_NEAR(greaseFlowFromArea(0.4, 50, 1.0, 1.5, 1.5, 1.1, 4.0), 0.0102273, 1e-7);
    // 酒吧: 60 diners × 15 L × 1.2 × 1.3 × 1.4 over 2 h = 1965.6 / 2000
    EXPECT_NEAR(greaseFlowFromDiners(60, 15, 1.2, 1.3, 1.4, 2.0), 0.9828, 1e-12);
}

// V = Q × (1 + K × (t1 − t2) / (t2 − tc)).
TEST(CoolingTank, VolumeOfDischargeAndCoolingWater) {
    EXPECT_DOUBLE_EQ(coolingTankVolume(10, 60, 40, 30, 1.5), 40.0);  // 10 × (1 + 30 / 10)
    EXPECT_DOUBLE_EQ(coolingTankVolume(10, 60, 35, 30, 1.5), 85.0);  // 10 × (1 + 37.5 / 5)
    EXPECT_NEAR(coolingTankVolume(10, 60, 40, 33, 1.5), 370.0 / 7, 1e-12);
    EXPECT_DOUBLE_EQ(coolingTankVolume(10, 40, 40, 30, 1.5), 10.0); // no cooling needed
}
