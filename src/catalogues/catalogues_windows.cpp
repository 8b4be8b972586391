#include "catalogues/catalogues_windows.h"

#include "common/form_registry.h"
#include "catalogues/valve_window.h"

namespace qm {

void registerCataloguesWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
    registry.registerFactory("Form4", [] { return new Form4; });
}

} // namespace qm
