#include "insulation/insulation_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerInsulationWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
