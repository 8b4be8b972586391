/*
 * Adds to the registry a factory for each of the two air-defence windows, Form32 and Form32a,
 * under its own name.
 */
#include "airdefence/airdefence_windows.h"

#include "airdefence/diesel_station_window.h"
#include "airdefence/shelter_water_window.h"
#include "common/form_registry.h"

namespace qm {

void registerAirDefenceWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form32"), [] { return new Form32; });
    registry.registerFactory(QStringLiteral("Form32a"), [] { return new Form32a; });
}

} // namespace qm
