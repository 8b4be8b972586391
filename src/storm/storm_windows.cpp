#include "storm/storm_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerStormWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
