#include "pipes/pipes_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerPipesWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
