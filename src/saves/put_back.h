#pragma once

#include "saves/save_journal.h"

#include <QString>

#include <atomic>

// The old content of a file of several names put back where a save writing it in place was killed, only where
// the file, compared with the journal's copies a part at a time, is what a write in place stopped part-way leaves.
namespace qm {

// What becomes of a journal entry the sweep has finished with.
enum class Outcome {
    Done,  // the entry goes
    Stays, // its old content, the user told where, or its write in place for a later run
};

// Tells the user where the entry's old content is kept, once (marked as said where the notice reaches them).
Outcome sayKept(int entry, const QString& text);

// Finishes the write in place of the entry whose target lies in the open folder: the old content put back where
// the file was left part-written, a notice saying so or where the copy lies. `stop` ends the comparison early.
Outcome finishWriteInPlace(int entry, const QString& entryPath, const EntryContent& content, int folder,
                           const QString& folderPath, const std::atomic<bool>* stop);

} // namespace qm
