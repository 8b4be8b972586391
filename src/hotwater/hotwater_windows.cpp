#include "hotwater/hotwater_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerHotWaterWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
