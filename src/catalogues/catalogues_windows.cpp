#include "catalogues/catalogues_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerCataloguesWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
