#pragma once

#include <QStringList>

#include <array>

// The daily climate of 天津 for a year-long solar energy balance: for each of the 365 days of a year
// without 29 February, counted from 1 January, the solar irradiance on a m² of collector and the
// cold-water temperature. Row i is day i + 1. The texts are those the building solar energy window
// lists and reads.
namespace qm::solar {

inline constexpr int kDaysPerYear = 365;

struct DailyClimateRow {
    const char* irradiance; // MJ/(m²·d)
    const char* coldWater;  // °C, one value for every day of a month
};

extern const std::array<DailyClimateRow, kDaysPerYear> kDailySolarClimateTable;

// The one city whose daily climate the table carries.
inline const QString kDailyClimateCity = QStringLiteral("天津");

QStringList DailyIrradiances();
QStringList DailyColdWaterTemperatures();

} // namespace qm::solar
