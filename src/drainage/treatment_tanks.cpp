/*
 * Computes one design flow from a diner count or from an area, where area ÷ seatArea takes the
 * place of diners, and a tank volume that scales the discharge by a cooling ratio.
 */
#include "drainage/treatment_tanks.h"

namespace qm::drainage {

double greaseFlowFromDiners(double diners, double quota, double regional, double hourly, double peak, double hours) {
    return diners * quota * regional * hourly * peak / (hours * 1000);
}

double greaseFlowFromArea(double area, double quota, double regional, double hourly, double peak, double seatArea,
                          double hours) {
    return area * quota * regional * hourly * peak / (seatArea * (hours * 1000));
}

double coolingTankVolume(double discharge, double inlet, double outlet, double coolingWater, double unevenness) {
    const double drop = inlet - outlet;
    const double cooling = unevenness * drop;
    // With discharge 2, inlet 100, outlet 40, cooling water 20 and unevenness 1, cooling is 60 and
    // the ratio is 60 / 20 + 1 = 4, so the volume is 8.
    const double ratio = cooling / (outlet - coolingWater) + 1;
    return discharge * ratio;
}

} // namespace qm::drainage
