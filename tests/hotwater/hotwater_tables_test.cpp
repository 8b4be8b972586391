/*
 * Checks the fixed tables behind the hot-water windows: the temperature and water-density lists,
 * the heat-source rows with their preset values and captions and the lists they index into, the
 * building-type tables for hot-water design, and the reference text. The tests read the tables
 * directly, without any window, and check sizes, key rows, cross-references between tables and the
 * form of the text.
 */
#include "hotwater/heat_sources.h"
#include "hotwater/hotwater_reference.h"
#include "hotwater/hotwater_tables.h"
#include "hotwater/water_density.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace qm::hotwater;

TEST(WaterDensity, TemperatureListIndexEqualsTemperature) {
    const QStringList temperatures = TemperatureList();
    ASSERT_EQ(temperatures.size(), 101);
    EXPECT_EQ(temperatures.front(), "0");
    EXPECT_EQ(temperatures[60], "60");
    EXPECT_EQ(temperatures.back(), "100");
    for (int t = 0; t <= 100; ++t)
        EXPECT_EQ(temperatures[t].toInt(), t);
}

TEST(WaterDensity, PublishedValuesAtKeyTemperatures) {
    const QStringList density = WaterDensityTable();
    ASSERT_EQ(density.size(), 101);
    const std::pair<int, const char*> cases[] = {
        {0, "0.99984"}, {4, "0.999972"}, {33, "0.9947"},   {46, "0.989786"}, {47, "0.989358"},
        {48, "0.988922"}, {50, "0.98803"}, {60, "0.983191"}, {87, "0.9673"}, {100, "0.958345"},
    };
    for (const auto& [celsius, text] : cases) {
        EXPECT_EQ(density[celsius], text) << celsius;
        // The array and the per-degree lookup must give the same text for the same temperature.
        EXPECT_EQ(waterDensityText(celsius), text) << celsius;
    }
    EXPECT_DOUBLE_EQ(waterDensity(47), 0.989358);
    // Temperatures outside 0–100 give an empty text instead of an error.
    EXPECT_EQ(waterDensityText(-1), "");
    EXPECT_EQ(waterDensityText(101), "");
}

