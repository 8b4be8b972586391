#include "pipes/pipes_windows.h"

#include "common/form_registry.h"
#include "pipes/pipe_catalogue_window.h"

namespace qm {

void registerPipesWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Pipe"), [] { return new Pipe; });
}

} // namespace qm
