/*
 * Evaluates the supply formulas declared alongside as plain arithmetic on the caller's values,
 * with no range checks, so callers must pass positive hours and equivalents and, for αc, a
 * positive probability. FindDistrictThreshold chains the others: U0 first, then the linear αc,
 * then the probability flow compared with the maximum-hour flow at each trial district size.
 */
#include "supply/supply_flow.h"

#include "common/number_format.h"

#include <cmath>

namespace qm {

double MaxHourFlow(double quota, double units, double kh, double hours) {
    return quota * units * kh / (hours * 3600);
}

double OutflowProbabilityPercent(double quota, double persons, double kh, double equivalent, double hours) {
    return 100 * quota * persons * kh / (kFlowPerEquivalent * equivalent * hours * 3600);
}

double AlphaCExact(double u) {
    return (u * std::sqrt(200 / u) - 1) / std::pow(200 / u - 1, 0.49);
}

double AlphaCLinear(double u0Percent) {
    return 0.8854 * u0Percent / 100 - 0.00674;
}

double ProbabilityDesignFlow(double alphaC, double ng) {
    // Example: αc = 0.010968 (U0 = 2 %) and Ng = 1 give (1 + 0) × 0.2 × √1 = 0.2 L/s, the rated
    // flow of one equivalent.
    return (1 + alphaC * std::pow(ng - 1, 0.49)) * kFlowPerEquivalent * std::sqrt(ng);
}

std::optional<DistrictThreshold> FindDistrictThreshold(double quota, double hours, double kh, double persons,
                                                       double equivalent) {
    const double alphaC = AlphaCLinear(OutflowProbabilityPercent(quota, persons, kh, equivalent, hours));
    for (int n = 1; n <= 30000; n += 10) {
        const double ng = n * equivalent;
        const double qg = ProbabilityDesignFlow(alphaC, ng);
        // The same value as MaxHourFlow(quota, n · persons, kh, hours): n households of `persons`
        // users each.
        const double qh = n * quota * persons * kh / (hours * 3600);
        if (qh >= qg)
            return DistrictThreshold{n, qg, qh};
    }
    return std::nullopt;
}

double SupplySizeVelocityLimit(QStringView sizeLabel) {
    // For "DN32" the size is 32, which is below 50 and so gives 1.2 m/s; any label not starting
    // with "DN" uses the plastic bounds 32, 63 and 90.
    const double size = Val(sizeLabel.mid(2));
    if (sizeLabel.startsWith(u"DN")) {
        if (size < 25)
            return 1.0;
        if (size < 50)
            return 1.2;
        if (size < 80)
            return 1.5;
        return 1.8;
    }
    if (size < 32)
        return 1.0;
    if (size < 63)
        return 1.2;
    if (size < 90)
        return 1.5;
    return 1.8;
}

} // namespace qm
