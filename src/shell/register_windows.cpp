/*
 * Fills the form registry with a factory for every window name: the splash and main windows first,
 * then a PlaceholderWindow for each row of menuWindows, then each subsystem's own registrations.
 */
#include "shell/register_windows.h"

#include "airdefence/airdefence_windows.h"
#include "catalogues/catalogues_windows.h"
#include "common/form_registry.h"
#include "drainage/drainage_windows.h"
#include "fire/fire_windows.h"
#include "hotwater/hotwater_windows.h"
#include "hydraulics/hydraulics_windows.h"
#include "insulation/insulation_windows.h"
#include "pipes/pipes_windows.h"
#include "rain/rain_windows.h"
#include "shell/main_window.h"
#include "shell/menu_tree.h"
#include "shell/placeholder_window.h"
#include "shell/splash_window.h"
#include "shell/tool_windows.h"
#include "solar/solar_windows.h"
#include "storm/storm_windows.h"
#include "supply/supply_windows.h"

namespace qm {

void registerAllWindows() {
    // The placeholder factories capture a reference into the table behind menuWindows(). That
    // table is a constexpr array, so the reference stays valid whenever a factory runs later.
    FormRegistry& registry = forms();
    registry.registerFactory(QStringLiteral("Logo1"), [] { return new Logo1; });
    registry.registerFactory(QStringLiteral("Home"), [] { return new Home; });
    // Every menu window first gets a placeholder; each subsystem then registers what it has built.
    for (const WindowInfo& info : menuWindows())
        registry.registerFactory(QString::fromUtf8(info.name), [&info] { return new PlaceholderWindow(info); });
    registerToolWindows(registry);
    registerPipesWindows(registry);
    registerStormWindows(registry);
    registerRainWindows(registry);
    registerSupplyWindows(registry);
    registerDrainageWindows(registry);
    registerHotWaterWindows(registry);
    registerFireWindows(registry);
    registerHydraulicsWindows(registry);
    registerInsulationWindows(registry);
    registerSolarWindows(registry);
    registerCataloguesWindows(registry);
    registerAirDefenceWindows(registry);
}

} // namespace qm
