/*
 * Works out the relief-vent figures. It computes the discharge rate from the filled mass, then the
 * vent area from that rate rounded to four decimals. checkReliefVent refuses the surplus and
 * pressure values the formulas cannot take.
 */
#include "fire/relief_vent.h"

#include "common/number_format.h"

#include <cmath>

namespace qm::fire {

double reliefVentArea(double ventCoefficient, double dischargeRateKgPerS, double structurePressureKPa) {
    return ventCoefficient * dischargeRateKgPerS / std::sqrt(1000 * structurePressureKPa);
}

double filledMassDischargeRate(double filledMassKg, double dischargeTimeS, double surplusPercent) {
    return filledMassKg / (dischargeTimeS * (1 + surplusPercent / 100));
}

ReliefVentCheck checkReliefVent(double filledMassKg, double dischargeTimeS, double surplusPercent,
                                double ventCoefficient, double structurePressureKPa) {
    ReliefVentCheck check;
    // The !(x > 0) form refuses a NaN as well as zero and negative values.
    if (!(1 + surplusPercent / 100 > 0)) {
        check.fault = ReliefVentFault::SurplusNotAboveMinus100;
        return check;
    }
    if (!(structurePressureKPa > 0)) {
        check.fault = ReliefVentFault::PressureNotPositive;
        return check;
    }
    // Example: m = 100 kg, t = 10 s, p = 20 % gives 100/12 → "8.3333". With k = 1 and P = 2.5 kPa,
    // the area is 8.3333/50 → "0.1667".
    const QString rate = Format(filledMassDischargeRate(filledMassKg, dischargeTimeS, surplusPercent), u"0.0000");
    // The area is computed from the rate as shown, four decimals.
    const std::optional<double> shownRate = ParseNumber(rate);
    const QString area = shownRate ? Format(reliefVentArea(ventCoefficient, *shownRate, structurePressureKPa), u"0.0000")
                                   : QString();
    if (rate.isEmpty() || area.isEmpty()) {
        check.fault = ReliefVentFault::OutOfRange;
        return check;
    }
    check.dischargeRate = rate;
    check.ventArea = area;
    return check;
}

} // namespace qm::fire
