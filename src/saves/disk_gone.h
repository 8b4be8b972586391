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
// Why a step on a file in `folder` failed: a disk or share gone or failing said of the folder's (goneText), any
// other error, or where no folder is known, as systemErrorText.
QString errorTextIn(const QString& folder, int errnum);

// Remembers the mounts on the way to a folder the program saves into or keeps its files in (the path after the
// links): each folder on it whose device is not its parent's, by its path, in this run and in a small record in the
// user's home, so that a later run knows them too.
void rememberMountsOn(const QString& folderPath);
// Whether a mount remembered on the way to the folder (the folder itself, or one above it) is gone: its root's path
// leads to an empty folder on its parent's device, as a mount point is left once its disk or share is unmounted (a
// desktop's mount point that goes with its mount leads nowhere, and tells nothing).
bool mountGoneOn(const QString& folderPath);
// The folder's disk or share not mounted now, naming the folder.
QString notMountedText(const QString& folder);
// The folder a save into `path` would write into, where it is the empty folder a disk or share remembered there
// was mounted on (mountGoneOn); empty otherwise.
QString folderShownNotMounted(const QString& path);
// The user chose to save into that folder all the same (the disk or share mounted there is no longer used): the
// mount is forgotten, here and in the record, and saves into the folder go through from now on.
void saveIntoFolderAllTheSame(const QString& folderPath);

// Makes one of the program's own folders (its data folder, the journal's) with the folders on its way, where
// missing, but never beneath a disk or share gone (mountGoneOn): false then. The mounts on its way are remembered.
bool makeOwnFolder(const QString& path);

// For tests: forgets what this process learned of mounts, as a new run knows only the record.
void forgetLearnedMountsForTests();

} // namespace qm
