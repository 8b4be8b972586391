/*
 * Registers one factory for each window class under that class's own name. Each call of a factory
 * builds a new window with new.
 */
#include "shell/tool_windows.h"

#include "common/form_registry.h"
#include "shell/coordinate_window.h"
#include "shell/elevation_window.h"
#include "shell/report_window.h"
#include "shell/weighted_mean_window.h"

namespace qm {

void registerToolWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form9"), [] { return new Form9; });
    registry.registerFactory(QStringLiteral("Form20"), [] { return new Form20; });
    registry.registerFactory(QStringLiteral("Form24"), [] { return new Form24; });
    registry.registerFactory(QStringLiteral("Form33"), [] { return new Form33; });
}

} // namespace qm
