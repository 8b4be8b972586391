/*
 * Registers a factory for each drainage window under a name string, so the registry can create a
 * window from that name. The names match those the windows pass to FormBase, as Form1_a, Form12c
 * and Form12d show.
 */
#include "drainage/drainage_windows.h"

#include "common/form_registry.h"
#include "drainage/channel_window.h"
#include "drainage/cooling_tank_window.h"
#include "drainage/grease_interceptor_window.h"
#include "drainage/indoor_drainage_window.h"
#include "drainage/septic_atlas_window.h"
#include "drainage/septic_code_window.h"
#include "drainage/septic_dimension_window.h"

namespace qm {

// Each call adds one name, and seven windows are registered here.
void registerDrainageWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form1_a"), [] { return new Form1_a; });
    registry.registerFactory(QStringLiteral("Form12"), [] { return new Form12; });
    registry.registerFactory(QStringLiteral("Form12a"), [] { return new Form12a; });
    registry.registerFactory(QStringLiteral("Form12b"), [] { return new Form12b; });
    registry.registerFactory(QStringLiteral("Form12c"), [] { return new Form12c; });
    registry.registerFactory(QStringLiteral("Form12d"), [] { return new Form12d; });
    registry.registerFactory(QStringLiteral("Form16"), [] { return new Form16; });
}

} // namespace qm
