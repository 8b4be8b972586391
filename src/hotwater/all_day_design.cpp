/*
 * Computes the all-day hot-water design from plain numbers, with no widgets involved. allDayDesign
 * runs steps 1 to 8 through carry, which is also handed the finite flag that ends up in the
 * result. It then formats each value with "0.00". Only after that does it parse the formatted
 * hourly heat back and pass it to heatSourceConsumption.
 */
#include "hotwater/all_day_design.h"

#include "common/number_format.h"
#include "hotwater/carried_value.h"

#include <cmath>

namespace qm::hotwater {

// The row chooses the formula. Rows up to 7 divide by heat value times efficiency: 1000 kJ/h with
// value 10 and factor 95 gives 1000 / (10 × 0.95) ≈ 105.26. Rows 8 to 13 divide by steam enthalpy
// less the final medium's heat. Later rows need the initial medium temperature.
std::optional<double> heatSourceConsumption(double heatKjPerHour, const HeatSourceInputs& source) {
    if (source.row <= 7)
        return heatKjPerHour / (source.value * (source.factor * 0.01));
    if (source.row <= 13)
        return source.factor * heatKjPerHour / (source.steamEnthalpy - source.value * source.specificHeat);
    if (source.initialMediumC)
        return source.factor * heatKjPerHour / (source.specificHeat * (*source.initialMediumC - source.value));
    return std::nullopt;
}

AllDayResults allDayDesign(const AllDayInputs& in) {
    AllDayResults out;
    bool finite = true;
    const double rise = in.hotC - in.coldC;
    const double heatPerDay = in.kh * in.units * in.quota * in.specificHeat * rise * in.density;

    const Carried qh = carry(heatPerDay / (in.useHours * 3.6), finite);                       // step 1
    const Carried qhKj = carry(heatPerDay / in.useHours, finite);                             // step 2
    const Carried flow = carry(qh.value / (in.density * rise * 1.163), finite);              // step 3
    const Carried circulation = carry(in.heatLossPercent * qh.value / (in.pipeDropC * 1.163 * 100), finite); // step 4
    Carried supplyKj = carry(qhKj.value - rise * in.specificHeat * in.density * in.storageFactor * in.storageLitres /
                                              in.storageHours,
                             finite); // step 5
    // The supply left after storage may not fall below the mean hourly heat. With Qh' 261687.5
    // kJ/h and Kh 3 the floor is 87229.17, which replaces any smaller step-5 value.
    const double average = qhKj.value / in.kh;                                                // step 6
    if (average > supplyKj.value)
        supplyKj = carry(average, finite);
    const Carried supplyW = carry(supplyKj.value / 3.6, finite);                             // step 7
    const Carried output = carry(supplyW.value / (in.density * rise * 1.163), finite);       // step 8

    // Step 9: the masks.
    const QStringView mask = u"0.00";
    out.heatW = Format(qh.value, mask);
    out.heatKjPerHour = Format(qhKj.value, mask);
    out.hotWaterFlow = Format(flow.value, mask);
    out.circulationFlow = Format(circulation.value, mask);
    out.supplyKjPerHour = Format(supplyKj.value, mask);
    out.supplyW = Format(supplyW.value, mask);
    out.heaterOutput = Format(output.value, mask);

    // Step 10: the consumption from the hourly heat as the box now shows it.
    const double shownHeat = ParseNumber(out.heatKjPerHour).value_or(0.0);
    const std::optional<double> consumption =
        heatSourceConsumption(shownHeat, {in.heatSourceRow, in.factor, in.value, in.steamEnthalpy, in.specificHeat,
                                          in.initialMediumC});
    if (consumption) {
        // An infinite or undefined consumption leaves the text empty and marks the whole result as
        // not finite.
        if (std::isfinite(*consumption))
            out.consumption = Format(*consumption, mask);
        else
            finite = false;
    }
    out.finite = finite;
    return out;
}

} // namespace qm::hotwater
