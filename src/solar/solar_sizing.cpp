/*
 * Computes collector areas: the direct area is the solar share of the day's heat demand over the
 * divisor, and the indirect area scales a given direct area by the exchanger formula.
 */
#include "solar/solar_sizing.h"

namespace qm::solar {

double directAreaDivisor(const DirectAreaInputs& in) {
    // Example: 16340 × 0.45 × (1 − 0.15) = 6250.05 kJ per m² and day.
    return in.irradiance * (in.efficiency / 100) * (1 - in.systemLoss / 100);
}

double directCollectorArea(const DirectAreaInputs& in) {
    const double heatDemand =
        in.units * in.quota * in.specificHeat * in.density * (in.hotTemperature - in.coldTemperature);
    return heatDemand * (in.solarFraction / 100) / directAreaDivisor(in);
}

double exchangerCollectorArea(double directArea, double heatLossCoefficient, double exchangerCoefficient,
                              double exchangerArea) {
    return directArea * (1 + heatLossCoefficient * directArea / (exchangerCoefficient * exchangerArea));
}

} // namespace qm::solar
