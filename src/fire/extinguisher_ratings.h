#pragma once

#include <span>

// Portable extinguisher data: the 59 extinguisher types with their A and B ratings, the rating basis
// and minimum rating per extinguisher by fire class and hazard level, and the lists of the building
// types and fixed installations with their factors. Values are texts as the window's lists carry them.
namespace qm::fire {

// A rating of "0" means the type is unsuitable for that fire class.
struct ExtinguisherRow {
    const char* name;
    const char* ratingA;
    const char* ratingB;
};
std::span<const ExtinguisherRow> ExtinguisherTable();

// Fire classes, in list order: position 0 is class A, position 1 class B.
std::span<const char* const> FireClasses();

// Hazard levels in list order, each with the rating basis (area per unit of rating, m2) and the
// minimum rating per extinguisher, for class A and class B.
struct HazardLevelRow {
    const char* level;
    const char* basisA;
    const char* minimumA;
    const char* basisB;
    const char* minimumB;
};
std::span<const HazardLevelRow> HazardLevels();

// A list item with its factor.
struct FactorRow {
    const char* item;
    const char* factor;
};
// Building types with the building factor K2.
std::span<const FactorRow> BuildingTypes();
// Fixed extinguishing installations present with the correction factor K1.
std::span<const FactorRow> ExtinguishingInstallations();

} // namespace qm::fire
