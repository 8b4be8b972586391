/*
 * Binds each rain system window's name to a factory that builds that window. Registration only
 * stores the lambdas; nothing is constructed until the registry calls one.
 */
#include "rain/rain_windows.h"

#include "common/form_registry.h"
#include "rain/detailed_face_window.h"
#include "rain/gutter_weir_window.h"
#include "rain/hydraulic_table_window.h"
#include "rain/infiltration_window.h"
#include "rain/rain_reuse_window.h"
#include "rain/rain_system_window.h"
#include "rain/segment_input_window.h"
#include "rain/segment_override_window.h"
#include "rain/suspended_pipe_window.h"

namespace qm {

// Each key is the class name exactly as written, including the capital in "Form13I". Every call of
// a lambda builds a new window with new, and the window's constructor lays out its controls.
void registerRainWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form13a"), [] { return new Form13a; });
    registry.registerFactory(QStringLiteral("Form13b"), [] { return new Form13b; });
    registry.registerFactory(QStringLiteral("Form13c"), [] { return new Form13c; });
    registry.registerFactory(QStringLiteral("Form13g"), [] { return new Form13g; });
    registry.registerFactory(QStringLiteral("Form13f"), [] { return new Form13f; });
    registry.registerFactory(QStringLiteral("Form13h"), [] { return new Form13h; });
    registry.registerFactory(QStringLiteral("Form13I"), [] { return new Form13I; });
    registry.registerFactory(QStringLiteral("Form13d"), [] { return new Form13d; });
    registry.registerFactory(QStringLiteral("Form13e"), [] { return new Form13e; });
}

} // namespace qm
