#pragma once

// Plant of a hot-water system heated by a water-source heat pump.
namespace qm::solar {

struct HeatPumpInputs {
    double dailyHeat;          // daily heat consumption, kJ/d
    double hourlyHeat;         // design hourly heat consumption, kJ/h
    double runHours;           // unit running time, h/d
    double unitSafety;         // safety factor of the unit
    double cop;                // coefficient of performance
    double sourceDifference;   // source-water in/out temperature difference, °C
    double storageHours;       // duration of the storage, h
    double coldTemperature;    // °C
    double hotTemperature;     // °C
    double volumeFactor;       // volume factor of the storage type
    double storageSafety;      // safety factor of the storage
    double exchangeSafety;     // safety factor of the heat exchanger
    double transferCoefficient; // heat-transfer coefficient K as the list gives it
    double exchangeEfficiency; // ε
    double sourceColdDifference; // source-water minus cold-water temperature, °C
    double heatedRise;         // temperature rise of the heated water, °C
    double specificHeat;       // kJ/(kg·°C)
    double sourceDensity;      // at the source-water temperature, kg/L
    double hotDensity;         // at the hot-water temperature, kg/L
    double coldDensity;        // at the cold-water temperature, kg/L
};

struct HeatPumpResults {
    double unitHeat;      // heat output of the unit, kJ/h
    double unitHeatWatts; // the same in W
    double sourceHeat;    // heat taken from the source water, kJ/h
    double sourceFlow;    // source-water flow, L/h
    double storage;       // storage volume, L (negative when the hourly heat is below the unit's output)
    double exchangerArea; // m²
    double circulation;   // circulation flow, L/h
};

// Each step works with the previous results as their full-precision texts give them back. The caller
// makes sure no divisor is zero (run hours, hot minus cold temperature, the densities).
HeatPumpResults sizeHeatPumpPlant(const HeatPumpInputs& in);

} // namespace qm::solar
