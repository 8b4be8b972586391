/*
 * Registers the two insulation windows under their form names, each factory building a new window
 * whenever it is called.
 */
#include "insulation/insulation_windows.h"

#include "common/form_registry.h"
#include "insulation/heat_tracing_window.h"
#include "insulation/insulation_window.h"

namespace qm {

void registerInsulationWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form26"), [] { return new Form26; });
    registry.registerFactory(QStringLiteral("Form26a"), [] { return new Form26a; });
}

} // namespace qm
