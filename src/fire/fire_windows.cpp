/*
 * Makes each fire-protection window creatable by name: registerFireWindows gives the registry one
 * factory per window class, keyed by the class name as text.
 */
#include "fire/fire_windows.h"

#include "common/form_registry.h"
#include "fire/dry_powder_window.h"
#include "fire/extinguisher_window.h"
#include "fire/gas_extinguishing_window.h"
#include "fire/relief_vent_window.h"
#include "fire/sprinkler_window.h"
#include "fire/orifice_plate_window.h"
#include "fire/throttle_pipe_window.h"
#include "fire/hydrant_window.h"

namespace qm {

void registerFireWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
    // Each factory builds a new window on every call, so each key text must stay paired with the
    // class it names.
    registry.registerFactory(QStringLiteral("Form10"), [] { return new Form10; });
    registry.registerFactory(QStringLiteral("Form5"), [] { return new Form5; });
    registry.registerFactory(QStringLiteral("Form28"), [] { return new Form28; });
    registry.registerFactory(QStringLiteral("Form28a"), [] { return new Form28a; });
    registry.registerFactory(QStringLiteral("Form22"), [] { return new Form22; });
    registry.registerFactory(QStringLiteral("Form27"), [] { return new Form27; });
    registry.registerFactory(QStringLiteral("Form14"), [] { return new Form14; });
    registry.registerFactory(QStringLiteral("Form11"), [] { return new Form11; });
}

} // namespace qm
