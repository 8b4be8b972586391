#pragma once

#include "common/table_texts.h"

#include <QString>
#include <QStringList>

#include <array>

// The design tables of the all-day and timed hot-water windows: building types with their quota, use
// time and Kh reference row, the Kh reference list, the timed system's building types and the water
// heater types with their storage factor. Every value is the exact text the lists show.
namespace qm::hotwater {

struct AllDayBuildingType {
    const char* name;
    const char* quotaLitres; // hot-water quota, L per unit per day
    const char* useHours;    // daily use time, h
    int khReferenceRow;      // row of the Kh reference list
};

inline constexpr std::array<AllDayBuildingType, 20> kAllDayBuildingTypes = {{
    {"住宅自备热水供应、沐浴", "60", "24", 0},
    {"住宅集中热水供应、沐浴", "80", "24", 0},
    {"别墅", "90", "24", 1},
    {"酒店式公寓", "90", "24", 2},
    {"宾馆客房", "140", "24", 3},
    {"宾馆员工", "40", "24", 3},
    {"I、II类宿舍", "85", "24", 4},
    {"旅馆、培训中心、招待所公共盥洗室", "30", "24", 5},
    {"旅馆、培训中心、招待所公共盥洗、淋浴室", "50", "24", 5},
    {"旅馆、培训中心、招待所公共盥洗、淋浴、洗衣室", "65", "24", 5},
    {"旅馆、培训中心、招待所独立卫生间、公共洗衣室", "80", "24", 5},
    {"幼儿园、托儿所(全托)", "30", "24", 6},
    {"幼儿园、托儿所（日托）", "30", "10", 6},
    {"医院住院部公共盥洗室", "80", "24", 7},
    {"医院住院部公共盥洗、淋浴室", "100", "24", 7},
    {"医院住院部独立卫生间", "150", "24", 7},
    {"疗养院", "130", "24", 7},
    {"养老院（全托）", "60", "24", 8},
    {"养老院（日托）", "60", "10", 8},
    {"办公楼", "8", "10", 9},
}};

// The user range and Kh range of each building class; the Kh a row gives is its last four characters.
inline constexpr std::array<const char*, 10> kKhReferenceTexts = {
    "住宅100~6000 Kh=2.75~4.80",
    "别墅100~6000 Kh=2.47~4.21",
    "酒店式公寓150~1200 Kh=2.58~4.00",
    "宾馆150~1200 Kh=2.60~3.33",
    "I、II类宿舍150~1200 Kh=3.20~4.80",
    "旅馆、招待所、培训中心150~1200 Kh=3.00~3.84",
    "幼儿园、托儿所50~1000 Kh=4.80~3.20",
    "医院、疗养院50~1000 Kh=2.56~3.63",
    "养老院50~1000 Kh=2.74~3.20",
    "办公楼 Kh=1.50",
};

inline constexpr std::array<const char*, 7> kTimedBuildingTypes = {
    "住宅、旅馆、别墅、宾馆、酒店式公寓",
    "宿舍、招待所、培训中心",
    "医院、疗养院、休养所",
    "工业企业生活间",
    "公共浴室",
    "体育场馆",
    "剧院",
};

struct HeaterType {
    const char* name;
    const char* storageFactor; // η applied to the storage volume
};

inline constexpr std::array<HeaterType, 4> kHeaterTypes = {{
    {"容积式", "0.75"},
    {"机械循环导流容积式", "1"},
    {"自然循环导流容积式（卧式）", "0.825"},
    {"自然循环导流容积式（立式）", "0.875"},
}};

inline QStringList AllDayBuildingTypeNames() { return ColumnTexts(kAllDayBuildingTypes, &AllDayBuildingType::name); }
inline QStringList AllDayQuotas() { return ColumnTexts(kAllDayBuildingTypes, &AllDayBuildingType::quotaLitres); }
inline QStringList AllDayUseHours() { return ColumnTexts(kAllDayBuildingTypes, &AllDayBuildingType::useHours); }
inline QStringList KhReferenceList() { return TableTexts(kKhReferenceTexts); }
inline QStringList TimedBuildingTypeTable() { return TableTexts(kTimedBuildingTypes); }
inline QStringList HeaterTypeNames() { return ColumnTexts(kHeaterTypes, &HeaterType::name); }
inline QStringList HeaterStorageFactors() { return ColumnTexts(kHeaterTypes, &HeaterType::storageFactor); }

// The Kh a reference text gives: its last four characters, as they stand.
inline QString khOfReference(const QString& referenceText) { return referenceText.right(4); }

} // namespace qm::hotwater
