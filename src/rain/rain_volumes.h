#pragma once

#include <QString>

#include <vector>

// The volumes of rainwater infiltration and reuse on a site: rain depth over a duration, runoff,
// first flush, infiltration, discharge, and the tanks of a reuse system. Each function takes the
// numbers as the windows show them and multiplies in the order written.
namespace qm::rain {

// Rainfall intensity in mm/h from q in L/s·ha (1 L/s·ha = 0.36 mm/h).
double intensityMmPerHour(double qLpsHa);
// Rain depth H in mm over `minutes`: q × 0.006 × t (0.006 turns L/s·ha into mm/min).
double rainDepthOverMinutes(double qLpsHa, double minutes);
// Rain depth H in mm over `hours`: q × 0.36 × t.
double rainDepthOverHours(double qLpsHa, double hours);

// Runoff volume W in m³: H (mm) × F (m²) × ψc / 1000.
double runoffVolume(double depthMm, double areaM2, double volumetricRunoff);
// First-flush volume Wf in m³: F (m²) × δ (mm) / 1000.
double firstFlushVolume(double areaM2, double firstFlushMm);
// Collected volume Wc in m³: W − Wf.
double collectedVolume(double runoffM3, double firstFlushM3);
// Infiltration volume Ws in m³: α × K × 10⁻⁸ × As × ts, K in units of 10⁻⁸ m/s, As in m², ts in s.
double infiltrationVolume(double safetyFactor, double permeability, double infiltrationAreaM2, double seconds);
// Discharge volume Wd in m³: what the soil cannot take up, Wc − Ws, or 0 when Wc ≤ Ws.
double dischargeVolume(double collectedM3, double infiltrationM3);

// Reusable part of the runoff, m³: W × 0.9.
double reusableVolume(double runoffM3);
// Clear-water tank volume Vq in m³: 35 % of the highest daily water use Qd.
double clearWaterTankVolume(double dailyUseM3);
// Whether the daily use is small against the runoff: Qd / W < 0.4. A runoff of 0 or less has no ratio
// (callers tell the user so), and gives false.
bool dailyUseSmallAgainstRunoff(double dailyUseM3, double runoffM3);

// One item of a window's report: a caption as the window shows it and the text beside it.
struct ReportItem {
    QString caption;
    QString value;
};

// The report of a volume window: each line its items as "caption:value" three blanks apart, the
// lines joined by CR LF, none after the last.
QString volumeReport(const std::vector<std::vector<ReportItem>>& lines);

} // namespace qm::rain
