/*
 * Checks the gas design calculations without any window. It covers the per-agent zone and
 * discharge-time lists, the altitude coefficient table, and the aerosol volume and carbon-dioxide
 * temperature factors. It then checks designGasSystem, which turns one GasDesignInputs into result
 * texts or a GasDesignFault, and checkReliefVent, which works from a filled mass. The two helpers
 * build the inputs the design window opens with, and the tests vary single fields from those.
 */
#include "common/number_format.h"
#include "fire/gas_agents.h"
#include "fire/gas_extinguishing.h"
#include "fire/relief_vent.h"

#include <gtest/gtest.h>

using namespace qm::fire;

namespace {

// The opening values of the design window: HFC-227ea, zone row 0.
GasDesignInputs openingValues() {
    // The surplus is a percentage added on top of the design quantity. A vent coefficient of 0.15
    // with 1.2 kPa gives the 0.3716 m² of the first worked example.
    GasDesignInputs in;
    in.agent = Hfc227ea;
    in.volumeM3 = 1000;
    in.designValue = 10;
    in.temperatureC = 5;
    in.surplusPercent = 2;
    in.altitudeM = 0;
    in.dischargeTimeS = 10;
    in.ventCoefficient = 0.15;
    in.structurePressureKPa = 1.2;
    return in;
}

// These figures reproduce 1320 kg. 1.5 × (0.2 × (600 + 30 × 10) + 0.7 × 1000) = 1.5 × 880 = 1320,
// and over 60 s that is 22 kg/s.
GasDesignInputs carbonDioxideComputerRoom() {
    GasDesignInputs in = openingValues();
    in.agent = CarbonDioxide;
    in.designValue = 47;
    in.kb = 1.5;
    in.dischargeTimeS = 60;
    in.ventCoefficient = 0.456;
    in.protectedAreaM2 = 600;
    in.openingAreaM2 = 10;
    return in;
}

} // namespace

// The agent index constants (Hfc227ea, Ig541, CarbonDioxide and so on) follow this list order. The
// window tests rely on that order too.
TEST(GasAgentData, ListsHoldEveryAgentInItsOrderWithItsRowCounts) {
    const auto agents = GasAgents();
    ASSERT_EQ(agents.size(), 5u);
    const std::pair<const char*, std::size_t> expected[] = {
        {"七氟丙烷预制灭火系统", 31}, {"三氟甲烷预制灭火系统", 10}, {"IG541预制灭火系统", 30},
        {"S、K型热气溶胶预制灭火系统", 3}, {"二氧化碳灭火系统", 56},
    };
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_STREQ(agents[i].name, expected[i].first);
        EXPECT_EQ(agents[i].zones.size(), expected[i].second);
    }
    EXPECT_STREQ(agents[Hfc227ea].zones[30].zone, "变压器油");
    EXPECT_STREQ(agents[Ig541].zones[27].zone, "Avtur（Jet A）");
    EXPECT_STREQ(agents[Ig541].zones[27].value, "47.06");
    // Carbon dioxide rows keep their own pairs: 纸 holds 52 with 2.25, the switch room 40 with 1.2.
    EXPECT_STREQ(agents[CarbonDioxide].zones[43].value, "52");
    EXPECT_STREQ(agents[CarbonDioxide].zones[43].kb, "2.25");
    EXPECT_STREQ(agents[CarbonDioxide].zones[50].kb, "1.2");
    EXPECT_STREQ(agents[CarbonDioxide].zones[49].zone, "电子计算机房");
    EXPECT_EQ(agents[Ig541].dischargeTimes.size(), 13u);
    EXPECT_STREQ(agents[Ig541].dischargeTimes[12], "60");
    EXPECT_EQ(agents[CarbonDioxide].dischargeTimes.size(), 14u);
    EXPECT_STREQ(agents[CarbonDioxide].dischargeTimes[13], "420");
}

