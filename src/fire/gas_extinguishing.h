#pragma once

#include <QString>

#include <optional>

// The total-flooding design of one protected zone: design quantity of agent with its altitude and
// temperature corrections, agent quantity with the pipe-network surplus, average discharge rate and
// relief-vent area, for the five agent systems of gas_agents.h.
namespace qm::fire {

// The altitude coefficient K at `altitudeM`, interpolated linearly between the two rows of the
// altitude correction table that bracket it; nothing outside the table (−1000 m to 4500 m).
std::optional<double> altitudeCoefficient(double altitudeM);

// The superheated-vapour specific volume S = a + b × T in m3/kg at T °C, for HFC-227ea, HFC-23 and
// IG541 (agent codes 0 to 2).
double superheatedSpecificVolume(int agent, double temperatureC);

// HFC-227ea and HFC-23: W = K × V × C / (S × (100 − C)) in kg, V in m3, C in %.
double halocarbonDesignQuantity(double altitudeK, double volumeM3, double concentrationPercent,
                                double specificVolume);
// IG541: W = K × V × ln(100 / (100 − C)) / S in kg.
double inertGasDesignQuantity(double altitudeK, double volumeM3, double concentrationPercent, double specificVolume);

// Hot aerosol: W = V × f × C in kg from the design density C in g/m3, f growing with the volume
// (0.001 below 500 m3, 0.0011 below 1000 m3, 0.0012 from 1000 m3).
double aerosolVolumeFactor(double volumeM3);
double aerosolDesignQuantity(double volumeM3, double densityGPerM3);

// Carbon dioxide: W = Kb × (0.2 × (Av + 30 × A0) + 0.7 × V) in kg, Av the area of the zone and A0
// its openings in m2.
double carbonDioxideBaseQuantity(double kb, double protectedAreaM2, double openingAreaM2, double volumeM3);
// The factor on the carbon-dioxide quantity for a zone above 100 °C (0.4 % per degree) or below
// −20 °C (2 % per degree); 1 in between, the two limits included.
double carbonDioxideTemperatureFactor(double temperatureC);

struct GasDesignInputs {
    int agent = 0;
    double volumeM3 = 0;
    double designValue = 0;       // concentration in % (aerosol: density in g/m3)
    double temperatureC = 0;
    double surplusPercent = 0;
    std::optional<double> altitudeM; // none when the altitude box holds no number
    double dischargeTimeS = 0;
    double ventCoefficient = 0;
    double structurePressureKPa = 0;
    double kb = 0;                // carbon dioxide only
    double protectedAreaM2 = 0;   // carbon dioxide only
    double openingAreaM2 = 0;     // carbon dioxide only
};

enum class GasDesignFault {
    None,
    AltitudeOutsideTable,      // codes 0 to 2 need K
    ConcentrationOutOfRange,   // codes 0 to 2 need 0 ≤ C < 100
    SpecificVolumeNotPositive, // the temperature makes S zero or negative
    PressureNotPositive,       // no square root of the structure pressure
    OutOfRange,                // a result too large to show
};

// The texts of a design, as the window shows them. Each step that re-reads an earlier result
// computes with its shown text: K and S in full precision, the design quantity with four decimals
// for the discharge rate, the carbon-dioxide rate with two decimals for the vent area.
struct GasDesign {
    GasDesignFault fault = GasDesignFault::None;
    QString altitudeCoefficient; // full precision; empty when the altitude lies outside the table
    QString specificVolume;      // full precision; codes 0 to 2 only
    QString designQuantity;      // "0.0000"
    QString agentQuantity;       // "0.0000"
    QString dischargeRate;       // full precision (carbon dioxide "0.00"); empty for the aerosol
    QString ventArea;            // "0.0000"; empty for the aerosol
};
GasDesign designGasSystem(const GasDesignInputs& in);

} // namespace qm::fire
