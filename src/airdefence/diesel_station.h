#pragma once

#include <QString>
#include <QStringList>

// The water and fuel provisions of the diesel generator sets of a shelter's power station: the
// cooling water of the sets, the make-up water from the storage pool, the mixing and storage pools
// and the fuel store, with the pick lists of the diesel station window.
namespace qm::airdefence {

// Water-source cases and the water storage time each brings, h.
QStringList dieselWaterSourceItems();    // 有可靠内水源, 有防护外水源, 无可靠内、外水源
QString waterStorageHours(int waterSourceRow); // "8", "24", "72"; empty for another row
QStringList dieselEngineTypeItems();     // 水冷柴油发电机
QStringList coolingWaterSourceItems();   // 计算确定, 产品样本提供

// Units of the fuel figure, in the order of the unit list.
enum class FuelUnit { LitrePerHour, KgPerHour, GallonPerHour, LitrePerKwh, KgPerKwh, GallonPerKwh };
inline constexpr int kFuelUnitCount = 6;
QStringList fuelUnitItems(); // L/h, kg/h, 加仑/h, L/kW·h, kg/kW·h, 加仑/kW·h

inline constexpr double kFuelHeatKjPerKg = 41870;          // heat of diesel fuel
inline constexpr double kWaterHeatKjPerTonneK = 4187;      // heat capacity of water
inline constexpr double kLitresPerGallon = 3.785411784;
inline constexpr double kFuelHeatKjPerGallonKg = 158495.19139608; // 41870 × 3.785411784, as one constant

struct CoolingWaterInputs {
    FuelUnit unit = FuelUnit::LitrePerKwh;
    double heatShare = 0;    // η, part of the fuel's heat carried off by the cooling water
    double fuel = 0;         // F, in `unit`
    double power = 0;        // P, kW of one set (per-kW·h units only)
    double fuelDensity = 0;  // ρf, kg/L
    double waterDensity = 0; // ρw at the outlet temperature, kg/L
    double inlet = 0;        // t1, °C
    double outlet = 0;       // t2, °C
};

// Cooling water of one set, m³/h: the fuel's heat share taken up by water warming from t1 to t2.
// Infinite or NaN when the two temperatures are equal.
double coolingWaterPerSet(const CoolingWaterInputs& in);

// Fuel store for `days` of `sets` running round the clock, m³.
double fuelStore(FuelUnit unit, double fuel, double days, double sets, double power, double fuelDensity);

// Make-up water, m³/h: storage-pool water at t0 that brings the return water at t2 back to t1.
double makeUpWater(double totalCooling, double inlet, double outlet, double pool);

} // namespace qm::airdefence
