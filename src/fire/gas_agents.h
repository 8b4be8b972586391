#pragma once

#include <span>

// Design data of the five total-flooding agent systems: for each agent its zone types or fuels with
// the design concentration (aerosol: design density) and, for carbon dioxide, the material factor
// Kb; its permitted discharge times; its relief-vent coefficient; and the altitude correction table.
// Values are texts exactly as the window's lists carry them.
namespace qm::fire {

// Agent codes: positions in the agent list.
enum GasAgentCode {
    Hfc227ea = 0,
    Hfc23 = 1,
    Ig541 = 2,
    HotAerosol = 3,
    CarbonDioxide = 4,
};
inline constexpr int kGasAgentCount = 5;

struct GasZoneRow {
    const char* zone;  // zone type or fuel
    const char* value; // design concentration in % (aerosol: design density in g/m3)
    const char* kb;    // material factor Kb (carbon dioxide only, otherwise nullptr)
};

// How the zone list's choice presets the discharge time.
enum class DischargeTimeRule {
    FirstAlways,     // always the first time
    FirstOnRow2,     // the first on zone row 2, else the second (HFC-227ea)
    FirstOnRow1,     // the first on zone row 1, else the second (hot aerosol)
    SecondAlways,    // always the second time (carbon dioxide)
};

// GasAgentPresets with the agent's rows of the GasAgentZoneTable.
struct GasAgent {
    const char* name;            // item of the agent list
    const char* ventCoefficient; // relief-vent coefficient preset
    const char* valueCaption;    // caption of the design-value box
    bool narrowZoneList;         // the zone list leaves room for the two area boxes
    int defaultZoneRow;
    DischargeTimeRule timeRule;
    std::span<const GasZoneRow> zones;
    std::span<const char* const> dischargeTimes; // s
};

std::span<const GasAgent> GasAgents();

// The discharge-time row that choosing zone row `zoneRow` of agent `agent` selects.
int dischargeTimeRow(const GasAgent& agent, int zoneRow);

// AltitudeCorrectionTable: altitude in m beside the coefficient K, ascending.
struct AltitudeRow {
    const char* altitude;
    const char* coefficient;
};
std::span<const AltitudeRow> AltitudeCorrectionTable();

} // namespace qm::fire
