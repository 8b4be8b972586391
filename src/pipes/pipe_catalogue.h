#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The built-in pipe catalogue: the water-supply and drainage materials in their fixed order and, per
// material, its size rows from the smallest size to the largest. Every size and diameter is the exact
// text of the tables ("26.00", "48", "100.08"); nothing here formats, rounds or converts a number.
// Callers keep list positions, so the order of the materials is part of this interface.
namespace qm {

// One size of a material. Water-supply rows: "DN…" or "De…" label, inner and outer diameter in mm.
// Drainage rows: the nominal size as a plain number and the inner diameter; their outer diameter is "".
struct PipeSizeRow {
    const char* sizeLabel;
    const char* innerDiameter;
    const char* outerDiameter;
};

struct PipeMaterialRows {
    const char* name;
    std::span<const PipeSizeRow> rows;
};

// The 33 water-supply materials and the 8 drainage materials, in catalogue order.
std::span<const PipeMaterialRows> waterPipeCatalogue();
std::span<const PipeMaterialRows> drainPipeCatalogue();

QStringList WaterPipeMaterials();
QStringList DrainPipeMaterials();

// Position of a material by its exact, case-sensitive name; -1 when no material has that name.
int waterPipeMaterialIndex(const QString& name);
int drainPipeMaterialIndex(const QString& name);

// The rows of the material at `material` (a position in the lists above); empty when out of range.
std::span<const PipeSizeRow> waterPipeRows(int material);
std::span<const PipeSizeRow> drainPipeRows(int material);

// The rows of "普通钢管", DN15 to DN2000.
std::span<const PipeSizeRow> SteelPipeSizeTable();

// The texts of one row, as stored.
inline QString sizeLabel(const PipeSizeRow& row) { return QString::fromUtf8(row.sizeLabel); }
inline QString innerDiameter(const PipeSizeRow& row) { return QString::fromUtf8(row.innerDiameter); }
inline QString outerDiameter(const PipeSizeRow& row) { return QString::fromUtf8(row.outerDiameter); }

// One column of a material's rows, in row order (empty lists when `material` is out of range).
QStringList waterPipeSizeLabels(int material);
QStringList waterPipeInnerDiameters(int material);
QStringList waterPipeOuterDiameters(int material);
QStringList drainPipeSizes(int material);
QStringList drainPipeInnerDiameters(int material);

} // namespace qm
