#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The compiled-in design data of the insulation and heat-tracing windows. Every number is kept as the
// exact text its list shows; the windows read a value as the number its selected text spells.
namespace qm::insulation {

// An insulation case: what is insulated, where, by which method, with the surface coefficient αs in W/(m²·℃).
struct InsulationCase {
    const char* name;
    const char* surfaceCoefficient;
};

// An insulation material: conductivity λ0 at 0 ℃ in W/(m·℃), its rise b per ℃ of mean temperature,
// and the anti-condensation factor K.
struct InsulationMaterial {
    const char* name;
    const char* conductivityAtZero;
    const char* conductivityRise;
    const char* condensationFactor;
};

// A medium temperature in ℃ and its maximum allowed heat loss [Q] in W/m².
struct MaxHeatLoss {
    const char* mediumTemperature;
    const char* allowedLoss;
};

// A pipe material of the catalogue and the wall conductivity it brings with it, in W/(m·℃).
struct WallConductivityPreset {
    const char* material;
    const char* conductivity;
};

// The surroundings of a heat-traced pipe and their surface coefficient αs in W/(m²·℃).
struct TracingEnvironment {
    const char* name;
    const char* surfaceCoefficient;
};

// A nominal size of a heat-traced steel pipe and its outside diameter D0 in mm.
struct TracingPipeSize {
    const char* size;
    const char* outsideDiameter;
};

// Rows 0, 1: pipes by the heat-loss method; 2, 3: equipment by it; 4, 5: anti-condensation, pipe and equipment.
std::span<const InsulationCase> InsulationCaseTable();
std::span<const InsulationMaterial> InsulationMaterialTable();
std::span<const MaxHeatLoss> MaxHeatLossTable();
std::span<const WallConductivityPreset> PipeWallConductivityPresets();
std::span<const TracingEnvironment> TracingEnvironmentTable();
std::span<const TracingPipeSize> TracingPipeSizeTable();

// The thicknesses in mm the search tries, in order: 0 to 100 by 5, then 110 to 200 by 10.
QStringList ThicknessCandidateList();
// Pipe-wall conductivities: "0.10" to "0.99", "1" to "100", "105" to "120" by 5, "121" to "400".
QStringList PipeWallConductivityList();
// The wall conductivity preset of a material, by its exact name; empty when the material has none.
QString wallConductivityPreset(const QString& material);

// Temperatures from `first` to `last` by `step` ℃, each in its shortest decimal form ("-0.5", "0", "0.5").
QStringList temperatureRange(double first, double last, double step);
// Heat-tracing thicknesses in mm: "5" to "100" by 5.
QStringList TracingThicknessList();

// One column of the tables above, in row order.
QStringList caseNames();
QStringList caseSurfaceCoefficients();
QStringList materialNames();
QStringList materialConductivitiesAtZero();
QStringList materialConductivityRises();
QStringList materialCondensationFactors();
QStringList mediumTemperatures();
QStringList allowedHeatLosses();
QStringList environmentNames();
QStringList environmentSurfaceCoefficients();
QStringList tracingPipeSizes();
QStringList tracingOutsideDiameters();

} // namespace qm::insulation
