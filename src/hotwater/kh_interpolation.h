#pragma once

#include <QString>

#include <array>

// Linear interpolation of the hourly variation coefficient Kh over a building class's range of users:
// Kh falls from K2 at N1 users to K1 at N2 users, and the result is held within the range's texts.
namespace qm::hotwater {

// The range a Kh reference row presets: user counts N1, N2 and coefficients K1 (smaller), K2 (larger).
struct KhPreset {
    const char* lowerUsers;
    const char* upperUsers;
    const char* lowerKh;
    const char* upperKh;
};

// Rows 0 to 8 of the Kh reference list; row 9 (office buildings) has no range.
inline constexpr std::array<KhPreset, 9> kKhPresetTable = {{
    {"100", "6000", "2.75", "4.8"},
    {"100", "6000", "2.47", "4.21"},
    {"150", "1200", "2.58", "4.00"},
    {"150", "1200", "2.6", "3.33"},
    {"150", "1200", "3.2", "4.8"},
    {"150", "1200", "3.00", "3.84"},
    {"50", "1000", "3.2", "4.8"},
    {"50", "1000", "2.56", "3.63"},
    {"50", "1000", "2.74", "3.2"},
}};

// K2 − (K2 − K1) × ((N − N1) / (N2 − N1)).
inline double interpolateKh(double upperKh, double lowerKh, double users, double lowerUsers, double upperUsers) {
    const double ratio = (users - lowerUsers) / (upperUsers - lowerUsers);
    return upperKh - (upperKh - lowerKh) * ratio;
}

// Holds a masked result within the limits as texts, compared character by character: above the upper
// limit's text gives that text, below the lower limit's text gives that one ("4.80" is above "4.8").
inline QString clampKhText(const QString& result, const QString& lowerKh, const QString& upperKh) {
    if (QString::compare(result, upperKh, Qt::CaseSensitive) > 0)
        return upperKh;
    if (QString::compare(result, lowerKh, Qt::CaseSensitive) < 0)
        return lowerKh;
    return result;
}

} // namespace qm::hotwater
