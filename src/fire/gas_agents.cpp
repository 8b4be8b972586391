/*
 * Holds the design data of the agent systems as constant text tables and hands them out as spans
 * over static arrays, so callers may keep the spans for the whole run. Each agent entry joins its
 * zone rows with its list of discharge times; in a zone row, the zone, value and Kb belong
 * together. dischargeTimeRow turns a chosen zone row into a preset index in that time list,
 * following the agent's rule. The window fills its lists straight from these texts, and the
 * altitude texts are also parsed for interpolation.
 */
#include "fire/gas_agents.h"

namespace qm::fire {

namespace {

// HFC-227ea: fuel rows hold 1.3 times the fuel's extinguishing concentration.
constexpr GasZoneRow kHfc227eaZones[] = {
    {"图书、档案、票据和文物资料库等", "10", nullptr},
    {"油浸变压器室、带油开关的配电室和自备发电机房等", "9", nullptr},
    {"通讯机房和电子计算机房等", "8", nullptr},
    {"甲烷", "8.06", nullptr},
    {"乙烷", "9.75", nullptr},
    {"丙烷", "8.19", nullptr},
    {"庚烷", "7.54", nullptr},
    {"正庚烷", "8.45", nullptr},
    {"硝基甲烷", "13.13", nullptr},
    {"甲苯", "6.63", nullptr},
    {"二甲苯", "6.89", nullptr},
    {"乙腈", "4.81", nullptr},
    {"乙基醋酸脂", "7.28", nullptr},
    {"丁基醋酸脂", "8.58", nullptr},
    {"甲醇", "12.87", nullptr},
    {"乙醇", "9.88", nullptr},
    {"乙二醇", "10.14", nullptr},
    {"异丙醇", "9.49", nullptr},
    {"丁醇", "9.23", nullptr},
    {"甲乙酮", "8.71", nullptr},
    {"甲基异丁酮", "8.58", nullptr},
    {"丙酮", "8.45", nullptr},
    {"环戊酮", "8.71", nullptr},
    {"四氢呋喃", "9.36", nullptr},
    {"吗啉", "9.49", nullptr},
    {"汽油(无铅,7.8%乙醇)", "8.45", nullptr},
    {"航空燃料汽油", "8.71", nullptr},
    {"2 号柴油", "8.71", nullptr},
    {"喷气式发动机燃料 (-4)", "8.58", nullptr},
    {"喷气式发动机燃料 (-5)", "8.58", nullptr},
    {"变压器油", "8.97", nullptr},
};

// HFC-23 design concentrations in %; its single discharge time means every zone row presets 10 s.
constexpr GasZoneRow kHfc23Zones[] = {
    {"图书、档案、票据和文物资料库等", "19.5", nullptr},
    {"油浸变压器室、带油开关的配电室和自备发电机房等", "16.8", nullptr},
    {"通讯机房和电子计算机房、电话局交换室、UPS室等", "16.8", nullptr},
    {"A类物体表面", "15", nullptr},
    {"甲烷", "22.2", nullptr},
    {"丙烷", "22.2", nullptr},
    {"庚烷", "12", nullptr},
    {"甲苯", "9.2", nullptr},
    {"甲醇", "16.3", nullptr},
    {"丙酮", "12", nullptr},
};

// IG541: fuel rows hold 1.3 times the fuel's extinguishing concentration.
constexpr GasZoneRow kIg541Zones[] = {
    {"固体表面火灾", "36.53", nullptr},
    {"可燃液体、电气火灾", "40", nullptr},
    {"可熔化固体火灾", "37.5", nullptr},
    {"甲烷", "20.02", nullptr},
    {"乙烷", "38.35", nullptr},
    {"丙烷", "41.99", nullptr},
    {"戊烷", "48.36", nullptr},
    {"庚烷", "40.43", nullptr},
    {"正庚烷", "40.3", nullptr},
    {"辛烷", "46.54", nullptr},
    {"乙烯", "54.73", nullptr},
    {"醋酸乙烯脂", "44.72", nullptr},
    {"醋酸乙脂", "42.51", nullptr},
    {"二乙醚", "45.37", nullptr},
    {"石油醚", "45.5", nullptr},
    {"甲苯", "32.5", nullptr},
    {"乙腈", "34.71", nullptr},
    {"丙酮", "39.39", nullptr},
    {"丁酮", "46.54", nullptr},
    {"甲基异丁酮", "41.99", nullptr},
    {"环己酮", "54.73", nullptr},
    {"甲醇", "57.46", nullptr},
    {"乙醇", "45.5", nullptr},
    {"1-丁醇", "48.36", nullptr},
    {"异丁醇", "36.79", nullptr},
    {"普通汽油", "46.54", nullptr},
    {"航空汽油100", "38.35", nullptr},
    {"Avtur（Jet A）", "47.06", nullptr},
    {"2号柴油", "46.54", nullptr},
    {"真空泵油", "41.6", nullptr},
};

// Hot aerosol: design density in g/m3.
constexpr GasZoneRow kHotAerosolZones[] = {
    {"固体表面火灾", "130", nullptr},
    {"通讯机房和电子计算机房等", "130", nullptr},
    {"电缆隧道(夹层、井)及自备发电机房", "140", nullptr},
};

// Carbon dioxide: design concentration in % and material factor Kb; each row keeps its own pair.
constexpr GasZoneRow kCarbonDioxideZones[] = {
    {"丙酮", "34", "1"},
    {"乙炔", "66", "2.57"},
    {"航空燃料115#/145#", "36", "1.06"},
    {"粗苯、苯", "37", "1.1"},
    {"丁二烯", "41", "1.26"},
    {"丁烷", "34", "1"},
    {"丁烯-1", "37", "1.1"},
    {"二硫化碳", "72", "3.03"},
    {"一氧化碳", "64", "2.43"},
    {"煤气或天然气", "37", "1.1"},
    {"环丙烷", "37", "1.1"},
    {"柴油", "34", "1"},
    {"二乙醚", "40", "1.22"},
    {"二苯与其氧化物的混合物", "46", "1.47"},
    {"乙烷", "40", "1.22"},
    {"乙醇", "43", "1.34"},
    {"乙醚", "46", "1.47"},
    {"乙烯", "49", "1.6"},
    {"二氯乙烯", "34", "1"},
    {"环氧乙烷", "53", "1.8"},
    {"汽油", "34", "1"},
    {"己烷", "35", "1.03"},
    {"正庚烷", "35", "1.03"},
    {"氢", "75", "3.3"},
    {"硫化氢", "36", "1.06"},
    {"异丁烷", "36", "1.06"},
    {"异丁烯", "34", "1"},
    {"甲酸异丁酯", "34", "1"},
    {"航空煤油JP-4", "36", "1.06"},
    {"煤油", "34", "1"},
    {"甲烷", "34", "1"},
    {"醋酸甲酯", "35", "1.03"},
    {"甲醇", "40", "1.22"},
    {"甲基丁烯-1", "36", "1.06"},
    {"甲基乙基酮（丁酮）", "40", "1.22"},
    {"甲酸甲酯", "39", "1.18"},
    {"戊烷", "35", "1.03"},
    {"正辛烷", "35", "1.03"},
    {"丙烷", "36", "1.06"},
    {"丙烯", "36", "1.06"},
    {"淬火油、润滑油", "34", "1"},
    {"纤维材料", "62", "2.25"},
    {"棉花", "58", "2"},
    {"纸", "52", "2.25"},
    {"塑料（颗粒）", "58", "2"},
    {"聚苯乙烯", "34", "1"},
    {"聚氨基甲酸甲酯（硬）", "34", "1"},
    {"电缆间和电缆沟", "47", "1.5"},
    {"数据储存间", "62", "2.25"},
    {"电子计算机房", "47", "1.5"},
    {"电器开关及配电室", "40", "1.2"},
    {"带冷却系统的发电机", "58", "2"},
    {"油浸变压器", "58", "2"},
    {"数据打印设备间", "62", "2.25"},
    {"油漆间和干燥设备", "40", "1.2"},
    {"纺织机", "58", "2"},
};

// With FirstOnRow2, zone row 2 (communication and computer rooms) presets 8 s; every other row
// presets 10 s.
constexpr const char* kHfc227eaTimes[] = {"8", "10"};
constexpr const char* kHfc23Times[] = {"10"};
// IG541 offers the whole seconds from 48 to 60; FirstAlways presets 48 s and leaves the others to
// the user.
constexpr const char* kIg541Times[] = {"48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "60"};
// Hot aerosol with FirstOnRow1: zone row 1 presets 90 s, rows 0 and 2 preset 120 s.
constexpr const char* kHotAerosolTimes[] = {"90", "120"};
// Carbon dioxide with SecondAlways presets 60 s, whatever zone is chosen.
constexpr const char* kCarbonDioxideTimes[] = {"30",  "60",  "90",  "120", "150", "180", "210",
                                               "240", "270", "300", "330", "360", "390", "420"};

// The order must follow GasAgentCode, since the window takes the agent list's row as the code.
// Only carbon dioxide narrows the zone list, and it opens at row 49, its computer-room row; the
// others open at row 0. The aerosol's vent coefficient of 0 is never read for a calculation, as
// its design has no vent.
constexpr GasAgent kAgents[] = {
    {"七氟丙烷预制灭火系统", "0.15", "设计浓度%", false, 0, DischargeTimeRule::FirstOnRow2, kHfc227eaZones, kHfc227eaTimes},
    {"三氟甲烷预制灭火系统", "0.0872", "设计浓度%", false, 0, DischargeTimeRule::FirstAlways, kHfc23Zones, kHfc23Times},
    {"IG541预制灭火系统", "1.1", "设计浓度%", false, 0, DischargeTimeRule::FirstAlways, kIg541Zones, kIg541Times},
    {"S、K型热气溶胶预制灭火系统", "0", "设计密度g/m3", false, 0, DischargeTimeRule::FirstOnRow1, kHotAerosolZones, kHotAerosolTimes},
    {"二氧化碳灭火系统", "0.456", "设计浓度%", true, 49, DischargeTimeRule::SecondAlways, kCarbonDioxideZones, kCarbonDioxideTimes},
};

// No 500 m row: the step is 1000 m up to 1000 m and 500 m above.
constexpr AltitudeRow kAltitudes[] = {
    {"-1000", "1.130"},
    {"0", "1.000"},
    {"1000", "0.885"},
    {"1500", "0.830"},
    {"2000", "0.785"},
    {"2500", "0.735"},
    {"3000", "0.690"},
    {"3500", "0.650"},
    {"4000", "0.610"},
    {"4500", "0.565"},
};

} // namespace

// Row i of the returned span is the agent with code i, and the rows stay valid for the whole run.
std::span<const GasAgent> GasAgents() {
    return kAgents;
}

// Returns an index into agent.dischargeTimes. The two row rules return 1 off their row, so their
// agents need at least two times, which both HFC-227ea and the aerosol have; for example,
// HFC-227ea zone row 0 gives index 1, which is 10 s.
int dischargeTimeRow(const GasAgent& agent, int zoneRow) {
    switch (agent.timeRule) {
    case DischargeTimeRule::FirstOnRow2:
        return zoneRow == 2 ? 0 : 1;
    case DischargeTimeRule::FirstOnRow1:
        return zoneRow == 1 ? 0 : 1;
    case DischargeTimeRule::SecondAlways:
        return 1;
    case DischargeTimeRule::FirstAlways:
        break;
    }
    // FirstAlways, and any rule value the switch doesn't name, lands here on the first time.
    return 0;
}

// Rows ascend by altitude; altitudeCoefficient relies on that order because it only tests adjacent
// pairs for bracketing.
std::span<const AltitudeRow> AltitudeCorrectionTable() {
    return kAltitudes;
}

} // namespace qm::fire
