/*
 * Unit conversions for rainwater infiltration and reuse, each a single product or difference on
 * the values as entered. Rain depth comes from q in L/s·ha. Runoff and first flush are turned from
 * mm × m² into m³. The collected, infiltrated and discharged volumes follow from one another. The
 * report helper joins caption and value pairs into lines of text.
 */
#include "rain/rain_volumes.h"

#include <QStringList>

namespace qm::rain {

double intensityMmPerHour(double qLpsHa) {
    return qLpsHa * 0.36;
}

double rainDepthOverMinutes(double qLpsHa, double minutes) {
    // For example, q = 200 over 10 min gives 200 × 0.006 × 10 = 12 mm.
    return qLpsHa * 0.006 * minutes;
}

double rainDepthOverHours(double qLpsHa, double hours) {
    return qLpsHa * 0.36 * hours;
}

double runoffVolume(double depthMm, double areaM2, double volumetricRunoff) {
    // The division by 1000 turns mm·m² into m³. For example, 12 mm × 1000 m² × 0.8 / 1000 = 9.6
    // m³.
    return depthMm * areaM2 * volumetricRunoff / 1000;
}

double firstFlushVolume(double areaM2, double firstFlushMm) {
    return areaM2 * firstFlushMm / 1000;
}

double collectedVolume(double runoffM3, double firstFlushM3) {
    return runoffM3 - firstFlushM3;
}

double infiltrationVolume(double safetyFactor, double permeability, double infiltrationAreaM2, double seconds) {
    // The 1e-8 factor applies the unit of K, so a K of 5 means 5 × 10⁻⁸ m/s.
    return safetyFactor * permeability * 1e-8 * infiltrationAreaM2 * seconds;
}

double dischargeVolume(double collectedM3, double infiltrationM3) {
    return collectedM3 > infiltrationM3 ? collectedM3 - infiltrationM3 : 0.0;
}

double reusableVolume(double runoffM3) {
    return runoffM3 * 0.9;
}

double clearWaterTankVolume(double dailyUseM3) {
    return dailyUseM3 * 0.35;
}

bool dailyUseSmallAgainstRunoff(double dailyUseM3, double runoffM3) {
    // Written as !(x > 0) so that a NaN runoff also gives false, not only 0 or a negative value.
    if (!(runoffM3 > 0))
        return false;
    return dailyUseM3 / runoffM3 < 0.4;
}

QString volumeReport(const std::vector<std::vector<ReportItem>>& lines) {
    QStringList text;
    for (const auto& line : lines) {
        QStringList items;
        for (const ReportItem& item : line)
            items << item.caption + QStringLiteral(":") + item.value;
        text << items.join(QStringLiteral("   "));
    }
    // Items are joined by three blanks and lines by CR LF, with no separator after the last line.
    return text.join(QStringLiteral("\r\n"));
}

} // namespace qm::rain
