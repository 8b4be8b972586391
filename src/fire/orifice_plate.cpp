#include "fire/orifice_plate.h"

#include <cmath>

namespace qm::fire {

double firePipeVelocity(double flowLps, double innerDiameterMm) {
    const double radiusM = innerDiameterMm / 2000;
    return flowLps * 0.001 / (radiusM * radiusM * 3.14159265);
}

double orificeResistance(double boreMm, double innerDiameterMm) {
    const double open = (boreMm / innerDiameterMm) * (boreMm / innerDiameterMm);
    const double closed = (innerDiameterMm / boreMm) * (innerDiameterMm / boreMm);
    const double root = 1.75 * closed * (1.1 - open) / (1.175 - open) - 1;
    return root * root;
}

double orificeHeadLoss(double resistance, double velocity) {
    return resistance * velocity * velocity / 19.6;
}

double requiredOrificeResistance(double headLoss, double velocity) {
    return headLoss * 2 * 9.8 / (velocity * velocity);
}

int orificeBoreFor(double requiredResistance, double innerDiameterMm) {
    // The counter k runs from 2 to D and tries the bore k − 1; it ends one past D when nothing fits.
    int k = 2;
    for (; k <= innerDiameterMm; ++k) {
        if (orificeResistance(k - 1, innerDiameterMm) < requiredResistance)
            break;
    }
    return k - 1;
}

} // namespace qm::fire
