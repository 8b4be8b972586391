/*
 * Checks the diesel-station formulas against figures worked by hand: the cooling water of one set
 * from its share of the fuel's heat, the same fuel given in each of six units, the fuel store in
 * cubic metres, and the make-up water. The cooling-water cases start from stationDefaults and
 * change only the fields under test, so each stays comparable with the 4.17569 m³/h of the
 * defaults.
 */
#include "airdefence/diesel_station.h"

#include <gtest/gtest.h>

using namespace qm::airdefence;

namespace {

// Two 120 kW sets burning 0.23 L/kW·h of fuel at 0.85 kg/L; 35 % of the heat into water warming
// from 40 to 60 °C (0.983191 kg/L at 60 °C).
CoolingWaterInputs stationDefaults() {
    CoolingWaterInputs in;
    in.unit = FuelUnit::LitrePerKwh;
    in.heatShare = 0.35;
    in.fuel = 0.23;
    in.power = 120;
    in.fuelDensity = 0.85;
    in.waterDensity = 0.983191;
    in.inlet = 40;
    in.outlet = 60;
    return in;
}

} // namespace

TEST(DieselStation, CoolingWaterOfOneSetFromItsFuelHeat) {
    // 0.35 × 41870 × 120 × 0.23 × 0.85 = 343794.57 kJ/h over 0.983191 × 4187 × 20 = 82332.41434 kJ/m³.
    EXPECT_NEAR(coolingWaterPerSet(stationDefaults()), 4.17569, 5e-6);

    // The fuel is already a rate per hour here, so the power plays no part, and the expected value
    // divides the new heat by the same warming per cubic metre as the defaults.
    CoolingWaterInputs perHour = stationDefaults();
    perHour.unit = FuelUnit::LitrePerHour;
    perHour.fuel = 10; // 0.35 × 41870 × 10 × 0.85 = 124563.25 kJ/h
    EXPECT_NEAR(coolingWaterPerSet(perHour), 124563.25 / 82332.41434, 1e-9);
}

TEST(DieselStation, FuelUnitsAgreeOnTheSameFuel) {
    // 27.6 L/h is 0.23 L/kW·h at 120 kW, 23.46 kg/h at 0.85 kg/L, 27.6 / 3.785411784 gallons an hour.
    const double reference = coolingWaterPerSet(stationDefaults());
    // The rows per hour give a power of 0, so matching the reference shows that those units leave
    // the power out.
    const struct {
        FuelUnit unit;
        double fuel, power;
    } same[] = {
        {FuelUnit::LitrePerHour, 27.6, 0},
        {FuelUnit::KgPerHour, 23.46, 0},
        {FuelUnit::GallonPerHour, 27.6 / 3.785411784, 0},
        {FuelUnit::KgPerKwh, 0.1955, 120},
        {FuelUnit::GallonPerKwh, 0.23 / 3.785411784, 120},
    };
    // Only unit, fuel and power change; densities and temperatures stay the defaults, so every row
    // must give the reference within 1e-9.
    for (const auto& c : same) {
        CoolingWaterInputs in = stationDefaults();
        in.unit = c.unit;
        in.fuel = c.fuel;
        in.power = c.power;
        EXPECT_NEAR(coolingWaterPerSet(in), reference, 1e-9) << static_cast<int>(c.unit);
    }
}

TEST(DieselStation, FuelStoreByUnit) {
    const struct {
        FuelUnit unit;
        double fuel, days, sets, power, m3;
    } cases[] = {
        {FuelUnit::LitrePerKwh, 0.23, 10, 2, 120, 13.248},     // 0.23 × 24 × 10 × 2 × 120 / 1000
        {FuelUnit::LitrePerHour, 10, 10, 2, 0, 4.8},           // 10 × 24 × 10 × 2 / 1000
        {FuelUnit::KgPerHour, 8.5, 1, 1, 0, 0.24},             // 8.5 × 24 / (0.85 × 1000)
        {FuelUnit::GallonPerHour, 10, 1, 1, 0, 0.90849882816}, // 10 × 3.785411784 × 24 / 1000
        {FuelUnit::KgPerKwh, 0.17, 1, 1, 100, 0.48},           // 0.17 × 24 × 100 / 850
        {FuelUnit::GallonPerKwh, 1, 1, 1, 1, 0.090849882816},  // 3.785411784 × 24 / 1000
    };
    // The 0.85 is the fuel density, used only by the kilogram units: 8.5 kg/h over one day gives
    // 8.5 × 24 / 850 = 0.24 m³.
    for (const auto& c : cases)
        EXPECT_NEAR(fuelStore(c.unit, c.fuel, c.days, c.sets, c.power, 0.85), c.m3, 1e-12) << static_cast<int>(c.unit);
}

TEST(DieselStation, MakeUpWaterBringsTheReturnBackToTheInletTemperature) {
    // Each expected value follows Q × (outlet − inlet) / (outlet − pool): the warm pool gives 10 ×
    // 20 / (60 − 50) = 20.
    EXPECT_DOUBLE_EQ(makeUpWater(8.36, 40, 60, 20), 4.18);   // 8.36 × 20 / 40
    EXPECT_DOUBLE_EQ(makeUpWater(10, 30, 50, 10), 5);        // 10 × 20 / 40
    EXPECT_DOUBLE_EQ(makeUpWater(10, 40, 60, 50), 20);       // a warm pool needs more
}
