#include "insulation/heat_tracing.h"

#include "common/number_format.h"
#include "insulation/number_texts.h"

#include <cmath>

namespace qm::insulation {

TracingResult tracingPower(const TracingInputs& in) {
    TracingResult result;
    const std::optional<double> ambient = ParseNumber(in.ambient);
    // No air is colder than absolute zero.
    if (!ambient || *ambient < kAbsoluteZeroC)
        return result;
    const double lambda = in.conductivityAtZero + in.conductivityRise * ((in.medium + *ambient) / 2);
    if (!std::isfinite(lambda))
        return result;
    // The power is computed from λ as its full-precision text reads back; a layer that does not
    // conduct (λ ≤ 0) has no meaning.
    const double conductivity = kept(lambda);
    if (!(conductivity > 0))
        return result;

    const double difference = in.medium - *ambient;
    double divisor = 0;
    double factor = 0;
    if (in.pipe) {
        const double d1 = in.outsideDiameter + 2 * in.thickness;
        divisor = std::log(d1 / in.outsideDiameter) / conductivity + 2000 / (in.surfaceCoefficient * d1);
        factor = 8.168134; // 2 × 3.14159 × 1.3, as the design method writes it
    } else {
        divisor = 0.001 * in.thickness / conductivity + 1 / in.surfaceCoefficient;
        factor = 1.3;
    }
    if (divisor == 0 || !std::isfinite(divisor) || !std::isfinite(difference))
        return result;
    const double power = factor * difference / divisor;
    if (!std::isfinite(power))
        return result;
    result.ok = true;
    result.conductivity = Format(conductivity, u"0.0000");
    result.power = Format(kept(power), u"0.0000");
    return result;
}

} // namespace qm::insulation
