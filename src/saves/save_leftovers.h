#pragma once

#include "saves/file_checks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// What a save leaves while it works, and what a save that was killed left: the hidden work folder or file
// beside its target, its folder for a library that writes by name, and its entry in the user's journal of
// saves at work. The entry names the target's folder and records each folder and file the save makes (its
// name, device, node and, where the file system keeps one, its birth time) before anything goes into it; for
// a target written in place it keeps copies of the old and the new content with a record of the file they
// belong to. Each save holds a lock (flock) on its entry while it works, and the entry's name says which
// process of which machine and boot made it. An entry no save holds any longer is a killed save's, or a
// failed save's that could not remove what it made (its disk or share gone meanwhile), where its machine is
// this one: a home on a share used from several machines holds one journal for all of them, and a lock is not
// seen from one machine to another, so an entry is finished only by its own machine, once the process that
// made it is gone (or by that process itself). The next save into its folder, or the program's next start,
// puts the old content of a target left half written back, and removes what the entry records, each name only
// while the node there, opened without following a link, is still the one recorded. What it cannot prove to
// be that node (the folder not to be found, or on a disk or share mounted again since, which shows it under a
// new device) stays, and the user is told where it lies. Nothing is removed by the form of its name or by its
// owner, so what another user, another machine or another program made is never touched; where no journal can
// be had, nothing is swept.
namespace qm {

// The name of a save's work folder or file beside the target `name`: ".NAME.quillmere-XXXXXX" (or
// ".quillmere-XXXXXX" where that would be too long, or where `shortForm` asks for it because the file
// system does not take the target's name in another), the X a random letter or digit.
QByteArray saveWorkName(const QByteArray& name, bool shortForm = false);
// `prefix` and six random letters or digits.
QByteArray uniqueName(const QByteArray& prefix);

// A save's entry in the journal: a folder of this user's own under saveJournalFolder(), locked while the
// save works, naming the folder the save writes into and what the save made.
class SaveJournalEntry {
public:
    SaveJournalEntry() = default;
    ~SaveJournalEntry();
    SaveJournalEntry(const SaveJournalEntry&) = delete;
    SaveJournalEntry& operator=(const SaveJournalEntry&) = delete;

    // Makes the entry for a save into the open folder `folder` (its path `folderPath`); false when the
    // journal cannot be had (no folder of this user's own for it).
    bool open(int folder, const QString& folderPath);
    bool isOpen() const { return entry_.isOpen(); }
    // Records what the save is about to make, before it is made: `name` in the target's folder, or
    // (with `base`) in the folder `base` of the user's own, a folder or a file; a name of the form
    // "FOLDER/NAME" is a file in a folder made before. Then, once it is made (opened as `made`) and
    // before anything is put into it, what it is. A killed save that recorded only the intent leaves
    // at most an empty folder or file, made after the intent: that alone is removed in its place. False
    // when it could not be recorded.
    bool recordIntent(const QByteArray& name, bool folder, const QString& base = {});
    bool recordMade(const QByteArray& name, int made, const QString& base = {});
    // The same for a turn file beside the target (see ShareTurn), whose name every save shares: known
    // afterwards by its node and by `content`, what the save wrote in it. Only the turn file recorded as
    // made, holding that content, is ever removed in its place.
    bool recordTurnIntent(const QByteArray& name);
    bool recordTurn(const QByteArray& name, int made, const QByteArray& content);
    // Records that the file `file` (the target, as an exchange brings it out) is about to go into the
    // name `name` of the save's own, in the target's folder: a save killed before it removed it there
    // leaves it to be removed as what the save made.
    bool recordExchanged(const QByteArray& name, int file);
    // Puts what was recorded on the disk (a killed process's records are kept without it; this keeps
    // them across a loss of power).
    bool sync();
    // Before the file `name` of the folder (opened as `target`) is written in place: copies of its old
    // content and of the new content (`newFile`), then the record of the file they belong to, all on
    // the disk. `error` says why not.
    bool keepForWriteInPlace(const QByteArray& name, int target, int newFile, QString* error);
    // The copy of the old content, for a message that names it.
    QString oldCopyPath() const;
    // The save is over (done, or the old content put back): the entry goes, unless something the save
    // recorded making is still there or cannot be looked at (the disk or share gone), which stays
    // recorded for the next save into the folder or the next start.
    void remove();
    // The save failed and its old content could not be put back: the entry stays, for the next run.
    void keep() { kept_ = true; }

private:
    // Whether a name the save recorded making may still lead to what it made.
    bool leftBehind() const;
    bool record(const QByteArray& name, const QByteArray& identity, const QString& base, bool another);

    struct Made {
        QString base;
        QByteArray name;
        QByteArray identity;
    };
    FileDescriptor entry_;
    FileDescriptor place_; // the folder the save writes into
    QByteArray name_;
    QString path_;
    std::vector<Made> made_;
    bool kept_ = false;
};

// The folder of the journal (under the user's data folder), made when first asked for; empty where no
// folder that only this user may change can be had there.
QString saveJournalFolder();

// Clears the open folder `folder` (its path `folderPath`) of what killed saves left there: for each journal
// entry naming the folder that no save holds and that is this machine's to finish (see above), a target
// written in place that its save left half written gets its old content back (and a notice says so), what the
// entry records goes, and so does the entry (one whose old content could not be put back stays, and a notice
// says where it is). An entry of no write in place that names the folder's path but not its node (a stick or
// share mounted again since) has its leftovers named in a notice, and goes.
void sweepSaveFolder(int folder, const QString& folderPath);
// At the program's start: every journal entry no save holds and this machine is to finish is finished as
// above, wherever its folder is. An entry whose target cannot be put back (renamed, replaced, changed, or its
// folder gone) keeps its copy of the old content, and a notice names where it lies; what a save made and the
// sweep cannot prove to be it (its folder not found, or not the one recorded) is named in a notice, and left;
// a damaged entry is set aside in the journal under the name "damaged-…" and a notice names it. Each notice
// is given once. Copies and comparisons go through the files a part at a time, whatever their size; `stop`,
// when set, ends the work early (between comparisons, never in the middle of putting old content back), the
// rest left for the next start. Old content is put back from the end of what differs to its start, so that a
// put-back cut short by the program's end leaves the file as a write in place stopped part-way leaves it, and
// the next start puts it back.
void finishUnfinishedSaves(const std::atomic<bool>* stop = nullptr);

// Notices of what the journal asks the user to know, in Chinese: given to the handler when one is set
// (the program shows each in a message box), kept until taken otherwise. The handler says whether the
// notice will reach the user: where it will not (the program is ending), what it is about stays in the
// journal, to be said at the next start.
void setSaveNoticeHandler(std::function<bool(const QString&)> handler);
QStringList takeSaveNotices();

} // namespace qm
