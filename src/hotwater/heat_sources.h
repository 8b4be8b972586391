#pragma once

#include "common/table_texts.h"

#include <QString>
#include <QStringList>

#include <array>

// The heat sources and heat media of the two hot-water design windows ("热源、热媒类型"), with what
// choosing one presets: the reference row of the fuel heat values, the heat value / conversion factor /
// final medium temperature box and its caption, the efficiency / heat-loss factor box and its caption,
// the steam enthalpy row, and the caption of the consumption result in each window.
namespace qm::hotwater {

struct HeatSourceRow {
    const char* name;
    int referenceRow;          // row of the heat value reference list to select
    bool referenceEnabled;     // whether that list is enabled (fuels only)
    const char* valueText;     // heat value of the fuel, 3600 for electricity, final medium temperature
    const char* valueCaption;  // caption of that box
    const char* factorCaption; // caption of the efficiency / heat-loss factor box
    const char* factorText;    // efficiency in % or heat-loss factor
    int steamRow;              // row of the steam enthalpy list, -1 when not steam
    const char* allDayConsumptionCaption; // consumption caption in the all-day window
    const char* timedConsumptionCaption;  // consumption caption in the timed window
};

inline constexpr int kHeatSourceRows = 15;
inline constexpr int kElectricHeaterRow = 7; // the row the design windows select at load
inline constexpr int kWaterToWaterRow = 14;

inline constexpr std::array<HeatSourceRow, kHeatSourceRows> kHeatSourceTable = {{
    {"轻柴油热水机组", 1, true, "42000", "热源发热量", "设备热效率%", "85", -1, "耗油量kg/h", "热源、热媒耗量kg/h"},
    {"天然气热水机组", 2, true, "35000", "热源发热量", "设备热效率%", "85", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"天然气热水器（局部加热）", 2, true, "35000", "热源发热量", "设备热效率%", "70", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"城市煤气热水机组", 3, true, "14653", "热源发热量", "设备热效率%", "85", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"城市煤气热水器（局部加热）", 3, true, "14653", "热源发热量", "设备热效率%", "70", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"液化石油气热水机组", 4, true, "46055", "热源发热量", "设备热效率%", "85", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"液化石油气热水器（局部加热）", 4, true, "46055", "热源发热量", "设备热效率%", "70", -1, "耗气量Nm3/h", "热源、热媒耗量Nm3/h"},
    {"电热水机组", 0, false, "3600", "单位换算系数", "设备热效率%", "96", -1, "耗电量kW", "耗电量kW"},
    {"汽-水加热机组（0.1MPa，120.2℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 0, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"汽-水加热机组（0.2MPa，133.5℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 1, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"汽-水加热机组（0.3MPa，143.6℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 2, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"汽-水加热机组（0.4MPa，151.9℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 3, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"汽-水加热机组（0.5MPa，158.8℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 4, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"汽-水加热机组（0.6MPa，165.0℃）", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", 5, "耗汽量kg/h", "蒸汽耗量kg/h"},
    {"水-水加热机组", 0, false, "70", "热媒终温℃", "热损失系数", "1.10", -1, "耗水量kg/h", "热水耗量kg/h"},
}};

// The reference list of fuel heat values; row 0 is the empty text.
inline constexpr std::array<const char*, 5> kHeatValueReferenceTexts = {
    "",
    "轻柴油41800~44000kJ/kg",
    "天然气34400~35600kJ/Nm3",
    "城市煤气14653kJ/Nm3",
    "液化石油气46055kJ/Nm3",
};

// The steam enthalpy in kJ/kg at 0.1 to 0.6 MPa; row k belongs to heat-source row k + 8.
inline constexpr std::array<const char*, 6> kSteamEnthalpyTexts = {
    "2706.9", "2725.5", "2738.5", "2748.5", "2756.4", "2762.9",
};

// Captions the heat-source choice writes beside the reference list or the medium's initial temperature.
inline constexpr const char* kHeatValueReferenceCaption = "热源发热量参考值kJ/h、kJ/Nm3";
inline constexpr const char* kInitialMediumTemperatureCaption = "热媒初温℃";
inline constexpr const char* kInitialMediumTemperatureText = "120";

inline QStringList HeatSourceTable() { return ColumnTexts(kHeatSourceTable, &HeatSourceRow::name); }
inline QStringList HeatValueReferenceList() { return TableTexts(kHeatValueReferenceTexts); }
inline QStringList SteamEnthalpyList() { return TableTexts(kSteamEnthalpyTexts); }

} // namespace qm::hotwater
