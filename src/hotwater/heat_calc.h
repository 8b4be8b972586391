#pragma once

// The small hot-water formulas: the heat that warms a volume of water within a time, and a 60 °C
// quota converted to the volume carrying the same heat at another hot-water temperature.
namespace qm::hotwater {

// Specific heat of water, kJ/(kg·°C).
inline constexpr double kSpecificHeatWater = 4.187;

// Heat flow in kW that warms `volumeLitres` of water of density `densityKgPerL` from `coldC` to
// `hotC` in `hours`: ((th − tc) × ρ) × V × 4.187 / (T × 3600).
inline double heatFlowKw(double hotC, double coldC, double densityKgPerL, double volumeLitres, double hours) {
    return (hotC - coldC) * densityKgPerL * volumeLitres * kSpecificHeatWater / (hours * 3600.0);
}

// Volume in L at `hotC` that carries the heat of `quota60Litres` at 60 °C, both from `coldC`:
// q60 × (60 − tl) / (tr − tl).
inline double quotaAtTemperature(double quota60Litres, double coldC, double hotC) {
    return quota60Litres * (60.0 - coldC) / (hotC - coldC);
}

} // namespace qm::hotwater
