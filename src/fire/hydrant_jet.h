#pragma once

#include <array>

// One hose line of an indoor fire hydrant: the nozzle and hose coefficients, the pressure and flow at
// the nozzle for a full water column, the hose loss, the pressure needed at the hydrant outlet, the
// protection radius and the angle at which the jet reaches a fire point.
namespace qm::fire {

// A nozzle of the hydrant window's list: diameter in mm and its characteristic coefficient B, as texts.
struct HydrantNozzle {
    const char* diameter;
    const char* coefficientB;
};

inline constexpr std::array<HydrantNozzle, 6> kHydrantNozzles{{
    {"9", "0.0079"},
    {"13", "0.0346"},
    {"16", "0.0793"},
    {"19", "0.1577"},
    {"22", "0.2834"},
    {"25", "0.4727"},
}};
inline constexpr int kHydrantDefaultNozzle = 3; // 19 mm

// A hose size of the list and its specific resistance A for rubber-lined and unlined hose, as texts.
struct HydrantHose {
    const char* size;
    const char* rubberLined; // 衬胶水带
    const char* unlined;     // 麻织水带
};

inline constexpr std::array<HydrantHose, 2> kHydrantHoses{{
    {"50", "0.0677", "0.1501"},
    {"65", "0.0172", "0.043"},
}};
inline constexpr int kHydrantDefaultHose = 1; // 65 mm

inline constexpr std::array<const char*, 2> kHydrantHoseMaterials{"衬胶水带", "麻织水带"};

// Nozzle coefficient φ = 0.25 / (df + (df/10)³), df the nozzle diameter in mm.
double nozzleCoefficient(double nozzleDiameterMm);

// Jet coefficient αf = 1.19 + 80·(0.01·Hm)⁴, Hm the full water column in m.
double jetCoefficient(double fullColumnM);

// 1 − φ·αf·Hm: the nozzle pressure has a value only while this stays above zero.
double nozzlePressureDenominator(double jetCoefficient, double fullColumnM, double nozzleCoefficient);

// Nozzle pressure Hq = αf·Hm / (1 − φ·αf·Hm), mH2O.
double nozzlePressure(double jetCoefficient, double fullColumnM, double nozzleCoefficient);

// Hose loss hd = B·Ld·Hq·A / 100, MPa, with Hq in mH2O and Ld the hose length in m.
double hoseLoss(double coefficientB, double hoseLengthM, double nozzlePressureM, double specificResistanceA);

// Nozzle flow Qxh = √(10·B·Hq), L/s, with Hq in mH2O.
double nozzleFlow(double nozzlePressureM, double coefficientB);

// Protection radius R = C·Ld + √(Hm² − (h − 1)²), m, with C the hose reduction factor and h the
// height of the fire point; real only while |h − 1| ≤ Hm.
double protectionRadius(double reductionFactor, double hoseLengthM, double fullColumnM, double fireHeightM);

// Jet angle θ = arctan((h − 1) / √(Hm² − (h − 1)²)) in degrees, converted with the constant 3.14159;
// real only while |h − 1| < Hm.
double jetAngle(double fullColumnM, double fireHeightM);

} // namespace qm::fire
