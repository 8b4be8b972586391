/*
 * Supplies the diesel station window's pick lists and the formulas behind its results: the cooling
 * water of one set, the fuel store and the make-up water. The FuelUnit enumerators follow the
 * order of fuelUnitItems, so a list row casts straight to a unit, and each formula switches on
 * that unit.
 */
#include "airdefence/diesel_station.h"

namespace qm::airdefence {

QStringList dieselWaterSourceItems() {
    return {QStringLiteral("有可靠内水源"), QStringLiteral("有防护外水源"), QStringLiteral("无可靠内、外水源")};
}

// Row 0 gives 8 h, row 1 gives 24 h and row 2 gives 72 h; any other row, including -1 for no
// selection, gives an empty text.
QString waterStorageHours(int waterSourceRow) {
    switch (waterSourceRow) {
    case 0:
        return QStringLiteral("8");
    case 1:
        return QStringLiteral("24");
    case 2:
        return QStringLiteral("72");
    default:
        return {};
    }
}

QStringList dieselEngineTypeItems() { return {QStringLiteral("水冷柴油发电机")}; }

QStringList coolingWaterSourceItems() { return {QStringLiteral("计算确定"), QStringLiteral("产品样本提供")}; }

QStringList fuelUnitItems() {
    return {QStringLiteral("L/h"),    QStringLiteral("kg/h"),    QStringLiteral("加仑/h"),
            QStringLiteral("L/kW·h"), QStringLiteral("kg/kW·h"), QStringLiteral("加仑/kW·h")};
}

double coolingWaterPerSet(const CoolingWaterInputs& in) {
    // Heat one tonne of flow takes up between t1 and t2; with ρw taken as 1, t1 40 and t2 60 it is
    // 1 × 4187 × 20 = 83740. With η 0.35, F 0.23 L/kW·h, P 120 and ρf 0.85, the LitrePerKwh case
    // gives 0.35 × 41870 × 120 × 0.23 × 0.85 / 83740 ≈ 4.11 m³/h.
    const double warming = in.waterDensity * kWaterHeatKjPerTonneK * (in.outlet - in.inlet);
    const double eta = in.heatShare;
    switch (in.unit) {
    case FuelUnit::LitrePerHour:
        return eta * kFuelHeatKjPerKg * in.fuel * in.fuelDensity / warming;
    case FuelUnit::KgPerHour:
        return eta * kFuelHeatKjPerKg * in.fuel / warming;
    case FuelUnit::GallonPerHour:
        return eta * kFuelHeatKjPerGallonKg * in.fuel * in.fuelDensity / warming;
    case FuelUnit::LitrePerKwh:
        return eta * kFuelHeatKjPerKg * in.power * in.fuel * in.fuelDensity / warming;
    case FuelUnit::KgPerKwh:
        return eta * kFuelHeatKjPerKg * in.power * in.fuel / warming;
    case FuelUnit::GallonPerKwh:
        return eta * kFuelHeatKjPerGallonKg * in.power * in.fuel * in.fuelDensity / warming;
    }
    // Reached only for a value outside the six enumerators.
    return 0;
}

// Per-hour figures need no power; kg figures are divided by density to get litres, and /1000 turns
// litres into m³. For example, 0.23 L/kW·h × 24 × 10 days × 2 sets × 120 kW / 1000 = 13.248 m³.
double fuelStore(FuelUnit unit, double fuel, double days, double sets, double power, double fuelDensity) {
    switch (unit) {
    case FuelUnit::LitrePerHour:
        return fuel * 24 * days * sets / 1000;
    case FuelUnit::KgPerHour:
        return fuel * 24 * days * sets / (fuelDensity * 1000);
    case FuelUnit::GallonPerHour:
        return fuel * kLitresPerGallon * 24 * days * sets / 1000;
    case FuelUnit::LitrePerKwh:
        return fuel * 24 * days * sets * power / 1000;
    case FuelUnit::KgPerKwh:
        return fuel * 24 * days * sets * power / (fuelDensity * 1000);
    case FuelUnit::GallonPerKwh:
        return fuel * kLitresPerGallon * 24 * days * sets * power / 1000;
    }
    return 0;
}

// Heat balance: with a total of 8.22, t1 40, t2 60 and t0 20 it gives 8.22 × 20 / 40 = 4.11. When
// t2 equals t0 it divides by zero, and the window refuses that case before calling.
double makeUpWater(double totalCooling, double inlet, double outlet, double pool) {
    return totalCooling * (outlet - inlet) / (outlet - pool);
}

} // namespace qm::airdefence
