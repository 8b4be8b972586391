/*
 * Checks the rain module's lookup lists and volume formulas against hand-worked numbers. The site
 * and soil lists are parallel: row i of a coefficient or permeability list belongs to row i of its
 * name list, so the tests fix the list sizes and spot-check chosen rows. The volume functions are
 * exercised in the order a calculation chains them: rain depth, runoff, first flush, collected
 * volume, infiltration, then discharge.
 */
#include "common/number_format.h"
#include "rain/rain_volumes.h"
#include "rain/site_tables.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::rain;

TEST(SiteTables, SiteTypesCarryBothRunoffCoefficientsRowForRow) {
    const QStringList sites = siteItems();
    const QStringList psiC = volumetricRunoffItems();
    const QStringList psiM = flowRunoffItems();
    // All three lists must keep 11 rows, so that one index into the sites picks that site's ψc and
    // ψm.
    ASSERT_EQ(sites.size(), 11);
    ASSERT_EQ(psiC.size(), 11);
    ASSERT_EQ(psiM.size(), 11);
    EXPECT_EQ(sites[0], "屋面（硬、沥青、未铺石子）");
    EXPECT_EQ(psiC[0], "0.9");
    // ψm can exceed ψc for the same site, as 1 against 0.9 here.
    EXPECT_EQ(psiM[0], "1");
    EXPECT_EQ(sites[7], "绿地");
    EXPECT_EQ(psiC[7], "0.15");
    EXPECT_EQ(psiM[7], "0.25");
    EXPECT_EQ(sites[9], "地下建筑覆土绿地（≥500mm）");
    EXPECT_EQ(sites[10], "地下建筑覆土绿地（<500mm）");
    EXPECT_EQ(psiC[10], "0.4");
    EXPECT_EQ(psiM[10], "0.4");
}

TEST(SiteTables, SoilsKeepTheirPermeabilityAsListed) {
    const QStringList soils = soilItems();
    const QStringList K = permeabilityItems();
    // Both lists hold 12 rows, paired by index.
    ASSERT_EQ(soils.size(), 12);
    ASSERT_EQ(K.size(), 12);
    EXPECT_EQ(soils[0], "粘土");
    EXPECT_EQ(K[0], "4");
    EXPECT_EQ(K[1], "5.7");
    // The column does not grow with the row: 均质中砂 4050 lies below 中砂 57900 and 粗砂 23100.
    EXPECT_EQ(soils[5], "均质中砂");
    EXPECT_EQ(K[5], "4050");
    EXPECT_EQ(soils[6], "中砂");
    EXPECT_EQ(K[6], "57900");
    EXPECT_EQ(K[7], "23100");
    EXPECT_EQ(soils[11], "多裂痕岩石");
    EXPECT_EQ(K[11], "69400");
}

