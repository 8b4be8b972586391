#pragma once

#include <QString>

#include <atomic>

// What killed saves left, cleared away through the journal (save_journal.h): a save killed (power lost,
// the program crashed or was killed), or one that failed and could not remove what it made (its disk or
// share gone meanwhile), leaves what it made and its entry. An entry no save holds is finished only by its
// own machine, once the process that made it is gone (or by that process itself): a home on a share used
// from several machines holds one journal for all of them, and a lock is not seen from one machine to
// another. Finishing an entry puts the old content of a target left half written back (put_back.h), and
// removes what the entry records, each name only while the node there, opened without following a link,
// is still the one recorded (recorded_nodes.h). What it cannot prove to be that node (the folder not to be
// found, or on a disk or share mounted again since, which shows it under a new device) stays, and the user
// is told where it lies (save_notices.h); what lies on a disk or share gone still waits for it, said
// nothing of. Nothing is removed by the form of its name or by its owner, so what another user, another
// machine or another program made is never touched; where no journal can be had, nothing is swept.
namespace qm {

// Clears the open folder `folder` (its path `folderPath`) of what killed saves left there: each entry
// naming the folder. An entry of no write in place that names the folder's path but not its node (a stick
// or share mounted again since) has its leftovers named in a notice, and goes.
void sweepSaveFolder(int folder, const QString& folderPath);
// At the program's start: every entry is finished as above, wherever its folder is; a damaged entry is set
// aside in the journal under the name "damaged-…" and a notice names it. `stop`, when set, ends the work
// early (between comparisons, never in the middle of putting old content back), the rest left for the next
// start.
void finishUnfinishedSaves(const std::atomic<bool>* stop = nullptr);

} // namespace qm
