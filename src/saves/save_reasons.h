#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// What a save says, in Chinese, when it stops for a reason of its own (the system's errors: disk_gone.h).
namespace qm {

// Puts `why` in `error` where one is asked for; false, as the step failed.
inline bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}
// The same for a step that gives something: nothing, as the step failed.
inline std::nullopt_t failed(QString* error, const QString& why) {
    fail(error, why);
    return std::nullopt;
}

// The name no longer leads to the file the save found.
inline const QString kReplaced = QStringLiteral("文件在保存时被替换。");
// Another program holds a lock on the file.
inline const QString kLockedByAnother = QStringLiteral("另一个程序正在使用此文件，请稍后再试。");
// A save gave up waiting for its turn while another window saved the file.
inline const QString kSaveInProgress = QStringLiteral("另一个窗口正在保存此文件，请稍后再试。");

// Why what has that status is no file to read or replace; empty for a regular file.
QString notRegularFileText(const struct stat& status);

// Why nothing new could be made in the folder, naming it.
QString folderRefusal(int errnum, const QString& folder);
// Whether a failure to make a name can be the file system refusing the name itself (FAT through fusefat
// refuses all but a few characters with EPERM, exFAT's driver refuses ":" "?" "*" with ENOENT).
bool nameMayBeRefused(int errnum);
// Why a folder that takes new files does not take the name, naming what FAT and exFAT keep out of names.
QString nameRefusal(const QByteArray& name, const QString& folder);

} // namespace qm
