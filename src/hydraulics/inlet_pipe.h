#pragma once

#include <QString>

#include <span>

// Outflow of a pipe fed at a pressure head and discharging freely at its end: the whole head becomes
// velocity head plus friction and local losses. Friction factor λ = 0.021/D^0.3 (Shevelev, old steel
// and cast-iron pipe), g taken as 9.8 m/s².
namespace qm {

// A nominal size of the inlet-pipe table and its inner diameter in mm, as text.
struct InletPipeSize {
    const char* sizeLabel;
    const char* innerDiameter;
};

// DN15 to DN2000; the small sizes carry this calculator's own bores, from DN100 on those of steel pipe.
std::span<const InletPipeSize> InletPipeSizeTable();

// v = √(19.6·H·D / ((ξ + 1)·D + 0.021·L/D^0.3)) in m/s, with H in mH2O, the bore in mm, L in m and ξ
// the total local resistance coefficient. NaN where the quantity under the root is negative.
double InletVelocity(double head, double innerDiameterMm, double length, double localCoefficient);

// Head lost on the way, h = (ξ + λ·L/D)·v²/19.6, in mH2O.
double InletHeadLoss(double velocity, double innerDiameterMm, double length, double localCoefficient);

// Flow Q = v·1000·π·(d/2000)² in L/s, with π as 3.14159265.
double InletFlow(double velocity, double innerDiameterMm);

// The report sentence: the head as MPa ("0.000") and the other values as the boxes show them.
QString InletPipeReport(double head, const QString& size, const QString& length, const QString& velocity,
                        const QString& flow);

} // namespace qm
