#pragma once

#include <QString>
#include <QStringList>

#include <array>

// War-time water storage and the sewage sump of a civil-air-defence basement shelter: the shelter
// categories with their default quotas, the pick lists of the shelter window, and the volumes.
namespace qm::airdefence {

// One shelter category and the defaults that choosing it writes.
struct ShelterCategory {
    const char* name;
    const char* drinkingQuota;     // qd, L per person and day
    const char* domesticQuota;     // ql, L per person and day
    int protectionTimeRow;         // row of the protection-time list (T in hours)
    int deconModeRow;              // 0 淋浴洗消, 1 简易洗消
    int simpleDeconRow;            // row of the simple-decontamination volume list
    const char* deconShare;        // p, % of the persons decontaminated
    const char* internalSourceDomesticHours; // domestic storage in hours with a reliable internal source
};

inline constexpr int kShelterCategoryCount = 8;
inline constexpr int kDefaultShelterCategory = 6; // 二等人员掩蔽工程

extern const std::array<ShelterCategory, kShelterCategoryCount> ShelterCategoryDefaults;

// The pick lists of the shelter window, items in the order they are added.
QStringList shelterCategoryNames();
QStringList drinkingQuotaItems();       // 3 … 6
QStringList drinkingStorageItems();     // 2, 3, 15
QStringList domesticQuotaItems();       // 4, 9, 25 … 80
QStringList domesticStorageItems();     // 4 … 14
QStringList deconQuotaItems();          // 30 … 60
QStringList deconShareItems();          // 0, 2 … 10, 20
QStringList deconModeItems();           // 淋浴洗消, 简易洗消
QStringList simpleDeconVolumeItems();   // 0, 0.6, 0.7, 0.8
QStringList flushQuotaItems();          // 5 … 10
QStringList protectionTimeItems();      // 2 … 8

// The storage periods of the water-source case, as the lists show them.
struct StoragePeriods {
    QString drinkingDays;
    QString domestic; // hours with a reliable internal source, days otherwise
};
StoragePeriods storagePeriods(int category, bool reliableInternalSource, bool protectedExternalSource);

struct ShelterWaterInputs {
    double drinkingQuota = 0;      // qd, L/person·day
    double drinkingDays = 0;       // td, d
    double domesticQuota = 0;      // ql, L/person·day
    double domesticDays = 0;       // td,l, d
    double deconQuota = 0;         // qx, L/person·wash
    double deconSharePercent = 0;  // p, %
    double simpleDeconM3 = 0;      // Vs, m³
    double flushQuota = 0;         // qf, L/m²
    double flushArea = 0;          // A, m²
    bool flushVolumeGiven = false; // the flush volume replaces area × quota
    double flushVolumeM3 = 0;      // Vf, m³
    double persons = 0;            // N
    double pumpFlow = 0;           // Qp, m³/h
    double protectionHours = 0;    // T, h
};

struct ShelterWaterResult {
    double drinkingL = 0;
    double domesticL = 0;
    double deconL = 0;
    double domesticAndDeconL = 0;
    double sumpReserveM3 = 0;
    double sumpRegulatingM3 = 0;
};

// Flushing water of contaminated areas, L: area × quota, never more than 10 m³.
double contaminatedFlushL(double area, double quota);

ShelterWaterResult shelterWater(const ShelterWaterInputs& in);

} // namespace qm::airdefence
