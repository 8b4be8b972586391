#pragma once

#include <QString>
#include <QStringList>

// The insulation thickness of a pipe or of equipment, by the maximum-allowed-heat-loss method or by
// the anti-condensation method: the first candidate thickness that meets the method's criterion.
// Every intermediate value is carried as its 15-digit text, as the window's result boxes hold it.
namespace qm::insulation {

struct ThicknessInputs {
    int insulationCase = 0;   // row of InsulationCaseTable
    QString medium;           // medium temperature T, ℃, as listed
    QString ambient;          // ambient temperature Ta, ℃, as listed
    QString dewPoint;         // dew point Td, ℃, as listed (anti-condensation cases)
    double surfaceCoefficient = 0; // αs, W/(m²·℃)
    double allowedLoss = 0;        // [Q], W/m² (heat-loss cases)
    double conductivityAtZero = 0; // λ0, W/(m·℃)
    double conductivityRise = 0;   // b, W/(m·℃²)
    double condensationFactor = 0; // K (anti-condensation cases)
    double wallConductivity = 0;   // λw, W/(m·℃) (pipe cases)
    double outerDiameter = 0;      // D0, mm (pipe cases)
    double innerDiameter = 0;      // Di, mm (pipe cases)
    QStringList candidates;        // thicknesses in mm, tried in order
};

enum class ThicknessOutcome {
    Found,         // a candidate meets the criterion
    NotNeeded,     // medium at the ambient temperature: thickness "0"
    CondensationCertain, // dew point at or above the ambient temperature: no layer keeps the surface dry
    NoCandidate,   // even the thickest candidate falls short
    NoAllowedLoss, // the heat-loss method with [Q] = 0: nothing can be computed
};

// The texts of the window's six result boxes, masks applied.
struct ThicknessResult {
    ThicknessOutcome outcome = ThicknessOutcome::Found;
    QString thickness;               // δ, mm
    QString outerSurfaceTemperature; // ℃, "0.00"
    QString insulationConductivity;  // λ, W/(m·℃), "0.0000"
    QString heatLoss;                // q, W/m², "0.00" (heat-loss cases)
    QString surfaceTemperature;      // Ts, ℃, "0.00"
    QString insulatedDiameter;       // D1, mm, full precision (pipe cases)
};

inline bool isPipeCase(int insulationCase) { return insulationCase < 2 || insulationCase == 4; }
inline bool isHeatLossCase(int insulationCase) { return insulationCase < 4; }

ThicknessResult insulationThickness(const ThicknessInputs& in);

} // namespace qm::insulation
