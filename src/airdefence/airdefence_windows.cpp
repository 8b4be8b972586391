#include "airdefence/airdefence_windows.h"

#include "common/form_registry.h"

namespace qm {

void registerAirDefenceWindows(FormRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace qm
