#pragma once

// Collector field of a solar hot-water system.
namespace qm::solar {

struct DirectAreaInputs {
    double units;             // water-using units m
    double quota;             // hot water per unit and day q, L
    double specificHeat;      // c, kJ/(kg·°C)
    double density;           // ρ at the hot-water temperature, kg/L
    double hotTemperature;    // t_h, °C
    double coldTemperature;   // t_c, °C
    double solarFraction;     // f, %
    double irradiance;        // J, kJ/(m²·d)
    double efficiency;        // η, %
    double systemLoss;        // L, %
};

// The denominator J × η × (1 − L) of the direct area; a zero here means the area cannot be computed.
double directAreaDivisor(const DirectAreaInputs& in);

// Collector area of a direct system, m²: the day's heat demand times the solar fraction over the heat
// one m² of collector delivers in a day. The divisor must not be zero.
double directCollectorArea(const DirectAreaInputs& in);

// Collector area of an indirect system by the heat-exchanger formula, m²: A × (1 + F_R·U_L × A ÷ (K × A_hx)).
// K × A_hx must not be zero.
double exchangerCollectorArea(double directArea, double heatLossCoefficient, double exchangerCoefficient,
                              double exchangerArea);

} // namespace qm::solar
