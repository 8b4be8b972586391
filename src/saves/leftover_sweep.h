#pragma once

#include <QString>

#include <atomic>
#include <functional>

// What killed saves left (or failed saves whose disk or share went), cleared through the journal: only entries
// no save holds, of this machine, whose process is gone (a home on a share holds one journal for several
// machines). What an entry records goes, each name only while it holds the node recorded, never for its name or
// owner; what cannot be proved to be it stays and the user is told where; what lies on a disk gone waits for it.
namespace qm {

// Clears the open folder of what killed saves left there; an entry that names its path but not its node (a
// stick or share mounted again) has its leftovers named in a notice, and goes.
void sweepSaveFolder(int folder, const QString& folderPath);
// At the start: every entry is finished, wherever its folder, a damaged one set aside and named in a notice.
// `stop` ends the work between comparisons, the rest left for the next start.
void finishUnfinishedSaves(const std::atomic<bool>* stop = nullptr);

// For tests: run by the sweep once it has proved a name what a save made, just before it removes it.
inline std::function<void()> beforeRemovingLeftover;

} // namespace qm
