#pragma once

#include <functional>

namespace qm {

// At the program's start: the old content of a file that a killed save left half written is put back,
// and what killed saves recorded making is removed (see saves/leftover_sweep.h). The work goes on a
// thread of its own, so that the windows show at once whatever the journal holds. As the program ends
// it is asked to stop and never waited for (it may be at a share that hangs): what it has not reached,
// or could not tell the user any more, stays in the journal for the next start. Each notice, now or by
// a later save, is shown in a message box once the program is back in its event loop.
void finishUnfinishedSavesAtStart();

// Waits until the start's work through the journal is over.
void waitForUnfinishedSavesAtStart();
// Whether the start's work through the journal is over (or never began).
bool unfinishedSavesAtStartOver();

// Tests see where the start's work runs: while set, the hook runs first in that work.
void setUnfinishedSavesHook(std::function<void()> hook);

} // namespace qm
