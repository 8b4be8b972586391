#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The density of pure, air-free water at 101.325 kPa for every whole degree from 0 to 100 °C, in kg/L,
// beside the list of those temperatures. Windows that turn a volume of water into heat fill a
// temperature list and a density list from these and keep the two selections in step: row i of one
// belongs to row i of the other, and the row index equals the temperature in °C.
namespace qm::hotwater {

inline constexpr int kTemperatureRows = 101;

// Entry i: the density at i °C as the list shows it (at most six decimals, trailing zeros left off).
inline constexpr std::array<const char*, kTemperatureRows> kWaterDensityTexts = {
    // 0 to 9 °C
    "0.99984",  "0.999898", "0.99994",  "0.999964", "0.999972", "0.999964", "0.99994",  "0.999901", "0.999848", "0.999781",
    // 10 to 19 °C
    "0.999699", "0.999605", "0.999497", "0.999377", "0.999244", "0.999099", "0.998943", "0.998774", "0.998595", "0.998404",
    // 20 to 29 °C
    "0.998203", "0.997991", "0.997769", "0.997537", "0.997295", "0.997043", "0.996782", "0.996511", "0.996231", "0.995943",
    // 30 to 39 °C
    "0.995645", "0.995339", "0.995024", "0.9947",   "0.994369", "0.994029", "0.993681", "0.993325", "0.992962", "0.992591",
    // 40 to 49 °C
    "0.992212", "0.991826", "0.991432", "0.991031", "0.990623", "0.990208", "0.989786", "0.989358", "0.988922", "0.988479",
    // 50 to 59 °C
    "0.98803",  "0.987575", "0.987113", "0.986644", "0.986169", "0.985688", "0.985201", "0.984707", "0.984208", "0.983702",
    // 60 to 69 °C
    "0.983191", "0.982673", "0.98215",  "0.981621", "0.981086", "0.980546", "0.979999", "0.979448", "0.97889",  "0.978327",
    // 70 to 79 °C
    "0.977759", "0.977185", "0.976606", "0.976022", "0.975432", "0.974837", "0.974237", "0.973632", "0.973021", "0.972405",
    // 80 to 89 °C
    "0.971785", "0.971159", "0.970528", "0.969892", "0.969252", "0.968606", "0.967955", "0.9673",   "0.966639", "0.965974",
    // 90 to 99 °C
    "0.965304", "0.96463",  "0.96395",  "0.963266", "0.962577", "0.961883", "0.961185", "0.960482", "0.959774", "0.959062",
    // 100 °C
    "0.958345",
};

// "0", "1", … "100": the temperature list, row index = temperature in °C.
inline QStringList TemperatureList() {
    QStringList list;
    list.reserve(kTemperatureRows);
    for (int t = 0; t < kTemperatureRows; ++t)
        list << QString::number(t);
    return list;
}

// The 101 density texts in temperature order, for the density list beside the temperature list.
inline QStringList WaterDensityTable() {
    QStringList list;
    list.reserve(kTemperatureRows);
    for (const char* density : kWaterDensityTexts)
        list << QString::fromLatin1(density);
    return list;
}

// The density text at a whole temperature in °C; empty outside 0 to 100.
inline QString waterDensityText(int celsius) {
    if (celsius < 0 || celsius >= kTemperatureRows)
        return {};
    return QString::fromLatin1(kWaterDensityTexts[static_cast<std::size_t>(celsius)]);
}

// The density in kg/L at a whole temperature in °C, read from its text; 0 outside 0 to 100.
inline double waterDensity(int celsius) {
    return (celsius < 0 || celsius >= kTemperatureRows) ? 0.0 : waterDensityText(celsius).toDouble();
}

} // namespace qm::hotwater
