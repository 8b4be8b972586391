#include "solar/building_solar_balance.h"

#include "common/number_format.h"

#include <cmath>

namespace qm::solar {

namespace {

const QString kThreeDecimals = QStringLiteral("0.000");

// A running sum as its box holds it between two days: full precision, read back.
double kept(double value) {
    return Val(FullPrecision(value));
}

// A result as its box shows it with three decimals, read back by the next step.
double shownToThreeDecimals(double value) {
    return Val(Format(value, kThreeDecimals));
}

} // namespace

double dailyHeatDemand(double quota, double units, double hotTemperature, double coldTemperature, double density) {
    return quota * units * 4.187 * (hotTemperature - coldTemperature) * density / 3600;
}

double dailySolarYield(double density, double collectorArea, double irradiance, double efficiency, double systemLoss) {
    return density * 1000 * collectorArea * irradiance * efficiency / 100 * (1 - systemLoss / 100) / 3600;
}

std::optional<SolarBalanceResults> balanceYear(const SolarBalanceInputs& in, std::span<const DayClimate> days) {
    // Every step goes through `step`: a value beyond the range of a double ends the balance.
    bool inRange = true;
    auto step = [&inRange](double value) {
        inRange = inRange && std::isfinite(value);
        return inRange ? value : 0.0;
    };

    double demand = 0;
    double solar = 0;
    double auxiliary = 0;
    for (const DayClimate& day : days) {
        const double d = step(dailyHeatDemand(in.quota, in.units, in.hotTemperature, day.coldWater, in.density));
        const double s =
            step(dailySolarYield(in.density, in.collectorArea, day.irradiance, in.efficiency, in.systemLoss));
        demand = kept(step(demand + d));
        if (d >= s) {
            solar = kept(step(solar + s));
            auxiliary = kept(step(auxiliary + (d - s)));
        } else {
            solar = kept(step(solar + d));
        }
    }

    SolarBalanceResults r{};
    r.demand = shownToThreeDecimals(step(demand * in.daysOfUse / 365));
    r.solar = shownToThreeDecimals(step(solar * in.daysOfUse / 365));
    r.auxiliary = shownToThreeDecimals(step(auxiliary * in.daysOfUse / 365));
    r.demandPerArea = shownToThreeDecimals(step(r.demand / in.buildingArea));
    r.solarPerArea = shownToThreeDecimals(step(r.solar / in.buildingArea));
    r.auxiliaryPerArea = shownToThreeDecimals(step(r.auxiliary / in.buildingArea));
    r.coalSavedPerArea = kept(step(r.solarPerArea * 1000 * 3600 * 0.03412 / 1000000000));
    if (!inRange)
        return std::nullopt;
    return r;
}

} // namespace qm::solar
