#pragma once

#include "rain/rain_tables.h"

#include <QStringList>

#include <span>

// The pick lists and pipe data of the detailed outdoor face of the rain system window.
namespace qm::rain {

// SurfaceRunoffTable of the detailed face, in its own list order ("屋面" writes "0.9").
std::span<const SurfaceRunoff> DetailedSurfaceRunoffTable();
// The Ψ that a surface of the detailed face writes; a text that names no surface gives "0.65".
QString detailedRunoffCoefficientFor(const QString& surface);
QStringList detailedSurfaceItems();

// The sewer pipe materials "砼管" and "HDPE管", in list order.
QStringList sewerPipeMaterials();
// Manning's roughness n of each sewer material, row for row with sewerPipeMaterials().
QStringList sewerRoughnessItems();
// The pipe diameters in mm available for the sewer material at `material` (0 砼管, 1 HDPE管), in size order.
QStringList sewerDiameterItems(int material);

} // namespace qm::rain
