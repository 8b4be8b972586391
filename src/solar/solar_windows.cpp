#include "solar/solar_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerSolarWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
