/*
 * Registers one factory per hydraulics calculator window under its form name, so the registry can
 * build a window when asked for that name.
 */
#include "hydraulics/hydraulics_windows.h"

#include "common/form_registry.h"
#include "hydraulics/air_compressor_window.h"
#include "hydraulics/centrifugal_pump_window.h"
#include "hydraulics/inlet_pipe_window.h"
#include "hydraulics/nozzle_window.h"
#include "hydraulics/pump_head_window.h"

namespace qm {

// The keys are the names the windows pass to FormBase in their constructors, such as "Form21", and
// are the names forms().load looks windows up by.
void registerHydraulicsWindows(FormRegistry& registry) {
    registry.registerFactory(QStringLiteral("Form2"), [] { return new Form2; });
    registry.registerFactory(QStringLiteral("Form15"), [] { return new Form15; });
    registry.registerFactory(QStringLiteral("Form25"), [] { return new Form25; });
    registry.registerFactory(QStringLiteral("Form29"), [] { return new Form29; });
    registry.registerFactory(QStringLiteral("Form21"), [] { return new Form21; });
}

} // namespace qm
