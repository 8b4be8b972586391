/*
 * Adds the three solar-subsystem windows to a form registry, each under its class name, with a
 * factory that builds a fresh window whenever it is called.
 */
#include "solar/solar_windows.h"

#include "common/form_registry.h"
#include "solar/building_solar_window.h"
#include "solar/heat_pump_window.h"
#include "solar/solar_window.h"

namespace qm {

void registerSolarWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form23c"), [] { return new Form23c; });
    registry.registerFactory(QStringLiteral("Form23e"), [] { return new Form23e; });
    registry.registerFactory(QStringLiteral("Form23g"), [] { return new Form23g; });
}

} // namespace qm
