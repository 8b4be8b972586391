/*
 * Checks the drainage hydraulics and pick lists: Manning velocity and flow for full and part-full
 * circular pipes, the fixed lists of roughness, slope, per-mille slope and filling ratio, and the
 * defaults chosen from a drain material index and a size text. Diameters are in millimetres,
 * slopes in per mille and flows in L/s, and each expected number is worked by hand in the comment
 * beside it. Material indices follow the drain catalogue order, from 0 for the first drain
 * material to 7 for the last.
 */
#include "pipes/drainage_defaults.h"
#include "pipes/manning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qm;

namespace {

// One full-pipe case: diameter in mm, slope in per mille, roughness n, expected velocity, and the
// flow expected once the velocity has been rounded to shownVelocity.
struct FullCase {
    double diameter, slope, n, velocity, flowAtShownVelocity, shownVelocity;
};

} // namespace

// v = (D/4000)^(2/3) × √(S/1000) / n, and the flow from the velocity rounded to three decimals.
TEST(Manning, FullPipeConcreteByHand) {
    const FullCase cases[] = {
        // 0.05^(2/3) = 0.135721, √0.004 = 0.0632456: v = 0.660288; Q = 0.660 × 1000 × 3.1415926 × 0.1²
        {200, 4.0, 0.013, 0.660288, 20.7345112, 0.660},
        // 0.075^(2/3) = 0.177828, √0.003 = 0.0547723: v = 0.749304; Q = 0.749 × 1000 × 3.1415926 × 0.15²
        {300, 3.0, 0.013, 0.749304, 52.9436893, 0.749},
    };
    for (const FullCase& c : cases) {
        EXPECT_NEAR(manning::fullPipeVelocity(c.diameter, c.slope, c.n), c.velocity, 1e-6) << c.diameter;
        // The flow is fed the rounded velocity, as it is shown, not the exact one.
        EXPECT_NEAR(manning::fullPipeFlowLps(c.shownVelocity, c.diameter), c.flowAtShownVelocity, 1e-6) << c.diameter;
    }
}

// A zero diameter must give exactly 0.0 for both velocity and flow.
TEST(Manning, ZeroDiameterCarriesNothing) {
    EXPECT_EQ(manning::fullPipeVelocity(0, 4.0, 0.013), 0.0);
    EXPECT_EQ(manning::fullPipeFlowLps(0.0, 0), 0.0);
}

// Concrete 300 at 3 ‰, n 0.013, with the half angles of the fill-angle table.
TEST(Manning, PartFullSectionsOfA300Pipe) {
    // theta is the half angle in degrees from the fill-angle table, k is the radius ratio that
    // partFullVelocity uses, and area is the wetted area in m².
    struct Case {
        double theta, ratio, k, area;
    };
    const Case cases[] = {
        // 0.55: t = 1.47033, sin t cos t = 0.0996; k = (3.14159265 − t + sc) / ((3.1415926 − t) × 2)
        {84.26082952, 0.55, 0.529849, 0.0398478},
        // 0.50 takes the upper branch: t = 1.570500, sin t cos t ≈ 0.000296
        {90, 0.50, 0.500094, 0.0353563},
        // 0.45 takes the lower branch: k = (t − sc) / (2θ × 0.01745)
        {84.26082952, 0.45, 0.466073, 0.0308381},
        // 1.00: k = 3.14159265 / (2 × 3.1415926), the whole bore
        {0, 1.00, 0.500000008, 0.0706858},
    };
    for (const Case& c : cases) {
        // Ratios of 0.50 and above use one branch and lower ratios the other, so 0.55 and 0.45
        // share a half angle yet give different k and area.
        const manning::PartFullSection s = manning::partFullSection(c.theta, c.ratio, 300);
        EXPECT_NEAR(s.radiusRatio, c.k, 1e-6) << c.ratio;
        EXPECT_NEAR(s.areaM2, c.area, 1e-7) << c.ratio;
    }
}

TEST(Manning, PartFullVelocityAndFlowAtFiftyFivePercent) {
    // The hydraulic radius is the diameter in metres times k over 2, so at the full-bore k of 0.5
    // it equals the D/4000 of fullPipeVelocity.
    const manning::PartFullSection s = manning::partFullSection(84.26082952, 0.55, 300);
    // (0.3 × 0.529849 / 2)^(2/3) × √0.003 / 0.013 = 0.778837
    EXPECT_NEAR(manning::partFullVelocity(300, s.radiusRatio, 3.0, 0.013), 0.778837, 1e-6);
    // 0.779 × 1000 × 0.0398478
    EXPECT_NEAR(manning::partFullFlowLps(0.779, s.areaM2), 31.0414, 1e-4);
}

