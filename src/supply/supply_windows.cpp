/*
 * Registers the five supply windows with the form registry, under names equal to their class
 * names. Each factory builds a fresh window with new every time it is called, and
 * registerSupplyWindows must run before any of these names is looked up.
 */
#include "supply/supply_windows.h"

#include "common/form_registry.h"
#include "supply/district_threshold_window.h"
#include "supply/fixture_window.h"
#include "supply/indoor_supply_window.h"
#include "supply/max_hour_flow_window.h"
#include "supply/residential_supply_window.h"

namespace qm {

void registerSupplyWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Fixture"), [] { return new Fixture; });
    registry.registerFactory(QStringLiteral("Form17"), [] { return new Form17; });
    registry.registerFactory(QStringLiteral("Form17a"), [] { return new Form17a; });
    registry.registerFactory(QStringLiteral("Form17b"), [] { return new Form17b; });
    registry.registerFactory(QStringLiteral("Form17c"), [] { return new Form17c; });
}

} // namespace qm
