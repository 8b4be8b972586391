/*
 * Checks the water-supply hydraulics: the Hazen-Williams unit loss from temperature factor,
 * coefficient C, inner diameter in millimetres and flow in m³/h; the velocity and flow
 * conversions; the velocity limit picked from a size label; and the friction row of each material
 * with its temperature profile. The friction tests walk every name of the water catalogue, so the
 * row table and the catalogue have to list the same material names.
 */
#include "pipes/friction_coefficients.h"
#include "pipes/hazen_williams.h"
#include "pipes/pipe_catalogue.h"

#include <gtest/gtest.h>

#include <string>

using namespace qm;

// Arguments are temperature factor, C, inner diameter in mm and flow in m³/h, so 36 m³/h is the
// 0.01 m³/s of the sum below.
TEST(HazenWilliams, UnitLossAtRoundNumbers) {
    // C 100, dj 0.1 m, q 0.01 m³/s: 10.5 · 10^-3.7 · 10^4.87 · 10^-3.7 = 10.5 · 10^-2.53.
    EXPECT_NEAR(HazenWilliamsUnitLoss(1.0, 100, 100, 36), 0.0309877, 1e-7);
    // The temperature factor scales the loss linearly.
    EXPECT_NEAR(HazenWilliamsUnitLoss(0.9, 100, 100, 36), 0.9 * 0.0309877, 1e-7);
}

TEST(HazenWilliams, UnitLossOfLinedSteelDn50) {
    // 衬塑钢管 DN50, dj 49.7 mm, C 140: 2 L/s and 3 L/s.
    EXPECT_NEAR(HazenWilliamsUnitLoss(1.0, 140, 49.7, 7.2), 0.025498, 5e-7);
    // 7.2 and 10.8 m³/h are 2 and 3 L/s; the supply window test shows the same two losses after a
    // calculation.
    EXPECT_NEAR(HazenWilliamsUnitLoss(1.0, 140, 49.7, 10.8), 0.053985, 5e-7);
    // A zero flow has to give exactly 0.0, so this comparison is exact rather than near.
    EXPECT_EQ(HazenWilliamsUnitLoss(1.0, 140, 49.7, 0), 0.0);
}

// SupplyVelocity takes m³/h and mm; SupplyFlowFromVelocity takes m/s and mm and returns L/s, which
// is why the round trip below multiplies by 3.6.
TEST(HazenWilliams, VelocityAndFlowUseTheSamePi) {
    // 7.2 m³/h through 49.7 mm: 0.002 m³/s over π/4 · 0.0497² m².
    EXPECT_NEAR(SupplyVelocity(7.2, 49.7), 1.03093, 1e-5);
    EXPECT_NEAR(SupplyVelocity(10.8, 49.7), 1.54639, 1e-5);
    // 1 m/s through 100 mm: π/4 · 0.01 m² = 7.853981625 L/s with π as 3.14159265.
    EXPECT_NEAR(SupplyFlowFromVelocity(1, 100), 7.853981625, 1e-9);
    // Going from 1.3 m/s to L/s, then to m³/h and back has to return 1.3 within 1e-12, and that
    // only holds if both functions use the same π.
    EXPECT_NEAR(SupplyVelocity(SupplyFlowFromVelocity(1.3, 65) * 3.6, 65), 1.3, 1e-12);
}