TEST(DrainageLists, FixedPickLists) {
    // 26 texts from 0.005 to 0.030 in steps of 0.001, which puts 0.013 at index 8.
    const QStringList n = drainage::roughnessList();
    ASSERT_EQ(n.size(), 26);
    EXPECT_EQ(n.first(), "0.005");
    EXPECT_EQ(n.at(8), "0.013");
    EXPECT_EQ(n.last(), "0.030");

    // 199 entries: 90 from 1.0 to 9.9 in steps of 0.1, 91 whole numbers from 10 to 100, and 18
    // from 150 to 1000 in steps of 50.
    const QStringList permille = drainage::slopePermilleList();
    ASSERT_EQ(permille.size(), 199);
    EXPECT_EQ(permille.at(0), "1.0");
    EXPECT_EQ(permille.at(89), "9.9");
    EXPECT_EQ(permille.at(90), "10");
    EXPECT_EQ(permille.at(180), "100");
    EXPECT_EQ(permille.at(181), "150");
    EXPECT_EQ(permille.last(), "1000");

    // slopeList puts 18 entries, 0.10 to 0.95 in steps of 0.05, in front of the whole per-mille
    // list.
    const QStringList slopes = drainage::slopeList();
    ASSERT_EQ(slopes.size(), 217);
    EXPECT_EQ(slopes.at(0), "0.10");
    EXPECT_EQ(slopes.at(17), "0.95");
    EXPECT_EQ(slopes.mid(18), permille);

    // 19 ratios from 0.10 to 1.00 in steps of 0.05; each has to match, position by position, the
    // ratio text of FillAngleTable.
    const QStringList ratios = drainage::fillingRatioList();
    ASSERT_EQ(ratios.size(), 19);
    EXPECT_EQ(ratios.at(9), "0.55");
    EXPECT_EQ(ratios.last(), "1.00");
    for (int i = 0; i < ratios.size(); ++i)
        EXPECT_EQ(ratios.at(i), QString::fromLatin1(drainage::FillAngleTable[i].ratio));
}

TEST(DrainageDefaults, RoughnessByMaterialName) {
    // Materials 0 and 1 get 0.013, and the plastic materials get 0.009.
    EXPECT_EQ(drainage::defaultRoughness("混凝土圆管"), "0.013");
    EXPECT_EQ(drainage::defaultRoughness("铸铁排水管"), "0.013");
    EXPECT_EQ(drainage::defaultRoughness("PVC-U平壁管"), "0.009");
    EXPECT_EQ(drainage::defaultRoughness("PE缠绕结构壁管"), "0.009");
}

TEST(DrainageDefaults, SlopeBySizeAtTheBounds) {
    struct Case {
        int material;
        const char* size;
        const char* slope; // nullptr: no default, the slope stays
    };
    // Material 0 changes slope at 300 and at 350; material 1 has a slope for each size up to 200
    // and none above it; plastic materials 2, 4, 6 and 7 give 26 at their smallest size, 3.0 from
    // 200 to 315, and 2.0 from 400 up.
    const Case cases[] = {
        {0, "200", "4.0"}, {0, "250", "4.0"}, {0, "300", "3.0"},  {0, "350", "2.0"},  {0, "3000", "2.0"},
        {1, "50", "25"},   {1, "75", "15"},   {1, "100", "12"},   {1, "125", "10"},   {1, "150", "7.0"},
        {1, "200", "5.0"}, {1, "250", nullptr}, {1, "300", nullptr},
        {2, "160", "26"},  {2, "200", "3.0"}, {2, "315", "3.0"},  {2, "400", "2.0"},
        {4, "160", "26"},  {6, "315", "3.0"}, {7, "150", "26"},   {7, "1200", "2.0"},
    };
    for (const Case& c : cases) {
        const auto slope = drainage::defaultSlope(c.material, QString::fromLatin1(c.size));
        if (c.slope)
            EXPECT_EQ(slope.value_or("none"), QString::fromLatin1(c.slope)) << c.material << " " << c.size;
        else
            EXPECT_FALSE(slope.has_value()) << c.size;
    }
}

TEST(DrainageDefaults, CapacityServiceGivesLargeCastIronTheSlopeOfSize200) {
    // Where defaultSlope has no value, for material 1 at 250 and 300, capacitySlope uses the 5.0
    // of size 200; other sizes and materials get the same value as defaultSlope.
    EXPECT_EQ(drainage::capacitySlope(1, "250"), "5.0");
    EXPECT_EQ(drainage::capacitySlope(1, "300"), "5.0");
    EXPECT_EQ(drainage::capacitySlope(1, "100"), "12");
    EXPECT_EQ(drainage::capacitySlope(0, "300"), "3.0");
}

TEST(DrainageDefaults, PartFullRatioBySizeAtTheBounds) {
    struct Case {
        int material;
        const char* size;
        const char* ratio;
    };
    // The bands differ between plastic materials: material 6 gives 0.55 at 160, while material 2
    // gives 0.60.
    const Case cases[] = {
        {1, "125", "0.50"}, {1, "150", "0.60"}, {1, "300", "0.60"},
        {2, "110", "0.50"}, {2, "125", "0.60"}, {2, "160", "0.60"}, {2, "200", "0.55"},
        {2, "315", "0.55"}, {2, "400", "0.65"}, {2, "630", "0.70"},
        {0, "300", "0.55"}, {0, "350", "0.65"}, {0, "450", "0.65"}, {0, "500", "0.70"},
        {0, "900", "0.70"}, {0, "1000", "0.75"}, {6, "160", "0.55"}, {4, "1200", "0.75"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drainage::defaultPartFullRatio(c.material, QString::fromLatin1(c.size)), QString::fromLatin1(c.ratio))
            << c.material << " " << c.size;
}
