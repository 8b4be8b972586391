#pragma once

#include "saves/file_descriptor.h"
#include "saves/save_journal.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A save's turn at a file other machines may save too (locks are not seen from one machine to another, but
// making a file where nothing stands is one step on every file system): a turn file beside the target,
// ".NAME.quillmere-turn" (or ".quillmere-turn"), recorded in the journal, then made only where nothing stands
// in that name, saying who made it and its random number, from which its save draws the name of its new file. A
// stale one is taken over, that new file (or its folder) moved out of its holder's way first, and a save whose turn
// was taken over does not commit. Anything else in the name, or a stale turn this user may not remove, is no turn,
// and the save does not go on without one.
namespace qm {

class ShareTurn {
public:
    ShareTurn() = default;
    ~ShareTurn() { release(); }
    ShareTurn(const ShareTurn&) = delete;
    ShareTurn& operator=(const ShareTurn&) = delete;

    // Takes the turn at the file `name` of the open folder, waiting `waitMilliseconds` at most (true also where
    // the folder takes no turn file); false, `error` saying why, when it stayed another's or something else is there.
    bool take(int folder, const QString& folderPath, const QByteArray& name, int waitMilliseconds, QString* error);
    // Names the save's new file `work` in the turn file (from then on the file is written again at each step), and
    // records in the journal where a save taking over a turn that seems left moves it out of the way.
    bool nameWork(const QByteArray& work, QString* error);
    // Writes the turn file again while the turn is held, once its new file is named (which dates it till then),
    // so that a save that takes long keeps its turn.
    void refresh();
    // Whether another save took the turn over (`error` then says so, kTurnTakenOver); false where the turn
    // file is this save's, where there is none, and where it cannot be looked at.
    bool takenOver(QString* error);
    bool lost() const { return lost_; }
    // The turn's random number, from which the save draws the names of what it makes (saveWorkName); empty without a turn.
    QByteArray seed() const { return seed_; }
    // Removes the turn file, where it is still the one made.
    void release();

private:
    enum class Owned { Yes, No, Unknown };
    Owned owned() const; // whether the turn's name holds this save's turn file
    bool movedAside() const; // whether a save taking the turn over moved the new file out of the way

    FileDescriptor folder_;
    QByteArray name_;
    QByteArray text_; // what the turn file holds
    QByteArray made_; // ... and what it was made with
    QByteArray seed_; // ... and its random number
    QByteArray aside_; // where a save taking the turn over first moves the new file (or its folder)
    FileDescriptor file_;
    std::unique_ptr<SaveJournalEntry> journal_;
    bool lost_ = false;
};

// Why a save whose turn another save took over did not commit.
inline const QString kTurnTakenOver =
    QStringLiteral("保存此文件的轮次已被另一台计算机或另一个程序接过（本次保存停顿过久，如网络共享一时没有响应），"
                   "它可能已保存了自己的内容。为免覆盖它保存的内容，本次未保存，请重新保存。");

// Whether a save's reason is another's turn, its turn taken over, or something else in the turn's name.
bool isTurnHeldElsewhere(const QString& reason);

} // namespace qm
