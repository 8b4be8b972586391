#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <initializer_list>

// Why a system call failed, in Chinese, and what tells a disk or share gone: a stick pulled out, a share
// dropped or not answering, a disk unmounted beneath a save that holds a folder on it, a folder whose path
// now leads to the folder beneath its unmounted disk.
namespace qm {

QString systemErrorText(int errnum);
// Whether the error is one a disk or share gives once gone or out of reach (a read or write error too).
bool isDiskOrShareGone(int errnum);

// Why the name of the open folder (the folder itself, for "") cannot be looked at, asked afresh: its disk
// or share gone, or unmounted lazily beneath the save. 0 where it can be, or where nothing is there.
int unreachable(int folder, const char* name);

// What a save into the open folder `folder`, found at `folderPath`, says of a step that failed while the
// folder's disk or share went: the folder cannot be looked at, or no longer lies under the system's root
// (unmounted beneath the save), or, where the folder still can be, a file the save holds open in it
// (`held`, -1 for none) can no longer be synced (the share's connection broke and was made again, which
// drops every file open on it, or the stick is gone from under its driver). Each names the folder; empty
// where none of these holds.
QString goneReason(int folder, const QString& folderPath, std::initializer_list<int> held);
// Where a step of a save failed while its folder's disk or share went (goneReason), puts that in `error` in
// place of what the step saw (a name leading nowhere, a file replaced, an error). False, as the step failed.
bool failedStep(QString* error, int folder, const QString& folderPath, std::initializer_list<int> held);
// The folder's disk or share gone as `errnum` (one of isDiskOrShareGone) tells it, naming the folder.
QString goneText(const QString& folder, int errnum);

// Whether the folder that was at `path` on the device `device` lies on a disk or share not mounted now:
// the path now ends in an empty folder (the folder itself, or one on its way whose next name is missing)
// on another device, which is no mount's root, as a mount point is left once its disk is unmounted.
// `beneath` takes the path every folder of that disk or share was reached through: the folder's own, or
// that of the first name on its way missing now. With `along`, the path is walked only as far as it is the
// path `along` (false where it parts from it before that).
bool notMountedNow(const QString& path, quint64 device, QString* beneath = nullptr, const QString& along = {});
// Whether the user's journal shows the folder at `folderPath` on a disk or share not mounted now: an
// entry of this machine names a folder at or above it on a device the path no longer reaches
// (notMountedNow). A folder whose path leads nowhere, or to an empty folder, tells nothing by itself (a
// save into an empty folder is as any other); the journal knows where a save wrote before.
bool journalShowsNotMounted(const QString& folderPath);
// The folder's disk or share not mounted now, naming the folder.
QString notMountedText(const QString& folder);

} // namespace qm
