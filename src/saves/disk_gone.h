#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Why a system call failed, in the user's language, and what tells a disk or share gone: a stick pulled
// out, a share dropped or not answering, a disk unmounted beneath a save that holds a folder on it.
namespace qm {

// The reason of a failed system call, in Chinese.
QString systemErrorText(int errnum);
// Whether the error is one a disk or share gives once it is gone or cannot be reached (a stick pulled out,
// a share dropped or not answering), or a read or write error, which a stick pulled out also gives.
bool isDiskOrShareGone(int errnum);

// Why the name of the open folder (the folder itself, for "") cannot be looked at, asked of the file
// system afresh: its disk or share gone, or (for the folder itself) the disk unmounted lazily beneath
// the save, its path now leading to the folder beneath. 0 where it can be, or where nothing is there.
int unreachable(int folder, const char* name);

// Whether the open folder `now`, found at the path of a folder that lay on the device `device`, may be the
// folder beneath that disk or share, unmounted since and not back yet, rather than the disk or share
// mounted again: it lies on another device, is no mount's root (the folder above it lies on its device),
// and none of `names` (what a save made in the folder) stands in it.
bool mayBeBeneathAGoneMount(int now, quint64 device, const std::vector<QByteArray>& names);

} // namespace qm
