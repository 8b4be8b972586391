/*
 * The two pump-head formulas differ only in how the local loss enters: as a percentage of the
 * friction loss, or as a typed head.
 */
#include "hydraulics/pump_head.h"

namespace qm {

double PumpHeadWithPercentLocalLoss(double safetyFactor, double endPressure, double staticLift, double frictionLoss,
                                    double localLossPercent) {
    // For example K 1.05, He 10, Hz 20, hf 5 and p 20 give 1.05·(10 + 20 + 5·1.2) = 37.8.
    return safetyFactor * (endPressure + (staticLift + frictionLoss * (localLossPercent / 100 + 1)));
}

double PumpHeadWithTypedLocalLoss(double safetyFactor, double endPressure, double staticLift, double frictionLoss,
                                  double localLoss) {
    return safetyFactor * (endPressure + (localLoss + (staticLift + frictionLoss)));
}

} // namespace qm
