#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>

// Why a system call failed, in Chinese, and what tells a disk or share gone (pulled out, dropped, unmounted).
namespace qm {

QString systemErrorText(int errnum);
// Whether the error is one a disk or share gives once gone or out of reach (a read or write error too).
bool isDiskOrShareGone(int errnum);

// Why the name of the open folder (the folder itself, for "") cannot be looked at, asked afresh: its disk or
// share gone, or unmounted lazily beneath the save. 0 where it can be, or where nothing is there.
int unreachable(int folder, const char* name);

// What a save into the open folder `folder` (at `folderPath`) says of a step that failed while its disk or
// share went: the folder cannot be looked at or no longer lies under the root, or a file the save holds open
// in it (`held`, -1 for none) can no longer be synced (a share connected again drops every file open on it).
QString goneReason(int folder, const QString& folderPath, std::initializer_list<int> held);
// Puts goneReason, where there is one, in `error` in place of what the failed step saw. False, as it failed.
bool failedStep(QString* error, int folder, const QString& folderPath, std::initializer_list<int> held);
// The folder's disk or share gone as `errnum` (one of isDiskOrShareGone) tells it, naming the folder.
QString goneText(const QString& folder, int errnum);

// Whether the folder that was at `path` on `device` lies on a disk or share not mounted now: the path ends in an
// empty folder (itself, or one on its way whose next name is missing) on another device, no mount's root, as a
// mount point is left. `beneath` takes that folder's path; with `along`, the path is walked only along it.
bool notMountedNow(const QString& path, quint64 device, QString* beneath = nullptr, const QString& along = {});
// Whether an entry of this machine in the user's journal, or where this process found the program's own folders
// (makeOwnFolder), names the folder, or one above it, on a device its path no longer reaches (notMountedNow): an
// empty folder tells nothing by itself, the journal does. Never a folder the user chose to save into all the same.
bool journalShowsNotMounted(const QString& folderPath);
// The folder's disk or share not mounted now, naming the folder.
QString notMountedText(const QString& folder);
// The folder a save into `path` would write into, where the journal shows it on a disk or share not mounted now
// (the empty folder the disk or share was mounted on); empty otherwise.
QString folderShownNotMounted(const QString& path);
// The user chose to save into that folder all the same (the disk or share mounted there is no longer used):
// saves into it go through from now on, and the first leaves a file there, which tells the folder in use.
void saveIntoFolderAllTheSame(const QString& folderPath);

// Makes one of the program's own folders (its data folder, the journal's) with the folders on its way, where
// missing, but never beneath a disk or share not mounted now: where this process found it before on a device its
// path no longer reaches, nothing is made, and false comes back. (A process that has not found it knows nothing
// of where it was, its journal being gone with it.)
bool makeOwnFolder(const QString& path);

} // namespace qm
