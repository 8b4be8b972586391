#include "fire/fire_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerFireWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
