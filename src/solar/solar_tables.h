#pragma once

#include <QStringList>

#include <array>

// The pick lists of the solar hot-water window: the daily solar irradiance of 72 cities and the heat-loss
// coefficient of the two collector types.
namespace qm::solar {

struct SolarCityRow {
    const char* name;
    int irradiance; // daily solar irradiance, kJ/(m²·d)
};

inline constexpr int kSolarCityCount = 72;
extern const std::array<SolarCityRow, kSolarCityCount> kSolarCityTable;
// The row the window opens with: 天津.
inline constexpr int kDefaultCityRow = 55;

struct CollectorTypeRow {
    const char* name;
    const char* heatLossCoefficient; // F_R·U_L, kJ/(°C·h·m²), as the window writes it
};

inline constexpr std::array<CollectorTypeRow, 2> kCollectorTypeTable = {{
    {"平板集热器", "16"},
    {"真空管集热器器", "4"},
}};
// The row the window opens with: evacuated-tube collectors.
inline constexpr int kDefaultCollectorRow = 1;

QStringList SolarCityNames();
QStringList SolarCityIrradiances();
QStringList CollectorTypeNames();

} // namespace qm::solar
