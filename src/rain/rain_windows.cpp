#include "rain/rain_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerRainWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
