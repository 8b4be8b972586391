/*
 * Checks the water-hammer calculation library directly, with no window. It covers the material
 * table with its elastic moduli kept as text, the pipe size tables that hammerPipeRows returns for
 * each material, the conversion of a flow into a velocity, and the pressure rise computed from
 * velocity, bore, wall and modulus. The expected numbers are worked by hand, so each check pins
 * both a formula and its constants.
 */
#include "pipes/water_hammer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qm::hammer;

TEST(WaterHammer, MaterialsWithTheirModuliWrittenOut) {
    // The moduli are compared as strings, so a table entry must keep these exact digits; the
    // window test expects the same text in Combo4.
    ASSERT_EQ(kHammerMaterialCount, 3);
    EXPECT_STREQ(HammerMaterials[0].name, "钢管");
    EXPECT_STREQ(HammerMaterials[0].modulusPa, "206000000000");
    EXPECT_STREQ(HammerMaterials[1].name, "铸铁管");
    EXPECT_STREQ(HammerMaterials[1].modulusPa, "98000000000");
    EXPECT_STREQ(HammerMaterials[2].name, "钢丝网骨架PE复合管1.6MPa");
    EXPECT_STREQ(HammerMaterials[2].modulusPa, "65000000000");
}

TEST(WaterHammer, PipeTableRows) {
    const auto steel = hammerPipeRows(0);
    ASSERT_EQ(steel.size(), 30u);
    EXPECT_STREQ(steel[0].size, "DN15");
    EXPECT_STREQ(steel[0].innerMm, "14.75");
    EXPECT_STREQ(steel[0].wallMm, "2.75");
    EXPECT_STREQ(steel[8].size, "DN100");
    EXPECT_STREQ(steel[8].innerMm, "105.00");
    EXPECT_STREQ(steel[8].wallMm, "4");
    EXPECT_STREQ(steel[10].wallMm, "4.5");  // DN150
    EXPECT_STREQ(steel[11].wallMm, "10");   // DN200
    EXPECT_STREQ(steel[16].innerMm, "458"); // DN450
    EXPECT_STREQ(steel[29].size, "DN2000");
    EXPECT_STREQ(steel[29].innerMm, "2000");
    // Counts the rows with a 10 mm wall. 19 of the 30 steel sizes carry it, so editing any one of
    // them shows up here even where no row is checked by index.
    int tenMm = 0;
    for (const HammerPipeRow& row : steel)
        tenMm += std::strcmp(row.wallMm, "10") == 0;
    EXPECT_EQ(tenMm, 19);

    const auto castIron = hammerPipeRows(1);
    ASSERT_EQ(castIron.size(), 15u);
    EXPECT_STREQ(castIron[0].size, "DN50");
    EXPECT_STREQ(castIron[5].innerMm, "199");
    EXPECT_STREQ(castIron[14].size, "DN800");
    EXPECT_STREQ(castIron[14].wallMm, "13");

    const auto pe = hammerPipeRows(2);
    ASSERT_EQ(pe.size(), 11u);
    EXPECT_STREQ(pe[4].size, "De110");
    EXPECT_STREQ(pe[4].innerMm, "96");
    EXPECT_STREQ(pe[4].wallMm, "7");
    EXPECT_STREQ(pe[10].size, "De315");

    // An index past the last material, or below zero, yields an empty list rather than failing.
    EXPECT_TRUE(hammerPipeRows(3).empty());
    EXPECT_TRUE(hammerPipeRows(-1).empty());
}

// v = Q × 4 / (π d²): 10 L/s and 36 t/h through 105 mm both give 1.15487 m/s.
TEST(WaterHammer, VelocityFromFlow) {
    // Worked: 105 mm is 0.105 m, so the area is π × 0.105² / 4 = 0.0086590 m², and 0.010 m³/s over
    // it gives 1.154866 m/s. 36 t/h of water is 10 L/s, so the velocity is the same.
    EXPECT_NEAR(velocityFromLitresPerSecond(10, 105), 1.154866, 1e-6);
    EXPECT_NEAR(velocityFromTonnesPerHour(36, 105), 1.154866, 1e-6);
    EXPECT_EQ(velocityFromLitresPerSecond(0, 105), 0.0);
}

// ΔP = 1.435 v / √(1 + 2.1e9 d / (E e)).
TEST(WaterHammer, PressureRiseByHand) {
    struct Case {
        double v, d, e, modulus, rise;
    };
    const Case cases[] = {
        // steel DN100: 2.1e9 × 105 / (2.06e11 × 4) = 0.267597, √1.267597 = 1.125876
        {1.0, 105, 4, 206e9, 1.274563},
        {1.155, 105, 4, 206e9, 1.472120},
        // cast iron DN200: 2.1e9 × 199 / (9.8e10 × 4.5) = 0.947619, √1.947619 = 1.395571
        {1.0, 199, 4.5, 98e9, 1.028253},
        // PE De110: 2.1e9 × 96 / (6.5e10 × 7) = 0.443077, √1.443077 = 1.201281
        {1.5, 96, 7, 65e9, 1.791837},
        {0.0, 105, 4, 206e9, 0.0},
    };
    // Each expected rise is 1.435 × v divided by the square root quoted above it. For steel DN100
    // at 1 m/s that is 1.435 / 1.125876 = 1.274563, and a zero velocity gives zero whatever the
    // pipe.
    for (const Case& c : cases)
        EXPECT_NEAR(pressureRiseMPa(c.v, c.d, c.e, c.modulus), c.rise, 1e-5) << c.v << " " << c.d;
}
