#include "fire/dry_powder_devices.h"

#include "common/number_format.h"
#include "fire/number_texts.h"

#include <cmath>

namespace qm::fire {

double wholeDevicesNotBelow(double x) {
    const double nearest = std::nearbyint(x); // the default rounding mode sends halves to the even neighbour
    return nearest < x ? nearest + 1 : nearest;
}

DryPowderDevices configureDryPowderDevices(double extentM, double chargeKg, double rate) {
    DryPowderDevices d;
    // The ratio at 15 significant digits, so that binary noise (100 × 0.55 / 5 = 11.000000000000002)
    // does not add a device.
    const double count = wholeDevicesNotBelow(shown(extentM * rate / chargeKg));
    const QString countText = FullPrecision(count);
    // The cover is computed from the count as written.
    const double shownCount = ParseNumber(countText).value_or(count);
    const double covered = shownCount * chargeKg / rate;
    if (!std::isfinite(count) || !std::isfinite(covered)) {
        d.outOfRange = true;
        return d;
    }
    d.count = countText;
    d.covered = FullPrecision(covered);
    return d;
}

} // namespace qm::fire
