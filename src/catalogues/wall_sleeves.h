#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Waterproof wall sleeves: the dimensions D1, D2, D3 and d in mm of the flexible type A sleeve and
// the rigid type A, B and C sleeves, by nominal size. Values are texts as shown ("75.5", "3.75").
namespace qm::catalogues {

enum class SleeveType { FlexibleA, RigidA, RigidB, RigidC };

// The sizes offered for a type: 18 for the type A sleeves, 13 for the rigid types B and C.
QStringList sleeveSizes(SleeveType type);

// Whether the type shows two pipe-material columns (铸铁管 and 球铁管).
inline bool sleeveHasTwoColumns(SleeveType type) {
    return type == SleeveType::RigidB || type == SleeveType::RigidC;
}

struct SleeveDimensions {
    QString d1;       // D1 of the first column (钢管, or 铸铁管 for types B and C)
    QString d1Second; // D1 of 球铁管 for types B and C; empty where there is none
    QString d2;
    QString d3;
    QString d;
};

// The row of a type at a size list text; nothing for a size the type does not offer.
std::optional<SleeveDimensions> sleeveDimensions(SleeveType type, const QString& size);

} // namespace qm::catalogues
