#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Drainage pipe fittings: the six kinds that stack in a vertical drain, their sizes by pipe material
// and their installation dimensions L1 (above the horizontal centreline, or a reducer's whole
// length) and L2 (below it), in mm.
namespace qm::drainage_fittings {

enum class FittingMaterial { PvcU, CastIron };

constexpr int kFittingKinds = 6;

// The size texts of fitting `kind` (1..6) for `material`, in table order ("110X50").
QStringList sizes(int kind, FittingMaterial material);

// L1 and L2 of a size; the dimension a kind does not carry is 0. Nothing for a text that is no
// size of the fitting (the comparison is exact).
struct FittingDimensions {
    double l1 = 0;
    double l2 = 0;
};
std::optional<FittingDimensions> dimensions(int kind, FittingMaterial material, const QString& size);

// Which of the two boxes a kind fills: kinds 1 and 2 both, 3 only L2, 4 to 6 only L1.
bool carriesL1(int kind);
bool carriesL2(int kind);

} // namespace qm::drainage_fittings
