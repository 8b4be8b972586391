#pragma once

#include <QString>

#include <vector>

// The design of a timed central hot-water system: the design hourly heat summed over a fixture list,
// the hot-water flow, the water heater's supply after the heat held in its storage, and its output.
// Each row's heat is added to the sum as it was shown after the previous row (two decimals); within a
// row the results pass on as full-precision text and take the mask "0.00" at the row's end.
namespace qm::hotwater {

// One counting row of the fixture list.
struct TimedFixtureLoad {
    double useC = 0;             // tu, °C
    double flowLitresPerHour = 0;// q of one fixture
    double count = 0;            // n
    double usePercent = 0;       // b, %
};

struct TimedInputs {
    std::vector<TimedFixtureLoad> fixtures;
    double coldC = 0;        // tl
    double hotC = 0;         // tr
    double density = 0;      // ρ at tr, kg/L
    double specificHeat = 0; // C, kJ/(kg·°C)
    double storageFactor = 0;// η
    double storageLitres = 0;// Vr
    double hours = 0;        // T, over which the storage credit is spread
};

// The result texts with the mask "0.00". Without fixtures both heats are "0" and the others empty.
struct TimedResults {
    QString heatW;           // Qh, W
    QString heatKjPerHour;   // Qh, kJ/h
    QString hotWaterFlow;    // L/h
    QString supplyKjPerHour; // Qg, kJ/h
    QString supplyW;         // Qg, W
    QString heaterOutput;    // L/h
    bool finite = true;      // false when a step overflowed or divided by zero
};

TimedResults timedDesign(const TimedInputs& in);

} // namespace qm::hotwater
