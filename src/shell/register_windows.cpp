#include "shell/register_windows.h"

#include "common/form_registry.h"
#include "pipes/pipes_windows.h"
#include "rain/rain_windows.h"
#include "shell/tool_windows.h"
#include "storm/storm_windows.h"

namespace qm {

void registerAllWindows() {
    FormRegistry& registry = forms();
    registerToolWindows(registry);
    registerPipesWindows(registry);
    registerStormWindows(registry);
    registerRainWindows(registry);
}

} // namespace qm
