#pragma once

#include "saves/save_journal.h"

#include <QString>

#include <atomic>

// The old content of a file of several names put back, where a save that wrote it in place was killed
// part-way: the file is compared with the copies of its old and new content the journal kept, a part at a
// time whatever its size (stretches that are holes in all of them passed over), and put back only where it
// is what a write in place stopped part-way leaves; only what differs is written back.
namespace qm {

// What becomes of a journal entry that the sweep has finished with.
enum class Outcome {
    Done,  // nothing more to do: the entry goes
    Stays, // the entry stays: its old content, the user told where, or its write in place for a later run
};

// Tells the user where the old content of the entry `entry` is kept, once: marked as said where the notice
// reaches the user, else said at the next run. The entry stays.
Outcome sayKept(int entry, const QString& text);

// Finishes the write in place of the entry `entry` (its path `entryPath`) whose target lies in the open
// folder `folder` (its path `folderPath`): the old content put back where the file was left part-written,
// and a notice says so; where it cannot be (the file changed since, its name now another file's, the write
// failing), the copy stays and a notice says where it lies, once. `stop`, when set, ends the comparison
// early, the rest left for the next run; the old content is put back from the end of what differs to its
// start, so that a put-back cut short leaves the file as a write in place stopped part-way leaves it.
Outcome finishWriteInPlace(int entry, const QString& entryPath, const EntryContent& content, int folder,
                           const QString& folderPath, const std::atomic<bool>* stop);

} // namespace qm
