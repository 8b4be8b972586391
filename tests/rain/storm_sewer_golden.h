#pragma once

#include <QString>
#include <QStringList>

#include <cmath>

// What the storm-sewer tests share: the sewer size lists of the two materials, the storm formula of
// 天津市 and the hand-worked table of three concrete segments in 天津市 (P 2, t1 10, m 1.0).

inline const QStringList kConcreteSizes = {
    "200",  "250",  "300",  "350",  "400",  "450",  "500",  "600",  "700",  "800",  "900",
    "1000", "1100", "1200", "1250", "1300", "1350", "1400", "1500", "1600", "1640", "1800",
    "2000", "2100", "2200", "2300", "2400", "2500", "2600", "2700", "2800", "2900", "3000"};
inline const QStringList kHdpeSizes = {"200",  "250",  "315",  "400",  "500",  "630",  "800",  "1000",
                                       "1200", "1500", "1600", "1800", "2000", "2200", "2500", "3000"};

// 天津市: q = 3833.34 (1 + 0.85 lg P) / (t + 17)^0.85 in L/s·ha.
inline double tianjin(double P, double t) {
    return 3833.34 * (1 + 0.85 * std::log10(P)) / std::pow(t + 17, 0.85);
}

// Segments (100 m, 3801 m², 0.9), (80, 5000, 0.6), (120, 20000, 0.65): the three rows of the table.
inline const char* const kRow1 =
    "0-1 100.00 0.3801 0.0000 0.3801 0.000 2.083 292.32 0.900 0.900 263.09 100.00 450 2.0 0.80 127.503";
inline const char* const kRow2 =
    "1-2 80.00 0.5000 0.3801 0.8801 2.083 1.375 274.43 0.600 0.730 200.33 176.31 600 2.0 0.97 274.594";
inline const char* const kRow3 =
    "2-3 120.00 2.0000 0.8801 2.8801 3.458 1.695 263.86 0.650 0.674 177.84 512.20 800 2.0 1.18 591.373";

// The cells of a row written as one line, separated by blanks.
inline QStringList words(const char* line) {
    return QString::fromUtf8(line).split(QLatin1Char(' '));
}
