#pragma once

// The head a water pump must deliver: static lift, friction loss of the rising main, local losses and
// the residual pressure at the far end, times a safety factor. Heads and losses in mH2O.
namespace qm {

// H = K·(He + (Hz + hf·(p/100 + 1))): the local loss is p percent of the friction loss hf.
double PumpHeadWithPercentLocalLoss(double safetyFactor, double endPressure, double staticLift, double frictionLoss,
                                    double localLossPercent);

// H = K·(He + (hl + (Hz + hf))): the local loss hl is typed in mH2O.
double PumpHeadWithTypedLocalLoss(double safetyFactor, double endPressure, double staticLift, double frictionLoss,
                                  double localLoss);

} // namespace qm
