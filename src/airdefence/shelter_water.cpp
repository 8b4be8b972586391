/*
 * Holds the table of shelter-category defaults that the shelter window writes into its lists, and
 * builds that window's pick lists as number texts. It also chooses the storage periods of a
 * water-source case and computes the storage and sump volumes from numbers the window has already
 * read. No function here keeps state; each builds its result from its arguments alone.
 */
#include "airdefence/shelter_water.h"

namespace qm::airdefence {

// clang-format off
const std::array<ShelterCategory, kShelterCategoryCount> ShelterCategoryDefaults = {{
    // name                              qd   ql    T row mode Vs row p     internal-source hours
    {"医疗救护工程 医  院 伤病员",       "4", "60", 4,    0,   0,     "5",  "10"},
    {"医疗救护工程 医  院 工作人员",     "3", "30", 4,    0,   0,     "5",  "10"},
    {"医疗救护工程 救护站 伤病员",       "4", "30", 4,    0,   0,     "5",  "10"},
    {"医疗救护工程 救护站 工作人员",     "3", "25", 4,    0,   0,     "5",  "10"},
    {"专业队队员掩蔽部",                 "5", "9",  4,    0,   0,     "20", "4"},
    {"一等人员掩蔽工程",                 "3", "4",  4,    0,   0,     "2",  "0"},
    {"二等人员掩蔽工程",                 "3", "4",  1,    1,   3,     "0",  "0"},
    {"配套工程",                         "3", "4",  0,    0,   0,     "0",  "0"},
}};
// clang-format on

namespace {

// Whole numbers from `first` to `last` by `step`, as texts.
QStringList range(int first, int last, int step = 1) {
    // The list is empty when first is above last, and the step must be positive for the loop to
    // end; range(25, 80, 5) gives the twelve texts 25, 30, … 80.
    QStringList items;
    for (int v = first; v <= last; v += step)
        items << QString::number(v);
    return items;
}

} // namespace

QStringList shelterCategoryNames() {
    QStringList names;
    for (const ShelterCategory& c : ShelterCategoryDefaults)
        names << QString::fromUtf8(c.name);
    return names;
}

QStringList drinkingQuotaItems() { return range(3, 6); }
QStringList drinkingStorageItems() { return {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("15")}; }
// Two fixed quotas come before the run 25 … 80 by 5, so the list has fourteen items and row 1 is
// "9".
QStringList domesticQuotaItems() { return QStringList{QStringLiteral("4"), QStringLiteral("9")} + range(25, 80, 5); }
QStringList domesticStorageItems() { return range(4, 14); }
QStringList deconQuotaItems() { return range(30, 60, 5); }
// Zero, then 2 … 10, then 20: eleven items, so a share of 11 to 19 % can only be typed.
QStringList deconShareItems() { return QStringList{QStringLiteral("0")} + range(2, 10) + QStringList{QStringLiteral("20")}; }
QStringList deconModeItems() { return {QStringLiteral("淋浴洗消"), QStringLiteral("简易洗消")}; }
QStringList simpleDeconVolumeItems() {
    return {QStringLiteral("0"), QStringLiteral("0.6"), QStringLiteral("0.7"), QStringLiteral("0.8")};
}
QStringList flushQuotaItems() { return range(5, 10); }
QStringList protectionTimeItems() { return range(2, 8); }

// The domestic figure is a count of hours when the internal source is reliable and a count of days
// otherwise; the window's caption tells the two apart. For example, category 4 with a reliable
// internal source gives 2 d and "4" h, and no reliable internal source with a protected external
// one gives 15 d and 3 d.
StoragePeriods storagePeriods(int category, bool reliableInternalSource, bool protectedExternalSource) {
    if (reliableInternalSource) {
        // A category outside the table, such as -1 for no selection, gives "0" hours instead of
        // reading past the array.
        const bool known = category >= 0 && category < kShelterCategoryCount;
        return {QStringLiteral("2"),
                known ? QString::fromUtf8(ShelterCategoryDefaults[static_cast<std::size_t>(category)].internalSourceDomesticHours)
                      : QStringLiteral("0")};
    }
    // Without a reliable internal source the category plays no part: drinking water is always
    // stored 15 days, and domestic water 3 days with a protected external source or 7 days
    // without.
    return {QStringLiteral("15"), protectedExternalSource ? QStringLiteral("3") : QStringLiteral("7")};
}

double contaminatedFlushL(double area, double quota) {
    const double flush = area * quota;
    // 10000 L is the 10 m³ cap: 3000 m² at 5 L/m² would be 15000 L and is cut to 10000.
    return flush < 10000 ? flush : 10000;
}

ShelterWaterResult shelterWater(const ShelterWaterInputs& in) {
    ShelterWaterResult r;
    r.drinkingL = in.drinkingQuota * in.drinkingDays * in.persons;
    r.domesticL = in.domesticQuota * in.domesticDays * in.persons;
    // Turning the flag into a factor of 0 or 1 drops the volume term when the volume is not given.
    const double flushVolumeShare = in.flushVolumeGiven ? 1 : 0;
    // Decontamination water in litres: the capped area flush, the given flush volume and the
    // simple-decontamination volume (both m³ × 1000), and the washed share of persons. For
    // example, with area 0, Vf 10 m³, Vs 0.8 m³, qx 40, p 10 % and 100 persons: 0 + 10000 + 800 +
    // 400 = 11200 L.
    r.deconL = contaminatedFlushL(in.flushArea, in.flushQuota) + 1000 * in.flushVolumeM3 * flushVolumeShare +
               1000 * in.simpleDeconM3 + in.deconQuota * in.deconSharePercent * in.persons / 100;
    r.domesticAndDeconL = r.domesticL + r.deconL;
    // The drinking and domestic water the persons use in the protection time, with a quarter in reserve.
    r.sumpReserveM3 = 1.25 * in.protectionHours * in.persons * (in.drinkingQuota + in.domesticQuota) / 24000;
    // Five minutes of the sewage pump's flow.
    r.sumpRegulatingM3 = in.pumpFlow / 12;
    return r;
}

} // namespace qm::airdefence
