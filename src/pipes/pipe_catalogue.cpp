/*
 * Turns the two static catalogues into Qt string lists and spans. Each public function picks the
 * water-supply or drainage catalogue and passes it to one of four shared helpers, which convert
 * the stored UTF-8 texts without changing them.
 */
#include "pipes/pipe_catalogue.h"

namespace qm {
namespace {

QStringList names(std::span<const PipeMaterialRows> materials) {
    QStringList out;
    out.reserve(int(materials.size()));
    for (const PipeMaterialRows& m : materials)
        out << QString::fromUtf8(m.name);
    return out;
}

// Searches in order, comparing each stored name (converted from UTF-8) with name. The first match
// wins, so a name stored twice always resolves to its first position.
int indexOf(std::span<const PipeMaterialRows> materials, const QString& name) {
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (QString::fromUtf8(materials[i].name) == name)
            return int(i);
    return -1;
}

std::span<const PipeSizeRow> rowsAt(std::span<const PipeMaterialRows> materials, int material) {
    // A negative or too-large position gives an empty span, so the column functions below return
    // empty lists instead of reading past the table.
    if (material < 0 || std::size_t(material) >= materials.size())
        return {};
    return materials[std::size_t(material)].rows;
}

// field is a pointer to member, so one loop serves all three columns: with &PipeSizeRow::sizeLabel
// it reads each row's label, with &PipeSizeRow::innerDiameter its bore.
QStringList column(std::span<const PipeSizeRow> rows, const char* PipeSizeRow::*field) {
    QStringList out;
    out.reserve(int(rows.size()));
    for (const PipeSizeRow& row : rows)
        out << QString::fromUtf8(row.*field);
    return out;
}

} // namespace

QStringList WaterPipeMaterials() { return names(waterPipeCatalogue()); }
QStringList DrainPipeMaterials() { return names(drainPipeCatalogue()); }

int waterPipeMaterialIndex(const QString& name) { return indexOf(waterPipeCatalogue(), name); }
int drainPipeMaterialIndex(const QString& name) { return indexOf(drainPipeCatalogue(), name); }

std::span<const PipeSizeRow> waterPipeRows(int material) { return rowsAt(waterPipeCatalogue(), material); }
std::span<const PipeSizeRow> drainPipeRows(int material) { return rowsAt(drainPipeCatalogue(), material); }

QStringList waterPipeSizeLabels(int material) { return column(waterPipeRows(material), &PipeSizeRow::sizeLabel); }
QStringList waterPipeInnerDiameters(int material) {
    return column(waterPipeRows(material), &PipeSizeRow::innerDiameter);
}
QStringList waterPipeOuterDiameters(int material) {
    return column(waterPipeRows(material), &PipeSizeRow::outerDiameter);
}
QStringList drainPipeSizes(int material) { return column(drainPipeRows(material), &PipeSizeRow::sizeLabel); }
QStringList drainPipeInnerDiameters(int material) {
    return column(drainPipeRows(material), &PipeSizeRow::innerDiameter);
}

} // namespace qm
