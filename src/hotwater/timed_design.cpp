/*
 * Computes the timed-system results from plain inputs, without any widgets. timedDesign walks the
 * fixture rows and, for each row, rebuilds every result from the running sum, so the last row's
 * pass leaves the final texts. Each step goes through carry, which clears `finite` when a value
 * stops being finite.
 */
#include "hotwater/timed_design.h"

#include "common/number_format.h"
#include "hotwater/carried_value.h"

namespace qm::hotwater {

TimedResults timedDesign(const TimedInputs& in) {
    TimedResults out;
    out.heatW = QStringLiteral("0");
    out.heatKjPerHour = QStringLiteral("0");
    // With no fixtures, both heats stay "0" and the other texts stay empty.
    if (in.fixtures.empty())
        return out;

    bool finite = true;
    const double rise = in.hotC - in.coldC;
    // The storage credit is the same for every row. For example, with a rise of 56 °C, C 4.187, ρ
    // 1, η 1, Vr 200 L and T 2 h, it is 56 × 4.187 × 200 / 2 = 23447.2 kJ/h.
    const double storageCredit =
        rise * in.specificHeat * in.density * in.storageFactor * in.storageLitres / in.hours;
    const QStringView mask = u"0.00";
    double shownSum = 0;
    for (const TimedFixtureLoad& f : in.fixtures) {
        const double rowHeat =
            (f.useC - in.coldC) * f.flowLitresPerHour * f.count * f.usePercent * in.density * in.specificHeat / 100;
        const Carried sum = carry(shownSum + rowHeat, finite);
        const Carried heatW = carry(sum.value / 3.6, finite);
        const Carried flow = carry(heatW.value / (in.density * rise * 1.163), finite);
        const Carried supplyKj = carry(sum.value - storageCredit, finite);
        const Carried supplyW = carry(supplyKj.value / 3.6, finite);
        const Carried output = carry(supplyW.value / (in.density * rise * 1.163), finite);
        out.heatW = Format(heatW.value, mask);
        out.heatKjPerHour = Format(sum.value, mask);
        out.hotWaterFlow = Format(flow.value, mask);
        out.supplyKjPerHour = Format(supplyKj.value, mask);
        out.supplyW = Format(supplyW.value, mask);
        out.heaterOutput = Format(output.value, mask);
        // The next row adds to the sum as rounded to two decimals for display, not to the
        // full-precision sum.
        shownSum = ParseNumber(out.heatKjPerHour).value_or(0.0);
    }
    out.finite = finite;
    return out;
}

} // namespace qm::hotwater
