#pragma once

#include "saves/file_descriptor.h"
#include "saves/save_journal.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A save's turn at a file that other machines may save too: a turn file beside the target,
// ".NAME.quillmere-turn" (or ".quillmere-turn"), made only where nothing stands in that name and saying who
// made it (machine_identity.h). Locks are not seen from one machine to another on a share, but making a file
// where nothing stands is one step on every file system. The turn file is in the journal before it is made.
// One no save holds any longer is stale and goes: one of this machine whose process is gone or did not make
// it, and any its save has not touched for two minutes by the share's clock. Anything else in the name is
// no turn, and the save does not go on without one.
namespace qm {

class ShareTurn {
public:
    ShareTurn() = default;
    ~ShareTurn() { release(); }
    ShareTurn(const ShareTurn&) = delete;
    ShareTurn& operator=(const ShareTurn&) = delete;

    // Takes the turn at the file `name` of the open folder, waiting `waitMilliseconds` at most; true also
    // where the folder takes no turn file. False when the turn stayed another's (`error` names the turn
    // file, its machine and since when; kSaveInProgress for another process here), or where something else
    // stands in its name (`error` names it).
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