// dischargeTimeRow gives the row of the agent's discharge-time list that a zone row presets. For
// example, HFC-227ea zone 2 gives row 0, and zones 0 and 3 give row 1.
TEST(GasAgentData, ZoneChoicePresetsTheDischargeTimeRow) {
    const auto agents = GasAgents();
    EXPECT_EQ(dischargeTimeRow(agents[Hfc227ea], 2), 0);
    EXPECT_EQ(dischargeTimeRow(agents[Hfc227ea], 0), 1);
    EXPECT_EQ(dischargeTimeRow(agents[Hfc227ea], 3), 1);
    EXPECT_EQ(dischargeTimeRow(agents[Hfc23], 5), 0);
    EXPECT_EQ(dischargeTimeRow(agents[Ig541], 29), 0);
    EXPECT_EQ(dischargeTimeRow(agents[HotAerosol], 1), 0);
    EXPECT_EQ(dischargeTimeRow(agents[HotAerosol], 0), 1);
    EXPECT_EQ(dischargeTimeRow(agents[HotAerosol], 2), 1);
    EXPECT_EQ(dischargeTimeRow(agents[CarbonDioxide], 0), 1);
}

// Between table rows the coefficient is linear. 500 m lies halfway between 1 at 0 m and 0.885 at
// 1000 m, giving 0.9425. The range is -1000 m to 4500 m inclusive, and just outside it the result
// is an empty optional.
TEST(GasAltitude, CoefficientInterpolatesBetweenTheBracketingRows) {
    const std::pair<double, const char*> cases[] = {
        {0, "1"},      {500, "0.9425"}, {1000, "0.885"}, {1200, "0.863"}, {-500, "1.065"},
        {-1000, "1.13"}, {4500, "0.565"}, {4250, "0.5875"},
    };
    for (const auto& [altitude, coefficient] : cases) {
        const auto k = altitudeCoefficient(altitude);
        ASSERT_TRUE(k.has_value()) << altitude;
        EXPECT_EQ(qm::FullPrecision(*k), coefficient) << altitude;
    }
    EXPECT_FALSE(altitudeCoefficient(-1000.5));
    EXPECT_FALSE(altitudeCoefficient(4501));
}

// The factor steps at 500 m³ and 1000 m³, and each lower bound belongs to the higher step. For
// example, 130 g/m³ × 1000 m³ × 0.0012 gives the aerosol example's 156.
TEST(GasQuantity, AerosolFactorSteppedByVolume) {
    EXPECT_EQ(aerosolVolumeFactor(499.9), 0.001);
    EXPECT_EQ(aerosolVolumeFactor(500), 0.0011);
    EXPECT_EQ(aerosolVolumeFactor(999.9), 0.0011);
    EXPECT_EQ(aerosolVolumeFactor(1000), 0.0012);
}

// Inside -20 °C to 100 °C the factor is 1. It rises 0.004 per degree above 100 and 0.02 per degree
// below -20, so 120 °C gives 1.08 and -30 °C gives 1.2.
TEST(GasQuantity, CarbonDioxideTemperatureCorrectionOutsideMinus20To100) {
    EXPECT_EQ(carbonDioxideTemperatureFactor(100), 1);
    EXPECT_EQ(carbonDioxideTemperatureFactor(-20), 1);
    EXPECT_EQ(carbonDioxideTemperatureFactor(5), 1);
    EXPECT_DOUBLE_EQ(carbonDioxideTemperatureFactor(101), 1.004);
    EXPECT_DOUBLE_EQ(carbonDioxideTemperatureFactor(-21), 1.02);
    EXPECT_DOUBLE_EQ(carbonDioxideTemperatureFactor(120), 1.08);
}

