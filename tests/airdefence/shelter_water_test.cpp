/*
 * Checks the pure water-volume calculation for air-defence shelters. shelterWater turns quotas,
 * storage periods, head count and pump data into litres and sump volumes. contaminatedFlushL gives
 * the capped area-flushing litres. storagePeriods picks the storage-period texts from the category
 * and the two water-source flags.
 */
#include "airdefence/shelter_water.h"

#include <gtest/gtest.h>

using namespace qm::airdefence;

namespace {

// 二等人员掩蔽工程 without a reliable internal or a protected external source, 100 persons.
ShelterWaterInputs secondClassShelter() {
    ShelterWaterInputs in;
    in.drinkingQuota = 3;
    in.drinkingDays = 15;
    in.domesticQuota = 4;
    in.domesticDays = 7;
    in.deconQuota = 40;
    in.deconSharePercent = 0;
    in.simpleDeconM3 = 0.8;
    in.flushQuota = 5;
    in.flushArea = 0;
    // With flushVolumeGiven true the given 10 m³ is used for flushing rather than area × quota, so
    // flushArea can stay 0.
    in.flushVolumeGiven = true;
    in.flushVolumeM3 = 10;
    in.persons = 100;
    in.pumpFlow = 15;
    in.protectionHours = 3;
    return in;
}

} // namespace

TEST(ShelterWater, SecondClassShelterForAHundredPersons) {
    const ShelterWaterResult r = shelterWater(secondClassShelter());
    EXPECT_DOUBLE_EQ(r.drinkingL, 4500);         // 3 × 15 × 100
    EXPECT_DOUBLE_EQ(r.domesticL, 2800);         // 4 × 7 × 100
    // With deconSharePercent 0 the per-person decontamination quota adds nothing: 10000 L + 800 L
    // + 0 L.
    EXPECT_DOUBLE_EQ(r.deconL, 10800);           // 10 m³ flushing + 0.8 m³ simple decontamination
    EXPECT_DOUBLE_EQ(r.domesticAndDeconL, 13600);
    EXPECT_DOUBLE_EQ(r.sumpReserveM3, 0.109375); // 1.25 × 3 × 100 × 7 / 24000
    EXPECT_DOUBLE_EQ(r.sumpRegulatingM3, 1.25);  // 15 / 12
}

TEST(ShelterWater, FlushingOfContaminatedAreasCountsAtMostTenCubicMetres) {
    const struct {
        double area, quota, litres;
    } cases[] = {
        {9999, 1, 9999}, {1000, 10, 10000}, {2000, 10, 10000}, {0, 5, 0}, {300, 5, 1500},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(contaminatedFlushL(c.area, c.quota), c.litres) << c.area << " × " << c.quota;
}

TEST(ShelterWater, DecontaminationAddsAreaFlushSimpleVolumeAndShowers) {
    ShelterWaterInputs in = secondClassShelter();
    in.flushVolumeGiven = false; // the flush volume is then multiplied by nothing
    in.flushArea = 300;
    in.flushQuota = 6;       // 1800 L
    in.deconSharePercent = 5; // 40 × 5 × 100 / 100 = 200 L
    EXPECT_DOUBLE_EQ(shelterWater(in).deconL, 1800 + 800 + 200);
}

TEST(ShelterWater, StoragePeriodsFollowTheWaterSourceCase) {
    const struct {
        int category;
        bool internal, external;
        const char *drinking, *domestic;
    } cases[] = {
        {0, true, false, "2", "10"}, {3, true, false, "2", "10"}, {4, true, false, "2", "4"},
        {5, true, false, "2", "0"},  {7, true, false, "2", "0"},  {0, false, true, "15", "3"},
        {6, false, true, "15", "3"}, {6, false, false, "15", "7"}, {4, false, false, "15", "7"},
    };
    for (const auto& c : cases) {
        const StoragePeriods p = storagePeriods(c.category, c.internal, c.external);
        EXPECT_EQ(p.drinkingDays, QString::fromUtf8(c.drinking)) << c.category;
        EXPECT_EQ(p.domestic, QString::fromUtf8(c.domestic)) << c.category;
    }
}
