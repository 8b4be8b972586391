/*
 * Makes the eight hot-water windows creatable by name: each factory registered here builds a new
 * window of its class every time the registry calls it.
 */
#include "hotwater/hotwater_windows.h"

#include "common/form_registry.h"
#include "hotwater/all_day_window.h"
#include "hotwater/drinking_water_window.h"
#include "hotwater/heat_calculator_window.h"
#include "hotwater/kh_interpolation_window.h"
#include "hotwater/pool_window.h"
#include "hotwater/quota_conversion_window.h"
#include "hotwater/timed_fixture_window.h"
#include "hotwater/timed_window.h"

namespace qm {

// Each key is the class's own name. Form3 and Form31 also pass that same name to FormBase, and
// Form3 looks up "Form23" by name.
void registerHotWaterWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form23d"), [] { return new Form23d; });
    registry.registerFactory(QStringLiteral("Form23f"), [] { return new Form23f; });
    registry.registerFactory(QStringLiteral("Form23"), [] { return new Form23; });
    registry.registerFactory(QStringLiteral("Form23a"), [] { return new Form23a; });
    registry.registerFactory(QStringLiteral("Form23b"), [] { return new Form23b; });
    registry.registerFactory(QStringLiteral("Form3"), [] { return new Form3; });
    registry.registerFactory(QStringLiteral("Form31"), [] { return new Form31; });
    registry.registerFactory(QStringLiteral("Form18"), [] { return new Form18; });
}

} // namespace qm
