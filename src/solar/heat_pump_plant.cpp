#include "solar/heat_pump_plant.h"

#include "common/number_format.h"

namespace qm::solar {

namespace {
// A result as its box holds it and a later step reads it back.
double shown(double value) {
    return Val(FullPrecision(value));
}
} // namespace

HeatPumpResults sizeHeatPumpPlant(const HeatPumpInputs& in) {
    HeatPumpResults r{};
    r.unitHeat = shown(in.dailyHeat * in.unitSafety / in.runHours);
    r.unitHeatWatts = shown(r.unitHeat / 3.6);
    r.sourceHeat = shown(r.unitHeat * (1 - 1 / in.cop));
    r.sourceFlow = shown(r.sourceHeat / (in.sourceDifference * in.specificHeat * in.sourceDensity));
    // The storage safety factor enlarges the volume, as the unit and exchange factors enlarge theirs.
    r.storage = shown(in.storageHours * in.storageSafety * (in.hourlyHeat - r.unitHeat) /
                      (in.volumeFactor * (in.hotTemperature - in.coldTemperature) * in.specificHeat *
                       in.hotDensity));
    r.exchangerArea = shown(r.sourceHeat * in.exchangeSafety /
                            (in.exchangeEfficiency * 3.6 * in.transferCoefficient * in.sourceColdDifference));
    r.circulation = shown(r.sourceHeat * in.exchangeSafety / (in.heatedRise * in.specificHeat * in.coldDensity));
    return r;
}

} // namespace qm::solar
