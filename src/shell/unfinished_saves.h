#pragma once

namespace qm {

// At the program's start: the old content of a file that a killed save left half written is put back,
// and what killed saves left beside their targets and in the user's folders is removed (see
// files/save_leftovers.h). Each notice of old content put back, now or by a later save, is shown in a
// message box once the program is back in its event loop.
void finishUnfinishedSavesAtStart();

} // namespace qm
