#include "solar/heat_pump_plant.h"

#include <gtest/gtest.h>

using namespace qm::solar;

namespace {
// 2400000 kJ/d, 250000 kJ/h, the window's defaults: 15 h, 1.05, COP 4.0, 7 °C, 3.0 h, 5 °C to 60 °C,
// storage tank 0.75 × 1.15, exchange 1.10, K 7200, ε 0.80, source 5 °C above cold, rise 5 °C;
// densities at 10, 60 and 5 °C.
HeatPumpInputs example() {
    return {2400000, 250000, 15,   1.05, 4.0, 7, 3.0, 5, 60,       0.75,     1.15,
            1.10,    7200,   0.80, 5,    5,   4.187, 0.999699, 0.983191, 0.999964};
}
} // namespace

TEST(HeatPumpPlant, SizesThePlantStepByStep) {
    const HeatPumpResults r = sizeHeatPumpPlant(example());
    EXPECT_DOUBLE_EQ(r.unitHeat, 168000);                 // 2400000 × 1.05 / 15
    EXPECT_NEAR(r.unitHeatWatts, 46666.6666666667, 1e-9); // ÷ 3.6, 15 significant digits
    EXPECT_DOUBLE_EQ(r.sourceHeat, 126000);               // × (1 − 1/4)
    EXPECT_NEAR(r.sourceFlow, 4300.3152, 1e-4);           // 126000 / (7 × 4.187 × 0.999699)
    EXPECT_NEAR(r.storage, 1665.9737, 1e-4);              // 3 × 1.15 × 82000 / (0.75 × 55 × 4.187 × 0.983191)
    EXPECT_NEAR(r.exchangerArea, 1.3368056, 1e-7);        // 138600 / (0.8 × 3.6 × 7200 × 5)
    EXPECT_NEAR(r.circulation, 6620.7303, 1e-4);          // 138600 / (5 × 4.187 × 0.999964)
}

// 3 × s × 82000 / (0.75 × 55 × 4.187 × 0.983191) = s × 1448.6728
TEST(HeatPumpPlant, StorageGrowsWithItsSafetyFactorAndGoesNegativeBelowTheUnitOutput) {
    HeatPumpInputs in = example();
    in.storageSafety = 1.10;
    EXPECT_NEAR(sizeHeatPumpPlant(in).storage, 1593.540, 1e-3);
    in.storageSafety = 1.20;
    EXPECT_NEAR(sizeHeatPumpPlant(in).storage, 1738.407, 1e-3);
    in = example();
    in.hourlyHeat = 150000; // 3 × 1.15 × (−18000) / 169.8106
    EXPECT_NEAR(sizeHeatPumpPlant(in).storage, -365.702, 1e-3);
}
