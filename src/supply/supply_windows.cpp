#include "supply/supply_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerSupplyWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
