/*
 * Evaluates the septic tank formulas and picks a standard type. For N = 100, α = 0.7, q = 150, tw
 * = 24, qn = 0.7 and T = 90, the sewage volume is 10.5 m³ and the code sludge volume is 2.1168 m³;
 * the atlas with s = 0.00028 gives the same sludge volume.
 */
#include "drainage/septic_tank.h"

#include <cmath>

namespace qm::drainage {

double septicSewageVolume(double users, double alpha, double quota, double stayHours) {
    return users * alpha * quota * stayHours / 24000;
}

double codeSludgeVolume(double users, double alpha, double sludgeQuota, double cleaningDays) {
    return users * 1.2 * alpha * sludgeQuota * cleaningDays * 0.05 * 0.8 / 100;
}

double codeVolumePerPerson(double alpha, double quota, double stayHours, double sludgeQuota, double cleaningDays) {
    // The two volumes above with N = 1, which is 0.126168 m³ in the example; a 16 m³ type then
    // serves floor(126.8) = 126 persons.
    return alpha * quota * stayHours / 24000 + alpha * 1.2 * sludgeQuota * cleaningDays * 0.05 * 0.8 / 100;
}

double atlasSludgeVolume(double sludgeFactor, double users, double alpha, double cleaningDays) {
    return sludgeFactor * users * alpha * cleaningDays * 1.2;
}

double atlasVolumePerPerson(double alpha, double quota, double stayHours, double sludgeFactor, double cleaningDays) {
    return 0.00001 * alpha * (quota * 4.17 * stayHours + sludgeFactor * 120000 * cleaningDays);
}

std::optional<int> smallestTypeHolding(double volume) {
    for (int i = 0; i < kSepticTankTypeCount; ++i) {
        // An equal volume fits, so 12 gives index 4 (type 5) and 12.62 gives index 5 (type 6).
        if (volume <= SepticTankTypeTable[i].volume)
            return i;
    }
    return std::nullopt;
}

std::optional<double> personsServed(double typeVolume, double volumePerPerson) {
    // Written as a negation so that a NaN per-person volume is refused as well.
    if (!(volumePerPerson > 0))
        return std::nullopt;
    const double persons = std::floor(typeVolume / volumePerPerson);
    // A tiny positive per-person volume can make the quotient infinite; that is refused too.
    if (!std::isfinite(persons))
        return std::nullopt;
    return persons;
}

} // namespace qm::drainage
