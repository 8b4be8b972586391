/*
 * Registers factories for five catalogue windows with the form registry, each under its own form
 * name, so that the registry can build Form8, Form4, Form12e, Form7 or Form6 by name on demand.
 */
#include "catalogues/catalogues_windows.h"

#include "common/form_registry.h"
#include "catalogues/drainage_fitting_window.h"
#include "catalogues/valve_window.h"
#include "catalogues/chamber_window.h"
#include "catalogues/wall_sleeve_window.h"
#include "catalogues/steel_fitting_window.h"

namespace qm {

void registerCataloguesWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
    registry.registerFactory("Form8", [] { return new Form8; });
    registry.registerFactory("Form4", [] { return new Form4; });
    registry.registerFactory("Form12e", [] { return new Form12e; });
    registry.registerFactory("Form7", [] { return new Form7; });
    registry.registerFactory("Form6", [] { return new Form6; });
}

} // namespace qm