// Maximum at 4 °C, symmetric pairs around it, strictly falling above it; every text at most six
// decimals without trailing zeros.
TEST(WaterDensity, ShapeOfTheCurveAndTextForm) {
    // Compared as text, so the two values of each pair must also be written identically.
    EXPECT_EQ(waterDensityText(2), waterDensityText(6));
    EXPECT_EQ(waterDensityText(3), waterDensityText(5));
    for (int t = 1; t <= 4; ++t)
        EXPECT_LT(waterDensity(t - 1), waterDensity(t)) << t;
    for (int t = 5; t <= 100; ++t)
        EXPECT_LT(waterDensity(t), waterDensity(t - 1)) << t;
    // Between one and six decimals with a non-zero last digit, so a value is written as "0.99984",
    // never "0.999840".
    const QRegularExpression form(QStringLiteral("^0\\.\\d{0,5}[1-9]$"));
    for (const QString& text : WaterDensityTable())
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

TEST(HeatSources, RowsAndTheirPresets) {
    const QStringList names = HeatSourceTable();
    ASSERT_EQ(names.size(), 15);
    EXPECT_EQ(names[0], "轻柴油热水机组");
    EXPECT_EQ(names[2], "天然气热水器（局部加热）");
    EXPECT_EQ(names[7], "电热水机组");
    EXPECT_EQ(names[11], "汽-水加热机组（0.4MPa，151.9℃）");
    EXPECT_EQ(names[13], "汽-水加热机组（0.6MPa，165.0℃）");
    EXPECT_EQ(names[14], "水-水加热机组");

    // A row names its heat-value reference by index into HeatValueReferenceList.
    const HeatSourceRow& localGas = kHeatSourceTable[2];
    EXPECT_EQ(HeatValueReferenceList()[localGas.referenceRow], "天然气34400~35600kJ/Nm3");
    EXPECT_TRUE(localGas.referenceEnabled);
    EXPECT_STREQ(localGas.valueText, "35000");
    EXPECT_STREQ(localGas.factorText, "70");
    EXPECT_STREQ(localGas.allDayConsumptionCaption, "耗气量Nm3/h");
    EXPECT_STREQ(localGas.timedConsumptionCaption, "热源、热媒耗量Nm3/h");

    // The electric row disables the reference list and points it at row 0.
    const HeatSourceRow& electric = kHeatSourceTable[kElectricHeaterRow];
    EXPECT_FALSE(electric.referenceEnabled);
    EXPECT_EQ(electric.referenceRow, 0);
    EXPECT_STREQ(electric.valueText, "3600");
    EXPECT_STREQ(electric.valueCaption, "单位换算系数");
    EXPECT_STREQ(electric.factorText, "96");

    const HeatSourceRow& steam04 = kHeatSourceTable[11];
    // Steam rows index SteamEnthalpyList by steamRow.
    EXPECT_EQ(SteamEnthalpyList()[steam04.steamRow], "2748.5");
    EXPECT_STREQ(steam04.valueCaption, "热媒终温℃");
    EXPECT_STREQ(steam04.factorCaption, "热损失系数");
    EXPECT_STREQ(steam04.factorText, "1.10");
    EXPECT_STREQ(kHeatSourceTable[kWaterToWaterRow].timedConsumptionCaption, "热水耗量kg/h");

    // Rows 8 to 13 map in order to the six enthalpy entries, 0 to 5.
    for (int row = 8; row <= 13; ++row)
        EXPECT_EQ(kHeatSourceTable[row].steamRow, row - 8);
}

TEST(HeatSources, CompanionLists) {
    const QStringList reference = HeatValueReferenceList();
    ASSERT_EQ(reference.size(), 5);
    EXPECT_EQ(reference[0], "");
    EXPECT_EQ(reference[4], "液化石油气46055kJ/Nm3");
    EXPECT_EQ(SteamEnthalpyList(),
              (QStringList{"2706.9", "2725.5", "2738.5", "2748.5", "2756.4", "2762.9"}));
}

// Each building type's quota, use time and the Kh its reference row gives.
TEST(HotWaterDesignTables, BuildingTypesGiveQuotaUseTimeAndKh) {
    ASSERT_EQ(kAllDayBuildingTypes.size(), 20u);
    const QStringList kh = KhReferenceList();
    ASSERT_EQ(kh.size(), 10);
    const char* expectedKh[20] = {"4.80", "4.80", "4.21", "4.00", "3.33", "3.33", "4.80", "3.84", "3.84", "3.84",
                                  "3.84", "3.20", "3.20", "3.63", "3.63", "3.63", "3.63", "3.20", "3.20", "1.50"};
    // Each type reaches its Kh through its reference row and khOfReference, not through a value of
    // its own.
    for (std::size_t i = 0; i < kAllDayBuildingTypes.size(); ++i)
        EXPECT_EQ(khOfReference(kh[kAllDayBuildingTypes[i].khReferenceRow]), expectedKh[i]) << i;

    const QStringList names = AllDayBuildingTypeNames();
    EXPECT_EQ(names[11], "幼儿园、托儿所(全托)");
    EXPECT_EQ(names[12], "幼儿园、托儿所（日托）");
    EXPECT_EQ(AllDayQuotas()[12], "30");
    EXPECT_EQ(AllDayUseHours()[12], "10");
    EXPECT_EQ(AllDayUseHours()[11], "24");
    EXPECT_EQ(names[19], "办公楼");
    EXPECT_EQ(AllDayQuotas()[19], "8");
    EXPECT_EQ(AllDayUseHours()[19], "10");
    EXPECT_EQ(AllDayQuotas()[1], "80");
    // Rows 12 and 19 are two of the three ten-hour types counted here.
    int tenHourRows = 0;
    for (const QString& hours : AllDayUseHours())
        tenHourRows += hours == "10";
    EXPECT_EQ(tenHourRows, 3);
}

TEST(HotWaterDesignTables, TimedTypesAndHeaterTypes) {
    EXPECT_EQ(TimedBuildingTypeTable().size(), 7);
    EXPECT_EQ(TimedBuildingTypeTable().front(), "住宅、旅馆、别墅、宾馆、酒店式公寓");
    EXPECT_EQ(TimedBuildingTypeTable().back(), "剧院");
    EXPECT_EQ(HeaterTypeNames()[1], "机械循环导流容积式");
    EXPECT_EQ(HeaterStorageFactors(), (QStringList{"0.75", "1", "0.825", "0.875"}));
}

TEST(HotWaterReference, FortyNineLinesWithExactSpacing) {
    const QString text = HotWaterReferenceText();
    EXPECT_FALSE(text.endsWith('\n'));
    // Any LF not preceded by CR fails, so lines must be split only by CRLF.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 49);
    int nonEmpty = 0;
    for (const QString& line : lines)
        nonEmpty += !line.isEmpty();
    // 24 of the 49 lines carry text, and the other 25 are blank spacers.
    EXPECT_EQ(nonEmpty, 24);
    EXPECT_EQ(lines[0], "1. 热水用水定额");
    EXPECT_EQ(lines[2], "住宅自备热水供应、沐浴    40~80L/人·日");
    EXPECT_EQ(lines[14], "宾馆客房    120~160L/床位·天");
    EXPECT_EQ(lines[28], "养老院     50~70L/人·天");
    EXPECT_EQ(lines[38], "办公楼     5~10L/人·班");
    EXPECT_EQ(lines[41], "2. 热损失");
    EXPECT_EQ(lines[43], "取小时耗热量的3~5%");
    EXPECT_EQ(lines[46], "3. 管道温差");
    EXPECT_EQ(lines[48], "按系统大小取5~10℃");
    // Two blank lines separate each numbered section from the one before it.
    EXPECT_TRUE(lines[39].isEmpty() && lines[40].isEmpty() && lines[44].isEmpty() && lines[45].isEmpty());
}
