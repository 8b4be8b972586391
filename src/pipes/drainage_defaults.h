#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The pick lists of the gravity drainage pipe calculator and the defaults it proposes for a
// material and size. Materials are positions in the catalogue's drainage material list.
namespace qm::drainage {

inline constexpr int kConcretePipe = 0;  // 混凝土圆管
inline constexpr int kCastIronPipe = 1;  // 铸铁排水管
inline constexpr int kPvcUPlainWall = 2; // PVC-U平壁管

// Manning roughness n: "0.005" to "0.030" by 0.001 (26 items).
QStringList roughnessList();

// SlopePermilleList: "1.0" to "9.9" by 0.1, "10" to "100" by 1, "150" to "1000" by 50 (199 items).
QStringList slopePermilleList();

// The calculator's slope list: "0.10" to "0.95" by 0.05, then SlopePermilleList (217 items).
QStringList slopeList();

// Filling ratios h/D: "0.10" to "0.95" by 0.05, then "1.00" (19 items).
QStringList fillingRatioList();

// FillAngleTable: for each filling ratio the half central angle θ in degrees, as fixed texts. Below
// half full θ belongs to the wetted arc, from half full upward to the dry arc.
struct FillAngleRow {
    const char* ratio;
    const char* theta;
};
inline constexpr std::array<FillAngleRow, 19> FillAngleTable{{
    {"0.10", "36.8333"},
    {"0.15", "45.572996"},
    {"0.20", "53"},
    {"0.25", "60"},
    {"0.30", "66.5"},
    {"0.35", "72.54239688"},
    {"0.40", "78.5"},
    {"0.45", "84.26082952"},
    {"0.50", "90"},
    {"0.55", "84.26082952"},
    {"0.60", "78.5"},
    {"0.65", "72.54239688"},
    {"0.70", "66.5"},
    {"0.75", "60"},
    {"0.80", "53"},
    {"0.85", "45.572996"},
    {"0.90", "36.8333"},
    {"0.95", "25.8419328"},
    {"1.00", "0"},
}};

// Default roughness n of a material, by its name: "0.013" for concrete and cast iron, else "0.009".
QString defaultRoughness(const QString& materialName);

// Default slope in per mille of a size (the size list's text). Cast iron has defaults for sizes 50 to
// 200 only: for its other sizes there is none and the slope shown stays as it is.
std::optional<QString> defaultSlope(int material, const QString& sizeText);

// The slope the capacity service uses: the default slope, and for the cast-iron sizes without one
// the slope of the largest cast-iron size that has one ("5.0" of size 200).
QString capacitySlope(int material, const QString& sizeText);

// Default filling ratio of a partly full pipe of this material and size.
QString defaultPartFullRatio(int material, const QString& sizeText);

// Filling ratio of a pipe flowing full.
inline const QString kFullRatio = QStringLiteral("1.00");

} // namespace qm::drainage
