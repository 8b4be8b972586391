#include "drainage/drainage_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerDrainageWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
