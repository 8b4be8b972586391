#pragma once

#include <QString>

#include <span>

// The Hazen-Williams coefficient C of each water-supply pipe material and the water temperatures for
// which a correction factor Kt of the unit friction loss is tabulated. Temperatures and factors are
// texts, shown as they stand ("0.90" keeps its trailing zero).
namespace qm {

struct TemperatureProfile {
    std::span<const char* const> waterTemperatures;  // °C
    std::span<const char* const> temperatureFactors; // Kt, parallel to waterTemperatures
    int defaultTemperatureRow;                        // selected after a material change
};

struct MaterialFrictionRow {
    const char* material; // the name as in WaterPipeMaterials
    int hazenWilliamsC;
    const TemperatureProfile* profile;

    // The temperature can be chosen only where more than one is tabulated.
    bool temperatureSelectable() const { return profile->waterTemperatures.size() > 1; }
};

// Every row, in lookup order.
std::span<const MaterialFrictionRow> MaterialFrictionCoefficients();

// The row of a material by its exact, case-sensitive name; nullptr when it has none.
const MaterialFrictionRow* frictionRowFor(const QString& material);

} // namespace qm
