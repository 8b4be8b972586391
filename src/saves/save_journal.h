#pragma once

#include "saves/file_descriptor.h"
#include "saves/machine_identity.h"
#include "saves/recorded_nodes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <sys/stat.h>

// The user's journal of saves at work, `unfinished-saves` in the user's data folder: an entry a save, a folder
// "quillmere-XXXXXX.MACHINE.BOOT.SPACE.PID.START.MADE" (who made it and when) locked while the save works. It
// names the folder written into, what the save makes (recorded_nodes.h), and for a write in place copies of the
// old and new content; the sweep finishes a killed save's entry (leftover_sweep.h).
namespace qm {

// The name of a save's work folder or file beside the target `name`: ".NAME.quillmere-XXXXXX", or
// ".quillmere-XXXXXX" where that is too long or `shortForm` asks for it (the file system refuses the name). A save
// that holds a turn across machines draws the letters from its turn's random number `seed` and its `attempt`, so
// that a save taking that turn over finds its new file by the turn alone; any other at random.
QByteArray saveWorkName(const QByteArray& name, bool shortForm = false, const QByteArray& seed = {}, int attempt = 0);
// How many names a save that draws them tries.
inline constexpr int kWorkNameAttempts = 3;
// The name of the new file a save makes in its work folder.
inline constexpr char kNewFileName[] = "new";
// `prefix` and six random letters or digits; and six drawn from `from`.
QByteArray uniqueName(const QByteArray& prefix);
QByteArray drawnName(const QByteArray& prefix, const QByteArray& from);

class SaveJournalEntry {
public:
    SaveJournalEntry() = default;
    ~SaveJournalEntry();
    SaveJournalEntry(const SaveJournalEntry&) = delete;
    SaveJournalEntry& operator=(const SaveJournalEntry&) = delete;

    // Makes the entry for a save into the open folder `folder`; false where there is no journal.
    bool open(int folder, const QString& folderPath);
    bool isOpen() const { return entry_.isOpen(); }
    // Records what the save is about to make (`name` in the target's folder, or in the user's own folder
    // `base`; "FOLDER/NAME" a file in a folder made before), then, once made as `made`, what it is.
    bool recordIntent(const QByteArray& name, bool folder, const QString& base = {}) {
        return record(name, intentOf(folder), base, false);
    }
    bool recordMade(const QByteArray& name, int made, const QString& base = {}) {
        return record(name, identityOf(made), base, false);
    }
    // The same for a turn file, known by `content` (`rewritten`: about to be written over, either being the save's).
    bool recordTurnIntent(const QByteArray& name);
    bool recordTurn(const QByteArray& name, int made, const QByteArray& content, bool rewritten = false) {
        return record(name, turnIdentityOf(made, content), {}, rewritten);
    }
    // Records that `file` (the target an exchange brings out) is about to go into the save's name `name`.
    bool recordExchanged(const QByteArray& name, int file) { return record(name, identityOf(file), {}, true); }
    // Puts what was recorded on the disk (a killed process's records last without it, a lost power's not).
    bool sync();
    // The save's work is complete: records what each folder and file it made holds now, so that a share mounted
    // again that numbers its nodes afresh still shows them as the save's.
    bool settle();
    // Before the file `name` (opened as `target`) in `folderPath` is written in place: copies of its old content and
    // of `newFile`, then the record of the file they belong to, all on the disk.
    bool keepForWriteInPlace(const QByteArray& name, int target, int newFile, const QString& folderPath, QString* error);
    QString oldCopyPath() const;
    // The save is over: the entry goes, unless what it made is still there or cannot be looked at (recorded for
    // the sweep).
    void remove();
    // The save failed and its old content could not be put back: the entry stays, for the next run.
    void keep() { kept_ = true; }
    bool kept() const { return kept_; }

private:
    bool leftBehind() const; // whether a name the save recorded making may still lead to what it made
    bool record(const QByteArray& name, const QByteArray& identity, const QString& base, bool another);
    bool writeMade();

    FileDescriptor entry_;
    FileDescriptor place_; // the folder the save writes into
    QByteArray name_;
    QString path_;
    std::vector<MadeItem> made_;
    bool kept_ = false;
};

// The journal's folder, made when first asked for; empty where none that only this user may change can be had.
QString saveJournalFolder();

// What the sweep reads of the journal. The files of an entry: the copies of a target's old and new content,
// and what the save made.
inline constexpr char kOldCopyFile[] = "old";
inline constexpr char kNewCopyFile[] = "new";
inline constexpr char kMadeFile[] = "made";
// An entry the start could not make sense of is set aside under this prefix, and left to the user.
inline constexpr char kDamagedEntry[] = "damaged-";

struct EntryContent {
    bool hasPlace = false;
    QString placePath;
    quint64 placeDev = 0, placeIno = 0;
    std::vector<MadeItem> made;
    bool hasRecord = false;
    QByteArray targetName;
    quint64 targetDev = 0, targetIno = 0;
    qint64 oldSize = 0, newSize = 0;
    bool reported = false; // the user was told what it is about (markReported)
};
// What a damaged entry was about, as far as it could be read: the file, else its folder, else nothing.
struct About {
    QString path;
    bool isFile = false;
};
// Whether `name` is an entry's: `maker` made it at `made` (0 or no `maker` where an earlier version named none).
bool isEntryName(const QByteArray& name, std::optional<ProcessIdentity>* maker = nullptr, qint64* made = nullptr);
// Reads the open entry; nothing when it is damaged (`about` then says what it was about).
std::optional<EntryContent> readEntry(int entry, About* about);
// The journal opened (`path` its path), or not open where it cannot be had.
FileDescriptor openJournal(QString* path);
// Takes the entry's lock without waiting: false while a save holds it, and where the file system keeps none.
bool lockIfUnused(int fd);
// Names to the user, once, the entry `name` (`listed` its status as listed) no save holds whose maker may be
// this machine under an earlier host name (mayBeThisMachineRenamed): where it lies and what its save left.
void nameEntryOfAnotherName(int journal, const QString& journalPath, const QByteArray& name, const struct stat& listed);
// Marks an entry the user was told about, so that it is said once (letting go of what it recorded making).
void markReported(int entry, bool letGoOfMade = true);
// Removes an entry (opened as `entry`): its record first, then its other files and the entry itself.
void removeEntry(int journal, const QByteArray& name, int entry);

} // namespace qm
