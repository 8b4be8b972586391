/*
 * Return the irradiance column and the cold-water column of the daily climate table, each as a
 * string list built by ColumnTexts.
 */
#include "common/table_texts.h"
#include "solar/daily_solar_climate.h"

namespace qm::solar {

QStringList DailyIrradiances() {
    return ColumnTexts(kDailySolarClimateTable, &DailyClimateRow::irradiance);
}

QStringList DailyColdWaterTemperatures() {
    return ColumnTexts(kDailySolarClimateTable, &DailyClimateRow::coldWater);
}

} // namespace qm::solar
