/*
 * Computes one calculation unit's extinguisher configuration: the unit's minimum rating, its share
 * per site, the extinguishers per site from the ratio to one extinguisher's rating, and the
 * provided and total figures. Each step is fed the value rounded as its text will show it.
 */
#include "fire/extinguisher_config.h"

#include "common/number_format.h"
#include "fire/number_texts.h"

#include <cmath>

namespace qm::fire {

double unitMinimumRating(double areaM2, double buildingFactor, double installationFactor, double basis) {
    return areaM2 * (buildingFactor * installationFactor) / basis;
}

double extinguishersPerSite(double ratio, double siteCount) {
    const double whole = std::floor(ratio);
    if (ratio > 2)
        return whole / ratio == 1 ? ratio : whole + 1;
    if (siteCount == 1)
        return 2;
    return whole + 1;
}

ExtinguisherConfiguration configureExtinguishers(const ExtinguisherInputs& in) {
    ExtinguisherConfiguration c;
    const double unit = shown(unitMinimumRating(in.areaM2, in.buildingFactor, in.installationFactor, in.basis));
    const double site = shown(unit / in.siteCount);
    // Example: Q = 1000 × (1 × 0.5) / 50 = 10; N = 2 gives Qs = 5; R = 2 gives x = 2.5, so n = 3,
    // provided 6 and total 6.
    const double perSite = shown(extinguishersPerSite(site / in.rating, in.siteCount));
    const double provided = in.rating * perSite;
    const double total = in.siteCount * perSite;
    if (!std::isfinite(unit) || !std::isfinite(site) || !std::isfinite(perSite) || !std::isfinite(provided) ||
        !std::isfinite(total)) {
        c.outOfRange = true;
        return c;
    }
    c.unitRating = FullPrecision(unit);
    c.siteRating = FullPrecision(site);
    c.perSite = FullPrecision(perSite);
    c.siteProvided = FullPrecision(provided);
    c.total = FullPrecision(total);
    c.tooManyPerSite = perSite > 5;
    c.belowMinimum = in.minimumRating > in.rating;
    return c;
}

} // namespace qm::fire
