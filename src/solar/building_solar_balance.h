#pragma once

#include <optional>
#include <span>

// A building's solar hot-water energy over a year, balanced day by day: the heat the hot water needs,
// the part the collectors supply, the auxiliary energy left, per year and per m² of building area, and
// the standard coal the solar part saves.
namespace qm::solar {

struct SolarBalanceInputs {
    double quota;          // hot water per unit and day, L
    double units;          // water-using units
    double hotTemperature; // °C
    double density;        // water density at the hot-water temperature, kg/L
    double collectorArea;  // m²
    double efficiency;     // collector efficiency, %
    double systemLoss;     // heat loss of the system, %
    double daysOfUse;      // days of use per year
    double buildingArea;   // m²; must not be zero
};

struct DayClimate {
    double irradiance; // MJ/(m²·d)
    double coldWater;  // °C
};

// The day's heat demand in kWh: q × n × 4.187 kJ/(kg·K) × (t_h − t_c) × ρ over 3600 kJ/kWh.
double dailyHeatDemand(double quota, double units, double hotTemperature, double coldTemperature, double density);

// The day's solar yield in kWh: ρ × 1000 × A × J × η × (1 − loss) over 3600. The density at the hot-water
// temperature multiplies the yield as it does the demand.
double dailySolarYield(double density, double collectorArea, double irradiance, double efficiency, double systemLoss);

// The results as the window shows them: each per-year and per-m² value rounded to three decimals, the
// coal at full precision.
struct SolarBalanceResults {
    double demand;             // kWh per year
    double solar;              // kWh per year
    double auxiliary;          // kWh per year
    double demandPerArea;      // kWh per m² and year
    double solarPerArea;       // kWh per m² and year
    double auxiliaryPerArea;   // kWh per m² and year
    double coalSavedPerArea;   // t of standard coal per m² and year
};

// Balances every day of `days`: a day whose yield exceeds its demand counts only the demand as solar
// and adds no auxiliary energy. The year's sums are scaled by days of use over 365; the per-m² values
// and the coal follow from the rounded sums. Nothing when a value leaves the range of a double (a building
// area of zero among the causes).
std::optional<SolarBalanceResults> balanceYear(const SolarBalanceInputs& in, std::span<const DayClimate> days);

} // namespace qm::solar
