#pragma once

#include <QStringList>

#include <optional>

// Steel pipe fittings for flanged connection: 90° elbows, tees and crosses, concentric and eccentric
// reducers. Dimensions in mm; outside diameter and wall thickness follow the nominal size alone.
namespace qm::catalogues {

struct ElbowRow {
    double la; // centre-to-end length of either leg
    double d;  // wall thickness
    double outside;
};

struct TeeRow {
    double l1; // run, end face to end face
    double l2; // run axis to branch end face
    double runOutside;
    double runWall;
    double branchOutside;
    double branchWall;
};

struct ReducerRow {
    double largeOutside; // D1
    double smallOutside; // D2
    double wall;         // d, of the large end
    double concentricLength;
    double eccentricLength;
};

// The list entries, in list order: 13 elbows, 54 tees, 33 reducers (four of them without a row).
QStringList steelElbowSizes();
QStringList steelTeeSizes();
QStringList steelReducerSizes();

// Rows by exact, case-sensitive list text; nothing where no row has that key.
std::optional<ElbowRow> steelElbow(const QString& size);
std::optional<TeeRow> steelTee(const QString& size);
std::optional<ReducerRow> steelReducer(const QString& size);

} // namespace qm::catalogues
