#pragma once

namespace qm {
class FormRegistry;
// Registers the report window and the general tools (weighted mean, elevation, coordinates).
void registerToolWindows(FormRegistry& registry);
} // namespace qm
