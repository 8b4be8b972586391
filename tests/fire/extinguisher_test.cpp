/*
 * Checks the extinguisher calculation without any window. It covers the type, hazard, installation
 * and building tables, the rule that turns a per-site ratio into a whole count, and
 * configureExtinguishers. configureExtinguishers turns one set of inputs into the result texts and
 * two warning flags, and refuses a result too large to show.
 */
#include "fire/extinguisher_config.h"
#include "fire/extinguisher_ratings.h"

#include <gtest/gtest.h>

using namespace qm::fire;

// Ratings are held as strings, so the spot checks compare text, and "0" and "0.5" come back
// exactly as stored.
TEST(ExtinguisherData, TableHoldsTheFiftyNineTypesInListOrder) {
    const auto table = ExtinguisherTable();
    ASSERT_EQ(table.size(), 59u);
    EXPECT_STREQ(table[0].name, "3L水型灭火器（MS/Q3)");
    EXPECT_STREQ(table[0].ratingB, "0");
    EXPECT_STREQ(table[33].name, "4kg磷酸铵盐干粉灭火器");
    EXPECT_STREQ(table[33].ratingA, "2");
    EXPECT_STREQ(table[33].ratingB, "55");
    EXPECT_STREQ(table[43].ratingA, "0.5");
    EXPECT_STREQ(table[58].name, "50kg二氧化碳灭火器");
    EXPECT_STREQ(table[58].ratingB, "183");
    EXPECT_EQ(HazardLevels().size(), 3u);
    EXPECT_STREQ(HazardLevels()[2].basisB, "0.5");
    EXPECT_STREQ(HazardLevels()[2].minimumB, "89");
    EXPECT_STREQ(ExtinguishingInstallations()[4].factor, "0.3");
    EXPECT_STREQ(BuildingTypes()[1].factor, "1.3");
}

// Each case is the ratio of the site rating to one extinguisher's rating, and the number of sites.
// A ratio of exactly 2 with one site is not above 2, so it takes the two-per-site floor: {2, 1}
// gives 2. In the several-sites row, {0.4, 5} gives 0 + 1 = 1.
TEST(ExtinguisherCount, PerSiteFollowsTheRatioAndTheSiteCount) {
    struct Case {
        double ratio;
        double sites;
        double perSite;
    };
    const Case cases[] = {
        {6, 1, 6},   {3, 1, 3},   {2.5, 1, 3}, {2.01, 3, 3}, // above 2: the smallest whole number not below
        {0.6, 1, 2}, {2, 1, 2},   {0, 1, 2},                // one site: two extinguishers
        {1, 2, 2},   {2, 3, 3},   {0.4, 5, 1}, {1.5, 2, 2}, // several sites: whole part plus one
    };
    for (const Case& c : cases)
        EXPECT_EQ(extinguishersPerSite(c.ratio, c.sites), c.perSite) << c.ratio << " / " << c.sites;
}

// Each case starts from defaults. With the defaults, unit = 1000 × 1.0 × 0.9 / 75 = 12 and site =
// 12 / 1 = 12. The ratio is 12 / 2 = 6, which gives 6 per site, 6 × 2 = 12 provided and 6 × 1 = 6
// in total. Six is above five, so tooManyPerSite is set.
TEST(ExtinguisherConfig, RatingsAndCountsOfACalculationUnit) {
    struct Case {
        const char* name;
        ExtinguisherInputs in;
        const char* unit;
        const char* site;
        const char* perSite;
        const char* provided;
        const char* total;
        bool tooMany;
        bool below;
    };
    // Defaults: 1000 m2, 普通建筑 1.0, 设有室内消火栓系统 0.9, 中危险级 A (75, minimum 2), 4kg 磷酸铵盐 (2A).
    const ExtinguisherInputs defaults{1000, 1.0, 0.9, 75, 1, 2, 2};
    // Only five fields are overridden, so every case keeps the building factor 1.0 and the type
    // rating 2 from defaults.
    auto with = [&](double area, double k1, double basis, double sites, double minimum) {
        ExtinguisherInputs in = defaults;
        in.areaM2 = area;
        in.installationFactor = k1;
        in.basis = basis;
        in.siteCount = sites;
        in.minimumRating = minimum;
        return in;
    };
    const Case cases[] = {
        {"defaults", defaults, "12", "12", "6", "12", "6", true, false},
        {"100 m2", with(100, 0.9, 75, 1, 2), "1.2", "1.2", "2", "4", "2", false, false},
        {"300 m2, two sites", with(300, 1.0, 75, 2, 2), "4", "2", "2", "4", "4", false, false},
        {"three sites", with(1000, 0.9, 75, 3, 2), "12", "4", "3", "6", "9", false, false},
        {"450 m2", with(450, 1.0, 75, 1, 2), "6", "6", "3", "6", "3", false, false},
        {"375 m2", with(375, 1.0, 75, 1, 2), "5", "5", "3", "6", "3", false, false},
        {"five per site", with(750, 1.0, 75, 1, 2), "10", "10", "5", "10", "5", false, false},
        {"six per site", with(900, 1.0, 75, 1, 2), "12", "12", "6", "12", "6", true, false},
        {"严重危险级, four sites", with(1000, 0.9, 50, 4, 3), "18", "4.5", "3", "6", "12", false, true},
        {"both warnings", with(1000, 0.9, 50, 1, 3), "18", "18", "9", "18", "9", true, true},
    };
    // The 严重危险级 case traces as 1000 × 0.9 / 50 = 18. Divided by 4 sites that is 4.5, and 4.5 / 2 =
    // 2.25 per site, which is above 2 and so becomes 3. That gives 6 provided and 12 in total, and
    // belowMinimum holds because the type's 2 is under the minimum 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtinguisherConfiguration r = configureExtinguishers(c.in);
        // None of these inputs overflows, so the flag must stay clear while the texts are checked.
        EXPECT_FALSE(r.outOfRange);
        EXPECT_EQ(r.unitRating, c.unit);
        EXPECT_EQ(r.siteRating, c.site);
        EXPECT_EQ(r.perSite, c.perSite);
        EXPECT_EQ(r.siteProvided, c.provided);
        EXPECT_EQ(r.total, c.total);
        EXPECT_EQ(r.tooManyPerSite, c.tooMany);
        EXPECT_EQ(r.belowMinimum, c.below);
    }
}

TEST(ExtinguisherConfig, BuildingFactorAndTypedFactorsMultiplyFirst) {
    // 1000 × (1.3 × 0.5) / 75 = 650 / 75 = 8.66666666666667; per site x = 4.333… → 5.
    const ExtinguisherConfiguration r = configureExtinguishers({1000, 1.3, 0.5, 75, 1, 2, 2});
    // The unit rating is not rounded to a fixed number of places. It shows the quotient to fifteen
    // significant digits.
    EXPECT_EQ(r.unitRating, "8.66666666666667");
    EXPECT_EQ(r.perSite, "5");
    // Five per site is not above five, so no warning is raised.
    EXPECT_FALSE(r.tooManyPerSite);
}

TEST(ExtinguisherConfig, ResultTooLargeToShowIsRefused) {
    // 1.7e308 × 1.3 exceeds the largest double, so the product is no longer finite and the call
    // reports outOfRange.
    EXPECT_TRUE(configureExtinguishers({1.7e308, 1.3, 1.0, 0.5, 1, 2, 2}).outOfRange);
}
