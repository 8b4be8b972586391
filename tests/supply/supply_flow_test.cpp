/*
 * Checks the flow formulas the supply windows use, without opening any window: maximum hour flow,
 * outflow probability and its coefficient, probability design flow, the district household
 * threshold and the velocity limit per pipe size label. The expected values are traced by hand and
 * match what the window tests show.
 */
#include "supply/supply_flow.h"

#include <QString>
#include <gtest/gtest.h>

using namespace qm;

TEST(MaxHourFlow, QuotaTimesUnitsTimesCoefficientOverTheDay) {
    EXPECT_NEAR(MaxHourFlow(250, 100, 2.5, 24), 62500.0 / 86400, 1e-12);
    EXPECT_NEAR(MaxHourFlow(200, 500, 2.5, 24), 250000.0 / 86400, 1e-12);
}

TEST(ProbabilityMethod, ResidentialTypeTwoOfAHundredHouseholds) {
    // q0 250, m 3.5, Kh 2.5, E 4, T 24: U0 = 100·250·3.5·2.5 / (0.2·4·24·3600) = 218750/69120 %.
    const double u0 = OutflowProbabilityPercent(250, 3.5, 2.5, 4, 24);
    EXPECT_NEAR(u0, 218750.0 / 69120, 1e-12);
    // AlphaCExact takes U0 as a fraction, so the percent from OutflowProbabilityPercent is divided
    // by 100 first; AlphaCLinear takes the percent itself.
    const double alpha = AlphaCExact(u0 / 100);
    EXPECT_NEAR(alpha, 0.021, 0.0005);
    EXPECT_NEAR(ProbabilityDesignFlow(alpha, 400), 5.566, 0.0005);
    EXPECT_NEAR(ProbabilityDesignFlow(alpha, 40), 1.423, 0.0005);
    EXPECT_NEAR(ProbabilityDesignFlow(alpha, 4), 0.414, 0.0005);
}

TEST(ProbabilityMethod, StraightLineCoefficient) {
    EXPECT_NEAR(AlphaCLinear(3.209), 0.8854 * 0.03209 - 0.00674, 1e-15);
    EXPECT_NEAR(AlphaCLinear(0), -0.00674, 1e-15);
}

TEST(DistrictThreshold, FirstGridSizeWhereTheMaximumHourFlowTakesOver) {
    struct Case {
        double quota, hours, kh, persons, equivalent;
        int households;
    };
    const Case cases[] = {
        {250, 24, 2.5, 3.5, 4, 1691},
        {130, 24, 3.0, 3, 2, 3171},
        {250, 20, 2.5, 3.5, 4, 1411},
        {0.001, 24, 2.5, 3.5, 1, 27001},
    };
    // Fewer hours of use lower the threshold, from 1691 households at 24 h to 1411 at 20 h, and
    // even a quota of 0.001 has one, at 27001.
    for (const Case& c : cases) {
        const auto found = FindDistrictThreshold(c.quota, c.hours, c.kh, c.persons, c.equivalent);
        ASSERT_TRUE(found) << c.quota;
        EXPECT_EQ(found->households, c.households) << c.quota;
        EXPECT_GE(found->maxHourFlow, found->probabilityFlow);
    }
    const auto first = FindDistrictThreshold(250, 24, 2.5, 3.5, 4);
    EXPECT_NEAR(first->maxHourFlow, 42.81, 0.01);
    EXPECT_LT(first->maxHourFlow - first->probabilityFlow, 0.01);
}

TEST(SupplySizeVelocityLimit, SteelAndPlasticColumns) {
    struct Case {
        const char16_t* label;
        double limit;
    };
    const Case cases[] = {
        {u"DN20", 1.0}, {u"DN25", 1.2}, {u"DN40", 1.2}, {u"DN50", 1.5}, {u"DN65", 1.5}, {u"DN80", 1.8},
        {u"DN1000", 1.8}, {u"De25", 1.0}, {u"De32", 1.2}, {u"De50", 1.2}, {u"De63", 1.5}, {u"De75", 1.5},
        {u"De90", 1.8}, {u"De110", 1.8},
    };
    // Steel DN and plastic De labels step up separately through 1.0, 1.2, 1.5 and 1.8. DN steps at
    // 25, 50 and 80, De at 32, 63 and 90, and 1.8 holds for every larger size.
    for (const Case& c : cases)
        EXPECT_EQ(SupplySizeVelocityLimit(c.label), c.limit) << QString::fromUtf16(c.label).toStdString();
}
