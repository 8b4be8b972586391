/*
 * Computes one protected zone's total-flooding design from plain numbers, without touching any
 * window. designGasSystem checks the inputs in box order and stops at the first fault. It then
 * picks the formula for the agent code and returns every result as text. Values that a later step
 * reuses are rounded to their display text first, so the window's numbers follow from what it
 * shows. The formula functions hold no state and can be called alone.
 */
#include "fire/gas_extinguishing.h"

#include "common/number_format.h"
#include "fire/gas_agents.h"
#include "fire/number_texts.h"
#include "fire/relief_vent.h"

#include <cmath>

namespace qm::fire {

namespace {

double tableNumber(const char* text) {
    return ParseNumber(QString::fromUtf8(text)).value_or(0);
}

// Rounds a value to what its text under `mask` would read; if that text can't be parsed back, the
// value is kept unchanged.
double shown(double value, QStringView mask) {
    return ParseNumber(Format(value, mask)).value_or(value);
}

} // namespace

std::optional<double> altitudeCoefficient(double altitudeM) {
    const auto table = AltitudeCorrectionTable();
    // Pairs are tested from the lowest, and both ends are inclusive, so 1000 m matches the 0–1000
    // pair and still yields 0.885. Example: 1250 m lies between 1000 and 1500, giving 0.885 − 250
    // × 0.055 / 500 = 0.8575.
    for (std::size_t j = 1; j < table.size(); ++j) {
        const double lowAltitude = tableNumber(table[j - 1].altitude);
        const double highAltitude = tableNumber(table[j].altitude);
        if (lowAltitude <= altitudeM && altitudeM <= highAltitude) {
            const double lowK = tableNumber(table[j - 1].coefficient);
            const double highK = tableNumber(table[j].coefficient);
            return lowK - (altitudeM - lowAltitude) * (lowK - highK) / (highAltitude - lowAltitude);
        }
    }
    // Below −1000 m, above 4500 m, or not a number: no coefficient.
    return std::nullopt;
}

double superheatedSpecificVolume(int agent, double temperatureC) {
    switch (agent) {
    case Hfc227ea:
        return 0.1269 + 0.000513 * temperatureC;
    case Hfc23:
        return 0.3164 + 0.0012 * temperatureC;
    // IG541 and any other code take this line. S reaches zero near −274 °C here, −247 °C for
    // HFC-227ea and −264 °C for HFC-23.
    default:
        return 0.6575 + 0.0024 * temperatureC;
    }
}

double halocarbonDesignQuantity(double altitudeK, double volumeM3, double concentrationPercent,
                                double specificVolume) {
    // Example: K 1, V 1000 m3, C 8 % and S 0.13716 (HFC-227ea at 20 °C) give 8000 / (0.13716 × 92)
    // ≈ 633.98 kg; C = 100 would divide by zero.
    return altitudeK * volumeM3 * concentrationPercent / (specificVolume * (100 - concentrationPercent));
}

double inertGasDesignQuantity(double altitudeK, double volumeM3, double concentrationPercent, double specificVolume) {
    return altitudeK * volumeM3 * std::log(100 / (100 - concentrationPercent)) / specificVolume;
}

double aerosolVolumeFactor(double volumeM3) {
    // Thresholds are strict: 999 m3 takes 0.0011 and 1000 m3 takes 0.0012, so 1000 m3 at 130 g/m3
    // needs 156 kg.
    if (volumeM3 < 500)
        return 0.001;
    if (volumeM3 < 1000)
        return 0.0011;
    return 0.0012;
}

double aerosolDesignQuantity(double volumeM3, double densityGPerM3) {
    return volumeM3 * aerosolVolumeFactor(volumeM3) * densityGPerM3;
}

double carbonDioxideBaseQuantity(double kb, double protectedAreaM2, double openingAreaM2, double volumeM3) {
    // Example: Kb 1.5, Av 600, A0 10 and V 1000 give 1.5 × (0.2 × 900 + 700) = 1320 kg.
    return kb * (0.2 * (protectedAreaM2 + 30 * openingAreaM2) + 0.7 * volumeM3);
}

double carbonDioxideTemperatureFactor(double temperatureC) {
    if (temperatureC > 100)
        return 1 + (temperatureC - 100) * 0.004;
    if (temperatureC < -20)
        return 1 + (-20 - temperatureC) * 0.02;
    return 1;
}

GasDesign designGasSystem(const GasDesignInputs& in) {
    GasDesign design;
    const bool usesAltitude = in.agent == Hfc227ea || in.agent == Hfc23 || in.agent == Ig541;
    const bool ventedByRate = in.agent != HotAerosol;

    // Faults in the order of the boxes they come from: concentration, temperature, pressure, altitude.
    if (usesAltitude && !(in.designValue >= 0 && in.designValue < 100)) {
        design.fault = GasDesignFault::ConcentrationOutOfRange;
        return design;
    }
    const double s = usesAltitude ? shown(superheatedSpecificVolume(in.agent, in.temperatureC)) : 0;
    if (usesAltitude && !(s > 0)) {
        design.fault = GasDesignFault::SpecificVolumeNotPositive;
        return design;
    }
    if (ventedByRate && !(in.structurePressureKPa > 0)) {
        design.fault = GasDesignFault::PressureNotPositive;
        return design;
    }
    // K is looked up whenever an altitude is given, even for agents that don't use it, so the
    // window can show it; only codes 0 to 2 fail when it is missing.
    std::optional<double> k;
    if (in.altitudeM)
        k = altitudeCoefficient(*in.altitudeM);
    if (usesAltitude && !k) {
        design.fault = GasDesignFault::AltitudeOutsideTable;
        return design;
    }
    if (k)
        design.altitudeCoefficient = FullPrecision(*k);

    double w = 0;
    if (usesAltitude) {
        design.specificVolume = FullPrecision(s);
        const double kShown = shown(*k);
        w = in.agent == Ig541 ? inertGasDesignQuantity(kShown, in.volumeM3, in.designValue, s)
                              : halocarbonDesignQuantity(kShown, in.volumeM3, in.designValue, s);
    } else if (in.agent == HotAerosol) {
        w = aerosolDesignQuantity(in.volumeM3, in.designValue);
    } else {
        // The carbon-dioxide base is rounded before the temperature factor is applied, for example
        // 1320 × 1.08 = 1425.6 at 120 °C.
        w = shown(carbonDioxideBaseQuantity(in.kb, in.protectedAreaM2, in.openingAreaM2, in.volumeM3));
        w *= carbonDioxideTemperatureFactor(in.temperatureC);
    }
    w = shown(w);
    // Both quantities are first shown in full precision, then rewritten from that text with four decimals.
    const double agentQuantity = shown(w * (1 + in.surplusPercent / 100));
    design.designQuantity = Format(w, u"0.0000");
    design.agentQuantity = Format(agentQuantity, u"0.0000");

    if (ventedByRate) {
        // The rate is the design quantity as shown, four decimals, over the discharge time.
        const double rate = shown(w, u"0.0000") / in.dischargeTimeS;
        const bool carbonDioxide = in.agent == CarbonDioxide;
        design.dischargeRate = carbonDioxide ? Format(rate, u"0.00") : FullPrecision(rate);
        const double rateShown = carbonDioxide ? shown(rate, u"0.00") : shown(rate);
        design.ventArea = Format(reliefVentArea(in.ventCoefficient, rateShown, in.structurePressureKPa), u"0.0000");
    }

    // An empty rate or vent text also counts as overflow; a fresh design is returned so no partial
    // text reaches the window.
    const bool overflowed = !std::isfinite(w) || !std::isfinite(agentQuantity) ||
                            (ventedByRate && (design.dischargeRate.isEmpty() || design.ventArea.isEmpty()));
    if (overflowed)
        return GasDesign{GasDesignFault::OutOfRange, {}, {}, {}, {}, {}, {}};
    return design;
}

} // namespace qm::fire
