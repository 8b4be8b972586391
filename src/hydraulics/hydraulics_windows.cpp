#include "hydraulics/hydraulics_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerHydraulicsWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
