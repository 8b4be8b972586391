/*
 * Checks the rain outlet sizing tables and formulas on their own, without a window. Single-outlet
 * lookups are tested at and just above each flow limit. The multi-outlet size rows, roughness and
 * gradient are checked for three materials. Capacities are then worked from each row's inner
 * diameter, so the tables and the capacity function are checked together.
 */
#include "rain/rain_outlets.h"

#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qm::rain;

// Lets failure messages print a QString as quoted UTF-8 text rather than as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
const QString kPlastic = QStringLiteral("塑料管");
const QString kCastIron = QStringLiteral("铸铁管");
const QString kSteel = QStringLiteral("钢管");
} // namespace

TEST(SingleOutlet, FlowAtALimitTakesThatRowAndAboveItTheNext) {
    // material is a reference, which is sound only because every case points at one of the
    // namespace-scope constants above, and they outlive the array.
    struct Case {
        const QString& material;
        double flow;
        const char* size;
    };
    // Each limit is tested on both sides. A flow equal to a limit takes that row, and one just
    // above takes the next: plastic 4.5 gives De75, 4.51 gives De90. A flow of 0 still gets the
    // smallest size.
    const Case cases[] = {
        {kPlastic, 0.0, "De75"},   {kPlastic, 4.5, "De75"},    {kPlastic, 4.51, "De90"},
        {kPlastic, 7.4, "De90"},   {kPlastic, 12, "De110"},    {kPlastic, 18, "De125"},
        {kPlastic, 26, "De160"},   {kCastIron, 4.3, "DN75"},   {kCastIron, 4.31, "DN100"},
        {kCastIron, 9.5, "DN100"}, {kCastIron, 12, "DN125"},   {kCastIron, 26, "DN150"},
        {kSteel, 3, "DN100"},      {kSteel, 9.4, "DN100"},     {kSteel, 9.41, "DN125"},
        {kSteel, 26, "DN150"},
    };
    for (const Case& c : cases) {
        const auto size = singleOutletSize(c.material, c.flow);
        // ASSERT ends the test before an empty optional would be dereferenced on the next line.
        ASSERT_TRUE(size.has_value()) << c.material.toStdString() << ' ' << c.flow;
        EXPECT_EQ(*size, QString::fromUtf8(c.size)) << c.material.toStdString() << ' ' << c.flow;
    }
}

// 26 is the last limit for all three materials, so 26.01 finds no row. A material name that is not
// one of the three exact strings gets no table at all.
TEST(SingleOutlet, NothingAboveTheLastLimitOrForAnotherMaterial) {
    for (const QString& material : {kPlastic, kCastIron, kSteel})
        EXPECT_FALSE(singleOutletSize(material, 26.01).has_value()) << material.toStdString();
    EXPECT_FALSE(singleOutletSize(u"混凝土圆管", 1.0).has_value());
    EXPECT_TRUE(singleOutletRows(u"PVC-U管").empty());
}

TEST(MultiOutlet, SizeListsOfTheThreeRoofMaterials) {
    const auto plastic = multiOutletRows(kPlastic);
    ASSERT_EQ(plastic.size(), 7u);
    const char* plasticRows[][2] = {{"De75", "70.4"},   {"De90", "83.6"},   {"De110", "103.6"}, {"De125", "117.6"},
                                    {"De160", "150.6"}, {"De200", "188.2"}, {"De250", "235.4"}};
    for (size_t i = 0; i < plastic.size(); ++i) {
        // size and innerDiameterMm are C strings, so they are compared by content rather than by
        // pointer.
        EXPECT_STREQ(plastic[i].size, plasticRows[i][0]);
        EXPECT_STREQ(plastic[i].innerDiameterMm, plasticRows[i][1]);
    }
    // Cast iron and steel are expected to share this one table, with inner diameter equal to the
    // nominal size. Plastic's inner diameters are smaller than its De sizes.
    const char* metalRows[][2] = {{"DN75", "75"},   {"DN100", "100"}, {"DN125", "125"}, {"DN150", "150"},
                                  {"DN200", "200"}, {"DN250", "250"}, {"DN300", "300"}};
    for (const QString& material : {kCastIron, kSteel}) {
        const auto metal = multiOutletRows(material);
        ASSERT_EQ(metal.size(), 7u);
        for (size_t i = 0; i < metal.size(); ++i) {
            EXPECT_STREQ(metal[i].size, metalRows[i][0]);
            EXPECT_STREQ(metal[i].innerDiameterMm, metalRows[i][1]);
        }
    }
    EXPECT_TRUE(multiOutletRows(u"混凝土圆管").empty());
}

TEST(MultiOutlet, AreaFactorIsTheWettedSectionAtEightTenths) {
    // 3.14 − 0.92485 + 0.48 = 2.69515
    EXPECT_NEAR(kPartFullAreaFactor, 2695.15, 1e-9);
    // Exact equality holds only while these functions return the literal values 0.01 and 0.014.
    EXPECT_EQ(suspendedPipeRoughness(kPlastic), 0.01);
    EXPECT_EQ(suspendedPipeRoughness(kCastIron), 0.014);
    EXPECT_EQ(suspendedPipeRoughness(kSteel), 0.014);
}

TEST(MultiOutlet, GradientFromHeightAndLength) {
    // Both expectations agree with (h + 0.5) / L: 1.5 / 50 = 0.03 and 0.5 / 10 = 0.05.
    EXPECT_NEAR(suspendedPipeGradient(1.0, 50), 0.03, 1e-15);
    EXPECT_NEAR(suspendedPipeGradient(0.0, 10), 0.05, 1e-15);
}

// At I = 0.03 (h 1.0 m, L 50 m). For De110: r = 0.0518, r² = 0.00268324,
// (0.0314944)^(2/3) = 0.099726, √0.03 = 0.173205: 2695.15 × 0.00268324 × 0.099726 × 0.173205 / 0.01 = 12.49.
TEST(MultiOutlet, CapacitiesAtThreePercent) {
    const double plastic[] = {4.46, 7.05, 12.49, 17.52, 33.87, 61.37, 111.47};
    const auto plasticRows = multiOutletRows(kPlastic);
    for (size_t i = 0; i < plasticRows.size(); ++i) {
        const double d = QString::fromUtf8(plasticRows[i].innerDiameterMm).toDouble();
        EXPECT_NEAR(suspendedPipeCapacityLps(d, 0.03, 0.01), plastic[i], 0.005) << plasticRows[i].size;
    }
    // Only the cast iron rows are walked here. The steel rows were shown to be identical above,
    // and both use roughness 0.014.
    const double metal[] = {3.77, 8.12, 14.72, 23.94, 51.56, 93.48, 152.01};
    const auto metalRows = multiOutletRows(kCastIron);
    for (size_t i = 0; i < metalRows.size(); ++i) {
        const double d = QString::fromUtf8(metalRows[i].innerDiameterMm).toDouble();
        EXPECT_NEAR(suspendedPipeCapacityLps(d, 0.03, 0.014), metal[i], 0.005) << metalRows[i].size;
    }
}
