#pragma once

#include <array>

// Swimming-pool heating: the vapour data of pool water and air, and the evaporation loss and
// circulation formulas of a heated pool.
namespace qm::hotwater {

// Pool water temperature, latent heat of evaporation γ (kcal/kg) and saturation vapour pressure pb (mmHg).
struct PoolWaterVapourRow {
    const char* celsius;
    const char* latentHeat;
    const char* saturationPressure;
};

inline constexpr std::array<PoolWaterVapourRow, 13> kPoolWaterVapourTable = {{
    {"18", "587.1", "15.5"},
    {"19", "586.6", "16.5"},
    {"20", "586.0", "17.5"},
    {"21", "585.4", "18.7"},
    {"22", "584.9", "19.8"},
    {"23", "584.3", "21.1"},
    {"24", "583.6", "22.4"},
    {"25", "583.1", "23.8"},
    {"26", "582.5", "25.2"},
    {"27", "581.9", "26.7"},
    {"28", "581.4", "28.3"},
    {"29", "580.8", "30.0"},
    {"30", "580.4", "31.8"},
}};

// Air temperature and the vapour pressure pa of the air (mmHg) at 50 %, 55 % and 60 % relative humidity.
struct AirVapourPressureRow {
    const char* celsius;
    std::array<const char*, 3> pressure;
};

inline constexpr std::array<AirVapourPressureRow, 10> kAirVapourPressureTable = {{
    {"21", {"9.3", "10.2", "11.1"}},
    {"22", {"9.9", "10.9", "11.9"}},
    {"23", {"10.5", "11.5", "12.6"}},
    {"24", {"11.1", "12.3", "13.4"}},
    {"25", {"11.9", "13.0", "14.2"}},
    {"26", {"12.5", "13.8", "15.2"}},
    {"27", {"13.3", "14.7", "16.0"}},
    {"28", {"14.3", "15.6", "17.0"}},
    {"29", {"15.1", "16.5", "18.0"}},
    {"30", {"16.0", "17.5", "19.1"}},
}};

// kcal → kJ.
inline constexpr double kKcalToKj = 4.187;
// Heat in kW carried by 1 m³/h of water per °C.
inline constexpr double kKwPerCubicMetreHourKelvin = 1.163;

// Evaporation loss in kW of a water surface `area` m² with air speed `airSpeed` m/s, latent heat
// `latentHeat` kcal/kg, vapour pressures pb and pa in mmHg and pressure ratio B.
inline double evaporationLossKw(double latentHeat, double airSpeed, double pb, double pa, double area,
                                double pressureRatio) {
    const double w = airSpeed * 0.0174 + 0.0229;
    const double a = latentHeat * kKcalToKj * w;
    const double b = (pb - pa) * a;
    const double c = area * b;
    return pressureRatio * c / 3600.0;
}

// Conduction loss of pool and equipment: one fifth of the evaporation loss, kW.
inline double conductionLossKw(double evaporationKw) {
    return evaporationKw * 0.2;
}

// Daily make-up water in m³/d: `sharePercent` % of the pool volume area × depth.
inline double makeUpVolumeM3(double area, double depth, double sharePercent) {
    return area * depth * sharePercent / 100.0;
}

// Purification circulation flow in m³/h: α × pool volume / circulation period.
inline double circulationFlowM3h(double alpha, double area, double depth, double periodHours) {
    return alpha * area * depth / periodHours;
}

// Temperature rise across the heater, °C, when `sharePercent` % of the circulation flow passes it.
inline double heaterTemperatureDifference(double totalKw, double sharePercent, double circulationM3h) {
    return totalKw / (sharePercent * (circulationM3h * kKwPerCubicMetreHourKelvin) * 0.01);
}

} // namespace qm::hotwater
