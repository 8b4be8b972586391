#pragma once

#include "common/table_texts.h"
#include "hotwater/hotwater_tables.h"

#include <QString>
#include <QStringList>

#include <array>

// The fixtures of a timed hot-water system: for each fixture type its use temperature and the hourly
// hot-water flow of one fixture in L/h, by the building types of the timed window, in the order of
// kTimedBuildingTypes. Every value is the exact text the entry line shows.
namespace qm::hotwater {

struct TimedFixture {
    const char* name;
    const char* useTemperature; // tu, °C
    std::array<const char*, kTimedBuildingTypes.size()> flowLitresPerHour;
};

inline constexpr std::array<TimedFixture, 5> kTimedFixtureTable = {{
    //                            住宅等  宿舍等  医院等  工业企业 公共浴室 体育场馆 剧院
    {"洗脸盆", "30", {"30", "70", "25", "110", "70", "70", "80"}},
    {"淋浴器（有隔断）", "37", {"200", "300", "300", "400", "300", "300", "300"}},
    {"淋浴器（无隔断）", "37", {"200", "450", "300", "400", "450", "300", "300"}},
    {"浴盆（有淋浴器）", "40", {"300", "300", "300", "300", "250", "300", "300"}},
    {"浴盆（无淋浴器）", "40", {"250", "250", "250", "250", "250", "300", "300"}},
}};

// The use temperatures of the entry line, "30" to "50"; row = temperature − 30.
inline constexpr int kLowestUseTemperature = 30;
inline constexpr int kUseTemperatureRows = 21;

inline QStringList TimedFixtureNames() { return ColumnTexts(kTimedFixtureTable, &TimedFixture::name); }

inline QStringList UseTemperatureList() {
    QStringList texts;
    for (int row = 0; row < kUseTemperatureRows; ++row)
        texts << QString::number(kLowestUseTemperature + row);
    return texts;
}

// The row of the use-temperature list that belongs to a fixture type.
inline int useTemperatureRow(const TimedFixture& fixture) {
    return QString::fromUtf8(fixture.useTemperature).toInt() - kLowestUseTemperature;
}

// The row of kTimedBuildingTypes whose text is `buildingType`, or -1.
inline int timedBuildingTypeRow(const QString& buildingType) {
    for (std::size_t i = 0; i < kTimedBuildingTypes.size(); ++i) {
        if (buildingType == QString::fromUtf8(kTimedBuildingTypes[i]))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace qm::hotwater
