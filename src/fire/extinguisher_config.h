#pragma once

#include <QString>

// The extinguishers of one calculation unit: the unit's minimum rating, the rating needed at each
// placement site, the number of extinguishers per site and in total, and the rating provided.
namespace qm::fire {

// Q = S × (K2 × K1) / U: area S in m2, building factor K2, installation factor K1, rating basis U in
// m2 per unit of rating (U > 0); the factors are multiplied first.
double unitMinimumRating(double areaM2, double buildingFactor, double installationFactor, double basis);

// Extinguishers per site for the ratio x of the site's rating to one extinguisher's rating: above 2
// the smallest whole number not below x; otherwise 2 for a unit with a single site, and the whole
// part of x plus one for a unit with several sites (so x = 2 gives 3 there).
double extinguishersPerSite(double ratio, double siteCount);

struct ExtinguisherInputs {
    double areaM2 = 0;
    double buildingFactor = 0;     // K2
    double installationFactor = 0; // K1
    double basis = 0;              // U, > 0
    double siteCount = 0;          // N, > 0
    double rating = 0;             // R of the chosen extinguisher, > 0
    double minimumRating = 0;      // Rmin per extinguisher
};

// The result texts in full precision; each step computes with the text the step before it wrote.
struct ExtinguisherConfiguration {
    bool outOfRange = false;   // a result too large to show; no texts then
    QString unitRating;        // Q
    QString siteRating;        // Qs = Q / N
    QString perSite;           // n
    QString siteProvided;      // R × n
    QString total;             // N × n
    bool tooManyPerSite = false; // more than five extinguishers at a site
    bool belowMinimum = false;   // the chosen type's rating is below the minimum per extinguisher
};
ExtinguisherConfiguration configureExtinguishers(const ExtinguisherInputs& in);

} // namespace qm::fire