// Worked examples: the texts the result boxes show.
TEST(GasDesign, WorkedExamplesOfEachAgentKind) {
    struct Case {
        const char* name;
        GasDesignInputs in;
        const char* k;
        const char* s;
        const char* design;
        const char* agent;
        const char* rate;
        const char* vent;
    };
    // The HFC-227ea row divides by S = 0.129465, the value this table expects at 5 °C. 1000 /
    // 0.129465 × 10 / 90 = 858.2328, and × 1.02 surplus gives 875.3975. Over 10 s the rate is
    // 85.82328, and 0.15 × 85.82328 / √1200 = 0.3716.
    GasDesignInputs at500m = openingValues();
    at500m.altitudeM = 500;
    // The IG541 row gives 1000 / 0.6695 × ln(100 / 63.47) = 679.0184. Over 48 s the rate is
    // 14.1462166666667, and 1.1 × that rate / √1200 = 0.4492.
    GasDesignInputs ig541 = openingValues();
    ig541.agent = Ig541;
    ig541.designValue = 36.53;
    ig541.dischargeTimeS = 48;
    ig541.ventCoefficient = 1.1;
    // The CO2 rate is the design quantity over time, 1320 / 60 = 22.00, not the surplus-added
    // quantity. The temperature factor multiplies the design quantity: 1320 × 1.08 = 1425.6 and
    // 1320 × 1.2 = 1584.
    GasDesignInputs hot = carbonDioxideComputerRoom();
    hot.temperatureC = 120;
    GasDesignInputs cold = carbonDioxideComputerRoom();
    cold.temperatureC = -30;
    // The aerosol shows no specific volume, rate or vent area. At 600 m³ the step factor 0.0011
    // gives 130 × 600 × 0.0011 = 85.8.
    GasDesignInputs aerosol = openingValues();
    aerosol.agent = HotAerosol;
    aerosol.designValue = 130;
    aerosol.ventCoefficient = 0;
    GasDesignInputs smallAerosol = aerosol;
    smallAerosol.volumeM3 = 600;
    const Case cases[] = {
        {"HFC-227ea", openingValues(), "1", "0.129465", "858.2328", "875.3975", "85.82328", "0.3716"},
        {"HFC-227ea at 500 m", at500m, "0.9425", "0.129465", "808.8844", "825.0621", "80.88844", "0.3503"},
        {"IG541", ig541, "1", "0.6695", "679.0184", "692.5988", "14.1462166666667", "0.4492"},
        {"CO2", carbonDioxideComputerRoom(), "1", "", "1320.0000", "1346.4000", "22.00", "0.2896"},
        {"CO2 at 120 °C", hot, "1", "", "1425.6000", "1454.1120", "23.76", "0.3128"},
        {"CO2 at -30 °C", cold, "1", "", "1584.0000", "1615.6800", "26.40", "0.3475"},
        {"aerosol", aerosol, "1", "", "156.0000", "159.1200", "", ""},
        {"aerosol 600 m3", smallAerosol, "1", "", "85.8000", "87.5160", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GasDesign d = designGasSystem(c.in);
        EXPECT_EQ(d.fault, GasDesignFault::None);
        EXPECT_EQ(d.altitudeCoefficient, c.k);
        EXPECT_EQ(d.specificVolume, c.s);
        EXPECT_EQ(d.designQuantity, c.design);
        EXPECT_EQ(d.agentQuantity, c.agent);
        EXPECT_EQ(d.dischargeRate, c.rate);
        EXPECT_EQ(d.ventArea, c.vent);
    }
}

// HFC-23 multiplies by 1000 / 0.3224 × 19.5 / 80.5, using its own specific volume line.
TEST(GasDesign, HfcTwentyThreeUsesItsOwnSpecificVolume) {
    GasDesignInputs in = openingValues();
    in.agent = Hfc23;
    in.designValue = 19.5;
    // S = 0.3164 + 0.0012 × 5 = 0.3224; W = 1000 × 19.5 / (0.3224 × 80.5) = 751.3524…
    const GasDesign d = designGasSystem(in);
    EXPECT_EQ(d.specificVolume, "0.3224");
    EXPECT_EQ(d.designQuantity, "751.3524");
}

// Inputs that would divide by zero, take a root or logarithm of a negative number, or that the
// altitude table does not cover, give a fault and no texts.
TEST(GasDesign, RefusesInputsOutsideTheFormulas) {
    struct Case {
        const char* name;
        GasDesignInputs in;
        GasDesignFault fault;
    };
    // Each case changes one field of the opening values, so the expected fault comes from that
    // field alone.
    auto with = [](void (*change)(GasDesignInputs&)) {
        GasDesignInputs in = openingValues();
        change(in);
        return in;
    };
    // C = 100 leaves 100 − C at zero, and IG541 at 120 would take the logarithm of a negative
    // ratio. At -263.666666666667 °C, HFC-23's 0.3164 + 0.0012 × T reaches zero. An altitude with
    // no value is refused as lying outside the table.
    const Case cases[] = {
        {"C 100", with([](GasDesignInputs& in) { in.designValue = 100; }), GasDesignFault::ConcentrationOutOfRange},
        {"IG541 C 120", with([](GasDesignInputs& in) { in.agent = Ig541; in.designValue = 120; }), GasDesignFault::ConcentrationOutOfRange},
        {"S zero", with([](GasDesignInputs& in) { in.agent = Hfc23; in.temperatureC = -263.666666666667; }), GasDesignFault::SpecificVolumeNotPositive},
        {"S negative", with([](GasDesignInputs& in) { in.temperatureC = -300; }), GasDesignFault::SpecificVolumeNotPositive},
        {"P zero", with([](GasDesignInputs& in) { in.structurePressureKPa = 0; }), GasDesignFault::PressureNotPositive},
        {"CO2 P negative", with([](GasDesignInputs& in) { in.agent = CarbonDioxide; in.structurePressureKPa = -1; }), GasDesignFault::PressureNotPositive},
        {"above 4500 m", with([](GasDesignInputs& in) { in.altitudeM = 4600; }), GasDesignFault::AltitudeOutsideTable},
        {"no altitude", with([](GasDesignInputs& in) { in.altitudeM.reset(); }), GasDesignFault::AltitudeOutsideTable},
        {"overflow", with([](GasDesignInputs& in) { in.volumeM3 = 1e308; }), GasDesignFault::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GasDesign d = designGasSystem(c.in);
        EXPECT_EQ(d.fault, c.fault);
        // A fault leaves every result text empty, so nothing from the refused inputs can be shown.
        EXPECT_TRUE(d.designQuantity.isEmpty());
        EXPECT_TRUE(d.ventArea.isEmpty());
    }
}

// CO2 shows no altitude coefficient, so 6000 m passes and the quantity stays at 1320.0000. The
// aerosol skips both the altitude and the pressure: 140 × 1000 × 0.0012 = 168.
TEST(GasDesign, AgentsWithoutTheAltitudeIgnoreItsRangeAndThePressureWhereUnused) {
    GasDesignInputs co2 = carbonDioxideComputerRoom();
    co2.altitudeM = 6000;
    GasDesign d = designGasSystem(co2);
    EXPECT_EQ(d.fault, GasDesignFault::None);
    EXPECT_EQ(d.altitudeCoefficient, "");
    EXPECT_EQ(d.designQuantity, "1320.0000");

    GasDesignInputs aerosol = openingValues();
    aerosol.agent = HotAerosol;
    aerosol.designValue = 140;
    aerosol.altitudeM.reset();
    aerosol.structurePressureKPa = 0;
    d = designGasSystem(aerosol);
    EXPECT_EQ(d.fault, GasDesignFault::None);
    EXPECT_EQ(d.designQuantity, "168.0000");
}

TEST(ReliefVent, RateOfTheFilledMassAndAreaFromTheRoundedRate) {
    // The rate removes the surplus from the filled mass, 1000 / 1.02 / 10 = 98.0392. 0.15 ×
    // 98.0392 / √1200 gives 0.4245, and the second call gives 1346.4 / 1.02 / 60 = 22.
    ReliefVentCheck c = checkReliefVent(1000, 10, 2, 0.15, 1.2);
    EXPECT_EQ(c.fault, ReliefVentFault::None);
    EXPECT_EQ(c.dischargeRate, "98.0392");
    EXPECT_EQ(c.ventArea, "0.4245");
    c = checkReliefVent(1346.4, 60, 2, 0.456, 1.2);
    EXPECT_EQ(c.dischargeRate, "22.0000");
    EXPECT_EQ(c.ventArea, "0.2896");
    // A coefficient of 0 still passes and shows an area of 0.0000.
    c = checkReliefVent(1000, 90, 2, 0, 1.2);
    EXPECT_EQ(c.ventArea, "0.0000");
}

TEST(ReliefVent, RefusesASurplusOfMinus100AndAPressureNotAboveZero) {
    // A surplus of -100 would make 1 + surplus / 100 zero. A pressure at or below zero is refused,
    // and the refusal leaves the rate text empty.
    EXPECT_EQ(checkReliefVent(1000, 10, -100, 0.15, 1.2).fault, ReliefVentFault::SurplusNotAboveMinus100);
    EXPECT_EQ(checkReliefVent(1000, 10, -150, 0.15, 1.2).fault, ReliefVentFault::SurplusNotAboveMinus100);
    EXPECT_EQ(checkReliefVent(1000, 10, 2, 0.15, 0).fault, ReliefVentFault::PressureNotPositive);
    EXPECT_EQ(checkReliefVent(1000, 10, 2, 0.15, -1).fault, ReliefVentFault::PressureNotPositive);
    EXPECT_TRUE(checkReliefVent(1000, 10, 2, 0.15, -1).dischargeRate.isEmpty());
}
