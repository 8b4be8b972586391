#pragma once

#include "files/file_checks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// What a save leaves while it works, and what a save that was killed left: the hidden work folder or
// file beside its target, its folder for a library that writes by name, and its entry in the user's
// journal of saves at work, which names the target's folder and, for a target written in place, keeps
// copies of its old and its new content with a record of the file they belong to. Each save holds a lock
// (flock) on what it made while it works; whatever no save holds any longer is what a killed save left,
// and is removed by the next save into that folder, or at the program's next start, after a target
// written in place has had its old content put back.
namespace qm {

// The name of a save's work folder or file beside the target `name`: ".NAME.quillmere-XXXXXX" (or
// ".quillmere-XXXXXX" where that would be too long), the X a random letter or digit.
QByteArray saveWorkName(const QByteArray& name);
// Whether a name is of that form.
bool isSaveWorkName(const QByteArray& name);
// Takes an exclusive lock (flock) on the open file without waiting: false while another holds it, and
// where the file system keeps no such locks (nothing then tells that no save is using it).
bool lockIfUnused(int fd);

// A save's entry in the journal: a folder of this user's own under saveJournalFolder(), locked while the
// save works, naming the folder the save writes into.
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
    // Before the file `name` of the folder (opened as `target`) is written in place: copies of its old
    // content and of the new content (`newFile`), then the record of the file they belong to, all on
    // the disk. `error` says why not.
    bool keepForWriteInPlace(const QByteArray& name, int target, int newFile, QString* error);
    // The copy of the old content, for a message that names it.
    QString oldCopyPath() const;
    // The save is over (done, or the old content put back): the entry goes.
    void remove();
    // The save failed and its old content could not be put back: the entry stays, for the next run.
    void keep() { kept_ = true; }

private:
    FileDescriptor entry_;
    QByteArray name_;
    QString path_;
    bool kept_ = false;
};

// The folder of the journal (under the user's data folder), made when first asked for; empty where no
// folder that only this user may change can be had there.
QString saveJournalFolder();

// Clears the open folder `folder` (its path `folderPath`) of what killed saves left: a target written in
// place that a save left half written gets its old content back (and a notice says so), then every
// journal entry for the folder that no save holds goes, and so does every work folder or file of a save
// in the folder that belongs to this user and that no save holds.
void sweepSaveFolder(int folder, const QString& folderPath);
// Clears `base`, where saves make their folders for a library that writes by name
// ("quillmere-save.XXXXXX"), of those no save holds.
void sweepLibraryFolders(const QString& base);
// At the program's start: every folder that a save the journal names was writing into is cleared as
// above, and so are the folders for libraries.
void finishUnfinishedSaves(const QStringList& libraryBases);

// Notices of old content put back, in Chinese: given to the handler when one is set (the program shows
// each in a message box), kept until taken otherwise.
void setSaveNoticeHandler(std::function<void(const QString&)> handler);
QStringList takeSaveNotices();

} // namespace qm