TEST(HazenWilliams, VelocityLimitsBySizeLabel) {
    // The cases fix the bands: DN15 and DN20 give 1.0, DN25 to DN40 give 1.2, DN50 and DN65 give
    // 1.5, and DN80 and above give 1.8; for De, up to De25 gives 1.0, De32 to De50 give 1.2, De63
    // and De75 give 1.5, and De90 and above give 1.8.
    const struct {
        const char* label;
        double limit;
    } cases[] = {
        {"DN15", 1.0}, {"DN20", 1.0},  {"DN25", 1.2},   {"DN40", 1.2}, {"DN50", 1.5}, {"DN65", 1.5},
        {"DN80", 1.8}, {"DN1000", 1.8}, {"DN2000", 1.8}, {"De20", 1.0}, {"De25", 1.0}, {"De32", 1.2},
        {"De50", 1.2}, {"De63", 1.5},  {"De75", 1.5},   {"De90", 1.8}, {"De630", 1.8},
        // only "DN" in capitals counts as a nominal size; anything else goes by the plastic limits
        {"dn50", 1.2}, {"", 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SupplyVelocityLimit(QString::fromUtf8(c.label)), c.limit) << c.label;
}

// frictionRowFor looks a material up by name and returns its row or nullptr; the profile holds
// parallel lists of water temperature texts and factor texts, and defaultTemperatureRow is the row
// picked first.
TEST(FrictionCoefficients, ProfilesOfTypicalMaterials) {
    const MaterialFrictionRow* ppr = frictionRowFor(QStringLiteral("PP-R给水管S3.2"));
    ASSERT_NE(ppr, nullptr);
    EXPECT_EQ(ppr->hazenWilliamsC, 140);
    ASSERT_EQ(ppr->profile->waterTemperatures.size(), 4u);
    EXPECT_STREQ(ppr->profile->temperatureFactors[0], "1.061");
    EXPECT_STREQ(ppr->profile->temperatureFactors[3], "0.908");
    // Row 1 holds the factor 1.0 that lies between 1.061 and 0.908; the catalogue-wide test below
    // demands a 1.0 factor at every default row.
    EXPECT_EQ(ppr->profile->defaultTemperatureRow, 1);
    EXPECT_TRUE(ppr->temperatureSelectable());

    const MaterialFrictionRow* stainless = frictionRowFor(QStringLiteral("不锈钢管"));
    ASSERT_NE(stainless, nullptr);
    EXPECT_EQ(stainless->hazenWilliamsC, 130);
    ASSERT_EQ(stainless->profile->waterTemperatures.size(), 10u);
    EXPECT_STREQ(stainless->profile->waterTemperatures[9], "95");
    EXPECT_STREQ(stainless->profile->temperatureFactors[9], "0.72");
    EXPECT_STREQ(stainless->profile->temperatureFactors[2], "0.90");

    const MaterialFrictionRow* steel = frictionRowFor(QStringLiteral("普通钢管"));
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(steel->hazenWilliamsC, 100);
    // A material without temperature choice shows in the supply window as a disabled list with one
    // entry.
    EXPECT_FALSE(steel->temperatureSelectable());
}

TEST(FrictionCoefficients, EveryCatalogueMaterialHasARowWhoseDefaultFactorIsOne) {
    // 33 rows, the same count as the water catalogue; each catalogue name has to find its row.
    EXPECT_EQ(MaterialFrictionCoefficients().size(), 33u);
    for (const QString& material : WaterPipeMaterials()) {
        const MaterialFrictionRow* row = frictionRowFor(material);
        ASSERT_NE(row, nullptr) << material.toStdString();
        const TemperatureProfile& p = *row->profile;
        EXPECT_EQ(p.waterTemperatures.size(), p.temperatureFactors.size());
        // The default row is used as an index into temperatureFactors, so it must be below the
        // size compared on the line above.
        EXPECT_STREQ(p.temperatureFactors[std::size_t(p.defaultTemperatureRow)], "1.0") << material.toStdString();
    }
    // An unknown name gives nullptr, and so does a name that differs from a catalogue name only in
    // letter case.
    EXPECT_EQ(frictionRowFor(QStringLiteral("衬树脂铸铁管")), nullptr);
    EXPECT_EQ(frictionRowFor(QStringLiteral("pe给水管PN1.0MPa")), nullptr);
}

TEST(FrictionCoefficients, CompositeAndDuctileIronRows) {
    const struct {
        const char* material;
        int c;
    } cases[] = {
        {"铝塑复合管", 140},
        {"球墨给水铸铁管", 130},
        {"PE-X给水管S6.3", 140},
        {"PE-X给水管S3.2", 140},
        {"钢丝网骨架PE复合管PN1.0MPa", 140},
        {"钢丝网骨架PE复合管PN2.0MPa", 140},
    };
    for (const auto& c : cases) {
        const MaterialFrictionRow* row = frictionRowFor(QString::fromUtf8(c.material));
        ASSERT_NE(row, nullptr) << c.material;
        EXPECT_EQ(row->hazenWilliamsC, c.c) << c.material;
        EXPECT_FALSE(row->temperatureSelectable()) << c.material;
    }
}
