#pragma once

#include <QString>
#include <QStringList>

// The folders of the suite's own runs in a temporary folder such as /tmp. Each test program, and each
// script that runs one on an X server of its own, keeps what it makes in one folder, "quillmere-test.XXXXXX",
// whose file .maker names the process that made it as qm::processNameTag writes it (its number, its
// start, its machine, boot and process namespace; tests/support/own_folder.sh makes the scripts' folders
// so). A process killed part-way (a test ctest's time limit ended) leaves its folder and what it mounted
// there: the next test program to start, and the end of each ctest run, clear them.
namespace test_folders {

// The QTemporaryDir template of a new folder of the suite's in `base`.
QString ownFolderTemplate(const QString& base);
// Names this process as the maker of `folder`, which it has just made (where this machine or boot
// cannot be told, as in a chroot without a machine id, the folder names none, and no sweep takes it).
void nameMaker(const QString& folder);

struct Swept {
    QStringList cleared; // the folders removed
    QStringList left;    // the folders of gone makers that could not be removed, each with the reason
};

// Clears from `base` each folder of the suite's form that this user owns and whose maker is gone (no
// process of this machine, boot and namespace has its number and start any more): what is mounted
// under it is lazily unmounted, then it is removed. A sweep takes each folder under a lock of its own
// first, so that sweeps of several checkouts at once never clear one folder together. Nothing else is
// touched: no other name, owner or maker, no link followed (a folder named so that is a link is left),
// no process stopped, nothing removed beyond a mount that stays.
Swept sweepGone(const QString& base);

} // namespace test_folders
