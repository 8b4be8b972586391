#include "drainage/drainage_windows.h"

#include "common/form_registry.h"
#include "drainage/channel_window.h"

namespace qm {

void registerDrainageWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form1_a"), [] { return new Form1_a; });
}

} // namespace qm
