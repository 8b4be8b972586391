#include "hotwater/all_day_design.h"

#include "common/number_format.h"

#include <cmath>

namespace qm::hotwater {

namespace {

// A value passed on through a box: its full-precision text, and the number that text reads back as.
struct Carried {
    QString text;
    double value;
};

Carried carry(double value, bool& finite) {
    if (!std::isfinite(value)) {
        finite = false;
        return {QString(), 0.0};
    }
    const QString text = FullPrecision(value);
    return {text, ParseNumber(text).value_or(0.0)};
}

} // namespace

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
    std::optional<double> consumption;
    if (in.heatSourceRow <= 7)
        consumption = shownHeat / (in.value * (in.factor * 0.01));
    else if (in.heatSourceRow <= 13)
        consumption = in.factor * shownHeat / (in.steamEnthalpy - in.value * in.specificHeat);
    else if (in.initialMediumC)
        consumption = in.factor * shownHeat / (in.specificHeat * (*in.initialMediumC - in.value));
    if (consumption) {
        if (std::isfinite(*consumption))
            out.consumption = Format(*consumption, mask);
        else
            finite = false;
    }
    out.finite = finite;
    return out;
}

} // namespace qm::hotwater
