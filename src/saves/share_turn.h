#pragma once

#include "saves/file_descriptor.h"
#include "saves/save_journal.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A save's turn at a file that other machines may save too (a folder of a share): a turn file beside the
// target, ".NAME.quillmere-turn" (or ".quillmere-turn" where the file system does not take that name),
// made only where nothing stands in that name, and holding who made it (host, machine, boot, process,
// time; see machine_identity.h). Locks are not seen from one machine to another on a share, and a rename
// cannot compare and swap there; making a file where nothing stands is one step on every file system, so
// the saves of several machines take turns by it. The turn file is recorded in the user's journal before
// it is made, so that a killed save's is removed, as its other leftovers are, by this machine's next start
// or save into the folder, only while it still holds what the save wrote. A turn file no save holds any
// longer is stale, and is removed by whichever save meets it: one of this machine (same machine and boot)
// whose process is gone or did not make it, and any turn file its save has not touched for two minutes by
// the clock of the file system that keeps it. Anything else in the turn's name (a link, a folder, another
// file) is no turn, and the save does not go on without one.
namespace qm {

class ShareTurn {
public:
    ShareTurn() = default;
    ~ShareTurn() { release(); }
    ShareTurn(const ShareTurn&) = delete;
    ShareTurn& operator=(const ShareTurn&) = delete;

    // Takes the turn at the file `name` of the open folder `folder` (its path `folderPath`), waiting
    // `waitMilliseconds` at most while another save holds it. Where the folder takes no turn file (no
    // right to make one there, or no name for it), the save goes without, and this is true. False when
    // the turn stayed another's all the while: `error` then names the turn file, the machine that made
    // it and when (kSaveInProgress where it is another process of this machine's); or it names what stands
    // in the turn's name in its place.
    bool take(int folder, const QString& folderPath, const QByteArray& name, int waitMilliseconds, QString* error);
    // Touches the turn file while the turn is held, so that a save that takes long keeps its turn.
    void refresh();
    // Removes the turn file, where it is still the one made.
    void release();

private:
    FileDescriptor folder_;
    QByteArray name_;
    QByteArray text_;
    FileDescriptor file_;
    std::unique_ptr<SaveJournalEntry> journal_;
};

// Whether a save's reason is that another machine's (or another program's) turn at the file stayed all
// the while the save waited, or that something else stands in the turn's name: no fault of the disk.
bool isTurnHeldElsewhere(const QString& reason);

} // namespace qm
