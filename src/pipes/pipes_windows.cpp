/*
 * Makes the five pipe windows loadable by form name.
 */
#include "pipes/pipes_windows.h"

#include "common/form_registry.h"
#include "pipes/drainage_pipe_window.h"
#include "pipes/fitting_length_window.h"
#include "pipes/pipe_catalogue_window.h"
#include "pipes/supply_pipe_window.h"
#include "pipes/water_hammer_window.h"

namespace qm {

// Each name is the text that a load by name, such as forms().load("Form0a"), looks up. Each
// factory makes a new window when called.
void registerPipesWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Pipe"), [] { return new Pipe; });
    registry.registerFactory(QStringLiteral("Form0"), [] { return new Form0; });
    registry.registerFactory(QStringLiteral("Form0a"), [] { return new Form0a; });
    registry.registerFactory(QStringLiteral("Form1"), [] { return new Form1; });
    registry.registerFactory(QStringLiteral("Form0b"), [] { return new Form0b; });
}

} // namespace qm
