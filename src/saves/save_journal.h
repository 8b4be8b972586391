#pragma once

#include "saves/file_descriptor.h"
#include "saves/machine_identity.h"
#include "saves/recorded_nodes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The user's journal of saves at work, `unfinished-saves` in the user's data folder: one entry a save, a
// folder of the user's own named "quillmere-XXXXXX.MACHINE.BOOT.SPACE.PID.START.MADE" (which process of
// which machine and boot made it, and when, by that machine's clock: see machine_identity.h), locked
// (flock) while the save works. It names the folder the save writes into and records each folder and file
// the save makes before anything goes into it (see recorded_nodes.h); for a target written in place it
// keeps copies of the old and the new content with a record of the file they belong to. What a killed
// save left is finished through it by the sweep (leftover_sweep.h). Each file of an entry is written under
// its name and ".part" first, and renamed into its name once it is on the disk.
namespace qm {

// The name of a save's work folder or file beside the target `name`: ".NAME.quillmere-XXXXXX" (or
// ".quillmere-XXXXXX" where that would be too long, or where `shortForm` asks for it because the file
// system does not take the target's name in another), the X a random letter or digit.
QByteArray saveWorkName(const QByteArray& name, bool shortForm = false);
// `prefix` and six random letters or digits.
QByteArray uniqueName(const QByteArray& prefix);

// A save's entry in the journal.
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
    // The same for a turn file beside the target (see ShareTurn), known afterwards by `content`, what the
    // save wrote in it: only the turn file recorded as made, holding that content, is ever removed.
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

    FileDescriptor entry_;
    FileDescriptor place_; // the folder the save writes into
    QByteArray name_;
    QString path_;
    std::vector<MadeItem> made_;
    bool kept_ = false;
};

// The folder of the journal (under the user's data folder), made when first asked for; empty where no
// folder that only this user may change can be had there.
QString saveJournalFolder();

// What the sweep reads of the journal.

// The files of an entry: the copies of a target's old and new content, and what the save made.
inline constexpr char kOldCopyFile[] = "old";
inline constexpr char kNewCopyFile[] = "new";
inline constexpr char kMadeFile[] = "made";
// An entry the start could not make sense of is set aside under this prefix, and left to the user.
inline constexpr char kDamagedEntry[] = "damaged-";

// An entry of the journal as read.
struct EntryContent {
    bool hasPlace = false;
    QString placePath;
    quint64 placeDev = 0, placeIno = 0;
    std::vector<MadeItem> made;
    bool hasRecord = false;
    QByteArray targetName;
    quint64 targetDev = 0, targetIno = 0;
    qint64 oldSize = 0, newSize = 0;
    bool reported = false;
};
// What a damaged entry was about, as far as it could be read: the file, else its folder, else nothing.
struct About {
    QString path;
    bool isFile = false;
};
// Whether `name` is an entry's, `maker` then the process that made it and `made` when (0 for a name of an
// earlier version that names no time; `maker` empty for one of the earliest, which names no maker).
bool isEntryName(const QByteArray& name, std::optional<ProcessIdentity>* maker = nullptr, qint64* made = nullptr);
// Reads the open entry; nothing when it is damaged (`about` then says what it was about).
std::optional<EntryContent> readEntry(int entry, About* about);
// The journal opened (`path` its path), or not open where it cannot be had.
FileDescriptor openJournal(QString* path);
// Takes the entry's lock without waiting: false while a save holds it, and where the file system keeps
// no such locks (nothing then tells that no save is using it).
bool lockIfUnused(int fd);
// Marks an entry whose old content the user was told about, so that it is said once, and lets go of what
// it recorded making, which has been removed where it could be.
void markReported(int entry);
// Removes an entry of the journal (opened as `entry`): the record first, without which what is left is no
// longer a write to be undone, then its other files and the entry itself.
void removeEntry(int journal, const QByteArray& name, int entry);

} // namespace qm
