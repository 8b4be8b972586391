#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Why a system call failed, in Chinese, and what tells a disk or share gone: a stick pulled out, a share
// dropped or not answering, a disk unmounted beneath a save that holds a folder on it.
namespace qm {

QString systemErrorText(int errnum);
// Whether the error is one a disk or share gives once gone or out of reach (a read or write error too).
bool isDiskOrShareGone(int errnum);

// Why the name of the open folder (the folder itself, for "") cannot be looked at, asked afresh: its disk
// or share gone, or unmounted lazily beneath the save. 0 where it can be, or where nothing is there.
int unreachable(int folder, const char* name);

// Whether the open folder `now`, found at the path of a folder on the device `device`, may be the folder
// beneath that disk, unmounted since, rather than the disk mounted again: another device, no mount's root,
// and none of `names` (what a save made there) in it.
bool mayBeBeneathAGoneMount(int now, quint64 device, const std::vector<QByteArray>& names);

} // namespace qm
