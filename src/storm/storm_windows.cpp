/*
 * Registers the two storm windows with the form registry by name; each factory call builds a new
 * window.
 */
#include "storm/storm_windows.h"

#include "common/form_registry.h"
#include "storm/storm_calculator_window.h"
#include "storm/storm_service_window.h"

namespace qm {

void registerStormWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form13"), [] { return new Form13; });
    registry.registerFactory(QStringLiteral("Form13J"), [] { return new Form13J; });
}

} // namespace qm
