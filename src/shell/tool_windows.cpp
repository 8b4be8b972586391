#include "shell/tool_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerToolWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