TEST(SiteTables, FirstFlushSafetyFactorAndDurationLists) {
    EXPECT_EQ(firstFlushDepthItems(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(infiltrationSafetyFactorItems(), (QStringList{"0.50", "0.55", "0.60", "0.65", "0.70", "0.75", "0.80"}));
    EXPECT_EQ(durationUnitItems(), (QStringList{"Min", "H"}));
}

// q 200 L/s·ha is 72 mm/h; over 60 min that is 72 mm, as over 1 h.
TEST(RainVolumes, RainDepthOverMinutesAndHours) {
    EXPECT_EQ(Format(intensityMmPerHour(200), u"0.0"), "72.0");
    EXPECT_EQ(Format(rainDepthOverMinutes(200, 60), u"0.0"), "72.0");
    EXPECT_EQ(Format(rainDepthOverHours(200, 1), u"0.0"), "72.0");
    // 150 L/s·ha is 54 mm/h; over 24 h that gives 1296 mm.
    EXPECT_EQ(Format(rainDepthOverHours(150, 24), u"0.0"), "1296.0");
}

// 72 mm on 1000 m² at ψc 0.9 is 64.8 m³; a 5 mm first flush on it 5 m³, leaving 59.8 m³.
TEST(RainVolumes, RunoffFirstFlushAndCollectedVolume) {
    EXPECT_EQ(Format(runoffVolume(72.0, 1000, 0.9), u"0.00"), "64.80");
    EXPECT_EQ(Format(firstFlushVolume(1000, 5), u"0.00"), "5.00");
    EXPECT_EQ(FullPrecision(collectedVolume(64.80, 5.00)), "59.8");
    // 1296 mm is 1.296 m; times 100 m² and 0.9 this gives 116.64 m³.
    EXPECT_EQ(Format(runoffVolume(1296.0, 100, 0.9), u"0.00"), "116.64");
    // The expected value is 0.9 of the runoff: 116.64 × 0.9 = 104.976, shown as 104.98.
    EXPECT_EQ(Format(reusableVolume(116.64), u"0.00"), "104.98");
    EXPECT_EQ(FullPrecision(collectedVolume(116.64, 0.50)), "116.14");
}

// 0.80 × 4050 × 10⁻⁸ m/s × 100 m² × 7200 s = 23.328 m³.
TEST(RainVolumes, InfiltrationVolume) {
    EXPECT_EQ(Format(infiltrationVolume(0.80, 4050, 100, 7200), u"0.00"), "23.33");
    // 0.80 × 4 × 10⁻⁸ × 100 × 7200 = 0.023 m³, so clay, the first and least permeable soil, takes
    // up almost nothing.
    EXPECT_EQ(Format(infiltrationVolume(0.80, 4, 100, 7200), u"0.00"), "0.02");
}

TEST(RainVolumes, DischargeIsWhatTheSoilCannotTakeUp) {
    struct Case {
        double collected, infiltrated;
        const char* shown;
    };
    // Discharge is collected minus infiltrated, floored at zero: 59.8 − 23.33 = 36.47.
    // Infiltration at or above the collected volume gives 0, and so does a negative collected
    // volume.
    const Case cases[] = {
        {59.8, 23.33, "36.47"},
        {10.2, 9.00, "1.2"},
        {9.5, 10.00, "0"},
        {10.00, 10.00, "0"},
        {-2.5, 0.00, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullPrecision(dischargeVolume(c.collected, c.infiltrated)), c.shown)
            << c.collected << " against " << c.infiltrated;
}

TEST(RainVolumes, ClearWaterTankAndTheUseAgainstTheRunoff) {
    // The tank takes 0.35 of the daily use: 10 gives 3.5 and 50 gives 17.5.
    EXPECT_EQ(Format(clearWaterTankVolume(10), u"0.00"), "3.50");
    EXPECT_EQ(Format(clearWaterTankVolume(50), u"0.00"), "17.50");
    EXPECT_TRUE(dailyUseSmallAgainstRunoff(10, 116.64));  // ratio 0.086
    EXPECT_FALSE(dailyUseSmallAgainstRunoff(50, 116.64)); // ratio 0.429
    // The ratio must lie strictly below 0.4, so 40 against 100 fails.
    EXPECT_FALSE(dailyUseSmallAgainstRunoff(40, 100));    // exactly 0.4
    EXPECT_TRUE(dailyUseSmallAgainstRunoff(39.99, 100));
    // Zero runoff yields false instead of a division by zero.
    EXPECT_FALSE(dailyUseSmallAgainstRunoff(10, 0)); // no runoff, no ratio
    EXPECT_FALSE(dailyUseSmallAgainstRunoff(0, 0));
}

TEST(RainVolumes, ReportLinesAreCaptionsWithTheirTextsJoinedByCrLf) {
    const QString report = volumeReport({
        {{"重现期", "2"}, {"降雨历时Min", "60"}},
        {{"排放量m3", ""}},
    });
    // Caption and text are joined by a colon, pairs on one line by three spaces, and lines by
    // CRLF. An empty text leaves the caption with its colon.
    EXPECT_EQ(report, "重现期:2   降雨历时Min:60\r\n排放量m3:");
}
