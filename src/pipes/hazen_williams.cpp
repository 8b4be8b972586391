#include "pipes/hazen_williams.h"

#include "common/number_format.h"

#include <cmath>

namespace qm {

namespace {
constexpr double kPi = 3.14159265;
}

double HazenWilliamsUnitLoss(double kt, double c, double innerDiameterMm, double flowM3h) {
    // Evaluated in this order so that every caller gets the same last digits.
    const double a = std::pow(c, -1.85);
    const double b = kt * 10.5 * a;
    const double d = b * std::pow(innerDiameterMm / 1000, -4.87);
    return d * std::pow(flowM3h / 3600, 1.85);
}

double SupplyVelocity(double flowM3h, double innerDiameterMm) {
    // 11309.73354 = 3600 × π.
    return (flowM3h * 4000 * 1000) / (innerDiameterMm * innerDiameterMm * 11309.73354);
}

double SupplyFlowFromVelocity(double velocity, double innerDiameterMm) {
    return velocity * kPi * innerDiameterMm * innerDiameterMm / 4000;
}

double SupplyVelocityLimit(QStringView sizeLabel) {
    const double n = Val(sizeLabel.mid(2, 3));
    if (sizeLabel.startsWith(u"DN")) {
        if (n < 25)
            return 1.0;
        if (n < 50)
            return 1.2;
        if (n < 80)
            return 1.5;
        return 1.8;
    }
    // "De" sizes of plastic pipe, by outer diameter.
    if (n < 32)
        return 1.0;
    if (n < 63)
        return 1.2;
    if (n < 90)
        return 1.5;
    return 1.8;
}

} // namespace qm
