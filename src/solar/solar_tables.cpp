/*
 * Builds the window's pick lists from two constant tables, each list in table order. Row i of the
 * city names and row i of the irradiances therefore describe the same city, and the collector
 * names keep the rows of their coefficients.
 */
#include "solar/solar_tables.h"

namespace qm::solar {

// In the pinyin order of the names' first syllables (重庆 under zh).
const std::array<SolarCityRow, kSolarCityCount> kSolarCityTable = {{
    {"阿勒泰", 18157},
    {"北京", 16014},
    {"昌都", 18082},
    {"长春", 16127},
    {"长沙", 11061},
    {"成都", 9305},
    {"慈溪", 12804},
    {"打通", 17346},
    {"敦煌", 19922},
    {"峨眉山", 12621},
    {"额济纳旗", 21501},
    {"二连浩特", 21012},
    {"福州", 12128},
    {"噶尔", 21717},
    {"赣州", 12481},
    {"格尔木", 21785},
    {"广州", 11513},
    {"贵阳", 9654},
    {"桂林", 10999},
    {"哈尔滨", 15394},
    {"哈密", 20238},
    {"海口", 13018},
    {"杭州", 11621},
    {"合肥", 11873},
    {"和田", 17032},
    {"黑河", 16253},
    {"侯马", 14816},
    {"济南", 14455},
    {"佳木斯", 14689},
    {"景洪", 15768},
    {"喀什", 16911},
    {"库车", 17639},
    {"昆明", 15551},
    {"拉萨", 22022},
    {"兰州", 15135},
    {"乐山", 9372},
    {"泸州", 8770},
    {"蒙自", 15247},
    {"绵阳", 10251},
    {"民勤", 17991},
    {"漠河", 17147},
    {"那曲", 17013},
    {"南昌", 12158},
    {"南充", 9939},
    {"南京", 12898},
    {"南宁", 12788},
    {"奇台", 17489},
    {"若羌", 18260},
    {"三亚", 16956},
    {"汕头", 13293},
    {"上海", 12904},
    {"韶关", 11981},
    {"沈阳", 14980},
    {"太原", 15815},
    {"腾冲", 16148},
    {"天津", 16340},
    {"吐鲁番", 17114},
    {"万县", 9665},
    {"威宁", 13492},
    {"乌鲁木齐", 15726},
    {"武汉", 11869},
    {"西安", 12303},
    {"西宁", 17336},
    {"烟台", 14792},
    {"一场", 10852},
    {"伊金霍洛旗", 17973},
    {"伊宁", 17733},
    {"银川", 18465},
    {"玉树", 17439},
    {"郑州", 14301},
    {"重庆", 8552},
    {"遵义", 8685},
}};

QStringList SolarCityNames() {
    QStringList names;
    // Each name is decoded as UTF-8 from the table's narrow strings.
    for (const SolarCityRow& row : kSolarCityTable)
        names << QString::fromUtf8(row.name);
    return names;
}

QStringList SolarCityIrradiances() {
    QStringList values;
    // Plain integer text, e.g. "16340" for row 55. The window reads it back from the editable
    // list's text, so no unit or separator is added.
    for (const SolarCityRow& row : kSolarCityTable)
        values << QString::number(row.irradiance);
    return values;
}

QStringList CollectorTypeNames() {
    QStringList names;
    // Same row order as kCollectorTypeTable, which Combo3_Click indexes by this list's row to
    // fetch the coefficient.
    for (const CollectorTypeRow& row : kCollectorTypeTable)
        names << QString::fromUtf8(row.name);
    return names;
}

} // namespace qm::solar
