#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// What a save says when it does not go on for a reason of its own (not an error of the system's: see
// disk_gone.h for those), in Chinese.
namespace qm {

// Puts `why` in `error` where one is asked for; false, as the step failed.
inline bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// The name the save was about no longer leads to the file it found (something else put there meanwhile).
inline const QString kReplaced = QStringLiteral("文件在保存时被替换。");
// Another program holds a lock on the file.
inline const QString kLockedByAnother = QStringLiteral("另一个程序正在使用此文件，请稍后再试。");
// A save that takes its turn at a file gave up waiting for another window's save of it.
inline const QString kSaveInProgress = QStringLiteral("另一个窗口正在保存此文件，请稍后再试。");

// Why what has that status is no file to read or replace (a folder, a pipe, a device); empty for a
// regular file.
QString notRegularFileText(const struct stat& status);

// Why nothing new could be made in the folder, naming it.
QString folderRefusal(int errnum, const QString& folder);
// Whether a failure to make a name can be the file system refusing the name itself (FAT through fusefat
// refuses all but a few characters with EPERM, exFAT's driver refuses ":" "?" "*" with ENOENT).
bool nameMayBeRefused(int errnum);
// Why the folder, which takes new files, does not take the name: the characters that FAT and exFAT keep
// out of names, where the name has any.
QString nameRefusal(const QByteArray& name, const QString& folder);

} // namespace qm
