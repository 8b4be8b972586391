/*
 * Pump drive formulas: the shaft power from flow and head, the inverse that gives a head or a flow
 * from a shaft power, and a banded motor factor.
 */
#include "hydraulics/centrifugal_pump.h"

namespace qm {

double CentrifugalShaftPower(double flowM3h, double head, double efficiencyPercent) {
    const double flow = flowM3h * 0.001;
    const double work = head * flow * 9.81 * 1000;
    // For example, 100 m³/h, 50 m and 60 % give 49050 ÷ 2160 = 22.71 kW.
    return work / (efficiencyPercent * 3600 * 0.01);
}

double CentrifugalHeadOrFlow(double shaftPower, double knownFlowOrHead, double efficiencyPercent) {
    const double c = knownFlowOrHead * 0.001 * 9.81 * 1000;
    const double d = efficiencyPercent * 3600 * 0.01;
    return shaftPower / (c / d);
}

QString CentrifugalDriveFactor(double powerKw) {
    if (powerKw <= 22)
        return QStringLiteral("1.25");
    if (powerKw <= 55)
        return QStringLiteral("1.15");
    return QStringLiteral("1");
}

} // namespace qm
