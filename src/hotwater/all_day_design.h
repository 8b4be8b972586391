#pragma once

#include <QString>

#include <optional>

// The design of an all-day central hot-water system: design hourly heat, hot-water and circulation
// flows, the water heater's supply after the heat held in its storage, its output and the consumption
// of the heat source. Steps 1 to 8 pass their results on as full-precision text, as the window's boxes
// carry them; the masks come last, and the consumption is computed from the two-decimal hourly heat.
namespace qm::hotwater {

struct AllDayInputs {
    double kh = 0;          // hourly variation coefficient
    double units = 0;       // water-using units m
    double quota = 0;       // L per unit and day
    double specificHeat = 0;// C, kJ/(kg·°C)
    double hotC = 0;        // tr
    double coldC = 0;       // tl
    double density = 0;     // ρr at tr, kg/L
    double useHours = 0;    // T
    double heatLossPercent = 0; // p
    double pipeDropC = 0;   // Δt
    double storageFactor = 0;   // η
    double storageLitres = 0;   // Vr
    double storageHours = 0;    // T1
    int heatSourceRow = 0;  // row of the heat-source table
    double factor = 0;      // efficiency % (rows 0 to 7) or heat-loss factor (rows 8 to 14)
    double value = 0;       // heat value / 3600 (rows 0 to 7) or final medium temperature (rows 8 to 14)
    double steamEnthalpy = 0;           // i, rows 8 to 13
    std::optional<double> initialMediumC; // tmc, row 14; none when its box is empty
};

// The eight result texts, each with the mask "0.00"; consumption is empty when it is not computed.
struct AllDayResults {
    QString heatW;          // Qh, W
    QString heatKjPerHour;  // Qh', kJ/h
    QString hotWaterFlow;   // qrh, L/h
    QString circulationFlow;// qx, L/h
    QString supplyKjPerHour;// Qg', kJ/h
    QString supplyW;        // Qg, W
    QString heaterOutput;   // qg, L/h
    std::optional<QString> consumption; // G
    bool finite = true;     // false when a step overflowed or divided by zero
};

AllDayResults allDayDesign(const AllDayInputs& in);

// What the consumption of a heat source or heat medium is computed from.
struct HeatSourceInputs {
    int row = 0;            // row of the heat-source table
    double factor = 0;      // efficiency % (rows 0 to 7) or heat-loss factor (rows 8 to 14)
    double value = 0;       // heat value / 3600 (rows 0 to 7) or final medium temperature (rows 8 to 14)
    double steamEnthalpy = 0;           // i, rows 8 to 13
    double specificHeat = 0;            // C, kJ/(kg·°C)
    std::optional<double> initialMediumC; // tmc, row 14
};

// The hourly consumption G of the heat source for a design hourly heat in kJ/h: kg/h, Nm3/h or kW for
// fuels and electricity, kg/h for steam and the hot-water medium. None for the hot-water medium
// without its initial temperature; a zero divisor gives an infinite or undefined value.
std::optional<double> heatSourceConsumption(double heatKjPerHour, const HeatSourceInputs& source);

} // namespace qm::hotwater
