#pragma once

namespace qm {
// Registers every window of the program by name: the shell's own, each subsystem's, and a placeholder
// for every menu window that is not built yet.
void registerAllWindows();
} // namespace qm
