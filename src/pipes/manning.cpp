/*
 * Evaluates Manning's v = R^(2/3)·S^(1/2)/n, with R in m and the per-mille slope as a fraction,
 * and turns velocity into flow through the full or wetted area.
 */
#include "pipes/manning.h"

#include <cmath>

namespace qm::manning {

double fullPipeVelocity(double diameterMm, double slopePermille, double roughness) {
    return std::pow(diameterMm / 4000.0, 2.0 / 3.0) * std::sqrt(slopePermille / 1000.0) / roughness;
}

double fullPipeFlowLps(double velocity, double diameterMm) {
    const double radius = diameterMm / 2000.0;
    return velocity * 1000.0 * kPiFlow * radius * radius;
}

PartFullSection partFullSection(double thetaDegrees, double fillRatio, double diameterMm) {
    const double t = thetaDegrees * kRadiansPerDegree;
    const double sinCos = std::sin(t) * std::cos(t);
    const double d = diameterMm / 1000.0;
    // Below half full, A = r²(t − sin t cos t) and the wetted perimeter is 2rt, so k = A/(P·r).
    // From half full upward the dry arc is removed through π − t.
    if (fillRatio < 0.5) {
        const double segment = t - sinCos;
        return {segment / ((thetaDegrees + thetaDegrees) * kRadiansPerDegree), segment * d * d / 4.0};
    }
    const double segment = kPiSection - t + sinCos;
    return {segment / ((kPiFlow - t) * 2.0), segment * d * d / 4.0};
}

double partFullVelocity(double diameterMm, double radiusRatio, double slopePermille, double roughness) {
    return std::pow(diameterMm / 1000.0 * radiusRatio / 2.0, 2.0 / 3.0) * std::sqrt(slopePermille / 1000.0) /
           roughness;
}

double partFullFlowLps(double velocity, double areaM2) {
    return velocity * 1000.0 * areaM2;
}

} // namespace qm::manning
