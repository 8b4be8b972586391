#pragma once

namespace qm {
class FormRegistry;
// Registers the windows of this subsystem that the menu and other windows open by name.
void registerSolarWindows(FormRegistry& registry);
} // namespace qm
