#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The pick lists of the roof and estimate face of the rain system window: surfaces with their runoff
// coefficients, return-period presets, roof pipe materials, and what each calculation mode presets.
namespace qm::rain {

// One surface of the runoff list: its name and the runoff coefficient Ψ it writes, as text.
struct SurfaceRunoff {
    const char* surface;
    const char* psi;
};

// One return-period preset: the list item and the return period P in years it writes, as text.
struct ReturnPeriodPreset {
    const char* item;
    const char* years;
};

// SurfaceRunoffTable of the roof and estimate face, in list order ("屋面" writes "1.0").
std::span<const SurfaceRunoff> SurfaceRunoffTable();
// ReturnPeriodPresets, in list order.
std::span<const ReturnPeriodPreset> ReturnPeriodPresets();

// The Ψ that a surface writes; a text that names no surface gives "0.65".
QString runoffCoefficientFor(const QString& surface);
// The same for a surface of `table`.
QString runoffCoefficientIn(std::span<const SurfaceRunoff> table, const QString& surface);
// The P that a preset writes; empty for a text that names no preset.
QString returnPeriodFor(const QString& preset);

QStringList surfaceItems();
QStringList returnPeriodItems();
// The roof pipe materials "塑料管", "铸铁管", "钢管".
QStringList roofPipeMaterials();
// The number of pipes sharing the flow: "1" to "20".
QStringList pipeCountItems();
// The safety factors "1.0" and "1.5".
QStringList safetyFactorItems();

// The message of a catchment that not even the largest pipe carries.
inline const QString kAreaTooLarge = QStringLiteral("汇水面积过大，请重新划分汇水区域！");

// The calculation modes of the face, in the order of their option buttons.
enum class RainMode { SingleOutlet = 0, MultiOutlet = 1, OutdoorEstimate = 2 };

// What choosing a mode writes, in the order the face applies it.
struct ModePreset {
    bool checkEnabled;       // "校核管径、流量" enabled
    const char* duration;    // t in minutes
    const char* returnYears; // P written before the preset list runs
    const char* psi;         // Ψ
    int surface;             // position in SurfaceRunoffTable
    bool gradientShown;      // the gradient box and its caption are shown
    bool drainMaterials;     // the material list holds the drainage materials, not the roof materials
    int returnPreset;        // position in ReturnPeriodPresets (writes P again)
    bool showsSuspendedPipe; // the suspended-pipe window is shown afterwards
};

const ModePreset& modePreset(RainMode mode);

} // namespace qm::rain
