/*
 * Each quantity of a hydrant hose line is a free function of plain numbers; the window chains
 * them, feeding jetCoefficient and nozzleCoefficient into nozzlePressure, whose result in mH2O
 * feeds hoseLoss and nozzleFlow.
 */
#include "fire/hydrant_jet.h"

#include <cmath>

namespace qm::fire {

double nozzleCoefficient(double nozzleDiameterMm) {
    const double tenth = nozzleDiameterMm / 10;
    // For df = 19: tenth = 1.9, its cube is 6.859, so φ = 0.25 / 25.859 ≈ 0.00967.
    return 0.25 / (nozzleDiameterMm + tenth * tenth * tenth);
}

double jetCoefficient(double fullColumnM) {
    const double hundredth = 0.01 * fullColumnM;
    // For Hm = 10: hundredth = 0.1, its fourth power is 0.0001, so αf = 1.19 + 0.008 = 1.198.
    return 1.19 + 80 * hundredth * hundredth * hundredth * hundredth;
}

double nozzlePressureDenominator(double jetCoefficient, double fullColumnM, double nozzleCoefficient) {
    return 1 - nozzleCoefficient * jetCoefficient * fullColumnM;
}

double nozzlePressure(double jetCoefficient, double fullColumnM, double nozzleCoefficient) {
    // With φ ≈ 0.00967, αf = 1.198 and Hm = 10, the denominator is about 0.884 and Hq ≈ 13.55
    // mH2O.
    return jetCoefficient * fullColumnM / nozzlePressureDenominator(jetCoefficient, fullColumnM, nozzleCoefficient);
}

double hoseLoss(double coefficientB, double hoseLengthM, double nozzlePressureM, double specificResistanceA) {
    return coefficientB * hoseLengthM * nozzlePressureM * specificResistanceA / 100;
}

double nozzleFlow(double nozzlePressureM, double coefficientB) {
    return std::sqrt(nozzlePressureM * coefficientB * 10);
}

double protectionRadius(double reductionFactor, double hoseLengthM, double fullColumnM, double fireHeightM) {
    const double rise = fireHeightM - 1;
    return reductionFactor * hoseLengthM + std::sqrt(fullColumnM * fullColumnM - rise * rise);
}

double jetAngle(double fullColumnM, double fireHeightM) {
    const double rise = fireHeightM - 1;
    // For Hm = 10 and h = 5: rise = 4, √84 ≈ 9.165, θ ≈ 23.58°.
    return std::atan(rise / std::sqrt(fullColumnM * fullColumnM - rise * rise)) * 180 / 3.14159;
}

} // namespace qm::fire
